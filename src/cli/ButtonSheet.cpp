#include "cli/ButtonSheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "layout/Buttons.h"
#include "platform/CodePage.h"
#include "platform/Draw.h"
#include "platform/Paths.h"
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

// The name of the picture the part shows normally, or of its hover picture without one.
std::string PictureName(const SkinModel& model, const Data& part) {
    for (int index : {part.Image, part.Param1, part.Param2}) {
        if (index >= 0 && static_cast<std::size_t>(index) < model.SkinFiles.size()) {
            const std::string& path = model.SkinFiles[static_cast<std::size_t>(index)].Path;
            if (!path.empty()) return LastPathComponent(path);
        }
    }
    return {};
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
    tile.Transparent = from.Transparent;
    tile.TransparentColor = from.TransparentColor;
    return tile;
}

// A tile with its see-through pixels transparent.
QImage TileImage(const Bitmap& tile) {
    QImage image(tile.Width(), tile.Height(), QImage::Format_ARGB32);
    const Pixel key = ColorToPixel(tile.TransparentColor) & 0xFFFFFF;
    for (int y = 0; y < tile.Height(); ++y) {
        const Pixel* row = tile.Row(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < tile.Width(); ++x) {
            const Pixel p = row[x] & 0xFFFFFF;
            out[x] = tile.Transparent && p == key ? 0u : (0xFF000000u | p);
        }
    }
    return image;
}

QFont SheetFont() {
    QFont font;
    font.setPixelSize(LabelHeight - 4);
    return font;
}

QString Plain(const AnsiString& caption) {
    QString text = QString::fromStdString(Cp932ToUtf8(caption));
    return text.trimmed();
}

}  // namespace

SheetHeadings SheetHeadingsOf(const Messages& texts) {
    const QStringList words = Plain(texts[MoreText::SheetColumns]).split(QLatin1Char('|'));
    SheetHeadings headings;
    for (int i = 0; i < 3 && i < words.size(); ++i) headings[i] = words[i].toStdString();
    return headings;
}

std::vector<SheetButton> SheetButtons(const SkinModel& model, const std::string& definitions) {
    std::vector<SheetButton> buttons;
    for (std::size_t w = 0; w < model.WindowList.size(); ++w) {
        const vWindow& window = model.WindowList[w];
        for (std::size_t p = 0; p < window.Parts.size(); ++p) {
            const Data& part = window.Parts[p];
            if (!IsButton(part)) continue;
            if (!PictureOf(model, part.Param1) && !PictureOf(model, part.Param2)) continue;
            SheetButton button;
            button.Window = static_cast<int>(w);
            button.Part = static_cast<int>(p);
            const int line = p < window.PartLines.size() ? window.PartLines[p] : 0;
            button.Label = Cp932ToUtf8(window.Name) + " \u00B7 " + definitions + ":" +
                           std::to_string(line);
            const std::string picture = PictureName(model, part);
            if (!picture.empty()) button.Label += " \u00B7 " + picture;
            button.Crop = CropOf(model, window, part);
            if (button.Crop.Empty()) continue;
            buttons.push_back(std::move(button));
        }
    }
    return buttons;
}

void CaptureButtons(SkinSession& session, std::vector<SheetButton>& buttons) {
    const bool mascot = session.Mascot();
    for (SheetButton& button : buttons) {
        const vWindow& window = session.Model().WindowList[static_cast<std::size_t>(button.Window)];
        const Data part = window.Parts[static_cast<std::size_t>(button.Part)];
        if (!window.Visible) session.ShowWindow(button.Window, true);
        // The mascot's buttons are seen, and answer the pointer, only with the mascot.
        session.SetMascot(mascot || IsMascotPart(part));
        session.DrawWindow(button.Window, AllParts, true, StateNormal);
        const auto bitmap = [&]() -> const Bitmap& {
            return *session.Model().WindowBitmaps[static_cast<std::size_t>(button.Window)];
        };
        button.States.push_back(Cut(bitmap(), button.Crop));
        for (PartState state : {StateHover, PressedState(part)}) {
            session.DrawWindow(button.Window, button.Part, false, state);
            button.States.push_back(Cut(bitmap(), button.Crop));
            // Each state starts from the window as it is drawn normally.
            session.DrawWindow(button.Window, AllParts, true, StateNormal);
        }
        if (session.Mascot() != mascot) {
            session.SetMascot(mascot);
            session.DrawWindow(button.Window, AllParts, true, StateNormal);
        }
    }
}

QPoint SheetLayout::Label(int i) const {
    return QPoint(CellGap + i % Columns * (CellWidth + CellGap),
                  CellGap + LabelHeight + i / Columns * (CellHeight + CellGap));
}

QPoint SheetLayout::Tile(int i, int s) const {
    return Label(i) + QPoint(s * (SlotWidth + Gap), LabelHeight);
}

SheetLayout SheetLayoutOf(const std::vector<SheetButton>& buttons, int columns,
                          const SheetHeadings& headings) {
    SheetLayout layout;
    layout.Columns = std::max(1, std::min(columns, static_cast<int>(buttons.size())));
    const QFontMetrics metrics(SheetFont());
    for (const std::string& heading : headings) {
        layout.SlotWidth =
            std::max(layout.SlotWidth, metrics.horizontalAdvance(QString::fromStdString(heading)));
    }
    // The labels need room however narrow the buttons are.
    int labelWidth = 0;
    for (const SheetButton& button : buttons) {
        layout.SlotWidth = std::max(layout.SlotWidth, button.Crop.Width());
        layout.SlotHeight = std::max(layout.SlotHeight, button.Crop.Height());
        labelWidth =
            std::max(labelWidth, metrics.horizontalAdvance(QString::fromStdString(button.Label)));
    }
    layout.CellWidth = std::max(3 * layout.SlotWidth + 2 * Gap, labelWidth);
    layout.CellHeight = LabelHeight + layout.SlotHeight;
    return layout;
}

QImage ButtonSheetImage(const std::vector<SheetButton>& buttons, int columns,
                        const SheetHeadings& headings) {
    const SheetLayout layout = SheetLayoutOf(buttons, columns, headings);
    const int rows = (static_cast<int>(buttons.size()) + layout.Columns - 1) / layout.Columns;
    QImage sheet(CellGap + layout.Columns * (layout.CellWidth + CellGap),
                 CellGap + LabelHeight + rows * (layout.CellHeight + CellGap),
                 QImage::Format_ARGB32);
    sheet.fill(SheetColor);
    QPainter painter(&sheet);
    painter.setFont(SheetFont());
    painter.setPen(QColor::fromRgb(LabelColor));
    for (int column = 0; column < layout.Columns; ++column) {
        for (int s = 0; s < 3; ++s) {
            const QPoint at = layout.Tile(column, s) - QPoint(0, 2 * LabelHeight);
            painter.drawText(QRect(at.x(), at.y(), layout.SlotWidth, LabelHeight),
                             Qt::AlignLeft | Qt::AlignTop,
                             QString::fromStdString(headings[static_cast<std::size_t>(s)]));
        }
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const SheetButton& button = buttons[i];
        const QPoint label = layout.Label(static_cast<int>(i));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawText(QRect(label.x(), label.y(), layout.CellWidth, LabelHeight),
                         Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(button.Label));
        // The tiles' transparent pixels stay transparent on the sheet.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (std::size_t s = 0; s < button.States.size(); ++s) {
            painter.drawImage(layout.Tile(static_cast<int>(i), static_cast<int>(s)),
                              TileImage(button.States[s]));
        }
    }
    return sheet;
}

}  // namespace quillon
