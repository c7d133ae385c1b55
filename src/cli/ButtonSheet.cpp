#include "cli/ButtonSheet.h"

#include <algorithm>
#include <cstdint>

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

namespace {

// A part drawn over its window in another state changes only the pixels of its picture,
// which its crop holds, unless it is drawn through the layer or a snapshot point makes the
// compositor draw the parts after it too.
bool StatesStayInCrop(const SkinModel& model, const SheetButton& button) {
    const vWindow& window = model.WindowList[static_cast<std::size_t>(button.Window)];
    if (!IsMode(window.Parts[static_cast<std::size_t>(button.Part)].Mode, PartMode::Picture)) return false;
    for (const Data& part : window.Parts) {
        if (part.Param2 == BUFFEREXPORT) return false;
    }
    return true;
}

}  // namespace

void CaptureButtons(SkinSession& session, std::vector<SheetButton>& buttons) {
    std::vector<bool> touched(session.Model().WindowList.size(), false);
    for (SheetButton& button : buttons) {
        const vWindow& window = session.Model().WindowList[static_cast<std::size_t>(button.Window)];
        if (!window.Visible) session.ShowWindow(button.Window, true);
        touched[static_cast<std::size_t>(button.Window)] = true;
        Bitmap& bitmap = *session.Model().WindowBitmaps[static_cast<std::size_t>(button.Window)];
        button.States.push_back(Cut(bitmap, button.Crop));
        const bool inCrop = StatesStayInCrop(session.Model(), button);
        for (PartState state : {StateHover, StatePressed}) {
            session.DrawWindow(button.Window, button.Part, false, state);
            button.States.push_back(Cut(bitmap, button.Crop));
            // Each state starts from the window as it is drawn normally: its normal tile
            // put back where only the crop changed, a full redraw otherwise.
            if (inCrop) {
                const Bitmap& normal = button.States.front();
                CopyRect(bitmap, button.Crop.Left, button.Crop.Top, normal,
                         Rect{0, 0, normal.Width(), normal.Height()});
            } else {
                session.DrawWindow(button.Window, AllParts, true, StateNormal);
            }
        }
    }
    // The scene and the pixel sources follow the bitmaps again.
    for (std::size_t w = 0; w < touched.size(); ++w) {
        if (touched[w]) session.DrawWindow(static_cast<int>(w), AllParts, true, StateNormal);
    }
}

namespace {

struct SheetLayout {
    int TileWidth = 1, TileHeight = 1;
    int CellWidth = 0, CellHeight = 0;
    int Columns = 1, Rows = 0;
    std::uint64_t Width = 0, Height = 0;
    std::vector<AnsiString> Labels;
};

SheetLayout LayOut(const std::vector<SheetButton>& buttons, int columns, MonoTextRenderer& text) {
    SheetLayout layout;
    layout.Columns = std::max(1, std::min(columns, static_cast<int>(buttons.size())));
    // The labels need room however narrow the buttons are.
    int labelWidth = 0;
    for (const SheetButton& button : buttons) {
        layout.TileWidth = std::max(layout.TileWidth, button.Crop.Width());
        layout.TileHeight = std::max(layout.TileHeight, button.Crop.Height());
        layout.Labels.push_back(Utf8ToCp932(button.Label));
        labelWidth = std::max(labelWidth, text.TextWidth({}, LabelPixels, layout.Labels.back()));
    }
    layout.CellWidth = std::max(3 * layout.TileWidth + 2 * Gap, labelWidth);
    layout.CellHeight = LabelHeight + layout.TileHeight;
    layout.Rows = (static_cast<int>(buttons.size()) + layout.Columns - 1) / layout.Columns;
    layout.Width = CellGap + static_cast<std::uint64_t>(layout.Columns) * (layout.CellWidth + CellGap);
    layout.Height = CellGap + static_cast<std::uint64_t>(layout.Rows) * (layout.CellHeight + CellGap);
    return layout;
}

}  // namespace

std::uint64_t SheetPixels(const std::vector<SheetButton>& buttons, int columns,
                          MonoTextRenderer& text) {
    std::uint64_t pixels = 0;
    for (const SheetButton& button : buttons) {
        pixels += 3 * static_cast<std::uint64_t>(button.Crop.Width()) * button.Crop.Height();
    }
    const SheetLayout layout = LayOut(buttons, columns, text);
    return pixels + layout.Width * layout.Height;
}

Bitmap ButtonSheetImage(const std::vector<SheetButton>& buttons, int columns,
                        MonoTextRenderer& text) {
    const SheetLayout layout = LayOut(buttons, columns, text);
    columns = layout.Columns;
    const int cellWidth = layout.CellWidth;
    const int cellHeight = layout.CellHeight;
    Bitmap sheet(static_cast<int>(layout.Width), static_cast<int>(layout.Height), SheetColor);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const SheetButton& button = buttons[i];
        const int left = CellGap + static_cast<int>(i) % columns * (cellWidth + CellGap);
        const int top = CellGap + static_cast<int>(i) / columns * (cellHeight + CellGap);
        text.DrawText(sheet, left, top, {}, LabelPixels, layout.Labels[i], LabelColor);
        for (std::size_t s = 0; s < button.States.size(); ++s) {
            const Bitmap& tile = button.States[s];
            CopyRect(sheet, left + static_cast<int>(s) * (layout.TileWidth + Gap), top + LabelHeight,
                     tile, Rect{0, 0, tile.Width(), tile.Height()});
        }
    }
    return sheet;
}

}  // namespace quillon
