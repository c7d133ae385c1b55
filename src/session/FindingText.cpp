/*
 * Puts findings into the interface language at three lengths: a whole message, one line, and a
 * word or two. The texts come from the Messages passed in and are CP932; FindingKindText and
 * FindingMessage hand them on in that form, while the functions that return std::string convert to
 * UTF-8. FindingKindText is the base of the shorter forms: the one-line form is made from it, and
 * the short word falls back on that line when the language's list has no entry.
 */
#include "session/FindingText.h"

#include <initializer_list>
#include <string>

#include "platform/CodePage.h"
#include "platform/FileLine.h"
#include "session/SkinSession.h"
#include "skin/LoadImageFile.h"

namespace quillon {

namespace {

// The lines of a message joined by line feeds, with none at the end.
AnsiString Lines(std::initializer_list<AnsiString> lines) {
    // A flag marks the first line, not a test for empty text, so that an empty first line would
    // still get its line feed. An empty string in the middle makes a blank line: "a", "", "b"
    // becomes "a", two line feeds and "b".
    AnsiString text;
    bool first = true;
    for (const AnsiString& line : lines) {
        if (!first) text += '\n';
        text += line;
        first = false;
    }
    return text;
}

}  // namespace

// The text is handed on by reference, so it should not be kept longer than texts. It may hold line
// feeds; FindingKindLine is the form without them.
const AnsiString& FindingKindText(const Messages& texts, Finding::Kind kind) {
    switch (kind) {
        case Finding::Kind::Unreadable:
            return texts[Message::PictureUnopenable];
        case Finding::Kind::Depth:
            return texts[Message::WrongDepth];
        case Finding::Kind::Size:
            return texts[Message::WrongSize];
        case Finding::Kind::Stray:
            return texts[Message::StrayThumbs];
        case Finding::Kind::Damaged:
            return texts[MoreText::PictureDamaged];
        case Finding::Kind::Unused:
            return texts[MoreText::PictureUnused];
        case Finding::Kind::Clipped:
            return texts[MoreText::PartClipped];
        case Finding::Kind::ShortLine:
            return texts[MoreText::WindowLineShort];
        case Finding::Kind::DesignSource:
            return texts[MoreText::DesignSourceFound];
        case Finding::Kind::SystemFile:
            return texts[MoreText::SystemFileFound];
        case Finding::Kind::HiddenFile:
            return texts[MoreText::HiddenFileFound];
        case Finding::Kind::BackupFile:
            return texts[MoreText::BackupFileFound];
        case Finding::Kind::Configuration:
            return texts[MoreText::CheckConfigurationEntry];
        case Finding::Kind::DefinitionChange:
            return texts[MoreText::DefinitionsChangeSkin];
        case Finding::Kind::UnsafeMember:
            return texts[MoreText::MemberUnsafe];
    }
    return texts[Message::PictureUnopenable];
}

AnsiString FindingMessage(const Finding& finding, const Messages& texts) {
    const FileNameSize& file = finding.File;
    switch (finding.Problem) {
        case Finding::Kind::Unreadable:
            return Lines(
                {texts[Message::PictureUnopenable], file.Name, texts[Message::GoOnChecking]});
        case Finding::Kind::Depth:
            return Lines({texts[Message::WrongDepth], file.Name, texts[Message::GoOnChecking]});
        case Finding::Kind::Size: {
            // Gives for example " W=128dot H=40dot". The leading blank parts it from the text
            // before it, which the line with the actual size relies on.
            auto size = [](int width, int height) {
                return " W=" + std::to_string(width) + "dot H=" + std::to_string(height) + "dot";
            };
            // The declared size comes first and the loaded one after it, under its own label, so
            // that the two cannot be mixed up.
            return Lines({texts[Message::WrongSize], file.Name, size(file.Width, file.Height),
                          texts[MoreText::ActualSize] + size(finding.Width, finding.Height),
                          texts[Message::GoOnChecking]});
        }
        case Finding::Kind::Stray:
            // The message names no file, since the text is about Thumbs.db itself; the empty
            // string leaves a blank line before the closing question.
            return Lines({texts[Message::StrayThumbs], texts[Message::DeleteBeforeHandingOut], "",
                          texts[Message::GoOnChecking]});
        case Finding::Kind::Damaged:
            return Lines(
                {texts[MoreText::PictureDamaged], file.Name, texts[Message::GoOnChecking]});
        // These kinds are listed one by one instead of under a default, so that a compiler can
        // point out a new kind that nobody has sorted yet.
        case Finding::Kind::Unused:
        case Finding::Kind::Clipped:
        case Finding::Kind::ShortLine:
        case Finding::Kind::DesignSource:
        case Finding::Kind::SystemFile:
        case Finding::Kind::HiddenFile:
        case Finding::Kind::BackupFile:
        case Finding::Kind::Configuration:
        case Finding::Kind::DefinitionChange:
        case Finding::Kind::UnsafeMember:
            break;
    }
    return {};
}

std::string UndrawablePlace(const Messages& texts, const DrawError& error,
                            const std::string& definitionsName) {
    // Only the message text and the window name are converted; definitionsName is joined as it is
    // and so has to be UTF-8 already.
    return Cp932ToUtf8(texts[MoreText::InWindow]) + " " + Cp932ToUtf8(error.WindowName) + ", " +
           FileLine(definitionsName, error.Line);
}

std::string FindingKindLine(const Messages& texts, Finding::Kind kind) {
    std::string line = Cp932ToUtf8(FindingKindText(texts, kind));
    for (char& c : line) {
        if (c == '\n') c = ' ';
    }
    return line;
}

std::string FindingKindWord(const Messages& texts, const Finding& finding) {
    // Kinds added after the list of words have theirs in a text of their own.
    if (finding.Problem == Finding::Kind::UnsafeMember)
        return Cp932ToUtf8(texts[MoreText::MemberUnsafeWord]);
    // A missing file is the commonest reason a picture cannot be read; it has its own
    // word, after those of the first kinds. The kinds added since follow it, so that a
    // language's older list still gives its words their kinds.
    const bool missing =
        finding.Problem == Finding::Kind::Unreadable && finding.Reason == LoadFailure::Missing;
    // The list holds the words of kinds 0 to 7, then the word for a missing file at 8, then the
    // later kinds moved up by one. So Depth (1) takes word 1, an unreadable picture that is
    // missing takes word 8, and DesignSource (8) takes word 9. A kind inserted before ShortLine
    // would shift all later words.
    constexpr int kFirstKinds = static_cast<int>(Finding::Kind::ShortLine) + 1;
    const int kind = static_cast<int>(finding.Problem);
    const int index = missing ? kFirstKinds : kind < kFirstKinds ? kind : kind + 1;
    // Converted before it is searched: in CP932 the byte of '|' can also be the second half of a
    // two-byte character, which would split a word in the wrong place. In UTF-8 it cannot.
    const std::string words = Cp932ToUtf8(texts[MoreText::FindingKinds]);
    std::size_t start = 0;
    for (int k = 0; k < index; ++k) {
        start = words.find('|', start);
        // The list has fewer words than this kind needs, as an older translation may, so the full
        // line is used.
        if (start == std::string::npos) return FindingKindLine(texts, finding.Problem);
        ++start;
    }
    // For the last word no '|' follows; find then gives npos, the count becomes very large, and
    // substr stops at the end of the text.
    const std::string word = words.substr(start, words.find('|', start) - start);
    return word.empty() ? FindingKindLine(texts, finding.Problem) : word;
}

std::string FindingFileWhole(const Finding& finding) {
    switch (finding.Problem) {
        case Finding::Kind::Stray:
        case Finding::Kind::Unused:
        case Finding::Kind::ShortLine:
        case Finding::Kind::DesignSource:
        case Finding::Kind::SystemFile:
        case Finding::Kind::HiddenFile:
        case Finding::Kind::BackupFile:
        case Finding::Kind::Configuration:
        case Finding::Kind::DefinitionChange:
            return FindingFileName(finding);
        case Finding::Kind::UnsafeMember:
            // An unsafe member has no Path, and its shown path tells which archive it lies in.
            return FindingShownPath(finding);
        default:
            // Without a declared name there is nothing to add an ending to, so the result stays
            // empty.
            if (finding.File.Name.empty()) return {};
            return PictureFilePath(Cp932ToUtf8(finding.File.Name));
    }
}

}  // namespace quillon
