#include "cli/ButtonSheet.h"

#include <algorithm>

#include "definition/Buttons.h"
#include "platform/CodePage.h"
#include "platform/Draw.h"
#include "scene/SceneMath.h"

namespace quillon {

namespace {

// Around each button, enough of its window to see how it sits there.
constexpr int Margin = SheetMargin;
constexpr int Gap = SheetGap;
constexpr int CellGap = SheetCellGap;
constexpr int LabelHeight = SheetLabelHeight;
constexpr Pixel SheetColor = 0xE8E8E8;
constexpr Color LabelColor = 0x202020;
constexpr int LabelPixels = LabelHeight - 4;

const Bitmap* PictureOf(const SkinModel& model, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.SkinFiles.size()) return nullptr;
    const Bitmap* picture = model.SkinFiles[static_cast<std::size_t>(index)].Bitmap.get();
    return picture && !picture->Empty() ? picture : nullptr;
}

// The union of the part's pictures where the part puts them, with the margin, on its
// window bitmap.
Rect CropOf(const SkinModel& model, const vWindow& window, const Data& part) {
    Rect area{part.X, part.Y, part.X, part.Y};
    for (int index : {part.Image, part.Param1, part.Param2}) {
        const Bitmap* picture = PictureOf(model, index);
        if (!picture) continue;
        area.Right = std::max(area.Right, SaturatingAdd(part.X, picture->Width()));
        area.Bottom = std::max(area.Bottom, SaturatingAdd(part.Y, picture->Height()));
    }
    const Rect grown{SaturatingAdd(area.Left, -Margin), SaturatingAdd(area.Top, -Margin),
                     SaturatingAdd(area.Right, Margin), SaturatingAdd(area.Bottom, Margin)};
    return Intersect(grown, Rect{0, 0, window.Width, window.Height});
}

Bitmap Cut(const Bitmap& from, const Rect& area) {
    Bitmap tile(area.Width(), area.Height(), 0);
    CopyRect(tile, 0, 0, from, area);
    return tile;
}

}  // namespace

std::vector<SheetButton> SheetButtons(const SkinModel& model, const std::string& definitions) {
    std::vector<SheetButton> buttons;
    for (std::size_t w = 0; w < model.WindowList.size(); ++w) {
        const vWindow& window = model.WindowList[w];
        for (std::size_t p = 0; p < window.Parts.size(); ++p) {
            const Data& part = window.Parts[p];
            // The sheet draws without the mascot, so its parts show nothing there.
            if (!IsButton(part) || IsMascotPart(part)) continue;
            if (!PictureOf(model, part.Param1) && !PictureOf(model, part.Param2)) continue;
            SheetButton button;
            button.Window = static_cast<int>(w);
            button.Part = static_cast<int>(p);
            const int line = p < window.PartLines.size() ? window.PartLines[p] : 0;
            button.Label =
                Cp932ToUtf8(window.Name) + "  " + definitions + ":" + std::to_string(line);
            button.Crop = CropOf(model, window, part);
            if (button.Crop.Empty()) continue;
            buttons.push_back(std::move(button));
        }
    }
    return buttons;
}

void CaptureButtons(SkinSession& session, std::vector<SheetButton>& buttons) {
    for (SheetButton& button : buttons) {
        const vWindow& window = session.Model().WindowList[static_cast<std::size_t>(button.Window)];
        if (!window.Visible) session.ShowWindow(button.Window, true);
        const auto bitmap = [&]() -> const Bitmap& {
            return *session.Model().WindowBitmaps[static_cast<std::size_t>(button.Window)];
        };
        button.States.push_back(Cut(bitmap(), button.Crop));
        for (PartState state : {StateHover, StatePressed}) {
            session.DrawWindow(button.Window, button.Part, false, state);
            button.States.push_back(Cut(bitmap(), button.Crop));
            // Each state starts from the window as it is drawn normally.
            session.DrawWindow(button.Window, AllParts, true, StateNormal);
        }
    }
}

Bitmap ButtonSheetImage(const std::vector<SheetButton>& buttons, int columns,
                        MonoTextRenderer& text) {
    columns = std::max(1, std::min(columns, static_cast<int>(buttons.size())));
    int tileWidth = 1;
    int tileHeight = 1;
    std::vector<AnsiString> labels;
    // The labels need room however narrow the buttons are.
    int labelWidth = 0;
    for (const SheetButton& button : buttons) {
        tileWidth = std::max(tileWidth, button.Crop.Width());
        tileHeight = std::max(tileHeight, button.Crop.Height());
        labels.push_back(Utf8ToCp932(button.Label));
        labelWidth = std::max(labelWidth, text.TextWidth({}, LabelPixels, labels.back()));
    }
    const int cellWidth = std::max(3 * tileWidth + 2 * Gap, labelWidth);
    const int cellHeight = LabelHeight + tileHeight;
    const int rows = (static_cast<int>(buttons.size()) + columns - 1) / columns;
    Bitmap sheet(CellGap + columns * (cellWidth + CellGap), CellGap + rows * (cellHeight + CellGap),
                 SheetColor);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const SheetButton& button = buttons[i];
        const int left = CellGap + static_cast<int>(i) % columns * (cellWidth + CellGap);
        const int top = CellGap + static_cast<int>(i) / columns * (cellHeight + CellGap);
        text.DrawText(sheet, left, top, {}, LabelPixels, labels[i], LabelColor);
        for (std::size_t s = 0; s < button.States.size(); ++s) {
            const Bitmap& tile = button.States[s];
            CopyRect(sheet, left + static_cast<int>(s) * (tileWidth + Gap), top + LabelHeight, tile,
                     Rect{0, 0, tile.Width(), tile.Height()});
        }
    }
    return sheet;
}

}  // namespace quillon
