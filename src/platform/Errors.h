#pragma once
// The exception family of the platform layer. Everything the program raises on its
// own derives from PlatformError, so the application can show its message and go on.
#include <stdexcept>
#include <string>

namespace quillon {

class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is not an integer, or one outside the signed 32-bit range.
class ConvertError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// Integer division by zero in an expression.
class ArithmeticError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// A file that is missing or cannot be read.
class FileReadError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

}  // namespace quillon
