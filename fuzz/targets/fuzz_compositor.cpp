// The compositor on a small model made from the fuzz bytes: windows with parts of every mode
// (also unknown ones), pictures, chip and text styles, and indexes of every kind inside and
// outside their containers; then full redraws and single-part draws in any state.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdlib>

#include "FakeScene.h"

using namespace quillon;

namespace {

// Turns the fuzz bytes into a skin model, a scene and a layer, then runs up to eight draws on
// them. MakeModel consumes the input in a fixed sequence, so a change in the order or ranges of
// its reads gives saved inputs another meaning. Failures show up in three ways: CheckingHost and
// SquareText abort on a bad report, the closing checks abort on a changed bitmap size, and
// sanitizers catch stray memory access. Helpers mix valid values with edge values, because the
// compositor has to cope with both.
constexpr Pixel Colours[] = {0xFF00FF, 0x000000, 0xFFFFFF, 0x123456, 0xFE01FD, 0x00FF00};

// Half the pixels come from the short table, so equal colours meet often; 0xFE01FD lies just
// beside 0xFF00FF, a near miss for a colour key. The others are arbitrary and may have a nonzero
// fourth byte.
Pixel AnyPixel(FuzzedDataProvider& in) {
    return in.ConsumeBool() ? Colours[in.ConsumeIntegralInRange<int>(0, 5)]
                            : in.ConsumeIntegral<Pixel>();
}

// Mostly small, sometimes at the ends of the int range.
int Coordinate(FuzzedDataProvider& in, int small) {
    // Five of the eight selector values give the small range. The values near INT_MAX and INT_MIN
    // make plain int sums overflow: INT_MAX - 2 plus a width of 3 is already too large.
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
            return INT_MAX - in.ConsumeIntegralInRange(0, 2);
        case 1:
            return INT_MIN + in.ConsumeIntegralInRange(0, 2);
        case 2:
            return in.ConsumeIntegral<int>();
        default:
            return in.ConsumeIntegralInRange(-small, small);
    }
}

// An index into a container of count entries, or just outside it, or a special value.
int Index(FuzzedDataProvider& in, int count) {
    // Half the selector values give a valid index. For count = 6 the others give -4 to -1, 6 to 8,
    // or an end of the int range.
    switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0:
            return in.ConsumeIntegralInRange(-4, -1);  // NONFILE, BUFFEREXPORT, STRING...
        case 1:
            return count + in.ConsumeIntegralInRange(0, 2);
        case 2:
            return in.ConsumeBool() ? INT_MAX : INT_MIN;
        default:
            // An empty container has no valid index, and a range of 0 to -1 would make the
            // provider abort, so 0 stands in, which is then out of range too.
            return count == 0 ? 0 : in.ConsumeIntegralInRange(0, count - 1);
    }
}

std::unique_ptr<Bitmap> Picture(FuzzedDataProvider& in, int maxSide) {
    auto b = std::make_unique<Bitmap>(in.ConsumeIntegralInRange(0, maxSide),
                                      in.ConsumeIntegralInRange(0, maxSide), AnyPixel(in));
    const int dots = in.ConsumeIntegralInRange(0, 4);
    // A side may be 0, and then there is no pixel to pick; the Empty() test keeps the ranges below
    // from ending at -1.
    for (int i = 0; i < dots && !b->Empty(); ++i) {
        const int x = in.ConsumeIntegralInRange(0, b->Width() - 1);
        const int y = in.ConsumeIntegralInRange(0, b->Height() - 1);
        b->Row(y)[x] = AnyPixel(in);
    }
    b->Transparent = in.ConsumeBool();
    b->TransparentColor = in.ConsumeBool() ? clFuchsia : (AnyPixel(in) & 0xFFFFFF);
    return b;
}

void MakeModel(FuzzedDataProvider& in, SkinModel& model) {
    const int pictures = in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < pictures; ++i) {
        SkinFile entry;
        // One selector value in eight leaves the entry without a bitmap, so a valid index can
        // still lead to a null picture.
        if (in.ConsumeIntegralInRange(0, 7) != 0) entry.Bitmap = Picture(in, 24);
        model.SkinFiles.push_back(std::move(entry));
    }
    model.ColorChipIndex = Index(in, pictures);
    for (int& c : model.ChipColors) c = static_cast<int>(AnyPixel(in));
    const int fonts = in.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < fonts; ++i) {
        StrFontData style;
        style.FontName = in.ConsumeRandomLengthString(8);
        // The text may come out empty, and SquareText aborts when asked to draw an empty string,
        // so the compositor has to leave such styles out itself.
        style.Text = in.ConsumeRandomLengthString(8);
        style.Color = static_cast<int>(AnyPixel(in));
        style.ChipX = Coordinate(in, 40);
        style.ChipY = Coordinate(in, 10);
        model.StrFonts.push_back(std::move(style));
    }

    const int windows = in.ConsumeIntegralInRange(0, 5);
    for (int w = 0; w < windows; ++w) {
        vWindow window;
        window.Name = "w" + std::to_string(w);
        window.Left = Coordinate(in, 80);
        window.Top = Coordinate(in, 60);
        window.Width = in.ConsumeIntegralInRange(0, 48);
        window.Height = in.ConsumeIntegralInRange(0, 48);
        window.Visible = in.ConsumeBool();
        const int parts = in.ConsumeIntegralInRange(0, 8);
        for (int p = 0; p < parts; ++p) {
            Data part;
            part.Image = Index(in, pictures);
            part.X = Coordinate(in, 50);
            part.Y = Coordinate(in, 50);
            part.Mode = in.ConsumeIntegralInRange(-2, 13);
            // The meaning of both parameters depends on the mode, so each is drawn from two kinds
            // of value whatever the mode is: a picture index, or else a chip colour index here and
            // a coordinate below.
            part.Param1 = in.ConsumeBool() ? Index(in, pictures) : Index(in, ChipColorCount);
            part.Param2 = in.ConsumeBool() ? Index(in, pictures) : Coordinate(in, 10);
            part.Right = Coordinate(in, 60);
            // In modes 10 and 11 Bottom can also name an entry of StrFonts, so half of those parts
            // get an index around that list instead of a coordinate.
            part.Bottom = (part.Mode == 10 || part.Mode == 11) && in.ConsumeBool()
                              ? Index(in, fonts)
                              : Coordinate(in, 60);
            window.Parts.push_back(part);
        }
        model.WindowList.push_back(std::move(window));
        // Mostly the bitmap the definition makes; sometimes none, or one of another size.
        switch (in.ConsumeIntegralInRange(0, 5)) {
            case 0:
                model.WindowBitmaps.push_back(nullptr);
                break;
            case 1:
                model.WindowBitmaps.push_back(Picture(in, 48));
                break;
            // Pushing nothing also shifts the bitmaps of later windows: if window 1 of three gets
            // none, the bitmap made for window 2 lands at index 1 and index 2 does not exist.
            case 2:
                break;  // fewer bitmaps than windows
            default: {
                auto b = std::make_unique<Bitmap>(model.WindowList.back().Width,
                                                  model.WindowList.back().Height,
                                                  ColorToPixel(clFuchsia));
                b->Transparent = true;
                model.WindowBitmaps.push_back(std::move(b));
            }
        }
    }
    // The stacking order holds each window once, as the program keeps it, in any order;
    // some may be missing and indexes naming no window may be mixed in.
    std::vector<unsigned> order;
    for (int w = 0; w < windows; ++w) {
        if (in.ConsumeIntegralInRange(0, 7) != 0) order.push_back(static_cast<unsigned>(w));
    }
    // A shuffle by swaps: with three entries, the last trades places with any of 0 to 2, then the
    // second with 0 or 1. Swapping only reorders, so no window appears twice.
    for (std::size_t i = order.size(); i > 1; --i) {
        std::swap(order[i - 1], order[in.ConsumeIntegralInRange<std::size_t>(0, i - 1)]);
    }
    const int strays = in.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < strays; ++i) {
        // A stray is at least the window count, so it names no window; half the time it is exactly
        // the count, the first index past the end.
        const unsigned stray = in.ConsumeBool() ? in.ConsumeIntegralInRange<unsigned>(
                                                      static_cast<unsigned>(windows), UINT_MAX)
                                                : static_cast<unsigned>(windows);
        // The position may equal the size, which puts the stray at the very end.
        order.insert(order.begin() + in.ConsumeIntegralInRange<std::size_t>(0, order.size()),
                     stray);
    }
    model.WindowOrder.assign(order.begin(), order.end());
    // One selector value in four leaves the model without a backdrop; otherwise its size is
    // independent of the scene's.
    if (in.ConsumeIntegralInRange(0, 3) != 0) model.Backdrop = Picture(in, 80);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    SkinModel model;
    Bitmap scene(in.ConsumeIntegralInRange(0, 80), in.ConsumeIntegralInRange(0, 60), 0x0A0B0C);
    Bitmap layer;
    if (in.ConsumeBool()) layer = *Picture(in, 48);
    MakeModel(in, model);

    // Sizes are noted before any drawing. A missing bitmap is stored as -1 by -1, which keeps it
    // apart from an existing one of 0 by 0.
    std::vector<std::pair<int, int>> sizes;
    for (const auto& b : model.WindowBitmaps) {
        sizes.emplace_back(b ? b->Width() : -1, b ? b->Height() : -1);
    }
    // Declared after the scene it refers to, so it is destroyed first; its destructor aborts if a
    // progress report was started and not ended.
    fuzz::CheckingHost host(scene, in.ConsumeBool());
    fuzz::SquareText text;
    Provenance sources;
    Compositor compositor(model, scene, layer, sources, host, text);
    const int sceneWidth = scene.Width(), sceneHeight = scene.Height();

    const int calls = in.ConsumeIntegralInRange(1, 8);
    // Without input the provider returns the lowest value of each range, so further calls would
    // only repeat the full redraw. An empty input therefore draws nothing.
    for (int i = 0; i < calls && in.remaining_bytes() > 0; ++i) {
        if (in.ConsumeIntegralInRange(0, 3) == 0) {
            compositor.RedrawAllWindows();
            continue;
        }
        const std::vector<vWindow>& windows = model.WindowList;
        const int window = Index(in, static_cast<int>(windows.size()));
        // The part count is only read for a window that exists; for others a count of 2 still
        // yields varied part indexes.
        const int parts = window >= 0 && static_cast<std::size_t>(window) < windows.size()
                              ? static_cast<int>(windows[window].Parts.size())
                              : 2;
        const int part = in.ConsumeBool() ? AllParts : Index(in, parts);
        const bool rebuild = in.ConsumeBool();
        // States beyond the named ones too: a caller's mistake must not reach memory.
        const auto state = static_cast<PartState>(in.ConsumeIntegralInRange(-3, 3));
        compositor.DrawWindow(window, part, rebuild, state);
    }

    // Drawing never resizes the scene or a window's bitmap.
    if (scene.Width() != sceneWidth || scene.Height() != sceneHeight) std::abort();
    for (std::size_t w = 0; w < model.WindowBitmaps.size(); ++w) {
        const auto& b = model.WindowBitmaps[w];
        // A null bitmap has to stay null as well, since one created during drawing would no longer
        // match the stored -1.
        if ((b ? b->Width() : -1) != sizes[w].first || (b ? b->Height() : -1) != sizes[w].second) {
            std::abort();
        }
    }
    return 0;
}
