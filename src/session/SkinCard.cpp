#include "session/SkinCard.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Draw.h"
#include "text/MonoTextRenderer.h"

namespace quillon {

namespace {

constexpr Pixel kFrame = 0x1E2228;
constexpr Pixel kSceneEdge = 0x3A414C;
constexpr Color kNameColor = 0xF2F2F2;
constexpr Color kCaptionColor = 0xBCB2A8;  // a colour value: blue-grey
constexpr int kMargin = 40;
constexpr int kNameEm = 56;
constexpr int kCaptionEm = 28;
constexpr int kLineGap = 10;
// Enlarging further shows blocks rather than the skin.
constexpr int kMaxEnlarge = 4;

// One axis of an area average: for each target position, the source positions it covers
// and how much of each, in units of 1/target of a source pixel (so that the weights of one
// target position add up to the source's length).
struct Span {
    int First = 0;
    std::vector<std::uint32_t> Weights;
};

std::vector<Span> Spans(int source, int target) {
    std::vector<Span> spans(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        // Target position i covers [i*source, (i+1)*source); source j covers
        // [j*target, (j+1)*target).
        const std::int64_t from = std::int64_t{i} * source, to = from + source;
        Span& span = spans[static_cast<std::size_t>(i)];
        span.First = static_cast<int>(from / target);
        for (std::int64_t j = span.First; j * target < to; ++j) {
            const std::int64_t left = std::max(from, j * target);
            const std::int64_t right = std::min(to, (j + 1) * target);
            span.Weights.push_back(static_cast<std::uint32_t>(right - left));
        }
    }
    return spans;
}

// The text cut to fit width: whole characters dropped from its end and "..." put there.
AnsiString Fitted(MonoTextRenderer& text, const AnsiString& line, int em, int width) {
    if (text.TextWidth("", em, line) <= width) return line;
    // Where each character starts, so that a double-byte character is never split.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < line.size();) {
        starts.push_back(at);
        at += IsCp932LeadByte(static_cast<unsigned char>(line[at])) && at + 1 < line.size() ? 2 : 1;
    }
    for (std::size_t n = starts.size(); n-- > 0;) {
        AnsiString cut = line.substr(0, starts[n]) + "...";
        if (text.TextWidth("", em, cut) <= width) return cut;
    }
    return {};
}

// A line of the band, centred; returns the y below it.
int DrawLine(Bitmap& card, MonoTextRenderer& text, std::string_view utf8, int em, int y,
             Color color) {
    if (utf8.empty()) return y;
    const AnsiString line = Fitted(text, Utf8ToCp932(utf8), em, card.Width() - 2 * kMargin);
    const int width = text.TextWidth("", em, line);
    text.DrawText(card, (card.Width() - width) / 2, y, "", em, line, color);
    return y + text.CellHeight("", em);
}

}  // namespace

Bitmap AreaScaled(const Bitmap& source, int width, int height) {
    if (source.Empty() || width <= 0 || height <= 0) return {};
    const std::vector<Span> across = Spans(source.Width(), width);
    const std::vector<Span> down = Spans(source.Height(), height);
    const std::uint64_t area = std::uint64_t(source.Width()) * std::uint64_t(source.Height());
    Bitmap out(width, height);
    // Sums of one target row, per target column and channel, before the division.
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const Span& rows = down[static_cast<std::size_t>(y)];
        for (std::size_t r = 0; r < rows.Weights.size(); ++r) {
            const Pixel* row = source.Row(rows.First + static_cast<int>(r));
            const std::uint64_t rowWeight = rows.Weights[r];
            for (int x = 0; x < width; ++x) {
                const Span& columns = across[static_cast<std::size_t>(x)];
                std::uint64_t b = 0, g = 0, red = 0;
                for (std::size_t c = 0; c < columns.Weights.size(); ++c) {
                    const Pixel p = row[columns.First + static_cast<int>(c)];
                    b += std::uint64_t(p & 0xFF) * columns.Weights[c];
                    g += std::uint64_t(p >> 8 & 0xFF) * columns.Weights[c];
                    red += std::uint64_t(p >> 16 & 0xFF) * columns.Weights[c];
                }
                std::uint64_t* sum = &sums[static_cast<std::size_t>(x) * 3];
                sum[0] += b * rowWeight;
                sum[1] += g * rowWeight;
                sum[2] += red * rowWeight;
            }
        }
        Pixel* target = out.Row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint64_t* sum = &sums[static_cast<std::size_t>(x) * 3];
            // Rounded to the nearest value.
            const auto channel = [&](int i) { return Pixel((sum[i] + area / 2) / area); };
            target[x] = channel(0) | channel(1) << 8 | channel(2) << 16;
        }
    }
    return out;
}

Bitmap MakeSkinCard(const Bitmap& scene, std::string_view name, std::string_view caption,
                    MonoTextRenderer& text) {
    Bitmap card(SkinCardWidth, SkinCardHeight, kFrame);
    int band = kMargin;
    if (!name.empty()) band += text.CellHeight("", kNameEm);
    if (!caption.empty()) band += (name.empty() ? 0 : kLineGap) + text.CellHeight("", kCaptionEm);
    const int roomWidth = SkinCardWidth - 2 * kMargin;
    const int roomHeight = SkinCardHeight - kMargin - band - kMargin;

    int sceneBottom = kMargin;
    if (!scene.Empty() && roomHeight > 0) {
        Bitmap shown;
        if (scene.Width() <= roomWidth && scene.Height() <= roomHeight) {
            const int factor = std::clamp(
                std::min(roomWidth / scene.Width(), roomHeight / scene.Height()), 1, kMaxEnlarge);
            shown = Bitmap(scene.Width() * factor, scene.Height() * factor);
            StretchCopy(shown, scene, {0, 0, scene.Width(), scene.Height()}, factor);
        } else {
            // The larger of the two ratios decides, the other side following it.
            const std::int64_t byWidth = std::int64_t{roomWidth} * scene.Height();
            const std::int64_t byHeight = std::int64_t{roomHeight} * scene.Width();
            int width = roomWidth, height = roomHeight;
            if (byWidth <= byHeight) {
                height = static_cast<int>(std::max<std::int64_t>(1, byWidth / scene.Width()));
            } else {
                width = static_cast<int>(std::max<std::int64_t>(1, byHeight / scene.Height()));
            }
            shown = AreaScaled(scene, width, height);
        }
        const int left = (SkinCardWidth - shown.Width()) / 2;
        const int top = kMargin + (roomHeight - shown.Height()) / 2;
        FillRect(card, {left - 1, top - 1, left + shown.Width() + 1, top + shown.Height() + 1},
                 kSceneEdge);
        CopyRect(card, left, top, shown, {0, 0, shown.Width(), shown.Height()});
        sceneBottom = top + shown.Height();
    }
    // The band sits right below the scene, so that a wide scene's card has no hole in it.
    int y = std::max(sceneBottom + kMargin / 2, kMargin);
    y = DrawLine(card, text, name, kNameEm, y, kNameColor);
    if (!name.empty()) y += kLineGap;
    DrawLine(card, text, caption, kCaptionEm, y, kCaptionColor);
    return card;
}

}  // namespace quillon
