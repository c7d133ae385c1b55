/*
 * Turns the answer to a pixel query into one line of UTF-8 text. The kind of source decides the
 * middle of the line: a backdrop position, a window with nothing known, or a part with its
 * definition line and picture, fill or text. Whatever the kind, the colour closes the line. Words
 * come from the message table and paths are shortened against the skin folder.
 */
#include "session/SourceLine.h"

#include <cstdio>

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
    std::string line;
    switch (source.What) {
        case PixelSource::Kind::Backdrop:
            line = Word(texts, MoreText::SourceBackdrop) + Separator;
            if (!source.File.empty()) line += ShownPath(source.File, skinDir) + " ";
            line += Point(source.PictureX, source.PictureY);
            break;
        case PixelSource::Kind::None:
            // The window may be known although no part is, and then its name still leads the line.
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
                line +=
                    ShownPath(source.File, skinDir) + " " + Point(source.PictureX, source.PictureY);
            } else {
                line += Word(texts, source.What == PixelSource::Kind::Fill ? MoreText::SourceFill
                                                                           : MoreText::SourceText);
            }
            break;
    }
    return line + Separator + HexColour(source.Colour);
}

}  // namespace quillon
