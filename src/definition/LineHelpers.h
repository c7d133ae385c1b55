#pragma once
// The small text operations that prepare and read definition lines. They work on the
// CP932 bytes of a line and look at single bytes.
#include <string_view>

#include "platform/AnsiString.h"

namespace quillon {

// Removes everything from the first "//" on, then every leading and trailing byte of
// value 0x20 or less.
void StripComment(AnsiString& line);

// Removes every space, tab and full-width space (0x81 0x40) in the line.
void RemoveBlanks(AnsiString& line);

// Evaluates an integer expression of "+", "-", "*" and "/" with two levels of precedence,
// left to right, without parentheses or unary minus. Throws ConvertError for an operand
// that is not an integer and ArithmeticError for a division by zero.
int EvalExpression(std::string_view text);

// The text before the first "," of rest, which then starts after that ","; without a ","
// the field reads as empty and rest becomes empty.
std::string_view TakeField(std::string_view& rest);

// Removes trailing bytes of value 0x20 or less.
void TrimRight(AnsiString& text);
// Removes leading and trailing bytes of value 0x20 or less.
void Trim(AnsiString& text);

}  // namespace quillon
