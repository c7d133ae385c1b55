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

// Why a file could not be read.
enum class FileProblem {
    CannotRead,      // permissions, an I/O error
    Missing,         // no such file (or a folder on its path is missing)
    NotRegularFile,  // a folder, FIFO, socket or device
    TooLarge,        // larger than any file of its kind the program accepts
    NameUnreachable  // the name cannot be passed to the system (too long, a loop of links)
};

// A file that is missing or cannot be read.
class FileReadError : public PlatformError {
public:
    explicit FileReadError(const std::string& message,
                           FileProblem problem = FileProblem::CannotRead)
        : PlatformError(message), problem_(problem) {}
    FileProblem Problem() const { return problem_; }

private:
    FileProblem problem_;
};

}  // namespace quillon
