/*
 * Prepares what a shared skin page says about itself: its name and caption, the title, preview
 * tags and heading in its index, and the iframe text for embedding it. The name and caption come
 * from the session, with fallbacks. Text stays plain until it is put into markup, where HtmlText
 * escapes it once; escaping it earlier as well would show entities to the reader. The page is
 * edited in place, and a marker that is not found skips only its own edit.
 */
#include "cli/PageShare.h"

#include <optional>

#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"
#include "session/SkinArchive.h"
#include "session/SkinSession.h"

namespace quillon {

namespace {

// The page's title and description as the built page has them, which an export replaces.
constexpr std::string_view kTitleOpen = "<title>";
constexpr std::string_view kTitleClose = "</title>";
constexpr std::string_view kDescription = "<meta name=\"description\" content=\"";
constexpr std::string_view kHeadingMarker = "<!-- exported heading -->";
// The bar the embed mode shows below the scene (page.css).
constexpr int kEmbedBarHeight = 40;

std::string Title(const SharedPage& page) {
    return page.Caption.empty() ? page.Name : page.Name + " - " + page.Caption;
}

// Escapes only the value; kind and key go in as they are, so callers pass fixed words.
std::string Meta(std::string_view kind, std::string_view key, std::string_view value) {
    return "<meta " + std::string(kind) + "=\"" + std::string(key) + "\" content=\"" +
           HtmlText(value) + "\">\n";
}

}  // namespace

// A given name wins, then the last folder inside the archive ("a/blue/" gives "blue"), then the
// archive's file name, or the skin's folder name when there is no archive.
std::string SharedSkinName(const SkinSession& session, std::string_view given) {
    std::string name(given);
    if (name.empty()) {
        if (const SkinArchive* archive = session.Archive()) {
            name = archive->InnerFolder();
            if (!name.empty() && name.ends_with('/')) name.pop_back();
            name = LastPathComponent(name);
            if (name.empty()) {
                name = LastPathComponent(archive->Path());
                // The comparison ignores ASCII case, so "Blue.ZIP" becomes "Blue". A file called
                // just ".zip" keeps its name, since cutting it would leave nothing.
                for (const char* ext : {".zip", ".lzh", ".lha", ".7z", ".rar"}) {
                    if (AsciiLowered(name).ends_with(ext) &&
                        name.size() > std::string(ext).size()) {
                        name.resize(name.size() - std::string(ext).size());
                        break;
                    }
                }
            }
        } else {
            name = session.SkinFolderName();
        }
    }
    // The given name passes this test too: bytes that are not UTF-8 would spoil the page's text.
    return IsUtf8(name) && !name.empty() ? name : "skin";
}

// The definitions hold the caption in code page 932, while the page needs UTF-8. Without a caption
// the result is empty, which Title and the heading take as none.
std::string SharedCaption(const SkinSession& session) {
    std::optional<AnsiString> caption;
    try {
        caption = session.DefinitionsCaption();
    } catch (const FileReadError&) {
        // Read when the skin was drawn; gone since, the page goes without a caption.
    }
    return caption ? Cp932ToUtf8(*caption) : std::string();
}

// Both kinds of quote are escaped, so the result fits element text as well as an attribute value.
std::string HtmlText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // there, and each would turn into a space.
            default:
                // A control character has no place in a title or a tag.
                out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return out;
}

void MarkSharedPage(std::string& index, const SharedPage& page, int cardWidth, int cardHeight) {
    const std::string title = Title(page);
    if (const std::size_t open = index.find(kTitleOpen); open != std::string::npos) {
        const std::size_t from = open + kTitleOpen.size();
        if (const std::size_t close = index.find(kTitleClose, from); close != std::string::npos)
            index.replace(from, close - from, HtmlText(title));
    }
    if (const std::size_t at = index.find(kDescription); at != std::string::npos) {
        const std::size_t from = at + kDescription.size();
        if (const std::size_t close = index.find('"', from); close != std::string::npos)
            index.replace(from, close - from, HtmlText(page.Description));
    }
    // The address and the file name are joined without a separator, so a BaseUrl that is not empty
    // has to end in a slash. With an empty one the card is named relative to the page, and og:url
    // is left out below.
    const std::string card = page.BaseUrl + std::string(SharedCardFile);
    std::string tags =
        Meta("property", "og:type", "website") + Meta("property", "og:title", title) +
        Meta("property", "og:description", page.Description) + Meta("property", "og:image", card) +
        Meta("property", "og:image:width", std::to_string(cardWidth)) +
        Meta("property", "og:image:height", std::to_string(cardHeight)) +
        Meta("property", "og:image:alt", title);
    if (!page.BaseUrl.empty()) tags += Meta("property", "og:url", page.BaseUrl);
    tags +=
        Meta("name", "twitter:card", "summary_large_image") + Meta("name", "twitter:title", title) +
        Meta("name", "twitter:description", page.Description) + Meta("name", "twitter:image", card);
    if (const std::size_t head = index.find("</head>"); head != std::string::npos)
        index.insert(head, tags);
    if (const std::size_t at = index.find(kHeadingMarker); at != std::string::npos) {
        // Name and caption are escaped separately, so that the small element around the caption
        // stays markup.
        std::string heading = "<h1 id=\"skin-heading\">" + HtmlText(page.Name);
        if (!page.Caption.empty()) heading += " <small>" + HtmlText(page.Caption) + "</small>";
        index.replace(at, kHeadingMarker.size(), heading + "</h1>");
    }
}

// The frame is taller than the scene by the bar: a scene of 600 by 400 gets height 440.
std::string EmbedSnippet(const SharedPage& page, int sceneWidth, int sceneHeight) {
    return "<iframe src=\"" + HtmlText(page.BaseUrl) + "index.html#embed\" width=\"" +
           std::to_string(sceneWidth) + "\" height=\"" +
           std::to_string(sceneHeight + kEmbedBarHeight) + "\" title=\"" + HtmlText(Title(page)) +
           "\" loading=\"lazy\" style=\"border: 0; max-width: 100%\"></iframe>\n";
}

}  // namespace quillon
