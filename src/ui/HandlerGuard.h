#pragma once
// No exception may unwind through Qt's event loop. Every event handler of the program
// runs inside GuardHandler, which shows what escapes it and lets the program go on.
#include <functional>

#include "platform/Dialogs.h"

namespace quillon {

// Shows the message of the exception being handled (call inside a catch block) with
// dialogs; with none, the exception is dropped: there is nobody to tell.
void ShowCurrentException(Dialogs* dialogs);

void GuardHandler(Dialogs* dialogs, const std::function<void()>& handler);

}  // namespace quillon
