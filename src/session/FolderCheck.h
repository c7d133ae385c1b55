#pragma once
// The findings that compare a loaded skin with its definitions rather than one picture
// with its declaration.
#include <vector>

#include "definition/SkinModel.h"
#include "session/Finding.h"

namespace quillon {

// The definition line of every declared file, in file-index order (as SkinFiles).
std::vector<int> DeclaredFileLines(const SkinModel& model);

// Picture files (.bmp, .jpg, .jpeg in any case) in the folders the skin reads its files
// from that no file line declares, by folder and then by name.
std::vector<Finding> UnusedPictures(const SkinModel& model);

// Picture parts whose loaded picture, placed where the part puts it, reaches outside its
// window: that much of it is never seen. In definition order.
std::vector<Finding> ClippedParts(const SkinModel& model);

// Window lines that give the size alone: the reader puts such a window at (0, 0), hidden in
// both default sets, which an author seldom means. In definition order.
std::vector<Finding> ShortWindowLines(const SkinModel& model);

}  // namespace quillon
