#include "definition/LineHelpers.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/StrToInt.h"

namespace quillon {

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

// Splits the text at operators; the last byte is never taken as an operator, so a
// trailing operator stays part of the last operand.
std::vector<std::string> Tokenise(std::string_view text) {
    std::vector<std::string> tokens;
    std::string_view rest = text;
    while (!rest.empty()) {
        if (rest.size() < 2) {
            tokens.emplace_back(rest);
            break;
        }
        std::size_t i = 0;
        while (i + 1 < rest.size() && !IsOperator(rest[i])) ++i;
        if (i + 1 == rest.size()) {
            tokens.emplace_back(rest);
            break;
        }
        tokens.emplace_back(rest.substr(0, i));
        tokens.emplace_back(1, rest[i]);
        rest.remove_prefix(i + 1);
    }
    return tokens;
}

int Apply(char op, int a, int b) {
    // Products, sums and differences wrap around in 32 bits.
    auto wrap = [](std::int64_t v) {
        return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
    };
    switch (op) {
        case '*': return wrap(static_cast<std::int64_t>(a) * b);
        case '+': return wrap(static_cast<std::int64_t>(a) + b);
        case '-': return wrap(static_cast<std::int64_t>(a) - b);
        default:
            // The processor refuses INT_MIN / -1 as it refuses a division by zero.
            if (b == 0 || (a == INT_MIN && b == -1)) throw ArithmeticError("Division by zero");
            return a / b;
    }
}

// One pass over the tokens for the two operators of one level of precedence.
void Reduce(std::vector<std::string>& tokens, char op1, char op2) {
    std::size_t i = 1;
    while (i + 1 < tokens.size()) {
        const std::string& t = tokens[i];
        if (t.size() == 1 && (t[0] == op1 || t[0] == op2)) {
            int value = Apply(t[0], StrToInt(tokens[i - 1]), StrToInt(tokens[i + 1]));
            tokens[i - 1] = std::to_string(value);
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                         tokens.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            i = 1;
        } else {
            ++i;
        }
    }
}

}  // namespace

std::string_view TakeField(std::string_view& rest) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
        rest = {};
        return {};
    }
    std::string_view field = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
    return field;
}

void TrimRight(AnsiString& text) {
    std::size_t end = text.size();
    while (end > 0 && IsBlankOrControl(text[end - 1])) --end;
    text.resize(end);
}

void Trim(AnsiString& text) {
    TrimRight(text);
    std::size_t start = 0;
    while (start < text.size() && IsBlankOrControl(text[start])) ++start;
    text.erase(0, start);
}

void StripComment(AnsiString& line) {
    std::size_t comment = line.find("//");
    if (comment != AnsiString::npos) line.resize(comment);
    Trim(line);
}

void RemoveBlanks(AnsiString& line) {
    // Byte pairs are compared at every position, with no regard to double-byte
    // characters: that is how definition files have always been read.
    std::size_t out = 0;
    const std::size_t n = line.size();
    for (std::size_t p = 0; p < n;) {
        char c = line[p];
        if (c == ' ' || c == '\t') {
            ++p;
        } else if (static_cast<unsigned char>(c) == 0x81 && p + 1 < n && line[p + 1] == 0x40) {
            p += 2;
        } else {
            line[out++] = line[p++];
        }
    }
    line.resize(out);
}

int EvalExpression(std::string_view text) {
    std::vector<std::string> tokens = Tokenise(text);
    if (tokens.empty()) return 0;
    Reduce(tokens, '*', '/');
    Reduce(tokens, '+', '-');
    return StrToInt(tokens[0]);
}

}  // namespace quillon
