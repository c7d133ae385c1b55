#pragma once
// What the browser page's export says: each text from the command's language table.
#include <cstddef>
#include <optional>
#include <string>

#include "cli/HeadlessModes.h"
#include "definition/Messages.h"

namespace quillon::page_export {

// One thing the export says: a text of the command's language (its "%1" the count), what
// becomes of it when it is about one file, and the path it concerns.
struct Said {
    MoreText What = MoreText::WebFileUnwritable;
    std::string Place;
    std::optional<MoreText> Then;
    std::size_t Count = 0;
};

inline void Say(ComposedSkin& composed, const Said& said) {
    AnsiString text = FillPlaceholders(composed.Texts()[said.What], std::to_string(said.Count));
    if (said.Then) text += "\n" + composed.Texts()[*said.Then];
    composed.Say(text, said.Place);
}

inline void Say(ComposedSkin& composed, MoreText what, const std::string& place) {
    Say(composed, Said{what, place, {}});
}

}  // namespace quillon::page_export
