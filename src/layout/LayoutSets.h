#pragma once
// The eleven layout sets: placing the windows from a set and saving them into one.
#include <vector>

#include "definition/SkinModel.h"

namespace quillon {

// The sets from the definitions come after the user's and cannot be saved.
constexpr int FirstDefinitionSet = UsualSet;

// Copies Left, Top and Visible of set s into every window; a window without an entry is
// hidden at (0, 0), and that entry is recorded in the set. What the user did to the windows
// is forgotten.
void ApplyLayoutSet(SkinModel& model, int s);

// Stores every window's Left, Top and Visible into set s.
void StoreLayoutSet(SkinModel& model, int s);

// Gives every window of `to` that `from` has (as MatchWindows pairs them) its Left, Top
// and Visible there, and what the user did to it, and stacks those windows as there; the others
// keep their places and go behind, in their order. Returns the pairing, from's windows to to's.
std::vector<int> TakeLayout(const SkinModel& from, SkinModel& to);

}  // namespace quillon
