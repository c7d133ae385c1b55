/*
 * Picks the buttons of a skin, has their three states captured and lays them out as one labelled
 * picture. SheetButtons chooses the parts and fixes each one's label and crop, and CaptureButtons
 * then has the session fill in the pictures. SheetLayoutOf does all the measuring from crops and
 * texts alone, so SheetPixels can tell the cost before anything is captured or drawn.
 * ButtonSheetImage uses the same layout, but needs the captured states.
 */
#include "cli/ButtonSheet.h"

#include <algorithm>
#include <cstdint>

#include "definition/Buttons.h"
#include "layout/Pointer.h"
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
constexpr Pixel SheetColor = 0xE8E8E8;
constexpr Color LabelColor = 0x202020;
constexpr Pixel RuleColor = 0xA0A0A0;
// Twelve pixels of text in a line of sixteen, which leaves four between a label and its tiles.
constexpr int LabelPixels = LabelHeight - 4;

// Null stands for every way of having no picture: an index outside the list, a file without a
// bitmap, or an empty bitmap. The pointer is borrowed from the model and must not outlive it.
const Bitmap* PictureOf(const SkinModel& model, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.SkinFiles.size()) return nullptr;
    const Bitmap* picture = model.SkinFiles[static_cast<std::size_t>(index)].Bitmap.get();
    return picture && !picture->Empty() ? picture : nullptr;
}

// The file of the picture the part shows normally, or of its hover or pressed picture
// when it shows none.
std::string PictureName(const SkinModel& model, const Data& part) {
    for (int index : {part.Image, part.Param1, part.Param2}) {
        if (!PictureOf(model, index)) continue;
        return LastPathComponent(model.SkinFiles[static_cast<std::size_t>(index)].Path);
    }
    return {};
}

// The union of the part's pictures where the part puts them, with the margin, on its
// window bitmap.
Rect CropOf(const SkinModel& model, const vWindow& window, const Data& part) {
    // Starts empty at the part's corner. All pictures are placed at that corner, so only the right
    // and bottom edges can grow.
    Rect area{part.X, part.Y, part.X, part.Y};
    for (int index : {part.Image, part.Param1, part.Param2}) {
        const Bitmap* picture = PictureOf(model, index);
        if (!picture) continue;
        area.Right = std::max(area.Right, SaturatingAdd(part.X, picture->Width()));
        area.Bottom = std::max(area.Bottom, SaturatingAdd(part.Y, picture->Height()));
    }
    // Positions may lie near the integer limits, so the sums saturate instead of overflowing. A
    // part at 10,2 with pictures of 20x12 and 24x10 covers 10,2 to 34,14, grows to 6,-2 to 38,18,
    // and is cut to 6,0 to 38,18 in a 40x30 window.
    const Rect grown{SaturatingAdd(area.Left, -Margin), SaturatingAdd(area.Top, -Margin),
                     SaturatingAdd(area.Right, Margin), SaturatingAdd(area.Bottom, Margin)};
    return Intersect(grown, Rect{0, 0, window.Width, window.Height});
}

}  // namespace

SheetHeadings SheetHeadingsOf(const Messages& texts) {
    // Split in UTF-8: "|" is the second byte of some CP932 characters (ポ is 0x83 0x7C).
    const std::string words = Cp932ToUtf8(texts[MoreText::SheetColumns]);
    SheetHeadings headings;
    std::size_t from = 0;
    for (std::string& heading : headings) {
        // Missing headings stay empty, and this check keeps substr from throwing. For "A|B" the
        // second heading ends at 3, from becomes 4, past the size of 3, and the loop stops. Text
        // after a third bar is dropped.
        if (from > words.size()) break;
        const std::size_t bar = std::min(words.find('|', from), words.size());
        heading = words.substr(from, bar - from);
        from = bar + 1;
    }
    return headings;
}

std::vector<SheetButton> SheetButtons(const SkinModel& model, const std::string& definitions) {
    std::vector<SheetButton> buttons;
    for (std::size_t w = 0; w < model.WindowList.size(); ++w) {
        const vWindow& window = model.WindowList[w];
        for (std::size_t p = 0; p < window.Parts.size(); ++p) {
            const Data& part = window.Parts[p];
            if (!IsButton(part)) continue;
            // A button whose only picture is its normal one is left out.
            if (!PictureOf(model, part.Param1) && !PictureOf(model, part.Param2)) continue;
            SheetButton button;
            button.Window = static_cast<int>(w);
            button.Part = static_cast<int>(p);
            const int line = p < window.PartLines.size() ? window.PartLines[p] : 0;
            button.Label =
                Cp932ToUtf8(window.Name) + "  " + definitions + ":" + std::to_string(line);
            const std::string picture = PictureName(model, part);
            if (!picture.empty()) button.Label += "  " + picture;
            button.Crop = CropOf(model, window, part);
            // A part wholly outside its window leaves nothing to show. Dropping it here also means
            // that SheetPixels and the layout see only crops with a positive size.
            if (button.Crop.Empty()) continue;
            buttons.push_back(std::move(button));
        }
    }
    return buttons;
}

// The session works on the ButtonStates base of each element, in place, so it gets pointers:
// SheetButton objects are larger and cannot pass as an array of their base. The vector must not
// grow while these pointers are in use.
void CaptureButtons(SkinSession& session, std::vector<SheetButton>& buttons) {
    std::vector<ButtonStates*> states;
    states.reserve(buttons.size());
    for (SheetButton& button : buttons) states.push_back(&button);
    session.CaptureButtonStates(states);
}

// Cells fill row by row. With 3 columns and cells 100 wide, button 4 is in column 1, at 16 + 116 =
// 132.
int SheetLayout::CellLeft(int i) const {
    return static_cast<int>(CellGap + i % Columns * (CellWidth + CellGap));
}

int SheetLayout::LabelTop(int i) const {
    return static_cast<int>(RowTops[static_cast<std::size_t>(i / Columns)]);
}

int SheetLayout::TileLeft(int i, int s) const {
    return static_cast<int>(CellLeft(i) + s * (SlotWidth + Gap));
}

namespace {

// The headings' line and the rule under it.
constexpr int HeadingsTop = CellGap;
// The headings take rows 16 to 31, the rule is at 35, in the middle of the gap, and the first
// label starts at 38.
constexpr int RuleTop = HeadingsTop + LabelHeight + Gap / 2;
constexpr int FirstRowTop = HeadingsTop + SheetHeadingsHeight;

// Measures with the font and size that ButtonSheetImage draws with; if the two differed, texts
// could run out of their slots.
int TextWidth(MonoTextRenderer& text, const std::string& utf8) {
    return text.TextWidth({}, LabelPixels, Utf8ToCp932(utf8));
}

}  // namespace

SheetLayout SheetLayoutOf(const std::vector<SheetButton>& buttons, int columns,
                          const SheetHeadings& headings, MonoTextRenderer& text) {
    SheetLayout layout;
    // Never below 1, even without buttons or with a columns value of zero or less, because
    // CellLeft and LabelTop divide by it.
    layout.Columns = std::max(1, std::min(columns, static_cast<int>(buttons.size())));
    // The headings stand apart over their slots, and the labels need room however narrow
    // the buttons are.
    for (const std::string& heading : headings) {
        layout.SlotWidth = std::max<std::int64_t>(layout.SlotWidth, TextWidth(text, heading));
    }
    std::int64_t labelWidth = 0;
    for (const SheetButton& button : buttons) {
        layout.SlotWidth = std::max<std::int64_t>(layout.SlotWidth, button.Crop.Width());
        labelWidth = std::max<std::int64_t>(labelWidth, TextWidth(text, button.Label));
    }
    // All cells are equally wide. Slots of 40 need 3 * 40 + 2 * 6 = 132, but a label of 150 makes
    // every cell 150.
    layout.CellWidth = std::max(3 * layout.SlotWidth + 2 * Gap, labelWidth);
    const auto perRow = static_cast<std::size_t>(layout.Columns);
    layout.RowTops.push_back(FirstRowTop);
    for (std::size_t first = 0; first < buttons.size(); first += perRow) {
        const std::size_t end = std::min(buttons.size(), first + perRow);
        int tallest = 1;
        for (std::size_t i = first; i < end; ++i) {
            tallest = std::max(tallest, buttons[i].Crop.Height());
        }
        // The entry pushed after each row is the top of the next one, or the sheet's bottom edge
        // after the last. A first row with crops up to 20 high gives 38 + 16 + 20 + 16 = 90.
        layout.RowTops.push_back(layout.RowTops.back() + LabelHeight + tallest + CellGap);
    }
    layout.Width = CellGap + static_cast<std::uint64_t>(layout.Columns) *
                                 static_cast<std::uint64_t>(layout.CellWidth + CellGap);
    layout.Height = static_cast<std::uint64_t>(layout.RowTops.back());
    return layout;
}

std::uint64_t SheetPixels(const std::vector<SheetButton>& buttons, int columns,
                          const SheetHeadings& headings, MonoTextRenderer& text) {
    std::uint64_t pixels = 0;
    for (const SheetButton& button : buttons) {
        // The cast comes before the products, so large crops are multiplied in 64 bits and not in
        // int.
        pixels += 3 * static_cast<std::uint64_t>(button.Crop.Width()) * button.Crop.Height();
    }
    const SheetLayout layout = SheetLayoutOf(buttons, columns, headings, text);
    return pixels + layout.Width * layout.Height;
}

Bitmap ButtonSheetImage(const std::vector<SheetButton>& buttons, int columns,
                        const SheetHeadings& headings, MonoTextRenderer& text) {
    const SheetLayout layout = SheetLayoutOf(buttons, columns, headings, text);
    // The 64-bit sizes are narrowed to int here, so a caller has to check SheetPixels against its
    // limit first.
    Bitmap sheet(static_cast<int>(layout.Width), static_cast<int>(layout.Height), SheetColor);
    sheet.Transparent = true;
    sheet.TransparentColor = clFuchsia;
    // Headings are repeated over each column. The column number serves as a button index, since
    // the first row holds buttons 0 to Columns - 1.
    for (int column = 0; column < layout.Columns; ++column) {
        for (int s = 0; s < 3; ++s) {
            text.DrawText(sheet, layout.TileLeft(column, s), HeadingsTop, {}, LabelPixels,
                          Utf8ToCp932(headings[static_cast<std::size_t>(s)]), LabelColor);
        }
        const int left = layout.CellLeft(column);
        FillRect(sheet, Rect{left, RuleTop, left + static_cast<int>(layout.CellWidth), RuleTop + 1},
                 RuleColor);
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const SheetButton& button = buttons[i];
        const int n = static_cast<int>(i);
        text.DrawText(sheet, layout.CellLeft(n), layout.LabelTop(n), {}, LabelPixels,
                      Utf8ToCp932(button.Label), LabelColor);
        // Each tile keeps its own size at its slot's top left; a narrower one leaves the sheet's
        // grey beside it.
        for (std::size_t s = 0; s < button.States.size(); ++s) {
            const Bitmap& tile = button.States[s];
            CopyRect(sheet, layout.TileLeft(n, static_cast<int>(s)), layout.TileTop(n), tile,
                     Rect{0, 0, tile.Width(), tile.Height()});
        }
    }
    return sheet;
}

}  // namespace quillon
