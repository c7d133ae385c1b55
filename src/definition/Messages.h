#pragma once
// The texts every subsystem shows in message boxes, and the application title. Both are
// replaced when a language is applied.
#include <array>

#include "platform/AnsiString.h"

namespace quillon {

constexpr int MessageCount = 17;
extern std::array<AnsiString, MessageCount> MessageTable;

// The title of message boxes and of the task bar entry ("Quillon" until a language
// replaces it).
extern AnsiString ApplicationTitle;

// Fills MessageTable with the designed texts and sets the application title.
void InitMessageTable();

// Texts that no language replaces.
inline constexpr const char* IniWriteError = "ini Write Error";
inline constexpr const char* NoSettingCaption = "Quillon NotFound Setting.txt!";

}  // namespace quillon
