#pragma once
// What drawing learns about how far the parts reach. The definitions give a picture part its
// corner alone: it reaches as far as the picture last drawn there, known once it is drawn.
// The pointer finds its parts by this, and the definitions' model stays as it was read.
#include <cstddef>
#include <vector>

#include "definition/Model.h"

namespace quillon {

// A part's right and bottom edges, in its window's coordinates.
struct PartExtent {
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const PartExtent&, const PartExtent&) = default;
};

class PartExtents {
public:
    // The edges of part `part` (p) of window `window`: as its last drawing found them, or
    // as the definitions give them while it has not been drawn.
    PartExtent Of(std::size_t window, std::size_t part, const Data& p) const {
        if (window < windows_.size() && part < windows_[window].size() &&
            windows_[window][part].Drawn) {
            return windows_[window][part].Extent;
        }
        return PartExtent{p.Right, p.Bottom};
    }
    void Record(std::size_t window, std::size_t part, PartExtent extent);
    // The windows were read afresh: none of their parts has been drawn.
    void Clear() { windows_.clear(); }

private:
    struct Learnt {
        PartExtent Extent;
        bool Drawn = false;
    };
    std::vector<std::vector<Learnt>> windows_;
};

}  // namespace quillon
