#include "cli/ButtonSheet.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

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
constexpr QRgb SheetColor = 0xFFE8E8E8;
constexpr QRgb LabelColor = 0xFF202020;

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
            // Mode 4 belongs to the mascot, not to a button, and shows only with it.
            if (part.Mode < 0 || part.Mode > 3) continue;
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

QImage ButtonSheetImage(const std::vector<SheetButton>& buttons, int columns) {
    columns = std::max(1, std::min(columns, static_cast<int>(buttons.size())));
    int tileWidth = 1;
    int tileHeight = 1;
    for (const SheetButton& button : buttons) {
        tileWidth = std::max(tileWidth, button.Crop.Width());
        tileHeight = std::max(tileHeight, button.Crop.Height());
    }
    QFont font;
    font.setPixelSize(LabelHeight - 4);
    // The labels need room however narrow the buttons are.
    const int labelWidth = [&] {
        int widest = 0;
        const QFontMetrics metrics(font);
        for (const SheetButton& button : buttons) {
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(button.Label)));
        }
        return widest;
    }();
    const int cellWidth = std::max(3 * tileWidth + 2 * Gap, labelWidth);
    const int cellHeight = LabelHeight + tileHeight;
    const int rows = (static_cast<int>(buttons.size()) + columns - 1) / columns;
    QImage sheet(CellGap + columns * (cellWidth + CellGap), CellGap + rows * (cellHeight + CellGap),
                 QImage::Format_RGB32);
    sheet.fill(SheetColor);
    QPainter painter(&sheet);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(LabelColor));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const SheetButton& button = buttons[i];
        const int left = CellGap + static_cast<int>(i) % columns * (cellWidth + CellGap);
        const int top = CellGap + static_cast<int>(i) / columns * (cellHeight + CellGap);
        painter.drawText(QRect(left, top, cellWidth, LabelHeight),
                         Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(button.Label));
        for (std::size_t s = 0; s < button.States.size(); ++s) {
            const Bitmap& tile = button.States[s];
            const QImage image(reinterpret_cast<const uchar*>(tile.Bits()), tile.Width(),
                               tile.Height(), static_cast<qsizetype>(tile.Width()) * 4,
                               QImage::Format_RGB32);
            painter.drawImage(left + static_cast<int>(s) * (tileWidth + Gap), top + LabelHeight,
                              image);
        }
    }
    return sheet;
}

}  // namespace quillon
