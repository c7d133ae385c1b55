/*
 * Stores each part's reach by window and part index, growing both lists; entries skipped over stay
 * marked undrawn.
 */
#include "scene/PartExtents.h"

namespace quillon {

void PartExtents::Record(std::size_t window, std::size_t part, PartExtent extent) {
    if (window >= windows_.size()) windows_.resize(window + 1);
    std::vector<Learnt>& parts = windows_[window];
    if (part >= parts.size()) parts.resize(part + 1);
    parts[part] = Learnt{extent, true};
}

}  // namespace quillon
