// The traced draws: each writes exactly the pixels its plain draw writes, and a tag for
// every pixel it writes and for no other.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Draw.h"

namespace quillon {
namespace {

constexpr Pixel kKey = 0xFF00FF;
constexpr SourceTag kOld = 7;

// A source of 37 by 5 (longer than a block, with a tail) whose pixels are the key on a
// pattern of whole blocks, single pixels and runs, so that every path of the kernels runs.
Bitmap PatternSource() {
    Bitmap b(37, 5, 0x123456);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 37; ++x) {
            const bool key = (x < 16 && y == 1) || (x % 5 == y) || (x >= 32 && y == 3);
            if (key) b.Row(y)[x] = kKey;
        }
    }
    b.Transparent = true;
    b.TransparentColor = PixelToColor(kKey);
    return b;
}

SourcePlane PatternTags(const Bitmap& b) {
    SourcePlane p;
    p.SetSize(b.Width(), b.Height());
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) p.Row(y)[x] = static_cast<SourceTag>(100 + y * 64 + x);
    return p;
}

struct Target {
    Bitmap Pixels{50, 9, 0x0A0B0C};
    SourcePlane Tags;
    Target() {
        Tags.SetSize(50, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 50; ++x) Tags.Row(y)[x] = kOld;
    }
};

TEST(TracedDraw, TagsFollowTheWrittenPixelsAtEveryOffset) {
    const Bitmap src = PatternSource();
    const SourcePlane srcTags = PatternTags(src);
    struct Draw {
        const char* name;
        std::function<void(Bitmap&, SourcePlane*, int, int)> traced;
        std::function<void(Bitmap&, int, int)> plain;
        // The tag expected where the source pixel (sx, sy) was written.
        std::function<SourceTag(int, int)> tag;
    };
    const Draw draws[] = {
        {"keyed, the source's tags or'ed",
         [&](Bitmap& d, SourcePlane* t, int x, int y) {
             DrawBitmap(d, t, x, y, src, TagSource{&srcTags, 1u << 20});
         },
         [&](Bitmap& d, int x, int y) { DrawBitmap(d, x, y, src); },
         [&](int sx, int sy) { return srcTags.At(sx, sy) | (1u << 20); }},
        {"keyed, one tag",
         [&](Bitmap& d, SourcePlane* t, int x, int y) {
             DrawKeyed(d, t, x, y, src, kKey, TagSource{nullptr, 9});
         },
         [&](Bitmap& d, int x, int y) { DrawKeyed(d, x, y, src, kKey); },
         [&](int, int) { return SourceTag{9}; }},
        {"copy, the source's tags",
         [&](Bitmap& d, SourcePlane* t, int x, int y) {
             CopyRect(d, t, x, y, src, Rect{2, 1, 30, 4}, TagSource{&srcTags, 0});
         },
         [&](Bitmap& d, int x, int y) {
             CopyRect(d, x, y, src, Rect{2, 1, 30, 4});
         },
         [&](int sx, int sy) { return srcTags.At(sx, sy); }},
        {"copy, one tag",
         [&](Bitmap& d, SourcePlane* t, int x, int y) {
             CopyRect(d, t, x, y, src, Rect{0, 0, 37, 5}, TagSource{nullptr, 3});
         },
         [&](Bitmap& d, int x, int y) {
             CopyRect(d, x, y, src, Rect{0, 0, 37, 5});
         },
         [&](int, int) { return SourceTag{3}; }},
    };
    const int offsets[][2] = {{0, 0}, {5, 2}, {-7, -1}, {20, 6}, {-40, 0}, {60, 0}};
    for (const Draw& draw : draws) {
        for (const auto& o : offsets) {
            SCOPED_TRACE(testing::Message() << draw.name << " at " << o[0] << "," << o[1]);
            Target traced, plain;
            draw.traced(traced.Pixels, &traced.Tags, o[0], o[1]);
            draw.plain(plain.Pixels, o[0], o[1]);
            // The pixels are the plain draw's; a tag changed exactly where a pixel did.
            // (The source never has the target's background colour.)
            for (int y = 0; y < 9; ++y) {
                for (int x = 0; x < 50; ++x) {
                    ASSERT_EQ(traced.Pixels.At(x, y), plain.Pixels.At(x, y)) << x << "," << y;
                    const bool written = plain.Pixels.At(x, y) != 0x0A0B0C;
                    if (!written) {
                        ASSERT_EQ(traced.Tags.At(x, y), kOld) << x << "," << y;
                    } else {
                        // Source pixel under (x, y): a copy of a sub-rectangle starts at
                        // its corner.
                        const bool sub = draw.name == std::string("copy, the source's tags");
                        const int srcX = x - o[0] + (sub ? 2 : 0), srcY = y - o[1] + (sub ? 1 : 0);
                        ASSERT_EQ(traced.Tags.At(x, y), draw.tag(srcX, srcY)) << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(TracedDraw, FillsTagTheirRectangleOnly) {
    Target t;
    FillRect(t.Pixels, &t.Tags, Rect{-3, 2, 40, 5}, 0x00FF00, 11);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 50; ++x) {
            const bool inside = x < 40 && y >= 2 && y < 5;
            EXPECT_EQ(t.Tags.At(x, y), inside ? 11u : kOld) << x << "," << y;
            EXPECT_EQ(t.Pixels.At(x, y), inside ? 0x00FF00u : 0x0A0B0Cu) << x << "," << y;
        }
    }
}

TEST(TracedDraw, NoPlaneOrAPlaneOfAnotherSizeDrawsUntraced) {
    const Bitmap src = PatternSource();
    SourcePlane stale;
    stale.SetSize(3, 3);
    Target none, wrong, plain;
    DrawBitmap(none.Pixels, nullptr, 4, 1, src, TagSource{nullptr, 5});
    SourcePlane small;
    small.SetSize(10, 10);
    DrawBitmap(wrong.Pixels, &small, 4, 1, src, TagSource{nullptr, 5});
    DrawBitmap(plain.Pixels, 4, 1, src);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 50; ++x) {
            ASSERT_EQ(none.Pixels.At(x, y), plain.Pixels.At(x, y));
            ASSERT_EQ(wrong.Pixels.At(x, y), plain.Pixels.At(x, y));
        }
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(small.At(x, y), NoSource);
    // A source plane of another size than its bitmap is read as none: only the value.
    Target t;
    DrawBitmap(t.Pixels, &t.Tags, 0, 0, src, TagSource{&stale, 5});
    EXPECT_EQ(t.Tags.At(1, 0), 5u);
    EXPECT_EQ(t.Tags.At(0, 0), kOld);  // a key pixel: nothing written
}

}  // namespace
}  // namespace quillon
