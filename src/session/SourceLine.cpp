#include "session/SourceLine.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/CodePage.h"
#include "platform/FileLine.h"

namespace quillon {

namespace {

constexpr const char* Separator = " \u00B7 ";

// The table's texts are CP932, while the line is built in UTF-8.
std::string Word(const Messages& texts, MoreText t) { return Cp932ToUtf8(texts[t]); }

std::string Point(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

std::string HexColour(Color c) {
    char text[8];
    // Red sits in the lowest byte, so the value 0x70A0C8 prints as "#C8A070". Seven characters and
    // the terminator fill the buffer exactly.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return text;
}

std::string ShownPath(const std::string& file, const std::string& skinDir) {
    // skinDir must end in "/", or the rest would start with one. With "skins/a/", the file
    // "skins/a/b/c.bmp" becomes "b/c.bmp"; a path equal to the folder stays whole, so the result
    // is not empty.
    if (!skinDir.empty() && file.size() > skinDir.size() && file.starts_with(skinDir)) {
        return file.substr(skinDir.size());
    }
    return file;
}

std::string SourceLine(const PixelSource& source, const Messages& texts, const std::string& skinDir,
                       const std::string& definitionsName) {
    return SourceLine(
        source, texts, [&](const std::string& file) { return ShownPath(file, skinDir); },
        definitionsName);
}

std::string SourceLine(const PixelSource& source, const Messages& texts,
                       const std::function<std::string(const std::string&)>& shown,
                       const std::string& definitionsName) {
    std::string line;
    switch (source.What) {
        case PixelSource::Kind::Backdrop:
            line = Word(texts, MoreText::SourceBackdrop) + Separator;
            if (!source.File.empty()) line += shown(source.File) + " ";
            line += Point(source.PictureX, source.PictureY);
            break;
        case PixelSource::Kind::None:
            if (source.Window >= 0) line = source.WindowName + Separator;
            line += Word(texts, MoreText::SourceNothing);
            break;
        case PixelSource::Kind::Picture:
        case PixelSource::Kind::Fill:
        case PixelSource::Kind::Text:
            line = source.WindowName + Separator + Word(texts, MoreText::SourcePart) + " " +
                   std::to_string(source.Part) + " (" + FileLine(definitionsName, source.Line) +
                   ")" + Separator;
            if (source.What == PixelSource::Kind::Picture) {
                line += shown(source.File) + " " + Point(source.PictureX, source.PictureY);
            } else {
                line += Word(texts, source.What == PixelSource::Kind::Fill ? MoreText::SourceFill
                                                                           : MoreText::SourceText);
            }
            break;
    }
    return line + Separator + HexColour(source.Colour);
}

namespace {

constexpr const char* Ellipsis = "\u2026";

// Where each character of a UTF-8 text begins, and its end.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    starts.push_back(text.size());
    return starts;
}

// The most characters of `text` in [0, count] for which fits(n) holds; fits(0) holds.
template <typename Fits>
std::size_t MostThatFit(std::size_t count, const Fits& fits) {
    std::size_t low = 0, high = count;
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (fits(mid)) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

// A picture's path cut to `width`: its folders are cut first, from their end, so that the
// file's name stays whole as long as it fits; then the name is cut, keeping its ending.
// Empty when not even the ellipsis fits.
std::string ElidePath(const std::string& path, int width, const TextWidth& measure) {
    if (measure(path) <= width) return path;
    if (measure(Ellipsis) > width) return {};
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        const std::vector<std::size_t> starts = CharacterStarts(path);
        const std::string name = path.substr(slash);
        if (measure(Ellipsis + name) <= width) {
            // Characters before the last "/".
            const std::size_t folders = static_cast<std::size_t>(
                std::lower_bound(starts.begin(), starts.end(), slash) - starts.begin());
            const std::size_t front = MostThatFit(folders, [&](std::size_t n) {
                return measure(path.substr(0, starts[n]) + Ellipsis + name) <= width;
            });
            return path.substr(0, starts[front]) + Ellipsis + name;
        }
    }
    // Not even the name fits: the folders go, and the name is cut before its ending. A
    // name cut to nothing but its ending tells nothing the definition line does not.
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    const std::string ending = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    const std::string stem = name.substr(0, name.size() - ending.size());
    const std::vector<std::size_t> stemStarts = CharacterStarts(stem);
    const std::size_t front = MostThatFit(stemStarts.size() - 1, [&](std::size_t n) {
        return measure(stem.substr(0, stemStarts[n]) + Ellipsis + ending) <= width;
    });
    if (front == 0) return Ellipsis;
    return stem.substr(0, stemStarts[front]) + Ellipsis + ending;
}

// The text cut at its end to `width`; empty when not even the ellipsis fits.
std::string ElideEnd(const std::string& text, int width, const TextWidth& measure) {
    if (measure(text) <= width) return text;
    if (measure(Ellipsis) > width) return {};
    const std::vector<std::size_t> starts = CharacterStarts(text);
    const std::size_t kept = MostThatFit(starts.size() - 1, [&](std::size_t n) {
        return measure(text.substr(0, starts[n]) + Ellipsis) <= width;
    });
    return text.substr(0, starts[kept]) + Ellipsis;
}

std::vector<std::string> Pieces(const std::string& line) {
    std::vector<std::string> pieces;
    const std::string separator = Separator;
    std::size_t start = 0;
    for (std::size_t at; (at = line.find(separator, start)) != std::string::npos;
         start = at + separator.size()) {
        pieces.push_back(line.substr(start, at - start));
    }
    pieces.push_back(line.substr(start));
    return pieces;
}

std::string Joined(const std::vector<std::string>& pieces, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) text += (i > from ? Separator : "") + pieces[i];
    return text;
}

}  // namespace

std::string FitSourceLine(const std::string& line, int width, const TextWidth& measure) {
    if (measure(line) <= width) return line;
    const std::vector<std::string> pieces = Pieces(line);
    const std::size_t n = pieces.size();
    if (n < 2) return ElideEnd(line, width, measure);
    // The colour ends the line. Before it stands a picture's path and its point, "(x, y)":
    // after the part and its definition line, or after the backdrop's word.
    const std::string colour = Separator + pieces[n - 1];
    std::size_t pathAt = n - 1;
    if (n >= 4 && pieces[1].ends_with(')')) {
        pathAt = 2;
    } else if (n == 3) {
        pathAt = 1;
    }
    const std::string picture = Joined(pieces, pathAt, n - 1);
    const std::size_t pointAt = picture.rfind(" (");
    if (pathAt < n - 1 && picture.ends_with(')') && pointAt != std::string::npos) {
        const std::string head = Joined(pieces, 0, pathAt) + Separator;
        const std::string path = picture.substr(0, pointAt);
        const std::string point = picture.substr(pointAt);
        const std::string shortened =
            ElidePath(path, width - measure(head + point + colour), measure);
        if (!shortened.empty()) return head + shortened + point + colour;
        if (measure(head + Ellipsis + colour) <= width) return head + Ellipsis + colour;
        return ElideEnd(Joined(pieces, 0, pathAt), width, measure);
    }
    return ElideEnd(Joined(pieces, 0, n - 1), width, measure);
}

}  // namespace quillon
