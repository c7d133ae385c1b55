#pragma once
// A text file read whole and split into lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/AnsiString.h"

namespace quillon {

// Splits at CR LF, LF or CR. A line end at the very end of the text makes no further
// empty line; an empty text has no lines.
std::vector<AnsiString> SplitLines(std::string_view text);

// The lines of a text, split as SplitLines splits them, kept as the text itself: its memory
// follows the text's size, never its line count (a file of empty lines would take 32 bytes
// a line as strings). Lines are read in order, as views into the text.
class LineList {
public:
    LineList() = default;
    explicit LineList(std::string text) : text_(std::move(text)) {}

    class Iterator {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        std::string_view operator*() const { return text_.substr(start_, end_ - start_); }
        Iterator& operator++();
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return start_ == other.start_; }

    private:
        friend class LineList;
        Iterator(std::string_view text, std::size_t start);
        std::string_view text_;
        std::size_t start_ = 0;
        std::size_t end_ = 0;
    };

    Iterator begin() const { return Iterator(text_, 0); }
    Iterator end() const { return Iterator(text_, text_.size()); }
    bool empty() const { return text_.empty(); }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// No definition, language or settings file comes near this; a larger one is damaged or
// hostile, and reading it whole would only exhaust the memory.
constexpr std::uint64_t MaxTextFileBytes = 64ull << 20;

// The whole file's bytes. Throws FileReadError (see InputFile) when the file is missing,
// not a regular file, unreadable, or larger than maxSize bytes, also when it grows past
// maxSize while it is read.
std::string ReadFileBytes(const std::string& path, std::uint64_t maxSize = UINT64_MAX);

// Reads the whole file into buffer, whose storage is reused from call to call (it only
// grows), and returns the file's length. Throws FileReadError as ReadFileBytes does.
std::size_t ReadFileInto(const std::string& path, std::vector<std::uint8_t>& buffer,
                         std::uint64_t maxSize = UINT64_MAX);

enum class TextEncoding {
    // The bytes as they are (the settings file).
    Cp932,
    // CP932, or UTF-8 transcoded to CP932 when plainly UTF-8 (setting.txt, language.txt).
    Definition
};

// Throws FileReadError when the file is missing, unreadable, or larger than
// MaxTextFileBytes.
std::vector<AnsiString> LoadLines(const std::string& path, TextEncoding encoding);
// The same lines, held as the text (see LineList).
LineList LoadLineList(const std::string& path, TextEncoding encoding);

}  // namespace quillon
