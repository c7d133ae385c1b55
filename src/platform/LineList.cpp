/*
 * Reads files whole through InputFile and cuts text into lines, either as separate strings or one
 * at a time through an iterator. The loaders fetch the bytes, convert definition texts to CP932,
 * and only then split. SplitLines and the iterator each hold the line-end rules, so a change to
 * one must be made in the other.
 */
#include "platform/LineList.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/InputFile.h"

namespace quillon {

std::vector<AnsiString> SplitLines(std::string_view text) {
    std::vector<AnsiString> lines;
    std::size_t start = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // CR LF counts as one line end: without this step "a\r\nb" would give an empty line
        // between "a" and "b".
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.emplace_back(text.substr(start));
    return lines;
}

LineList::Iterator::Iterator(std::string_view text, std::size_t start)
    : text_(text), start_(start), end_(start) {
    while (end_ < text_.size() && text_[end_] != '\n' && text_[end_] != '\r') ++end_;
}

// From the line "a" in "a\r\nb", end_ is 1 and the next line starts at 3. At the end of the text
// the iterator stays where it is.
LineList::Iterator& LineList::Iterator::operator++() {
    std::size_t next = end_;
    if (next < text_.size()) {
        next += text_[next] == '\r' && next + 1 < text_.size() && text_[next + 1] == '\n' ? 2 : 1;
    }
    *this = Iterator(text_, next);
    return *this;
}

namespace {

// Reads to the end of the file into buffer from its start, growing it as needed; a file
// that grows meanwhile is read to its end, unless that passes maxSize.
template <typename Buffer>
std::size_t ReadAll(const std::string& path, InputFile& file, Buffer& buffer,
                    std::uint64_t maxSize) {
    std::size_t filled = 0;
    for (;;) {
        // A full buffer must grow first: a read of length 0 returns 0, which would pass for the
        // end of the file.
        if (filled == buffer.size()) buffer.resize(buffer.size() + 65536);
        const std::size_t got = file.Read(buffer.data() + filled, buffer.size() - filled);
        if (got == 0) break;
        filled += got;
        if (filled > maxSize) {
            throw FileReadError("Cannot read file \"" + path + "\": it grew past " +
                                    std::to_string(maxSize) + " bytes while it was read",
                                FileProblem::TooLarge);
        }
    }
    return filled;
}

}  // namespace

std::size_t ReadFileInto(const std::string& path, std::vector<std::uint8_t>& buffer,
                         std::uint64_t maxSize) {
    InputFile file(path, maxSize);
    // One byte more than the file lets the read see the end without growing the buffer.
    const std::size_t size = static_cast<std::size_t>(file.Size());
    // The buffer never shrinks, so bytes past the returned length may be left from an earlier
    // call.
    if (buffer.size() < size + 1) buffer.resize(size + 1);
    return ReadAll(path, file, buffer, maxSize);
}

std::string ReadFileBytes(const std::string& path, std::uint64_t maxSize) {
    InputFile file(path, maxSize);
    // Read straight into the result.
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    // A 10-byte file fills the string, which grows to 65546 bytes to see the end and is cut back
    // to 10 here.
    bytes.resize(ReadAll(path, file, bytes, maxSize));
    return bytes;
}

std::vector<AnsiString> LoadLines(const std::string& path, TextEncoding encoding) {
    std::string bytes = ReadFileBytes(path, MaxTextFileBytes);
    if (encoding == TextEncoding::Definition) return SplitLines(DefinitionTextToCp932(bytes));
    return SplitLines(bytes);
}

LineList LoadLineList(const std::string& path, TextEncoding encoding) {
    std::string bytes = ReadFileBytes(path, MaxTextFileBytes);
    if (encoding == TextEncoding::Definition) return LineList(DefinitionTextToCp932(bytes));
    return LineList(std::move(bytes));
}

}  // namespace quillon
