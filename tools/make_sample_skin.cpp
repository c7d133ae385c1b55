// Draws the bundled sample skin (data/sample-skin): every picture that data/setting.txt
// declares, made procedurally, so that the skin is our own and comes out byte for byte the
// same at every run.
//
//   make_sample_skin OUTDIR               writes the pictures into OUTDIR
//   make_sample_skin --compare DIR        exits 1 unless DIR holds exactly these pictures
//   make_sample_skin --check DIR SETTING  checks DIR against the definition file SETTING:
//                                         every declared file there, of the declared size,
//                                         8 or 24 bits per pixel, and nothing else
//
// Only +, -, *, / and sqrt reach the pixels (no sin, pow or exp), so that another C library
// cannot change a byte.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// jpeglib.h expects FILE and size_t to be declared before it.
#include <jpeglib.h>

namespace quillon::sample {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------------------
// Colours and the canvas

struct Rgb {
    // Packed puts R in bits 16 to 23, G in 8 to 15 and B in 0 to 7, so Gold becomes 0xD9B44A.
    // Quantise and the palette lookup use this number as their map key, and CheckChip prints it as
    // six hexadecimal digits.
    std::uint8_t R = 0, G = 0, B = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    std::uint32_t Packed() const { return (std::uint32_t{R} << 16) | (G << 8) | B; }
};

// Stands for see-through and is recognised by exact comparison, so a pixel one step off in one
// channel counts as opaque. Canvas starts filled with it, and Blend, OutlineOpaque, KeepInside and
// Quantise all branch on it.
constexpr Rgb Fuchsia{255, 0, 255};
constexpr Rgb White{255, 255, 255};
constexpr Rgb Black{0, 0, 0};

// The skin's own palette.
constexpr Rgb Ink{0x24, 0x40, 0x7A};
constexpr Rgb InkLight{0x3C, 0x62, 0xA6};
constexpr Rgb InkDark{0x14, 0x26, 0x4E};
constexpr Rgb Gold{0xD9, 0xB4, 0x4A};
constexpr Rgb GoldLight{0xF4, 0xDC, 0x8A};
constexpr Rgb GoldDark{0x96, 0x72, 0x22};
constexpr Rgb Parchment{0xF0, 0xE2, 0xC0};
constexpr Rgb ParchmentLight{0xFB, 0xF4, 0xE0};
constexpr Rgb ParchmentShadow{0xB4, 0x94, 0x62};
constexpr Rgb Sepia{0x7A, 0x4B, 0x24};
constexpr Rgb SepiaLight{0xA0, 0x6C, 0x3A};
constexpr Rgb SepiaDark{0x46, 0x28, 0x10};
constexpr Rgb Wax{0xA8, 0x20, 0x2E};
constexpr Rgb WaxLight{0xD8, 0x52, 0x5C};
constexpr Rgb WaxDark{0x64, 0x0E, 0x18};
constexpr Rgb Leaf{0x3C, 0x8D, 0x4F};
constexpr Rgb LeafLight{0x72, 0xC0, 0x7C};
constexpr Rgb LeafDark{0x1E, 0x52, 0x2C};
constexpr Rgb Steel{0xC8, 0xCE, 0xD8};
constexpr Rgb SteelDark{0x6E, 0x74, 0x80};
constexpr Rgb Teal{0x2E, 0x9E, 0x96};

// The sixteen colours of the colour chip, in chip order (see data/setting.txt).
constexpr Rgb ChipColours[16] = {
    {0x24, 0x40, 0x7A},  //  0 ink blue
    {0xF2, 0xE6, 0xC8},  //  1 parchment
    {0x7A, 0x4B, 0x24},  //  2 sepia
    {0xA8, 0x20, 0x2E},  //  3 sealing wax
    {0xD2, 0x3C, 0x3C},  //  4 HP red
    {0x3C, 0x78, 0xD2},  //  5 SP blue
    {0xD9, 0xB4, 0x4A},  //  6 gold
    {0xFF, 0x00, 0xFF},  //  7 fuchsia: see-through
    {0x1C, 0x1A, 0x24},  //  8 ink black
    {0xFF, 0xFF, 0xFF},  //  9 white
    {0x4A, 0x9A, 0x4A},  // 10 leaf green
    {0x6E, 0x74, 0x80},  // 11 slate
    {0x2E, 0x9E, 0x96},  // 12 teal
    {0x7A, 0x4F, 0xA0},  // 13 violet
    {0xE0, 0x8A, 0x2E},  // 14 amber
    {0x3A, 0x2A, 0x1C},  // 15 dark track
};

std::uint8_t Channel(double v) {
    return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
}

// t = 0 gives a and t = 1 gives b; beyond that range the line runs on and Channel cuts it at 0 or
// 255. The channel differences are computed as int, so b may be darker than a. Black to White at
// 0.5 is 127.5, which rounds to 128.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {Channel(a.R + (b.R - a.R) * t), Channel(a.G + (b.G - a.G) * t),
            Channel(a.B + (b.B - a.B) * t)};
}

// Positive t towards white, negative towards black.
Rgb Lighten(Rgb c, double t) { return t >= 0 ? Mix(c, White, t) : Mix(c, Black, -t); }

// A grid of pixels stored row by row from the top left, y growing downwards. Set and Blend ignore
// coordinates outside it, so shapes may hang over the edge; Get does no such check.
class Canvas {
public:
    // The default fill makes a new picture wholly see-through: whatever a drawing function leaves
    // alone stays a hole in the finished bitmap.
    Canvas(int width, int height, Rgb fill = Fuchsia)
        : width_(width),
          height_(height),
          pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // The caller must know that the point lies inside: nothing here stops an index beyond the
    // vector. OutlineOpaque tests Contains first for this reason.
    Rgb Get(int x, int y) const { return pixels_[Index(x, y)]; }
    void Set(int x, int y, Rgb c) {
        if (Contains(x, y)) pixels_[Index(x, y)] = c;
    }
    // Puts c with coverage a over what is there. See-through pixels take it only when
    // mostly covered: a blend with fuchsia would leave a pink fringe that stays visible.
    void Blend(int x, int y, Rgb c, double a) {
        if (!Contains(x, y) || a <= 0) return;
        Rgb& p = pixels_[Index(x, y)];
        if (p == Fuchsia) {
            // Half coverage decides, and the pixel then takes the full colour with no mixing. From
            // Paint, 8 hits of 16 give 0.5 and fill the pixel; 7 hits give 0.4375 and leave it
            // see-through. Edges against see-through areas are therefore hard, while edges over
            // opaque paint are smooth.
            if (a >= 0.5) p = c;
        } else {
            p = Mix(p, c, std::min(a, 1.0));
        }
    }
    // The rectangle is half-open and must lie inside this canvas, since Get is unchecked. Crop(0,
    // 20, 5, 126) yields a picture 5 wide and 106 high.
    Canvas Crop(int x0, int y0, int x1, int y1) const {
        Canvas out(x1 - x0, y1 - y0);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) out.Set(x - x0, y - y0, Get(x, y));
        return out;
    }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// ---------------------------------------------------------------------------------------
// Noise: integer hashing, so that the texture is the same on every machine

std::uint32_t Hash(int x, int y, std::uint32_t seed) {
    // Everything here is unsigned, so overflow wraps in a defined way and negative coordinates
    // convert predictably. Changing a constant or a shift changes the textures, and with them the
    // stored bytes that Compare expects.
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    // Multiplication carries bits upwards only. These shifts bring the high bits back down, which
    // matters because Lattice uses just the low 16 bits of the result.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// 0 to 1.
double Lattice(int x, int y, std::uint32_t seed) { return (Hash(x, y, seed) & 0xFFFF) / 65535.0; }

// -1 to 1, one value per pixel.
double Grain(int x, int y, std::uint32_t seed) { return Lattice(x, y, seed) * 2 - 1; }

// Smooth noise from 0 to 1.
double ValueNoise(double x, double y, std::uint32_t seed) {
    // floor, unlike a plain cast, also picks the cell to the left for negative input: -0.3 lies in
    // cell -1 at offset 0.7, so the noise runs on smoothly across zero.
    const double fx0 = std::floor(x), fy0 = std::floor(y);
    const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
    double tx = x - fx0, ty = y - fy0;
    // Eases the offset as 3t² - 2t³: 0, 0.5 and 1 stay put and 0.25 becomes 0.15625. The slope is
    // zero at both ends, so no creases show along the lattice lines.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // The four corners of the cell. Neighbouring cells hash the same shared corners, which makes
    // the noise continuous from one cell to the next.
    const double a = Lattice(x0, y0, seed), b = Lattice(x0 + 1, y0, seed);
    const double c = Lattice(x0, y0 + 1, seed), d = Lattice(x0 + 1, y0 + 1, seed);
    // Interpolates along the top edge and along the bottom edge with tx, then between those two
    // results with ty.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// ---------------------------------------------------------------------------------------
// Shapes, painted with 4 by 4 samples per pixel

using Shape = std::function<bool(double x, double y)>;
using Shader = std::function<Rgb(double x, double y)>;

// Comparing squared distances avoids a square root, and the rim itself counts as inside. The
// numbers are captured by value, as in the shapes below, so the returned Shape outlives the call
// that made it.
Shape Disc(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// Scales the point so that the ellipse becomes a unit circle. Both radii are divisors and must not
// be zero.
Shape Ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
    };
}

// Both radii are inclusive, and they are compared squared, so r0 has to be zero or more for the
// hole to have the intended size.
Shape Ring(double cx, double cy, double r0, double r1) {
    return [=](double x, double y) {
        const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d >= r0 * r0 && d <= r1 * r1;
    };
}

// Half-open on both axes: a box ending at x = 4 and another starting at x = 4 share no sample and
// leave no gap.
Shape Box(double x0, double y0, double x1, double y1) {
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

bool InRoundBox(double x, double y, double x0, double y0, double x1, double y1, double r) {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    // Finds the nearest point of the box shrunk by r on each side. Along the straight sides the
    // distance to it is at most r; near a corner it is the centre of the arc. For a box 0 to 10
    // with r = 3, the point (0.5, 0.5) is measured from (3, 3): 12.5 exceeds 9, so it is cut off.
    // r may not exceed half a side, since std::clamp needs its lower bound not above its upper
    // one.
    const double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

Shape RoundBox(double x0, double y0, double x1, double y1, double r) {
    return [=](double x, double y) { return InRoundBox(x, y, x0, y0, x1, y1, r); };
}

// All points within r of the segment.
Shape Capsule(double x0, double y0, double x1, double y1, double r) {
    return [=](double x, double y) {
        const double vx = x1 - x0, vy = y1 - y0;
        const double len2 = vx * vx + vy * vy;
        // t is the position of the point's projection along the segment, 0 at the first end and 1
        // at the second. A segment of zero length would divide by zero; t = 0 turns it into a disc
        // instead. The clamp below gives the round ends.
        double t = len2 > 0 ? ((x - x0) * vx + (y - y0) * vy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double dx = x - (x0 + t * vx), dy = y - (y0 + t * vy);
        return dx * dx + dy * dy <= r * r;
    };
}

using Points = std::vector<std::pair<double, double>>;

// Even-odd rule: a ray from the point towards larger x flips the answer at each side it crosses.
// The point list closes itself, so the first point need not be repeated, and either winding order
// works.
Shape Polygon(Points pts) {
    return [pts = std::move(pts)](double x, double y) {
        bool inside = false;
        // j trails i by one and starts at the last point, which supplies the closing side. With an
        // empty list the subtraction wraps around, but the loop body does not run and the answer
        // is false.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            // The first test treats a side as covering y at one of its ends but not the other, so
            // a ray through a shared corner is not counted twice. It also rejects horizontal
            // sides, which keeps yj - yi from being zero in the division.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    };
}

// Captures copies of both shapes. That is what allows figure = Union(figure, ...) when a drawing
// is built up step by step: the new shape holds the old one and does not refer to itself.
Shape Union(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) || b(x, y); };
}
Shape Minus(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}
Shape Intersect(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && b(x, y); };
}
// Moves the shape by (dx, dy) by asking the original about the point shifted back, hence the minus
// signs.
Shape Offset(Shape a, double dx, double dy) {
    return [=](double x, double y) { return a(x - dx, y - dy); };
}

void Paint(Canvas& c, const Shape& shape, const Shader& shader) {
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            // Counts how many of 16 sample points, at offsets 0.125, 0.375, 0.625 and 0.875 on
            // both axes, fall inside. The shape is asked at those points for each pixel of the
            // canvas, so the cost follows the canvas size and not the size of the shape.
            int hits = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) hits += shape(x + (i + 0.5) / 4, y + (j + 0.5) / 4);
            // The shader runs once per touched pixel, at its centre, so casting its arguments to
            // int gives back the pixel's own coordinates. Shaders that read another canvas or the
            // noise rely on that.
            if (hits > 0) c.Blend(x, y, shader(x + 0.5, y + 0.5), hits / 16.0);
        }
    }
}

void Paint(Canvas& c, const Shape& shape, Rgb colour) {
    Paint(c, shape, [colour](double, double) { return colour; });
}

// Darkens the rim of everything opaque: pixels next to a see-through pixel or the edge.
void OutlineOpaque(Canvas& c, Rgb colour) {
    // Reads come from this copy and writes go to c, so no result depends on the order of the scan.
    const Canvas before = c;
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            if (before.Get(x, y) == Fuchsia) continue;
            // The four Contains tests must stand before the Get calls: || stops at the first true
            // one, so Get is not reached for a neighbour outside the canvas. Opaque pixels on the
            // border count as rim for the same reason.
            const bool edge = !before.Contains(x - 1, y) || !before.Contains(x + 1, y) ||
                              !before.Contains(x, y - 1) || !before.Contains(x, y + 1) ||
                              before.Get(x - 1, y) == Fuchsia || before.Get(x + 1, y) == Fuchsia ||
                              before.Get(x, y - 1) == Fuchsia || before.Get(x, y + 1) == Fuchsia;
            // Leaves 15 percent of the old colour, so the shading still shows in the outline: a
            // channel of 200 outlined towards 0 becomes 30.
            if (edge) c.Set(x, y, Mix(before.Get(x, y), colour, 0.85));
        }
    }
}

// Light from the top left: -1 in the lit corner to 1 in the shadowed one.
double Slope(double x, double y, double cx, double cy, double r) {
    // 1.41 stands in for the square root of 2. At the lower right of a circle both offsets are
    // about 0.707 r, their sum is 1.414 r, and the quotient of 1.003 is clamped to 1. r must not
    // be zero.
    return std::clamp(((x - cx) + (y - cy)) / (1.41 * r), -1.0, 1.0);
}

// ---------------------------------------------------------------------------------------
// Parchment panels

Rgb ParchmentTone(double t) {
    // Zero is the plain parchment colour, positive values go towards the light tone and negative
    // ones towards the shadow tone.
    return t >= 0 ? Mix(Parchment, ParchmentLight, t) : Mix(Parchment, ParchmentShadow, -t);
}

Rgb ParchmentAt(int x, int y, std::uint32_t seed) {
    // Three layers at different scales: patches about 23 pixels across, patches of 6 and
    // single-pixel grain. Their weights bound the sum to ±0.275, ±0.125 and ±0.05, together ±0.45,
    // so neither end colour of ParchmentTone is reached. The seed offsets keep the layers from
    // repeating one another.
    const double broad = ValueNoise(x / 23.0, y / 23.0, seed) - 0.5;
    const double fine = ValueNoise(x / 6.0, y / 6.0, seed + 7) - 0.5;
    return ParchmentTone(broad * 0.55 + fine * 0.25 + Grain(x, y, seed + 13) * 0.05);
}

Rgb TitleAt(int x, int y, int titleHeight, std::uint32_t seed) {
    // The top two rows are a flat highlight; the gradient starts at y = 2.
    if (y <= 1) return Mix(InkLight, White, 0.12);
    // Reaches 1 on the last row above the gold rule: for a height of 18 the divisor is 15 and y =
    // 16 gives 15 / 15, while row 17 is the rule. The max keeps the divisor positive for heights
    // of 3 or less.
    const double t = static_cast<double>(y - 1) / std::max(1, titleHeight - 3);
    const Rgb base = Mix(InkLight, InkDark, std::clamp(t, 0.0, 1.0));
    return Lighten(base, (ValueNoise(x / 9.0, y / 4.0, seed + 3) - 0.5) * 0.08);
}

Rgb WoodAt(int x, int y, std::uint32_t seed) {
    // The noise is stretched: 14 pixels per cell across but 2 down, which gives horizontal grain.
    // The streak lies within ±0.5, so the mix runs from -0.1 to 0.8 before the clamp lifts the low
    // end to 0.
    const double streak = ValueNoise(x / 14.0, y / 2.0, seed + 21) - 0.5;
    return Mix(Sepia, SepiaLight, std::clamp(0.35 + streak * 0.9, 0.0, 1.0));
}

// Callers fill this by position, as in {18, 6, 21} for title height, radius and seed, so
// reordering the fields would silently change those panels.
struct PanelLook {
    int TitleHeight = 18;
    double Radius = 6;
    std::uint32_t Seed = 1;
};

// A window body: rounded corners, a dark outline, an ink-blue title bar with a gold rule,
// a sepia frame with a gold hairline and a parchment face that darkens towards the frame.
Canvas Panel(int w, int h, const PanelLook& look) {
    Canvas c(w, h);
    const double r = look.Radius;
    const int t = look.TitleHeight;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // One test at the pixel's centre decides, without coverage, so a corner pixel is
            // either opaque or left as the see-through fill.
            const double px = x + 0.5, py = y + 0.5;
            if (!InRoundBox(px, py, 0, 0, w, h, r)) continue;
            // The same rounded box drawn in by one pixel, with a radius one smaller: what lies
            // between the two is a one-pixel outline that follows the corners. The max stops the
            // radius from going negative on square panels.
            if (!InRoundBox(px, py, 1, 1, w - 1, h - 1, std::max(r - 1, 0.0))) {
                c.Set(x, y, SepiaDark);
            } else if (y < t - 1) {
                c.Set(x, y, TitleAt(x, y, t, look.Seed));
            } else if (y == t - 1) {
                // Integer division makes runs of three pixels share one brightness, so the rule
                // glints in short dashes.
                c.Set(x, y, Mix(Gold, GoldLight, Lattice(x / 3, 0, look.Seed) * 0.5));
            } else if (x < 4 || x >= w - 4 || y >= h - 4) {
                // The order of the branches matters: title and rule were matched first, so they
                // run across the full width and the wooden frame begins below them.
                c.Set(x, y, WoodAt(x, y, look.Seed));
            } else if (x == 4 || x == w - 5 || y == h - 5) {
                c.Set(x, y, GoldDark);
            } else {
                // Distance to the nearest border of the face, 0 on the pixels that touch the
                // hairline or the rule. The shadow falls from 0.35 there through 0.175 at distance
                // 4 to nothing at 8.
                const int edge = std::min({x - 5, w - 6 - x, y - t, h - 6 - y});
                const double vignette = edge < 8 ? (8 - edge) / 8.0 * 0.35 : 0;
                Rgb p = ParchmentAt(x, y, look.Seed);
                c.Set(x, y, Mix(p, ParchmentShadow, vignette));
            }
        }
    }
    return c;
}

// A sunken field: darker face, shadow on its top and left, light on its bottom and right.
void Recess(Canvas& c, int x0, int y0, int x1, int y1, Rgb face) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Rgb p;
            // The first match wins, so the dark line owns the corners where it meets the light
            // one: the top right and bottom left pixels are dark. The rectangle is half-open, and
            // x1 and y1 are one past the last pixel.
            if (y == y0 || x == x0) {
                p = Mix(SepiaDark, Sepia, 0.4);
            } else if (y == y1 - 1 || x == x1 - 1) {
                p = ParchmentLight;
            } else if (y == y0 + 1 || x == x0 + 1) {
                p = Mix(face, ParchmentShadow, 0.45);
            } else {
                p = Lighten(face, Grain(x, y, 77) * 0.025);
            }
            c.Set(x, y, p);
        }
    }
}

// A thin ink flourish: a line fading at both ends with a small diamond in the middle.
void Flourish(Canvas& c, int x0, int x1, int y) {
    const double mid = (x0 + x1) / 2.0, half = (x1 - x0) / 2.0;
    for (int x = x0; x < x1; ++x) {
        // 1 in the middle and 0 at both ends. Multiplied by 1.6 and capped at 0.85, it gives a
        // line of even strength in the centre: from 12 to 208, half is 98 and the fade starts
        // about 46 pixels from the middle.
        const double fade = 1 - std::abs(x + 0.5 - mid) / half;
        c.Blend(x, y, Sepia, std::clamp(fade * 1.6, 0.0, 0.85));
    }
    // Row y has its centre at y + 0.5, so the diamonds use that as their middle and sit evenly on
    // the line. The lighter one is painted second, inside the darker.
    Paint(c, Polygon({{mid, y - 3.5}, {mid + 4, y + 0.5}, {mid, y + 4.5}, {mid - 4, y + 0.5}}),
          GoldDark);
    Paint(c, Polygon({{mid, y - 1.5}, {mid + 2, y + 0.5}, {mid, y + 2.5}, {mid - 2, y + 0.5}}),
          GoldLight);
}

// ---------------------------------------------------------------------------------------
// Wax seals

enum class Emblem { Bag, Book, Map, Quill, Gear, Check, Cross };

// The emblem pressed into a seal, centred at (cx, cy), for a seal of radius r.
Shape EmblemShape(Emblem e, double cx, double cy, double r) {
    // The coordinates below are written for a radius of 16 around the origin and multiplied by s.
    // A 36-pixel seal passes about 15.55, so its emblem is drawn at 0.97 of the written size.
    const double s = r / 16;  // designed for r = 16
    // Turns design coordinates into canvas coordinates. It refers to the local variables, which is
    // fine because it is called only while this function runs; the polygons keep the resulting
    // numbers.
    auto P = [&](double x, double y) { return std::pair{cx + x * s, cy + y * s}; };
    switch (e) {
        case Emblem::Bag:
            return Union(Union(Ellipse(cx, cy + 2.5 * s, 7 * s, 6 * s),
                               Polygon({P(-3, -6), P(3, -6), P(2, -2), P(-2, -2)})),
                         Capsule(cx - 4.5 * s, cy - 7 * s, cx + 4.5 * s, cy - 7 * s, 1.3 * s));
        case Emblem::Book: {
            Shape left = Polygon({P(-8, -5), P(-1, -3.5), P(-1, 7), P(-8, 5.5)});
            Shape right = Polygon({P(1, -3.5), P(8, -5), P(8, 5.5), P(1, 7)});
            return Union(left, right);
        }
        case Emblem::Map: {
            // Three panels whose top edges slant in alternating directions, with gaps one unit
            // wide between them, read as a folded sheet.
            Shape a = Polygon({P(-8, -5), P(-3, -7), P(-3, 6), P(-8, 8)});
            Shape b = Polygon({P(-2, -7), P(3, -5), P(3, 8), P(-2, 6)});
            Shape c = Polygon({P(4, -5), P(8, -7), P(8, 6), P(4, 8)});
            return Union(Union(a, b), c);
        }
        case Emblem::Quill: {
            Shape vane =
                Polygon({P(7, -8), P(8, -3), P(4, 2), P(-2, 6), P(-3, 4), P(-1, -1), P(3, -6)});
            return Union(vane, Capsule(cx - 7 * s, cy + 8 * s, cx + 6 * s, cy - 7 * s, 0.9 * s));
        }
        case Emblem::Gear: {
            // Two crossed bars and two crossed diagonal strokes give eight teeth. The bars reach 8
            // units from the centre and the strokes 6.6 plus their round end of 1.8, so the teeth
            // are nearly equal in length.
            Shape teeth = Union(Box(cx - 1.8 * s, cy - 8 * s, cx + 1.8 * s, cy + 8 * s),
                                Box(cx - 8 * s, cy - 1.8 * s, cx + 8 * s, cy + 1.8 * s));
            const double d = 0.7071;  // the diagonals, without trigonometry
            Shape diag1 = Capsule(cx - 6.6 * d * s, cy - 6.6 * d * s, cx + 6.6 * d * s,
                                  cy + 6.6 * d * s, 1.8 * s);
            Shape diag2 = Capsule(cx - 6.6 * d * s, cy + 6.6 * d * s, cx + 6.6 * d * s,
                                  cy - 6.6 * d * s, 1.8 * s);
            Shape body = Union(Union(teeth, Union(diag1, diag2)), Disc(cx, cy, 5.6 * s));
            // The hole is cut after everything has been joined; cutting it from the disc alone
            // would leave the bars running across it.
            return Minus(body, Disc(cx, cy, 2.3 * s));
        }
        case Emblem::Check:
            return Union(Capsule(cx - 6 * s, cy, cx - 2 * s, cy + 5 * s, 1.9 * s),
                         Capsule(cx - 2 * s, cy + 5 * s, cx + 7 * s, cy - 6 * s, 1.9 * s));
        case Emblem::Cross:
            return Union(Capsule(cx - 5.5 * s, cy - 5.5 * s, cx + 5.5 * s, cy + 5.5 * s, 1.9 * s),
                         Capsule(cx - 5.5 * s, cy + 5.5 * s, cx + 5.5 * s, cy - 5.5 * s, 1.9 * s));
    }
    // Each emblem above returns its own shape, so this is for a value outside the list: a disc of
    // radius 0, which holds just its centre point.
    return Disc(cx, cy, 0);
}

// The defaults describe a plain red seal, so {} is a complete look. Callers name the fields they
// change, and such initialisers must follow the order of declaration here.
struct SealLook {
    Rgb Base = Wax;
    Rgb Light = WaxLight;
    Rgb Dark = WaxDark;
    bool Pressed = false;  // darker, the emblem sunk one pixel deeper
    bool GoldRim = false;  // the hover look
};

// The wobbly outline of a seal: a disc whose radius drifts a little around it. The drift
// follows the direction from the centre, so no angle is needed.
Shape SealBlob(double cx, double cy, double r, double wobble, std::uint32_t seed) {
    return [=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        const double d = std::sqrt(dx * dx + dy * dy);
        // Points clearly inside or outside are settled without noise. With r greater than wobble,
        // the first test also takes care of the centre, where d is 0 and the division below would
        // fail.
        if (d < r - wobble) return true;
        if (d > r + wobble) return false;
        // dx / d and dy / d are the cosine and sine of the direction. Sampling the noise along
        // that circle brings it back to its start, so the outline has no seam. The result n from 0
        // to 1 moves the radius between r - wobble and r + wobble.
        const double n = ValueNoise(dx / d * 2.2 + 5, dy / d * 2.2 + 5, seed);
        return d <= r + wobble * (2 * n - 1);
    };
}

Canvas Seal(int size, Emblem emblem, const SealLook& look, std::uint32_t seed) {
    Canvas c(size, size);
    // The margin of 2 pixels leaves room for the wobble of 0.8, so the blob does not touch the
    // edge of the picture.
    const double cx = size / 2.0, cy = size / 2.0, r = size / 2.0 - 2;
    // A positive dim darkens, because tone negates it: pressed seals lose 22 percent towards black
    // and gold-rimmed ones gain 10 percent towards white. If both flags were set, Pressed would
    // win.
    const double dim = look.Pressed ? 0.22 : look.GoldRim ? -0.1 : 0;
    auto tone = [&](Rgb c0) { return Lighten(c0, -dim); };
    Paint(c, SealBlob(cx, cy, r, 0.8, seed), [&](double x, double y) {
        const double s = Slope(x, y, cx, cy, r);
        const Rgb base =
            s < 0 ? Mix(look.Base, look.Light, -s * 0.7) : Mix(look.Base, look.Dark, s * 0.6);
        return tone(Lighten(base, Grain(static_cast<int>(x), static_cast<int>(y), seed) * 0.03));
    });
    // Runs once the blob is there, since it looks for see-through neighbours, and before the face
    // and emblem, which are then painted over a finished rim.
    OutlineOpaque(c, tone(look.Dark));
    // The stamped face: a sunken ring, then the emblem pressed in.
    const double face = r * 0.72;
    Paint(c, Ring(cx, cy, face - 0.5, face + 1.0), tone(Mix(look.Dark, look.Base, 0.3)));
    // Shifted by 0.8 towards the lower right, away from the light, so that the far lip of the
    // sunken ring catches it.
    Paint(c, Ring(cx + 0.8, cy + 0.8, face + 1.0, face + 1.8),
          tone(Mix(look.Base, look.Light, 0.6)));
    if (look.GoldRim) {
        // Slope runs from -1 to 1; adding 1 and halving maps it to the 0 to 1 that Mix needs,
        // light gold at the top left and dark gold at the bottom right.
        Paint(c, Ring(cx, cy, r - 3.4, r - 0.5), [&](double x, double y) {
            return Mix(GoldLight, GoldDark, (Slope(x, y, cx, cy, r) + 1) / 2);
        });
    }
    if (look.Pressed) {
        // The shadow of the rim falls on the top-left of the face.
        Paint(c,
              Intersect(Ring(cx, cy, face - 2.5, face - 0.5),
                        [=](double x, double y) { return x + y < cx + cy; }),
              tone(look.Dark));
    }
    const double sink = look.Pressed ? 1 : 0;
    const Shape mark = EmblemShape(emblem, cx + sink, cy + sink, face * 1.35);
    // The light copy goes first, 0.8 to the lower right; the dark emblem then covers the rest of
    // it and leaves a thin lit edge, which makes the mark look pressed in.
    Paint(c, Offset(mark, 0.8, 0.8), tone(Mix(look.Base, look.Light, 0.55)));
    Paint(c, mark, tone(Mix(look.Dark, Black, 0.15)));
    return c;
}

enum class CloseLook { Normal, Hover, Pressed };

Canvas CloseButton(CloseLook look) {
    Canvas c(14, 14);
    const double cx = 7, cy = 7;
    const Rgb base = look == CloseLook::Hover     ? WaxLight
                     : look == CloseLook::Pressed ? WaxDark
                                                  : Wax;
    // Slope is negative towards the top left, so the minus sign brightens that side and darkens
    // the other, by at most a quarter.
    Paint(c, Disc(cx, cy, 6.4),
          [&](double x, double y) { return Lighten(base, -Slope(x, y, cx, cy, 6.4) * 0.25); });
    OutlineOpaque(c, look == CloseLook::Hover ? GoldDark : WaxDark);
    const Rgb mark = look == CloseLook::Hover ? White : ParchmentLight;
    Paint(c, Capsule(cx - 2.6, cy - 2.6, cx + 2.6, cy + 2.6, 0.95), mark);
    Paint(c, Capsule(cx - 2.6, cy + 2.6, cx + 2.6, cy - 2.6, 0.95), mark);
    return c;
}

// A hover or pressed picture is drawn over the part's normal picture, and the normal picture
// is drawn back over it when the pointer leaves: anything outside the normal picture would
// stay on the window until the next full redraw.
void KeepInside(Canvas& c, const Canvas& normal) {
    // Reads normal at the same coordinates without a bounds check, so it must be at least as large
    // as c. Pixels are only removed: where c is see-through and normal is not, c stays
    // see-through.
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (normal.Get(x, y) == Fuchsia) c.Set(x, y, Fuchsia);
}

// ---------------------------------------------------------------------------------------
// The pictures of the main folder

Canvas ColourChip() {
    Canvas c(32, 8);
    // Eight squares of 4 by 4 per row, two rows. Colour 10 has column 2 and row 1 and fills x 8 to
    // 11, y 4 to 7. CheckChip reads the squares back by the same arithmetic.
    for (int k = 0; k < 16; ++k)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) c.Set((k % 8) * 4 + x, (k / 8) * 4 + y, ChipColours[k]);
    return c;
}

// The chat window is one panel cut into four pieces, which the layer joins again.
constexpr int ChatWidth = 420, ChatHeight = 150, ChatTitle = 20, ChatBottom = 126, ChatSide = 5;

Canvas ChatPanel() {
    Canvas c = Panel(ChatWidth, ChatHeight, {ChatTitle, 7, 11});
    // The input field covers rows 128 to 144. It begins below ChatBottom, so it falls wholly
    // within the piece that GenerateSkin cuts as chat_bottom.
    Recess(c, 8, ChatBottom + 2, ChatWidth - 8, ChatBottom + 19, ParchmentLight);
    return c;
}

Canvas JournalTitle() {
    Canvas c(180, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 180; ++x) {
            Rgb p = y == 19 ? Gold : TitleAt(x, y, 20, 5);
            // Comes after the gold rule on the last row, so the dark outline wins at its two ends.
            // The bottom row has no outline of its own.
            if (y == 0 || x == 0 || x == 179) p = SepiaDark;
            c.Set(x, y, p);
        }
    }
    for (int i = 0; i < 3; ++i) {
        const double mx = 150 + i * 9, my = 9.5;
        Paint(c, Polygon({{mx, my - 3}, {mx + 3, my}, {mx, my + 3}, {mx - 3, my}}), Gold);
    }
    return c;
}

Canvas StatusFrame() {
    Canvas c = Panel(220, 112, {18, 6, 21});
    // 44 by 44 pixels, two more on each side than the picture Portrait draws.
    Recess(c, 8, 22, 52, 66, ParchmentShadow);
    Flourish(c, 12, 208, 89);
    // A gold coin beside the purse line.
    Paint(c, Disc(16.5, 99.5, 5.2), [](double x, double y) {
        // The same centre and radius as the disc, so the light runs across the whole coin. The
        // range -1 to 1 of Slope is mapped to 0 to 1.
        return Mix(GoldLight, GoldDark, (Slope(x, y, 16.5, 99.5, 5.2) + 1) / 2);
    });
    Paint(c, Ring(16.5, 99.5, 3.0, 3.8), GoldDark);
    return c;
}

// Mira, the apprentice scribe.
Canvas Portrait() {
    Canvas c(40, 40);
    // Fills the whole square first. Nothing is see-through after that, so the shapes that follow
    // are blended smoothly at their edges.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            c.Set(x, y, Mix(InkLight, Mix(Parchment, Ink, 0.25), y / 39.0));
    const Rgb skin{0xF2, 0xC9, 0xA2}, hair{0x8A, 0x3A, 0x1E};
    // Painted from back to front: the back hair, the robe and collar, the face over them, then the
    // fringe over the forehead. Moving a call changes what covers what.
    Paint(c, Ellipse(20, 17, 12.5, 12), Lighten(hair, -0.1));  // hair behind
    Paint(c, Polygon({{3, 40}, {8, 30}, {20, 27}, {32, 30}, {37, 40}}), [](double x, double y) {
        return Mix(Ink, InkDark, std::clamp((x - 8) / 40 + (y - 28) / 30, 0.0, 1.0));
    });                                                       // robe
    Paint(c, Polygon({{14, 29}, {20, 35}, {26, 29}}), Gold);  // collar
    Paint(c, Ellipse(20, 19, 8.2, 9.5), [&](double x, double y) {
        return Lighten(skin, -Slope(x, y, 19, 17, 9) * 0.08);
    });  // face
    Paint(c, Polygon({{11, 16}, {14, 9}, {20, 7}, {27, 9}, {29, 16}, {24, 12}, {17, 12}}), hair);
    Paint(c, Disc(16.5, 19.5, 1.2), SepiaDark);  // eyes
    Paint(c, Disc(23.5, 19.5, 1.2), SepiaDark);
    Paint(c, Capsule(18, 24.5, 22, 24.5, 0.5), Mix(skin, Wax, 0.6));  // smile
    Paint(c, Disc(14.5, 22.5, 1.3), Mix(skin, WaxLight, 0.35));       // cheeks
    Paint(c, Disc(25.5, 22.5, 1.3), Mix(skin, WaxLight, 0.35));
    // A quill tucked behind her ear.
    Paint(c, Polygon({{28, 17}, {36, 3}, {38, 5}, {31, 16}}), ParchmentLight);
    Paint(c, Capsule(27, 19, 37, 4, 0.45), ParchmentShadow);
    return c;
}

// A parchment scroll with a wooden roller at each end.
Canvas ToolbarBack() {
    const int w = 308, h = 52;
    Canvas c(w, h);
    // The sheet begins at x = 9 and ends 9 short of the right side, under the rollers, which reach
    // 14 pixels in and are painted later to hide its raw ends.
    for (int y = 6; y < h - 6; ++y) {
        for (int x = 9; x < w - 9; ++x) {
            Rgb p = ParchmentAt(x, y, 31);
            if (y == 6 || y == h - 7)
                p = SepiaDark;
            else if (y == 7 || y == h - 8)
                p = Mix(Sepia, Parchment, 0.4);
            // Counts from the first row inside the two border lines, which themselves get -2 and
            // -1 and so are left unshaded. The shadow is 0.3 at 0 and fades to 0.06 at 4.
            const int edge = std::min(y - 8, h - 9 - y);
            if (edge >= 0 && edge < 5) p = Mix(p, ParchmentShadow, (5 - edge) / 5.0 * 0.3);
            c.Set(x, y, p);
        }
    }
    for (const double cx : {7.5, w - 7.5}) {
        Paint(c, Capsule(cx, 6, cx, h - 6, 6.5), [cx](double x, double y) {
            // The brightest line lies 2 pixels left of the roller's axis. At the right rim the
            // distance is 8.5, d is 1 and the mix is fully dark; at the left rim d is about 0.53
            // and the mix about 0.39, which gives the wood its roundness.
            const double d = std::abs(x - cx + 2) / 8.5;
            const Rgb wood = Mix(SepiaLight, SepiaDark, std::clamp(d * d * 1.4, 0.0, 1.0));
            return Lighten(wood, (ValueNoise(x / 2, y / 9, 41) - 0.5) * 0.12);
        });
        for (const double ky : {3.5, h - 3.5}) {
            Paint(c, Disc(cx, ky, 3.2), GoldDark);
            Paint(c, Disc(cx - 0.8, ky - 0.8, 1.4), GoldLight);
        }
    }
    OutlineOpaque(c, SepiaDark);
    return c;
}

Canvas EquipFrame() {
    Canvas c = Panel(208, 232, {18, 6, 51});
    // The shader below takes its base from this untouched panel and mixes in 42 percent shadow, so
    // the grain of the parchment shows through the figure.
    const Canvas face = c;
    // The figure whose slots these are, in faint ink.
    Shape figure = Union(Disc(104, 50, 11), Box(100, 60, 108, 66));
    figure = Union(figure, Polygon({{84, 66}, {124, 66}, {130, 128}, {78, 128}}));
    figure = Union(figure, Capsule(86, 70, 70, 112, 4.5));
    figure = Union(figure, Capsule(122, 70, 138, 112, 4.5));
    figure = Union(figure, Capsule(94, 126, 92, 168, 6));
    figure = Union(figure, Capsule(114, 126, 116, 168, 6));
    Paint(c, figure, [&](double x, double y) {
        return Mix(face.Get(static_cast<int>(x), static_cast<int>(y)), ParchmentShadow, 0.42);
    });
    Flourish(c, 20, 188, 176);
    return c;
}

// Fills the silhouette and darkens its rim. Callers add bands and highlights afterwards, so those
// lie on top of the outline and are not darkened by it.
Canvas Icon(const Shape& shape, const Shader& shader, Rgb outline) {
    Canvas c(28, 28);
    Paint(c, shape, shader);
    OutlineOpaque(c, outline);
    return c;
}

Canvas IconHat() {
    Canvas c = Icon(
        Union(Polygon({{15, 1.5}, {5.5, 21}, {22.5, 21}}), Ellipse(14, 21.5, 12.5, 3.8)),
        [](double x, double y) {
            return Mix(InkLight, InkDark, std::clamp((x - 6) / 20 + y / 60, 0.0, 1.0));
        },
        InkDark);
    // The band's sides follow the slope of the cone, and being painted after the outline it covers
    // the dark rim where it crosses it.
    Paint(c, Polygon({{8.2, 15.5}, {19.8, 15.5}, {21.3, 18.5}, {6.7, 18.5}}), Gold);
    Paint(c, Polygon({{14, 7}, {15.2, 9.6}, {14, 12.2}, {12.8, 9.6}}), GoldLight);
    return c;
}

Canvas IconSword() {
    // The parts are kept by name because they are used twice: joined as the silhouette, then
    // singly to recolour guard, grip and pommel over the steel.
    Shape blade = Capsule(21.5, 4.5, 10, 16, 2.2);
    Shape guard = Capsule(6.5, 12.5, 13.5, 19.5, 1.5);
    Shape grip = Capsule(9.5, 17.5, 5.5, 21.5, 1.4);
    Shape pommel = Disc(4.5, 22.5, 2.2);
    Canvas c = Icon(
        Union(Union(blade, guard), Union(grip, pommel)),
        [](double x, double y) {
            // The blade runs along the line x + y = 26, so this sum is constant along its length
            // and the shading goes across it, with 0.375 on the middle line.
            return Mix(White, SteelDark, std::clamp((x + y - 20) / 16, 0.0, 1.0));
        },
        SteelDark);
    Paint(c, guard, GoldDark);
    Paint(c, grip, Sepia);
    Paint(c, pommel, Gold);
    Paint(c, Capsule(20.5, 5.5, 11.5, 14.5, 0.5), White);
    return c;
}

Canvas IconShield() {
    Shape shield = Polygon({{5, 4}, {23, 4}, {23, 13}, {14, 25}, {5, 13}});
    Canvas c = Icon(
        shield,
        [](double x, double y) {
            return Mix(WaxLight, WaxDark, std::clamp((x + y - 10) / 30, 0.0, 1.0));
        },
        SepiaDark);
    // Intersecting with the shield trims the bars to its outline, so that the upright one follows
    // the point at the bottom and does not spill onto see-through pixels.
    Paint(c, Intersect(shield, Box(12.5, 4, 15.5, 25)), Gold);
    Paint(c, Intersect(shield, Box(5, 10, 23, 13)), Gold);
    return c;
}

Canvas IconBoots() {
    Shape boot1 = Union(Box(6, 4, 12, 20), RoundBox(4, 17, 15, 23, 2.5));
    Shape boot2 = Union(Box(16, 6, 22, 21), RoundBox(14, 18, 25, 24, 2.5));
    Canvas c = Icon(
        Union(boot1, boot2),
        [](double x, double y) {
            return Mix(SepiaLight, SepiaDark, std::clamp(x / 40 + y / 40, 0.0, 1.0));
        },
        SepiaDark);
    Paint(c, Box(6, 4, 12, 7), Gold);
    Paint(c, Box(16, 6, 22, 9), Gold);
    return c;
}

Canvas IconAmulet() {
    Canvas c(28, 28);
    // The larger ellipse less the smaller leaves a loop 1.6 pixels wide for the chain. It lies on
    // see-through pixels, where only those at least half covered are filled.
    Paint(c, Minus(Ellipse(14, 10, 9, 8), Ellipse(14, 10, 7.4, 6.4)), GoldDark);
    Paint(c, Disc(14, 18.5, 6.2), Gold);
    Paint(c, Disc(14, 18.5, 4.6), [](double x, double y) {
        return Mix(Mix(Teal, White, 0.45), Mix(Teal, Black, 0.4),
                   (Slope(x, y, 14, 18.5, 4.6) + 1) / 2);
    });
    Paint(c, Disc(12.6, 17.0, 1.1), White);
    // Outlines the finished amulet, unlike the icons built with Icon. The chain is already in this
    // colour and stays as it is.
    OutlineOpaque(c, GoldDark);
    return c;
}

// A hand-drawn map of the country around the village, opaque (it becomes the JPEG).
Canvas MinimapPicture() {
    const int n = 128;
    Canvas c(n, n);
    const Rgb water{0x9C, 0xB8, 0xC4}, forest{0x3C, 0x6B, 0x3A};
    // The river's centre for a given row: a line leaning half a pixel per row plus a drift of up
    // to 13 either way. The tree loop uses the same function to stay off the water.
    auto riverX = [](double y) { return 18 + 0.5 * y + (ValueNoise(y / 26, 3.5, 61) - 0.5) * 26; };
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            Rgb p = Mix(ParchmentAt(x, y, 63), ParchmentShadow, 0.12);
            // The lake in the north-east: an ellipse whose shore wanders a little.
            const double lx = (x + 0.5 - 97) / 19, ly = (y + 0.5 - 24) / 12;
            // The squared, scaled distance from the lake's centre, where 1 is the shore. The noise
            // shifts it by up to 0.3 either way. Values below 1 are water, and a band of 0.09 on
            // both sides of 1 is drawn as the ink line.
            const double lake = lx * lx + ly * ly + (ValueNoise(x / 7.0, y / 7.0, 67) - 0.5) * 0.6;
            if (lake < 1) p = Lighten(water, Grain(x, y, 68) * 0.03);
            if (std::abs(lake - 1) < 0.09) p = Ink;
            // Tested after the lake, so the river wins where the two meet. Up to 2.2 pixels from
            // its centre is water, and the next 0.8 is the inked bank.
            const double d = std::abs(x + 0.5 - riverX(y + 0.5));
            if (d < 2.2)
                p = water;
            else if (d < 3.0)
                p = Mix(p, Ink, 0.85);
            const int edge = std::min({x, y, n - 1 - x, n - 1 - y});
            if (edge < 6) p = Mix(p, ParchmentShadow, (6 - edge) / 6.0 * 0.45);
            c.Set(x, y, p);
        }
    }
    // Trees of the northern wood: little ink triangles on a jittered grid.
    for (int gy = 0; gy < 6; ++gy) {
        for (int gx = 0; gx < 12; ++gx) {
            // Trees stand 9 apart across and 8 down, jittered by at most 5 and 4, so neighbours in
            // the grid stay at least 4 pixels apart.
            const double tx = 8 + gx * 9 + Lattice(gx, gy, 71) * 5,
                         ty = 8 + gy * 8 + Lattice(gx, gy, 72) * 4;
            // The noise keeps trees in clumps and drops the places where it is below 0.45; the
            // second test leaves 6 pixels clear on each side of the river's centre.
            if (ValueNoise(tx / 20, ty / 20, 73) < 0.45 || std::abs(tx - riverX(ty)) < 6) continue;
            // Keeps the wood away from the lake, whose ellipse starts at x = 97 - 19 = 78.
            if (tx > 78 && ty < 50) continue;
            Paint(c, Polygon({{tx, ty - 4}, {tx + 3, ty + 2}, {tx - 3, ty + 2}}), forest);
            Paint(c, Box(tx - 0.5, ty + 2, tx + 0.5, ty + 4), SepiaDark);
        }
    }
    // The village: houses with red roofs, and a dotted path to the south-west.
    const Points houses{{78, 68}, {88, 64}, {94, 74}, {82, 80}, {98, 62}};
    for (const auto& [hx, hy] : houses) {
        Paint(c, Box(hx - 3, hy - 1, hx + 3, hy + 4), ParchmentLight);
        Paint(c, Polygon({{hx - 4.5, hy - 0.5}, {hx, hy - 5}, {hx + 4.5, hy - 0.5}}), Wax);
        // Called once for each of the five houses, so the map's border is mixed with the outline
        // colour five times and ends up practically equal to it.
        OutlineOpaque(c, SepiaDark);  // nothing is see-through here: this only marks edges
    }
    for (int i = 0; i <= 24; ++i) {
        const double t = i / 24.0;
        // A quadratic curve from (84, 86) to (14, 118), pulled towards (60, 104). Halfway, at i =
        // 12, it gives (54.5, 103). The 25 dots are evenly spaced in t, not in distance.
        const double px = (1 - t) * (1 - t) * 84 + 2 * t * (1 - t) * 60 + t * t * 14;
        const double py = (1 - t) * (1 - t) * 86 + 2 * t * (1 - t) * 104 + t * t * 118;
        Paint(c, Disc(px, py, 1.1), WaxDark);
    }
    // Hills in the east.
    for (const auto& [hx, hy] : Points{{100, 96}, {110, 104}, {96, 110}}) {
        // Takes the same ellipse, moved down by 1.2, away from itself: what remains is a thin arc
        // along the top, the crest of a hill.
        Paint(c, Minus(Ellipse(hx, hy + 3, 7, 5.5), Ellipse(hx, hy + 4.2, 7, 5.5)), Sepia);
    }
    return c;
}

// The map's frame: a panel with a window cut out for the map and a compass rose.
constexpr int MapX = 10, MapY = 26, MapSize = 128;

Canvas MinimapFrame() {
    Canvas c = Panel(148, 164, {18, 6, 81});
    // Starts two pixels outside the opening, so that one pass draws the outer gold line, the dark
    // line and the hole.
    for (int y = MapY - 2; y < MapY + MapSize + 2; ++y) {
        for (int x = MapX - 2; x < MapX + MapSize + 2; ++x) {
            const bool inner = x >= MapX && x < MapX + MapSize && y >= MapY && y < MapY + MapSize;
            const bool ring1 =
                x == MapX - 1 || y == MapY - 1 || x == MapX + MapSize || y == MapY + MapSize;
            // Uses Set because the hole must be exactly fuchsia; Blend would mix it into the
            // panel. The opening is MapSize across, the 128 pixels that MinimapPicture draws.
            c.Set(x, y, inner ? Fuchsia : ring1 ? SepiaDark : GoldDark);
        }
    }
    // The rose lies over the lower right corner of the opening, so it has to be painted after the
    // hole is cut.
    const double cx = 124.5, cy = 141.5;
    Paint(c, Disc(cx, cy, 8.5), Mix(Parchment, ParchmentShadow, 0.3));
    Paint(c, Ring(cx, cy, 7.5, 8.6), SepiaDark);
    Paint(c, Polygon({{cx, cy - 8}, {cx + 2.2, cy}, {cx, cy + 8}, {cx - 2.2, cy}}), Sepia);
    Paint(c, Polygon({{cx - 8, cy}, {cx, cy - 2.2}, {cx + 8, cy}, {cx, cy + 2.2}}), Sepia);
    // Painted over the upper half of the upright needle, which marks north in red.
    Paint(c, Polygon({{cx, cy - 8}, {cx + 2.2, cy}, {cx - 2.2, cy}}), Wax);
    Paint(c, Disc(cx, cy, 1.3), GoldLight);
    return c;
}

Canvas MapMarker() {
    Canvas c(9, 9);
    Paint(c, Disc(4.5, 4.5, 4.4), White);
    Paint(c, Disc(4.5, 4.5, 3.2), Wax);
    Paint(c, Disc(3.8, 3.8, 1.0), WaxLight);
    return c;
}

// Hoot, the skin's owl, on a closed book with a quill; blinking when eyesShut.
Canvas Owl(bool eyesShut) {
    Canvas c(80, 96);
    const Rgb brown{0x8A, 0x5A, 0x32}, brownDark{0x5E, 0x3A, 0x1E}, cream{0xEE, 0xDC, 0xB0};
    const Rgb beak{0xE8, 0x9A, 0x2E};
    // The book it sits on.
    Paint(c, RoundBox(5, 82, 75, 95, 2), Ink);
    Paint(c, Box(9, 84, 73, 89), ParchmentLight);
    for (int i = 0; i < 3; ++i) Paint(c, Box(9, 85.5 + i * 1.5, 73, 86 + i * 1.5), ParchmentShadow);
    Paint(c, Box(5, 89, 75, 95), [](double x, double) { return Mix(InkLight, Ink, x / 80); });
    Paint(c, Box(60, 89, 64, 95), Gold);
    // Body, wings and belly.
    Shape body = Union(Ellipse(40, 58, 24, 27), Ellipse(40, 30, 22, 18));
    body = Union(body, Polygon({{19, 22}, {16, 5}, {29, 15}}));
    body = Union(body, Polygon({{61, 22}, {64, 5}, {51, 15}}));
    Paint(c, body, [&](double x, double y) {
        const Rgb b =
            Mix(brown, brownDark, std::clamp((Slope(x, y, 36, 40, 40) + 1) / 2, 0.0, 1.0));
        return Lighten(b, (ValueNoise(x / 3, y / 3, 91) - 0.5) * 0.1);
    });
    Paint(c, Ellipse(16.5, 60, 7.5, 17), brownDark);
    Paint(c, Ellipse(63.5, 60, 7.5, 17), brownDark);
    Paint(c, Ellipse(40, 64, 15, 18), cream);
    for (int row = 0; row < 4; ++row) {
        // Rows of three and two feathers alternate, and the shorter rows are shifted by 4: marks
        // at 32, 40 and 48, then at 36 and 44, so they interlock.
        for (int col = 0; col < 3 - row % 2; ++col) {
            const double vx = 32 + col * 8 + (row % 2) * 4, vy = 55 + row * 7;
            Paint(c,
                  Union(Capsule(vx - 2, vy - 1.5, vx, vy, 0.55),
                        Capsule(vx, vy, vx + 2, vy - 1.5, 0.55)),
                  Mix(cream, brownDark, 0.55));
        }
    }
    // A red scarf.
    Paint(c, Intersect(Ellipse(40, 44, 20, 5), Box(0, 40, 80, 49)),
          [](double x, double) { return Mix(WaxLight, Wax, x / 80); });
    Paint(c, Polygon({{50, 46}, {56, 46}, {58, 58}, {52, 56}}), Wax);
    // Face: two pale discs, the eyes, the beak.
    Paint(c, Disc(31, 30, 9.5), cream);
    Paint(c, Disc(49, 30, 9.5), cream);
    for (const double ex : {31.0, 49.0}) {
        if (eyesShut) {
            // Keeps just the lower part of a ring centred at 27.5, a downward curve that reads as
            // a closed lid.
            Paint(c, Intersect(Ring(ex, 27.5, 4.2, 5.6), Box(0, 28, 80, 40)), brownDark);
        } else {
            Paint(c, Disc(ex, 30, 6.2), Gold);
            Paint(c, Disc(ex, 30, 3.7), Mix(brownDark, Black, 0.6));
            Paint(c, Disc(ex - 1.6, 28.4, 1.3), White);
        }
    }
    Paint(c, Polygon({{36.5, 35}, {43.5, 35}, {40, 42}}), beak);
    // Feet on the book and the quill under a wing.
    for (const double fx : {32.0, 48.0}) {
        // Three toes spread from one point, 2.5 pixels apart at their tips.
        for (int t = -1; t <= 1; ++t) Paint(c, Capsule(fx, 80, fx + t * 2.5, 84, 1.1), beak);
    }
    Paint(c, Polygon({{58, 70}, {74, 31}, {77, 33}, {63, 71}}), ParchmentLight);
    Paint(c, Capsule(56, 78, 75.5, 32, 0.6), ParchmentShadow);
    OutlineOpaque(c, SepiaDark);
    return c;
}

Canvas Bubble() {
    Canvas c(96, 30);
    // The tail starts at y = 22, two pixels inside the box that ends at 24. The overlap joins them
    // into one silhouette, so the outline does not run between bubble and tail.
    const Shape shape = Union(RoundBox(0, 0, 96, 24, 8), Polygon({{12, 22}, {24, 22}, {6, 30}}));
    Paint(c, shape, [](double, double y) { return Mix(ParchmentLight, Parchment, y / 30); });
    OutlineOpaque(c, Sepia);
    return c;
}

Canvas DialogFrame() {
    Canvas c = Panel(240, 110, {18, 6, 101});
    // An envelope beside the question.
    Paint(c, Box(14, 28, 36, 44), ParchmentLight);
    // A box less the same box drawn in by one pixel leaves a frame one pixel wide.
    Paint(c, Minus(Box(14, 28, 36, 44), Box(15, 29, 35, 43)), Sepia);
    Paint(c, Capsule(15, 29, 25, 37, 0.5), Sepia);
    Paint(c, Capsule(35, 29, 25, 37, 0.5), Sepia);
    Paint(c, Disc(25, 37, 2.6), Wax);
    Flourish(c, 24, 216, 60);
    return c;
}

// ---------------------------------------------------------------------------------------
// File writers

void PutU16(Bytes& b, std::uint32_t v) {
    // Low byte first, as bitmap files store numbers, whatever the byte order of the machine. Bits
    // above the lowest 16 are dropped.
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(Bytes& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// Bitmap rows are padded to a multiple of four bytes. A width of 5 at 24 bits is 120 bits: 151 /
// 32 gives 4 words, so 16 bytes for 15 bytes of pixels. At 8 bits the same width takes 8 bytes.
std::uint32_t RowStride(int width, int bits) {
    return ((static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bits) + 31) / 32) * 4;
}

// BITMAPFILEHEADER and BITMAPINFOHEADER of an uncompressed, bottom-up bitmap.
Bytes BmpHeader(int width, int height, int bits, std::uint32_t paletteSize) {
    // The two headers take 14 and 40 bytes and each palette entry 4: with 256 colours the pixels
    // start at 1078, without a palette at 54. ReadBmp insists on exactly this layout.
    const std::uint32_t offset = 14 + 40 + 4 * paletteSize;
    const std::uint32_t image = RowStride(width, bits) * static_cast<std::uint32_t>(height);
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    PutU32(b, offset + image);
    PutU32(b, 0);
    PutU32(b, offset);
    PutU32(b, 40);
    PutU32(b, static_cast<std::uint32_t>(width));
    // A positive height announces that the bottom row comes first, which is how both encoders
    // write the rows.
    PutU32(b, static_cast<std::uint32_t>(height));
    PutU16(b, 1);
    PutU16(b, static_cast<std::uint32_t>(bits));
    PutU32(b, 0);  // BI_RGB
    PutU32(b, image);
    PutU32(b, 2835);  // 72 dots per inch
    PutU32(b, 2835);
    // ReadBmp finds this at offset 46. The fields are written strictly in file order, so adding or
    // dropping one would shift everything after it.
    PutU32(b, paletteSize);
    PutU32(b, 0);
    return b;
}

Bytes EncodeBmp24(const Canvas& c) {
    Bytes b = BmpHeader(c.Width(), c.Height(), 24, 0);
    const std::uint32_t stride = RowStride(c.Width(), 24);
    // Bottom row first, and blue, green, red within a pixel, as the format wants.
    for (int y = c.Height() - 1; y >= 0; --y) {
        const std::size_t start = b.size();
        for (int x = 0; x < c.Width(); ++x) {
            const Rgb p = c.Get(x, y);
            b.insert(b.end(), {p.B, p.G, p.R});
        }
        // Fills the row up to its padded length with zeros: for a width of 5, one byte after the
        // 15 of the pixels.
        b.resize(start + stride, 0);
    }
    return b;
}

// Palette entries are in file order. The map has an entry for each distinct colour of the picture,
// also for those that share an averaged palette colour.
struct Indexed {
    std::vector<Rgb> Palette;
    std::map<std::uint32_t, std::uint8_t> IndexOf;  // packed colour -> palette index
};

// At most 256 colours, fuchsia kept exact as entry 0. Pictures with more colours are cut
// down by median cut: the box with the widest channel is split at its weighted median
// until there are enough boxes, and each box becomes the average of its colours.
Indexed Quantise(const Canvas& c) {
    // An ordered map, so the colours come out in ascending order at each run; the tie-breaks below
    // depend on that to give the same palette again.
    std::map<std::uint32_t, std::uint64_t> counts;
    bool hasFuchsia = false;
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            const Rgb p = c.Get(x, y);
            // Kept out of the counts, so that no average can draw fuchsia away from its exact
            // value or pull other colours towards it.
            if (p == Fuchsia)
                hasFuchsia = true;
            else
                ++counts[p.Packed()];
        }
    }
    struct Entry {
        std::uint32_t Packed;
        std::uint64_t Count;
        // Channel 0 is red, 1 green and 2 blue: the shift is 16, 8 or 0 bits.
        int Ch(int k) const { return (Packed >> (16 - 8 * k)) & 0xFF; }
    };
    std::vector<Entry> entries;
    for (const auto& [packed, count] : counts) entries.push_back({packed, count});
    const std::size_t room = hasFuchsia ? 255 : 256;

    // A half-open range of positions in entries. The boxes together cover the whole list without
    // overlap, and a split reorders entries only within its own box.
    struct Range {
        std::size_t Begin, End;
    };
    std::vector<Range> boxes;
    // With few enough colours each gets a box of its own and stays exact; the split loop then
    // finds nothing to divide and leaves at once.
    if (entries.size() <= room) {
        for (std::size_t i = 0; i < entries.size(); ++i) boxes.push_back({i, i + 1});
    } else {
        boxes.push_back({0, entries.size()});
    }
    auto widest = [&](const Range& r, int& channel) {
        int best = -1;
        for (int k = 0; k < 3; ++k) {
            int lo = 255, hi = 0;
            for (std::size_t i = r.Begin; i < r.End; ++i) {
                lo = std::min(lo, entries[i].Ch(k));
                hi = std::max(hi, entries[i].Ch(k));
            }
            // The strict comparison lets the earlier channel win a tie, red before green before
            // blue, which keeps the result repeatable.
            if (hi - lo > best) {
                best = hi - lo;
                channel = k;
            }
        }
        return best;
    };
    while (boxes.size() < room) {
        std::size_t pick = boxes.size();
        int pickChannel = 0, pickWidth = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // A box with a single colour cannot be split.
            if (boxes[i].End - boxes[i].Begin < 2) continue;
            int channel = 0;
            const int width = widest(boxes[i], channel);
            // Also strict, so of equally wide boxes the first is taken. Colours within a box are
            // distinct, so one with two or more has a width above zero and can be picked.
            if (width > pickWidth) {
                pick = i;
                pickWidth = width;
                pickChannel = channel;
            }
        }
        // No box can be divided further, so there are fewer colours than places; without this exit
        // the loop would not end.
        if (pick == boxes.size()) break;
        Range r = boxes[pick];
        // A total order, so that the result never depends on the sort algorithm.
        std::sort(entries.begin() + static_cast<std::ptrdiff_t>(r.Begin),
                  entries.begin() + static_cast<std::ptrdiff_t>(r.End),
                  [&](const Entry& a, const Entry& b) {
                      return std::pair{a.Ch(pickChannel), a.Packed} <
                             std::pair{b.Ch(pickChannel), b.Packed};
                  });
        std::uint64_t total = 0, run = 0;
        for (std::size_t i = r.Begin; i < r.End; ++i) total += entries[i].Count;
        std::size_t split = r.Begin + 1;
        // Stops at the first entry where the running count reaches half the pixels. Counts 5, 1,
        // 1, 1 split after the first, since 2 * 5 >= 8. The loop leaves out the last entry, so
        // both halves keep at least one colour: 1, 1, 1, 9 splits before the 9.
        for (std::size_t i = r.Begin; i < r.End - 1; ++i) {
            run += entries[i].Count;
            split = i + 1;
            if (2 * run >= total) break;
        }
        // The lower half takes the old place and the upper half goes to the end. This order
        // becomes the order of the palette, so it affects the bytes written.
        boxes[pick] = {r.Begin, split};
        boxes.push_back({split, r.End});
    }

    Indexed out;
    // Goes in first so that it gets index 0, matching the map entry written at the end.
    if (hasFuchsia) out.Palette.push_back(Fuchsia);
    for (const Range& r : boxes) {
        if (r.Begin == r.End) continue;
        double sum[3] = {0, 0, 0};
        std::uint64_t total = 0;
        for (std::size_t i = r.Begin; i < r.End; ++i) {
            // Weighted by how many pixels have the colour: a channel of 10 on three pixels and 20
            // on one averages 12.5 and is stored as 13.
            for (int k = 0; k < 3; ++k)
                sum[k] += static_cast<double>(entries[i].Ch(k)) * entries[i].Count;
            total += entries[i].Count;
        }
        // Taken before the push, so it is the place the new colour is about to get. It fits a byte
        // because the palette ends with at most 256 entries, fuchsia included.
        const auto index = static_cast<std::uint8_t>(out.Palette.size());
        out.Palette.push_back(
            {Channel(sum[0] / total), Channel(sum[1] / total), Channel(sum[2] / total)});
        for (std::size_t i = r.Begin; i < r.End; ++i) out.IndexOf[entries[i].Packed] = index;
    }
    if (hasFuchsia) out.IndexOf[Fuchsia.Packed()] = 0;
    return out;
}

Bytes EncodeBmp8(const Canvas& c) {
    const Indexed q = Quantise(c);
    Bytes b = BmpHeader(c.Width(), c.Height(), 8, static_cast<std::uint32_t>(q.Palette.size()));
    // Palette entries are blue, green, red and a zero byte.
    for (const Rgb& p : q.Palette) b.insert(b.end(), {p.B, p.G, p.R, 0});
    const std::uint32_t stride = RowStride(c.Width(), 8);
    for (int y = c.Height() - 1; y >= 0; --y) {
        const std::size_t start = b.size();
        // at() throws if a colour is unknown; Quantise has counted the same canvas, so each of its
        // colours is in the map.
        for (int x = 0; x < c.Width(); ++x) b.push_back(q.IndexOf.at(c.Get(x, y).Packed()));
        b.resize(start + stride, 0);
    }
    return b;
}

Bytes EncodeJpeg(const Canvas& c, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it.
    info.err =
        jpeg_std_error(&error);  // our own picture in memory: nothing can go wrong but memory
    jpeg_create_compress(&info);
    // A null buffer of size 0 tells the library to allocate the output itself and enlarge it as
    // needed. It then belongs to this function, which frees it at the end.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(c.Width());
    info.image_height = static_cast<JDIMENSION>(c.Height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and jpeg_set_quality must follow it, since the
    // defaults would overwrite the quality tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(c.Width()) * 3);
    // The library advances next_scanline as rows are handed over, so it serves as the loop
    // counter. Rows go from top to bottom here, unlike in the bitmaps.
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < c.Width(); ++x) {
            const Rgb p = c.Get(x, y);
            row[static_cast<std::size_t>(x) * 3 + 0] = p.R;
            row[static_cast<std::size_t>(x) * 3 + 1] = p.G;
            row[static_cast<std::size_t>(x) * 3 + 2] = p.B;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Copied after jpeg_finish_compress, which flushes the last bytes and settles buffer and size,
    // and before the buffer is released.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// ---------------------------------------------------------------------------------------
// The skin: every file, in the order of data/setting.txt

struct OutputFile {
    std::string Path;  // relative to the skin folder, as stored
    Bytes Content;
};

enum class Format { Bmp8, Bmp24, Jpeg };

// Bitmap names come without an extension and get ".bmp" here; a JPEG name already carries its own.
// CheckFile applies the same convention to the names in the definition file.
void Add(std::vector<OutputFile>& out, const std::string& path, Format format, const Canvas& c) {
    switch (format) {
        case Format::Bmp8:
            out.push_back({path + ".bmp", EncodeBmp8(c)});
            break;
        case Format::Bmp24:
            out.push_back({path + ".bmp", EncodeBmp24(c)});
            break;
        case Format::Jpeg:
            out.push_back({path, EncodeJpeg(c, 85)});
            break;
    }
}

// A button: its normal picture in 24 bits, and name_hover and name_down in the given format,
// kept inside the normal picture.
void AddButton(std::vector<OutputFile>& out, const std::string& name, Format feedback,
               const Canvas& normal, Canvas hover, Canvas down) {
    // hover and down were passed by value, so trimming them leaves the caller's pictures alone. It
    // must happen before encoding, as Add stores finished bytes.
    KeepInside(hover, normal);
    KeepInside(down, normal);
    Add(out, name, Format::Bmp24, normal);
    Add(out, name + "_hover", feedback, hover);
    Add(out, name + "_down", feedback, down);
}

std::vector<OutputFile> GenerateSkin() {
    std::vector<OutputFile> out;
    Add(out, "colorchip", Format::Bmp24, ColourChip());
    // Drawn once and cut four times, so that the texture and frame match at the joins: 20 rows for
    // the top, two strips 5 wide and 106 high for the sides, and the last 24 rows for the bottom.
    // The area between the strips is not stored.
    const Canvas chat = ChatPanel();
    Add(out, "chat_top", Format::Bmp8, chat.Crop(0, 0, ChatWidth, ChatTitle));
    Add(out, "chat_left", Format::Bmp8, chat.Crop(0, ChatTitle, ChatSide, ChatBottom));
    Add(out, "chat_right", Format::Bmp8,
        chat.Crop(ChatWidth - ChatSide, ChatTitle, ChatWidth, ChatBottom));
    Add(out, "chat_bottom", Format::Bmp8, chat.Crop(0, ChatBottom, ChatWidth, ChatHeight));
    Add(out, "journal_title", Format::Bmp24, JournalTitle());
    Add(out, "status_frame", Format::Bmp8, StatusFrame());
    Add(out, "portrait", Format::Bmp24, Portrait());
    Add(out, "toolbar_back", Format::Bmp8, ToolbarBack());
    Add(out, "equip_frame", Format::Bmp8, EquipFrame());
    Add(out, "icon_hat", Format::Bmp8, IconHat());
    Add(out, "icon_sword", Format::Bmp8, IconSword());
    Add(out, "icon_shield", Format::Bmp8, IconShield());
    Add(out, "icon_boots", Format::Bmp8, IconBoots());
    Add(out, "icon_amulet", Format::Bmp8, IconAmulet());
    Add(out, "minimap.jpg", Format::Jpeg, MinimapPicture());
    Add(out, "minimap_frame", Format::Bmp8, MinimapFrame());
    Add(out, "map_marker", Format::Bmp24, MapMarker());
    const Canvas owl = Owl(false);
    Canvas blink = Owl(true);
    KeepInside(blink, owl);
    Add(out, "owl", Format::Bmp24, owl);
    Add(out, "owl_blink", Format::Bmp8, blink);
    Add(out, "bubble", Format::Bmp8, Bubble());
    Add(out, "dialog_frame", Format::Bmp8, DialogFrame());

    const std::string basic = "basic_interface/";
    const std::pair<const char*, Emblem> toolbar[] = {{"seal_bag", Emblem::Bag},
                                                      {"seal_book", Emblem::Book},
                                                      {"seal_map", Emblem::Map},
                                                      {"seal_quill", Emblem::Quill}};
    // Hover pictures are whole seals: one drawn after a press covers the pressed picture.
    std::uint32_t seed = 200;
    // The three pictures of a seal share one seed and so one outline and grain; only the look
    // differs. The next seal gets the next seed, 200 to 203, and the gear below uses 204.
    for (const auto& [name, emblem] : toolbar) {
        AddButton(out, basic + name, Format::Bmp8, Seal(36, emblem, {}, seed),
                  Seal(36, emblem, {.GoldRim = true}, seed),
                  Seal(36, emblem, {.Pressed = true}, seed));
        ++seed;
    }
    // Has a hover picture but no pressed one, so AddButton does not fit and the trimming is done
    // here.
    const Canvas gear = Seal(36, Emblem::Gear, {}, seed);
    Canvas gearHover = Seal(36, Emblem::Gear, {.GoldRim = true}, seed);
    KeepInside(gearHover, gear);
    Add(out, basic + "seal_gear", Format::Bmp24, gear);
    Add(out, basic + "seal_gear_hover", Format::Bmp8, gearHover);
    {
        // A square frame 4 pixels wide whose middle stays see-through. The gold line is the
        // innermost pixel of that width, and the outline then darkens both the outer and the inner
        // edge.
        Canvas ring(36, 36);
        Paint(ring, Minus(RoundBox(0, 0, 36, 36, 6), RoundBox(4, 4, 32, 32, 3)),
              [](double x, double y) {
                  return Mix(SepiaLight, SepiaDark, std::clamp((x + y) / 72, 0.0, 1.0));
              });
        Paint(ring, Minus(RoundBox(3, 3, 33, 33, 4), RoundBox(4, 4, 32, 32, 3)), Gold);
        OutlineOpaque(ring, SepiaDark);
        Add(out, basic + "slot_ring", Format::Bmp8, ring);
    }
    AddButton(out, basic + "close", Format::Bmp24, CloseButton(CloseLook::Normal),
              CloseButton(CloseLook::Hover), CloseButton(CloseLook::Pressed));
    // Starts from the look above with the three wax colours replaced. The hover and pressed
    // variants are copies that switch on one flag.
    const SealLook green{.Base = Leaf, .Light = LeafLight, .Dark = LeafDark};
    SealLook greenHover = green, greenDown = green;
    greenHover.GoldRim = true;
    greenDown.Pressed = true;
    AddButton(out, basic + "seal_yes", Format::Bmp8, Seal(28, Emblem::Check, green, 300),
              Seal(28, Emblem::Check, greenHover, 300), Seal(28, Emblem::Check, greenDown, 300));
    AddButton(out, basic + "seal_no", Format::Bmp8, Seal(28, Emblem::Cross, {}, 301),
              Seal(28, Emblem::Cross, {.GoldRim = true}, 301),
              Seal(28, Emblem::Cross, {.Pressed = true}, 301));
    return out;
}

bool ReadFile(const fs::path& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    // On this path out is left unchanged. An empty file, by contrast, counts as read and gives an
    // empty vector.
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal here; bad() reports a real read error.
    return !in.bad();
}

int Write(const fs::path& dir) {
    for (const OutputFile& f : GenerateSkin()) {
        const fs::path path = dir / f.Path;
        std::error_code ec;
        // The error is not examined here: if the folder could not be made, opening the file fails
        // and the test below reports it. Creating the parent is what brings basic_interface into
        // being.
        fs::create_directories(path.parent_path(), ec);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(f.Content.data()),
                   static_cast<std::streamsize>(f.Content.size()));
        // Closing flushes the buffered bytes, so a failed write shows in the stream state that is
        // tested next.
        file.close();
        if (!file) {
            std::cerr << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}

int Compare(const fs::path& dir) {
    int differences = 0;
    for (const OutputFile& f : GenerateSkin()) {
        Bytes stored;
        // A missing or unreadable file counts as a difference, like one with other bytes. The loop
        // goes on after a mismatch, so that one run lists them all.
        if (!ReadFile(dir / f.Path, stored) || stored != f.Content) {
            std::cerr << "differs from the generator: " << f.Path << "\n";
            ++differences;
        }
    }
    if (differences == 0)
        std::cout << "the pictures in " << dir.string() << " are the generator's\n";
    return differences == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// The check of a skin folder against a definition file

// A pixel as the program shows it: every channel cut to 5-6-5 precision and widened again.
Rgb To565(Rgb c) {
    // Keeps the upper five bits, or six for green, and repeats the topmost ones in the freed
    // places, so 255 stays 255 and 0 stays 0. Red 250 is 0xFA: 0xF8 | 7 gives 255. With green 2
    // becoming 0 and blue 252 becoming 255, (250, 2, 252) turns into fuchsia.
    return {static_cast<std::uint8_t>((c.R & 0xF8) | (c.R >> 5)),
            static_cast<std::uint8_t>((c.G & 0xFC) | (c.G >> 6)),
            static_cast<std::uint8_t>((c.B & 0xF8) | (c.B >> 5))};
}

// Low byte first, the reverse of PutU16. There is no bounds check: the caller must have made sure
// that the bytes exist.
std::uint32_t U16At(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t U32At(const Bytes& b, std::size_t at) {
    return U16At(b, at) | (U16At(b, at + 2) << 16);
}

// Returns false so that a reader can note the reason and give up in a single return statement.
bool Fail(std::string& why, const char* text) {
    why = text;
    return false;
}

struct Picture {
    int Width = 0, Height = 0, Bits = 0;
    std::vector<Rgb> Pixels;  // top row first; empty for a JPEG
};

// Reads exactly the bitmaps this generator writes; anything else is reported, not guessed at.
bool ReadBmp(const Bytes& b, Picture& pic, std::string& why) {
    // 54 bytes are the two headers together. Once this holds, the reads at fixed offsets below
    // stay inside the data.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return Fail(why, "not a bitmap file");
    if (U32At(b, 2) != b.size()) return Fail(why, "the file size in the header is wrong");
    if (U32At(b, 14) != 40) return Fail(why, "not a BITMAPINFOHEADER");
    // Read as signed, because a bitmap with its top row first has a negative height, which the
    // range test then turns away.
    const auto width = static_cast<std::int32_t>(U32At(b, 18));
    const auto height = static_cast<std::int32_t>(U32At(b, 22));
    const std::uint32_t bits = U16At(b, 28);
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return Fail(why, "width or height out of range (or top-down rows)");
    if (U16At(b, 26) != 1 || U32At(b, 30) != 0) return Fail(why, "planes not 1 or compressed");
    // Stored before the depth is examined, so the caller can still compare the size of a bitmap
    // with an unusual depth.
    pic.Width = width;
    pic.Height = height;
    pic.Bits = static_cast<int>(bits);
    // Pixels stays empty on this path, so the later checks that need pixels have to test for that.
    if (bits != 8 && bits != 24) return true;  // reported by the caller as a depth finding
    // In an 8-bit bitmap a palette size of 0 stands for the full 256 entries.
    const std::uint32_t colours = bits == 8 ? (U32At(b, 46) == 0 ? 256 : U32At(b, 46)) : 0;
    if (colours > 256) return Fail(why, "more than 256 palette entries");
    const std::uint32_t offset = U32At(b, 10);
    if (offset != 54 + 4 * colours) return Fail(why, "the pixel data does not follow the palette");
    const std::uint32_t stride = RowStride(width, static_cast<int>(bits));
    // Summed in 64 bits and required to match exactly. This is what lets the loops below read rows
    // without further bounds checks.
    if (static_cast<std::uint64_t>(offset) + std::uint64_t{stride} * height != b.size())
        return Fail(why, "the pixel data has the wrong length");
    pic.Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // The file begins with the bottom row, so row 0 of the picture is the last one stored.
        const std::size_t row = offset + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            Rgb p;
            if (bits == 24) {
                const std::size_t at = row + static_cast<std::size_t>(x) * 3;
                p = {b[at + 2], b[at + 1], b[at]};
            } else {
                const std::uint32_t index = b[row + static_cast<std::size_t>(x)];
                // A palette may have fewer than 256 entries, and an index beyond it would read
                // pixel data as a colour.
                if (index >= colours) return Fail(why, "a pixel beyond the palette");
                const std::size_t at = 54 + 4 * index;
                p = {b[at + 2], b[at + 1], b[at]};
            }
            pic.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] = p;
        }
    }
    return true;
}

bool ReadJpegSize(const Bytes& b, Picture& pic, std::string& why) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return Fail(why, "not a JPEG file");
    std::size_t at = 2;
    // The furthest byte read below is at + 8, so the condition covers the whole frame header.
    while (at + 9 < b.size()) {
        if (b[at] != 0xFF) return Fail(why, "broken JPEG marker");
        const std::uint8_t marker = b[at + 1];
        // High byte first, as JPEG stores numbers. The length counts its own two bytes but not the
        // marker's, hence the step of 2 + length.
        const std::size_t length = (std::size_t{b[at + 2]} << 8) | b[at + 3];
        // Markers C0 to CF start a frame and carry the size, except C4, C8 and CC, which mean
        // other things.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            // The byte at at + 4 is the sample precision; the height follows it and comes before
            // the width. Bytes 00 80 give 128.
            pic.Height = (b[at + 5] << 8) | b[at + 6];
            pic.Width = (b[at + 7] << 8) | b[at + 8];
            pic.Bits = 24;  // the program counts every JPEG as 24 bits per pixel
            return true;
        }
        at += 2 + length;
    }
    return Fail(why, "no frame header in the JPEG file");
}

std::string Trim(std::string_view s) {
    // The characters are compared as unsigned: where char is signed, the bytes of non-ASCII UTF-8
    // text would be negative and be trimmed as if they were blanks.
    std::size_t a = 0, e = s.size();
    while (a < e && static_cast<unsigned char>(s[a]) <= 0x20) ++a;
    while (e > a && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
    return std::string(s.substr(a, e - a));
}

std::string StripComment(const std::string& line) {
    // Cuts at the first double slash wherever it stands, so a name or folder in the definition
    // file cannot contain one.
    const std::size_t at = line.find("//");
    return Trim(at == std::string::npos ? line : line.substr(0, at));
}

// Removes blanks, tabs and the full-width space (UTF-8 E3 80 80), as part lines lose them.
std::string RemoveBlanks(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ' || s[i] == '\t') continue;
        if (s.compare(i, 3, "\xE3\x80\x80") == 0) {
            // Two steps here and one from the loop pass over the three bytes of the full-width
            // space.
            i += 2;
            continue;
        }
        out += s[i];
    }
    return out;
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string field;
    while (std::getline(in, field, sep)) out.push_back(field);
    // getline yields nothing after a final separator, so the empty last field is added by hand:
    // "a,b," gives three fields. ReadPartLine counts on this to see whether the closing comma is
    // there. An empty string gives no fields at all.
    if (!s.empty() && s.back() == sep) out.push_back("");
    return out;
}

// Plain decimal or 0x hexadecimal, leading blanks allowed, nothing after.
bool ParseInt(std::string_view s, long& value) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    if (s.empty()) return false;
    // strtol needs a terminated string, which a string_view does not promise.
    const std::string text(s);
    char* end = nullptr;
    // Needs at least one character after the prefix; a bare "0x" is read as decimal, stops at the
    // x and is refused.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    value = std::strtol(hex ? text.c_str() + 2 : text.c_str(), &end, hex ? 16 : 10);
    // Succeeds if the whole text was consumed and it does not start with a sign. value has been
    // written by now, even when the result is false, so callers must look at the result first.
    return end != nullptr && *end == '\0' && (text[0] != '-' && text[0] != '+');
}

// A width or height of 0 means that the definition gives none, and CheckFile then skips the
// comparison of sizes.
struct Declared {
    std::string Name;
    fs::path Folder;
    long Width = 0, Height = 0;
};

// Reads the definition file into sets of names, windows and part features, then tests the skin
// folder against them. Findings go through Problem, which prints and counts them, so one run shows
// them together; the count decides the exit code.
class Checker {
public:
    Checker(fs::path skinDir, fs::path setting)
        : skin_(std::move(skinDir)), setting_(std::move(setting)) {}

    int Run() {
        // The order below matters. CheckFile fills pictures_ and expected_, which the chip,
        // feedback and stray checks read, and CheckChip fills fuchsiaColours_ for CheckModes.
        // Without a definition there is nothing to check, so the run ends here.
        if (!ReadDefinition()) return Finish();
        for (const Declared& file : files_) CheckFile(file);
        CheckChip();
        CheckFeedbackPictures();
        CheckStrayFiles();
        CheckModes();
        return Finish();
    }

private:
    void Problem(const std::string& text) {
        std::cout << "PROBLEM: " << text << "\n";
        ++problems_;
    }

    int Finish() {
        std::cout << (problems_ == 0 ? "all files are as declared\n"
                                     : std::to_string(problems_) + " problem(s)\n");
        return problems_ == 0 ? 0 : 1;
    }

    // A name is valid if a file line declared it earlier or if it is one of the four reserved
    // words, which stand for no file.
    bool Known(const std::string& name) const {
        return names_.count(name) != 0 || name == "NONFILE" || name == "BUFFEREXPORT" ||
               name == "STRING" || name == "STRING2";
    }

    // Returns false only if the file cannot be opened. Faulty lines are reported with their number
    // and reading goes on.
    bool ReadDefinition() {
        std::ifstream in(setting_, std::ios::binary);
        if (!in) {
            Problem("cannot read " + setting_.string());
            return false;
        }
        // Tells how to read a line without a leading mark: as a file under the latest folder line
        // or as a part under the latest window line. Lines starting with '@' or '.' leave the
        // section as it is.
        enum class Section { None, Folder, Parts } section = Section::None;
        fs::path folder;
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            const std::string where = "line " + std::to_string(number) + ": ";
            const std::string text = StripComment(line);
            if (text.empty()) continue;
            if (text[0] == '-') {
                section = Section::Folder;
                std::string folderTemplate = text.substr(1);
                const std::size_t at = folderTemplate.find("%skin%");
                if (at == std::string::npos) {
                    Problem(where + "a folder outside the skin folder");
                    continue;
                }
                // 6 is the length of "%skin%"; what follows it is taken relative to the folder
                // being checked.
                folder = skin_ / folderTemplate.substr(at + 6);
                continue;
            }
            if (text[0] == '@') {
                chip_ = Trim(text.substr(1));
                // Looks only at names read so far, so the chip's file line has to come before the
                // '@' line. The same goes for windows and the '*' lines below.
                if (names_.count(chip_) == 0)
                    Problem(where + "the colour chip is not declared above");
                continue;
            }
            if (text[0] == '.') {
                // These three marks start with a dot but are not windows.
                if (text == ".-----" || text == ".>>>>>" || text == ".|||||") continue;
                ReadWindowLine(where, RemoveBlanks(text.substr(1)));
                continue;
            }
            if (text[0] == '*') {
                section = Section::Parts;
                if (windows_.count(Trim(text.substr(1))) == 0) Problem(where + "no such window");
                continue;
            }
            // File lines keep the blanks inside their names, while part and window lines lose
            // them.
            if (section == Section::Folder)
                ReadFileLine(where, text, folder);
            else if (section == Section::Parts)
                ReadPartLine(where, RemoveBlanks(text));
        }
        if (chip_.empty()) Problem("no colour chip named with @");
        return true;
    }

    void ReadWindowLine(const std::string& where, const std::string& text) {
        const std::size_t eq = text.find('=');
        // Without any comma find returns npos, which is not below eq, so the line passes here and
        // is caught by the count of numbers instead.
        if (eq == std::string::npos || text.find(',') < eq) {
            Problem(where + "a window line needs Name=Width,Height");
            return;
        }
        const std::vector<std::string> numbers = Split(text.substr(eq + 1), ',');
        std::vector<long> v;
        for (const std::string& n : numbers) {
            long value = 0;
            if (!ParseInt(n, value)) {
                Problem(where + "not a number: " + n);
                return;
            }
            v.push_back(value);
        }
        if (v.size() != 5) {
            Problem(where + "this skin gives every window its place and flags");
            return;
        }
        // The values are width, height, left, top and flags. Left plus width may reach 848 at
        // most, so a window 420 wide can start no further right than 428.
        if (v[2] < 0 || v[3] < 0 || v[2] + v[0] > 848 || v[3] + v[1] > 564)
            Problem(where + "the window does not fit the 848 by 564 scene");
        windows_.insert(text.substr(0, eq));
    }

    void ReadFileLine(const std::string& where, const std::string& text, const fs::path& folder) {
        const std::size_t comma = text.find(',');
        // A line without a comma in a folder section is passed over silently.
        if (comma == std::string::npos) return;
        Declared d{Trim(text.substr(0, comma)), folder, 0, 0};
        if (d.Name.empty()) return;
        const std::vector<std::string> sizes = Split(Trim(text.substr(comma + 1)), ',');
        std::vector<long> v;
        for (const std::string& s : sizes) {
            long value = 0;
            if (s.empty() && sizes.size() == 1) break;
            if (!ParseInt(s, value)) {
                Problem(where + "a size is not a plain number: '" + s + "'");
                return;
            }
            v.push_back(value);
        }
        // A single number is the height. The width stays 0, so CheckFile will not compare the
        // size.
        if (v.size() == 1) d.Height = v[0];
        if (v.size() >= 2) {
            d.Width = v[0];
            d.Height = v[1];
        }
        if (names_.count(d.Name) != 0) Problem(where + "declared twice: " + d.Name);
        names_.insert(d.Name);
        files_.push_back(d);
    }

    void ReadPartLine(const std::string& where, const std::string& text) {
        const std::vector<std::string> f = Split(text, ',');
        if (f.empty() || !Known(f[0])) {
            Problem(where + "unknown picture " + (f.empty() ? std::string() : f[0]));
            return;
        }
        if (f[0] == "STRING" || f[0] == "STRING2") {
            // Split adds an empty field after the closing comma, so 8 means seven fields and the
            // comma, and 9 means eight.
            const std::size_t needed = f[0] == "STRING" ? 8 : 9;  // the last field's "," included
            if (f.size() < needed)
                Problem(where + "a text part needs every field and the last ','");
            // Text parts carry no mode number of their own; they are entered as 10 and 11 so that
            // CheckModes can ask for them along with 0 to 9.
            modes_.insert(f[0] == "STRING" ? 10 : 11);
            if (f.size() > 4 && !f[4].empty()) fonts_.insert(f[4]);
            return;
        }
        if (f.size() < 9) {
            Problem(where + "a part needs eight fields, each followed by ','");
            return;
        }
        long mode = 0, number = 0;
        if (!ParseInt(f[3], mode) || mode < 0 || mode > 9) {
            Problem(where + "mode is not 0 to 9");
            return;
        }
        if (!ParseInt(f[4], number) && !Known(f[4])) Problem(where + "unknown name " + f[4]);
        // In mode 8 the sixth field is a number, in the other modes the name of a picture or a
        // reserved word.
        if (mode == 8 ? !ParseInt(f[5], number) : !Known(f[5]))
            Problem(where + "bad sixth field " + f[5]);
        if (mode <= 4 && f[5] == "BUFFEREXPORT") bufferExport_ = true;
        // Notes which pictures are drawn over which. Reserved words and numbers are not in names_,
        // so only declared files form pairs. CheckFeedbackPictures works through these pairs
        // later.
        if (mode <= 4 && names_.count(f[0]) != 0) {
            for (const std::string& feedback : {f[4], f[5]})
                if (names_.count(feedback) != 0) feedback_.insert({f[0], feedback});
        }
        if (mode <= 4 && f[4] != "NONFILE" && f[5] != "NONFILE") hoverAndPressed_ = true;
        if (mode <= 4 && f[4] != "NONFILE" && f[5] == "NONFILE") hoverOnly_ = true;
        // In mode 5 the fifth field can be a number, kept as an index into the colour chip for the
        // comparison in CheckModes.
        if (mode == 5 && ParseInt(f[4], number)) mode5Colours_.insert(number);
        modes_.insert(static_cast<int>(mode));
    }

    void CheckFile(const Declared& d) {
        const bool jpeg = d.Name.find(".jpg") != std::string::npos;
        const std::string leaf = jpeg ? d.Name : d.Name + ".bmp";
        const fs::path path = d.Folder / leaf;
        // Entered before the file is read, so a damaged file is reported once and not again as a
        // stray. Both sides are put into canonical form, since the same file could otherwise be
        // spelt in two ways.
        expected_.insert(fs::weakly_canonical(path).string());
        Bytes bytes;
        if (!ReadFile(path, bytes)) {
            Problem("missing: " + path.string());
            return;
        }
        Picture pic;
        std::string why;
        if (!(jpeg ? ReadJpegSize(bytes, pic, why) : ReadBmp(bytes, pic, why))) {
            Problem(path.string() + ": " + why);
            return;
        }
        jpegs_ += jpeg;
        depths_.insert(pic.Bits);
        if (pic.Bits != 8 && pic.Bits != 24)
            Problem(d.Name + ": " + std::to_string(pic.Bits) + " bits per pixel");
        // Compared only when both numbers were declared.
        if (d.Width != 0 && d.Height != 0 && (pic.Width != d.Width || pic.Height != d.Height))
            Problem(d.Name + ": " + std::to_string(pic.Width) + "x" + std::to_string(pic.Height) +
                    ", declared " + std::to_string(d.Width) + "x" + std::to_string(d.Height));
        std::size_t strays = 0;
        // Counts pixels that are opaque in the file but become exactly fuchsia once cut to 5-6-5,
        // such as (250, 2, 252). A JPEG has no pixels here and adds nothing.
        for (const Rgb& p : pic.Pixels) strays += p != Fuchsia && To565(p) == Fuchsia;
        if (strays != 0)
            Problem(d.Name + ": " + std::to_string(strays) +
                    " pixel(s) near fuchsia turn see-through");
        // Reached only by files that could be read. For the others, looking up the name later
        // yields an empty Picture, and the checks test for that.
        pictures_[d.Name] = pic;
        std::cout << "ok  " << std::left;
        // The width applies to the next item printed, the path, and pads it to a column.
        std::cout.width(40);
        std::cout << (fs::relative(path, skin_).string());
        std::cout << pic.Width << "x" << pic.Height << "  "
                  << (jpeg ? "JPEG" : std::to_string(pic.Bits) + "-bit") << "  " << bytes.size()
                  << " bytes" << (d.Width == 0 || d.Height == 0 ? "  (size not checked)" : "")
                  << "\n";
        total_ += bytes.size();
    }

    // A hover or pressed picture is drawn over the normal one and the normal one back over
    // it: every pixel it covers must be covered by the normal picture too.
    void CheckFeedbackPictures() {
        for (const auto& [normalName, feedbackName] : feedback_) {
            // Looking up a missing name inserts an empty Picture. That does not disturb the first
            // reference, because inserting into a std::map leaves its other elements in place.
            const Picture& normal = pictures_[normalName];
            const Picture& feedback = pictures_[feedbackName];
            if (normal.Pixels.empty() || feedback.Pixels.empty()) continue;  // a JPEG is opaque
            std::size_t outside = 0;
            for (int y = 0; y < feedback.Height; ++y) {
                for (int x = 0; x < feedback.Width; ++x) {
                    if (feedback.Pixels[static_cast<std::size_t>(y * feedback.Width + x)] ==
                        Fuchsia)
                        continue;
                    // The size tests come first and stop the expression, so normal is not read
                    // outside its own area when the feedback picture is larger. Each such pixel
                    // counts as outside.
                    outside +=
                        x >= normal.Width || y >= normal.Height ||
                        normal.Pixels[static_cast<std::size_t>(y * normal.Width + x)] == Fuchsia;
                }
            }
            if (outside != 0)
                Problem(feedbackName + ": " + std::to_string(outside) + " pixel(s) outside " +
                        normalName + " would stay behind after the hover or press");
        }
    }

    void CheckChip() {
        if (chip_.empty()) return;
        const Picture& c = pictures_[chip_];
        if (c.Width != 32 || c.Height != 8 || c.Bits != 24 || c.Pixels.empty()) {
            Problem("the colour chip must be a 32 by 8 bitmap of 24 bits per pixel");
            return;
        }
        std::set<std::uint32_t> seen;
        bool fuchsia = false;
        std::cout << "chip colours after 5-6-5 reduction:";
        for (int k = 0; k < 16; ++k) {
            // Samples each 4 by 4 square at offset (2, 2). Colour 10 lies in column 2 of the
            // second row: y = 6 and x = 10, so pixel 6 * 32 + 10 = 202.
            const Rgb p =
                To565(c.Pixels[static_cast<std::size_t>(((k / 8) * 4 + 2) * 32 + (k % 8) * 4 + 2)]);
            seen.insert(p.Packed());
            fuchsia |= p == Fuchsia;
            if (p == Fuchsia) fuchsiaColours_.insert(k);
            char text[24];
            std::snprintf(text, sizeof text, " %d:%06X", k, p.Packed());
            std::cout << text;
        }
        std::cout << "\n";
        // Compared after the reduction, so two colours that differ in the file but fall together
        // in 5-6-5 count as one.
        if (seen.size() != 16) Problem("the colour chip's sixteen colours are not all different");
        if (!fuchsia) Problem("the colour chip has no fuchsia colour");
    }

    void CheckStrayFiles() {
        std::set<fs::path> folders;
        // A set, so that a folder holding many declared files is listed once. Folders that no
        // declared file uses are not visited.
        for (const Declared& d : files_) folders.insert(d.Folder);
        for (const fs::path& folder : folders) {
            std::error_code ec;
            // Given an error code, a missing folder yields an empty listing and no exception; its
            // files have been reported as missing already. The listing does not descend into
            // subfolders.
            for (const auto& entry : fs::directory_iterator(folder, ec)) {
                if (!entry.is_regular_file()) continue;
                const std::string name = entry.path().filename().string();
                if (name == "README.txt") continue;
                if (expected_.count(fs::weakly_canonical(entry.path()).string()) == 0)
                    Problem("a file the definition does not name: " + entry.path().string());
            }
        }
    }

    void CheckModes() {
        // Asks the skin to use each mode at least once, with 10 and 11 standing for STRING and
        // STRING2.
        for (int mode = 0; mode <= 11; ++mode)
            if (modes_.count(mode) == 0) Problem("no part of mode " + std::to_string(mode));
        if (!bufferExport_) Problem("no BUFFEREXPORT point");
        if (!hoverAndPressed_) Problem("no button with hover and pressed pictures");
        if (!hoverOnly_) Problem("no part with a hover picture only");
        // Joins two earlier steps: the numbers found in mode 5 parts and the chip squares that
        // CheckChip found to be fuchsia. At least one must be in both.
        if (std::none_of(mode5Colours_.begin(), mode5Colours_.end(),
                         [&](long k) { return fuchsiaColours_.count(k) != 0; }))
            Problem("no mode 5 part over a fuchsia chip colour");
        if (jpegs_ != 1) Problem("the skin should hold exactly one JPEG");
        if (depths_.count(8) == 0 || depths_.count(24) == 0)
            Problem("the skin should hold 8- and 24-bit bitmaps");
        std::cout << files_.size() << " files, " << total_ << " bytes; " << windows_.size()
                  << " windows; fonts:";
        for (const std::string& f : fonts_) std::cout << " " << f;
        std::cout << "\n";
    }

    fs::path skin_, setting_;
    std::vector<Declared> files_;
    // names_ holds picture names as declared, without ".bmp", while expected_ holds canonical
    // paths for the search for strays.
    std::set<std::string> names_, windows_, fonts_, expected_;
    std::string chip_;
    // Keyed by declared name. The lookups use operator[], so an empty Picture stands for a file
    // that could not be read.
    std::map<std::string, Picture> pictures_;
    std::set<std::pair<std::string, std::string>> feedback_;  // normal picture, hover or pressed
    std::set<int> modes_, depths_;
    std::set<long> mode5Colours_, fuchsiaColours_;  // chip colour indexes
    bool bufferExport_ = false, hoverAndPressed_ = false, hoverOnly_ = false;
    int jpegs_ = 0;
    int problems_ = 0;
    std::uintmax_t total_ = 0;
};

int Usage() {
    std::cerr << "usage: make_sample_skin OUTDIR\n"
                 "       make_sample_skin --compare DIR\n"
                 "       make_sample_skin --check DIR SETTING\n";
    // Differs from the 1 that stands for findings or failures, so a script can tell a wrong call
    // from a bad skin.
    return 2;
}

}  // namespace
}  // namespace quillon::sample

int main(int argc, char** argv) {
    using namespace quillon::sample;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // A lone argument starting with "--" falls through to the usage text, so an incomplete option
    // does not end up as the name of an output folder.
    if (args.size() == 1 && !args[0].starts_with("--")) return Write(args[0]);
    if (args.size() == 2 && args[0] == "--compare") return Compare(args[1]);
    if (args.size() == 3 && args[0] == "--check") return Checker(args[1], args[2]).Run();
    return Usage();
}
