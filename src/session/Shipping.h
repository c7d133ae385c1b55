#pragma once
// Files an author should not hand out with a skin: design sources, the litter that file
// managers and editors leave, hidden files. The rule looks at a path alone, so a folder on
// disk and the members of an archive are judged alike.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/Finding.h"

namespace quillon {

struct ShippingFault {
    Finding::Kind Problem = Finding::Kind::SystemFile;
    // The part of the path the fault is about: the whole path, or a folder ("__MACOSX/",
    // ".git/") under which every member is the same finding.
    std::string Culprit;
};

// The fault of a path inside the skin ('/' between folders, no leading '/'), or none.
// The designed question about a Thumbs.db in the skin folder and in its basic_interface
// folder is not one of these: those two paths give none.
std::optional<ShippingFault> ShippingFaultOf(std::string_view path);

// The faults of the files under the skin folder, one finding per culprit, by path. Links
// are not followed; the walk stops at a depth and a count no skin comes near.
std::vector<Finding> ShippingFindings(const std::string& skinFolder);

}  // namespace quillon
