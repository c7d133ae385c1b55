#include "definition/LineHelpers.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Errors.h"
#include "platform/StrToInt.h"

namespace quillon {

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

// An operand as written, until it has been computed.
struct Operand {
    std::string_view Text;
    std::optional<int> Value;
};

// Parsed only when an operator needs it, so that the first error met is the one a
// reduction by levels meets.
int ValueOf(const Operand& operand) {
    return operand.Value ? *operand.Value : StrToInt(operand.Text);
}

int Apply(char op, int a, int b) {
    // Products, sums and differences wrap around in 32 bits.
    auto wrap = [](std::int64_t v) {
        return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
    };
    switch (op) {
        case '*':
            return wrap(static_cast<std::int64_t>(a) * b);
        case '+':
            return wrap(static_cast<std::int64_t>(a) + b);
        case '-':
            return wrap(static_cast<std::int64_t>(a) - b);
        default:
            // The processor refuses INT_MIN / -1 as it refuses a division by zero.
            if (b == 0 || (a == INT_MIN && b == -1)) throw ArithmeticError("Division by zero");
            return a / b;
    }
}

// Left operand and operator, then the right operand: the left operand becomes the result.
void Fold(Operand& left, char op, const Operand& right) {
    const int a = ValueOf(left);
    const int b = ValueOf(right);
    left.Value = Apply(op, a, b);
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
    // One pass, in constant memory: a window line may hold a very long expression. The
    // result is that of reducing all products and quotients from the left first, then all
    // sums and differences: a product's error is raised as it comes, while an operand of
    // a sum that is not a number counts only when every product has been computed.
    if (text.empty()) return 0;
    Operand term;
    char termOp = 0;  // the "*" or "/" waiting for its right operand, or 0
    int sum = 0;
    char sumOp = 0;  // the "+" or "-" before term, or 0 for the first term
    std::optional<ConvertError> sumError;

    auto addTerm = [&] {
        if (sumError) return;
        try {
            const int value = ValueOf(term);
            sum = sumOp ? Apply(sumOp, sum, value) : value;
        } catch (const ConvertError& e) {
            sumError = e;
        }
    };
    // The operand before each operator, and the last one; the last byte is never taken as
    // an operator, so a trailing operator stays part of the last operand.
    auto take = [&](Operand operand, char op) {
        if (termOp) {
            Fold(term, termOp, operand);
        } else {
            term = operand;
        }
        if (op == '*' || op == '/') {
            termOp = op;
            return;
        }
        addTerm();
        termOp = 0;
        sumOp = op;
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (!IsOperator(text[i])) continue;
        take({text.substr(start, i - start), std::nullopt}, text[i]);
        start = i + 1;
    }
    take({text.substr(start), std::nullopt}, 0);
    if (sumError) throw *sumError;
    return sum;
}

}  // namespace quillon
