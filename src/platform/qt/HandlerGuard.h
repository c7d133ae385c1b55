#pragma once
// No exception may unwind through Qt's event loop. Every event handler of the program
// runs inside GuardHandler, which shows what escapes it and lets the program go on.
#include <functional>

#include "platform/Dialogs.h"

namespace quillon {

// Where escaped exceptions are shown: the application's dialogs.
void SetExceptionDialogs(Dialogs* dialogs);

// Shows the message of the exception being handled (call inside a catch block).
void ShowCurrentException();

void GuardHandler(const std::function<void()>& handler);

}  // namespace quillon
