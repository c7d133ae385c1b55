#include "web/PagePieces.h"

#include "layout/LayoutSets.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/TextEscape.h"
#include "session/LanguageTexts.h"
#include "session/PageLimits.h"
#include "session/SettingsLocation.h"

namespace quillon {

const ProgramFiles& OwnFiles() {
    static const ProgramFiles files("/quillon/quillon");
    return files;
}

namespace {

constexpr PageText kPageTexts[] = {
    {"ApplicationTitle", EntryNumber(LanguageEntry::ApplicationTitle)},
    {"OpenItem", EntryNumber(LanguageEntry::OpenItem)},
    {"BackgroundItem", EntryNumber(LanguageEntry::BackgroundItem)},
    {"FileCheckItem", EntryNumber(LanguageEntry::FileCheckItem)},
    {"MascotItem", EntryNumber(LanguageEntry::MascotItem)},
    {"ZoomItem", EntryNumber(LanguageEntry::ZoomItem)},
    {"ViewMenu", EntryNumber(LanguageEntry::ViewMenu)},
    {"SetMenu", EntryNumber(LanguageEntry::SetMenu)},
    {"SetItems", EntryNumber(LanguageEntry::FirstSetItem), LayoutSetCount},
    {"CheckReport", EntryNumber(MoreText::CheckReport)},
    {"PictureUnreadable", EntryNumber(MoreText::PictureUnreadable)},
    {"ZoomTitle", EntryNumber(LanguageEntry::ZoomTitle)},
    {"MagnifyItems", EntryNumber(LanguageEntry::FirstMagnificationItem), 4},
    {"GoOnChecking", EntryNumber(Message::GoOnChecking)},
    {"EmptyStart", EntryNumber(MoreText::EmptyStart)},
    {"EmptySet", EntryNumber(MoreText::EmptySet)},
    {"SaveItem", EntryNumber(LanguageEntry::SaveItem)},
    {"DropOneFolder", EntryNumber(MoreText::DropOneFolder)},
    {"DropNotAFolder", EntryNumber(MoreText::DropNotAFolder)},
    {"SkinTooLargeForPage", EntryNumber(MoreText::SkinTooLargeForPage)},
    {"BackdropUnreadable", EntryNumber(MoreText::BackdropUnreadable)},
    {"CopyLine", EntryNumber(MoreText::CopyLine)},
    {"PageScriptMissing", EntryNumber(MoreText::PageScriptMissing)},
    {"NoBackdrop", EntryNumber(MoreText::NoBackdrop)},
    {"DismissMessage", EntryNumber(MoreText::DismissMessage)},
    {"ScaleLabel", EntryNumber(MoreText::ScaleLabel)},
    {"LanguageLabel", EntryNumber(MoreText::LanguageLabel)},
    {"SceneLabel", EntryNumber(MoreText::SceneLabel)},
    {"TooLargeReason", EntryNumber(MoreText::TooLargeReason)},
    {"FontScriptUnreadable", EntryNumber(MoreText::FontScriptUnreadable)},
    {"DroppedFolderUnreadable", EntryNumber(MoreText::DroppedFolderUnreadable)},
    {"FitScale", EntryNumber(MoreText::FitScale)},
    {"LanguagesUnusable", EntryNumber(MoreText::LanguagesUnusable)},
    {"PageEmptySet", EntryNumber(MoreText::PageEmptySet)},
    {"PageArchiveItem", EntryNumber(MoreText::PageArchiveItem)},
    {"PageDownloadPack", EntryNumber(MoreText::PageDownloadPack)},
    {"PageChooseSkin", EntryNumber(MoreText::PageChooseSkin)},
    {"PageCopyLink", EntryNumber(MoreText::PageCopyLink)},
    {"FollowChanges", EntryNumber(MoreText::FollowChanges)},
    {"FolderGone", EntryNumber(MoreText::FolderGone)},
    {"PageFollowItem", EntryNumber(MoreText::PageFollowItem)},
    {"PageFollowUnsupported", EntryNumber(MoreText::PageFollowUnsupported)},
    {"PageFollowAgain", EntryNumber(MoreText::PageFollowAgain)},
    {"PageFollowNoLeave", EntryNumber(MoreText::PageFollowNoLeave)},
};
static_assert(EntryNumber(LanguageEntry::FirstSetItem) + LayoutSetCount <=
              EntryNumber(LanguageEntry::ZoomTitle));

}  // namespace

std::span<const PageText> PageTexts() { return kPageTexts; }

// A menu caption as the page's labels show it, without its accelerator: "&Open..." and
// "開く(&O)..." alike. The first "(&X)" goes whole, then every other "&".
std::string WithoutAccelerator(std::string text) {
    for (std::size_t at = text.find("(&"); at != std::string::npos; at = text.find("(&", at + 1)) {
        // One character after the "&", however many bytes it takes in UTF-8.
        std::size_t end = at + 2;
        if (end >= text.size()) break;
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        if (end < text.size() && text[end] == ')') {
            text.erase(at, end + 1 - at);
            break;
        }
    }
    std::erase(text, '&');
    return text;
}

// The report's column headings, which the language file gives separated by "|".
std::string JsonColumns(const std::string& text) {
    std::string out = "[";
    if (!text.empty()) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t bar = text.find('|', start);
            out += (start ? "," : "") + JsonString(text.substr(start, bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
    }
    return out + "]";
}

// What the page needs to know of the program's rules, so that it states none of them: the
// layout sets in the menu's order by the names the page gives them ([name, set] each),
// what it can hold of a skin, which of the program's own files a skin folder may bring and
// where the program's own are, the scene's size and the languages.
std::string PageFacts() {
    std::string sets = "[[\"usual\"," + std::to_string(UsualSet) + "],[\"noodles\"," +
                       std::to_string(NoodlesSet) + "]";
    for (int s = 0; s < FirstDefinitionSet; ++s) {
        sets += ",[\"" + std::to_string(s + 1) + "\"," + std::to_string(s) + "]";
    }
    sets += "]";
    const ProgramFiles& own = OwnFiles();
    return "{\"sets\":" + sets + ",\"limits\":{\"files\":" + std::to_string(PageMaxFiles) +
           ",\"depth\":" + std::to_string(PageMaxDepth) +
           ",\"fileBytes\":" + std::to_string(PageMaxFileBytes) +
           ",\"skinBytes\":" + std::to_string(PageMaxSkinBytes) + "}" +
           ",\"files\":{\"definitions\":" + JsonString(LastPathComponent(own.Definitions())) +
           ",\"languages\":" + JsonString(LastPathComponent(own.Languages())) +
           ",\"ownDefinitions\":" + JsonString(own.Definitions()) +
           ",\"ownLanguages\":" + JsonString(own.Languages()) + "}" +
           ",\"scene\":{\"width\":" + std::to_string(DefaultSceneWidth) +
           ",\"height\":" + std::to_string(DefaultSceneHeight) + "}" +
           ",\"languages\":{\"default\":" + JsonString(DefaultLanguage) +
           ",\"designed\":" + JsonString(DesignedLanguage) + "}}";
}

// What a file dropped on the page is, by its name: an opened settings file, a backdrop
// (the pictures the Background dialog offers), or neither.
std::string DroppedKind(const std::string& name) {
    const std::string folded = AsciiLowered(name);
    if (folded.ends_with(".ini")) return "settings";
    if (folded.ends_with(".jpg") || folded.ends_with(".jpeg")) return "backdrop";
    return {};
}

// Scene pixels (0xAARRGGBB words) as the canvas takes them: the bytes red, green, blue,
// opaque, which lie in that order in a little-endian word. Whole words, which the compiler
// turns into vector shifts and masks.
void PutRgba(std::uint32_t* out, const Bitmap& from, const Rect& area) {
    const int width = area.Width();
    for (int y = area.Top; y < area.Bottom; ++y) {
        const std::uint32_t* row = from.Row(y) + area.Left;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            out[x] = (p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16 | 0xFF000000u;
        }
        out += width;
    }
}

std::string JsonIndices(const std::vector<int>& indices) {
    std::string out = "[";
    for (std::size_t i = 0; i < indices.size(); ++i) {
        out += (i ? "," : "") + std::to_string(indices[i]);
    }
    return out + "]";
}

}  // namespace quillon
