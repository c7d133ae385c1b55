// EvalExpression and the integer conversion on arbitrary text. Both either give a value or
// raise the platform's conversion or arithmetic error; StrToIntDef agrees with StrToInt, and
// a value that StrToInt reads comes back unchanged from its decimal text.
#include <cstdlib>
#include <string>
#include <string_view>

#include "definition/LineHelpers.h"
#include "platform/Errors.h"
#include "platform/StrToInt.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)EvalExpression(text);
    } catch (const ConvertError&) {
    } catch (const ArithmeticError&) {
    }

    bool converted = true;
    int value = 0;
    try {
        value = StrToInt(text);
    } catch (const ConvertError&) {
        converted = false;
    }
    const int sentinel = static_cast<int>(size) * 7919 + 13;
    const int def = StrToIntDef(text, sentinel);
    if (converted ? def != value : def != sentinel) std::abort();
    if (converted && StrToInt(std::to_string(value)) != value) std::abort();

    // The helpers that prepare a line before it is evaluated.
    AnsiString line(text);
    StripComment(line);
    if (line.find("//") != AnsiString::npos) std::abort();
    if (!line.empty() && (static_cast<unsigned char>(line.front()) <= 0x20 ||
                          static_cast<unsigned char>(line.back()) <= 0x20)) {
        std::abort();
    }
    AnsiString blanks(text);
    RemoveBlanks(blanks);
    if (blanks.find(' ') != AnsiString::npos || blanks.find('\t') != AnsiString::npos) {
        std::abort();
    }
    return 0;
}
