#pragma once
// What makes an exported page travel: its title, heading and description from the skin's
// name and caption, the tags link readers take a card picture from, and the snippet that
// embeds the page in another.
#include <string>
#include <string_view>

namespace quillon {

class SkinSession;

struct SharedPage {
    std::string Name;     // the skin's name (UTF-8)
    std::string Caption;  // the definitions' caption (UTF-8); may be empty
    std::string Description;
    // Where the page's folder is served, ending in "/"; empty: addresses stay relative.
    std::string BaseUrl;
};

// The skin's name as a page shows it: given, or the folder's name, or an archive's file
// name without its extension (its folder's name for ARCHIVE::FOLDER); "skin" for a name
// that is not UTF-8.
std::string SharedSkinName(const SkinSession& session, std::string_view given);

// The definitions' caption as UTF-8; empty when there is none.
std::string SharedCaption(const SkinSession& session);

// Text for HTML, in an element or a quoted attribute alike.
std::string HtmlText(std::string_view text);

// index.html with the page's title, description and heading, and the card's tags naming
// card.png (card width by height) beside the page.
void MarkSharedPage(std::string& index, const SharedPage& page, int cardWidth, int cardHeight);

// The <iframe> that shows the page's embed mode, sized for a scene of width by height and
// the bar below it.
std::string EmbedSnippet(const SharedPage& page, int sceneWidth, int sceneHeight);

// The name of the card picture beside the page, and of the file holding the snippet.
constexpr std::string_view SharedCardFile = "card.png";
constexpr std::string_view SharedEmbedFile = "embed.html";

}  // namespace quillon
