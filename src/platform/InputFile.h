#pragma once
// The one way the program opens a file for reading. A FIFO, socket, device or folder
// named like a file would block or mislead a plain open and read; here it is refused
// as "not a regular file" before a byte is read, and nothing ever waits on a writer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quillon {

class InputFile {
public:
    // Throws FileReadError, whose Problem() tells why, when path is not a regular file
    // that can be opened, or is larger than maxSize bytes.
    explicit InputFile(const std::string& path, std::uint64_t maxSize = UINT64_MAX);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The size the file had when it was opened.
    std::uint64_t Size() const { return size_; }

    // Reads up to length bytes at the current position; fewer only at the end of the
    // file. Throws FileReadError on an I/O error.
    std::size_t Read(void* into, std::size_t length);

private:
    void OpenInMemory(const std::string& path, std::uint64_t maxSize);

    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    // A file of a memory folder (MemoryFiles.h): its bytes, and how far they were read.
    std::shared_ptr<const std::string> memory_;
    std::uint64_t at_ = 0;
};

}  // namespace quillon
