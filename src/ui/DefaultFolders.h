#pragma once
// The folders the two Open commands offer at the first start.
#include "platform/AnsiString.h"

namespace quillon {

// The home folder, and the documents folder (the home folder when there is none).
AnsiString DefaultOpenDir1();
AnsiString DefaultOpenDir2();

}  // namespace quillon
