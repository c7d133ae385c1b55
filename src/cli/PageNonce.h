#pragma once
// The page's policy runs only the scripts that carry its nonce: none from elsewhere on the
// disk or the host, whatever "'self'" means to a browser for a page opened from file://.
#include <string>

namespace quillon {

// Gives the page (its index.html) a new nonce in place of the one it has, in its policy and
// in every script element, and returns it for the scripts the export adds. Each export makes
// its own, so that a script element not of the page's making cannot know it. Empty when the
// page has none.
std::string RenewPageNonce(std::string& index);

}  // namespace quillon
