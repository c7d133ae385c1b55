#pragma once
// Where the settings file lives and the defaults of its remembered folders.
#include <string>

#include "platform/AnsiString.h"

namespace quillon {

// The settings file of the program at executablePath: beside it, named after it.
std::string SettingsFileLocation(const std::string& executablePath);

// The folders the two Open commands offer at the first start: the home folder and the
// documents folder.
AnsiString DefaultOpenDir1();
AnsiString DefaultOpenDir2();

}  // namespace quillon
