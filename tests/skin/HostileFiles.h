#pragma once
// Files that are not what their names promise, made by the tests themselves, and a
// bound on how long reading one may take.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>

namespace quillon::test {

enum class Hostile { Fifo, Folder, Socket, Device };

inline const char* HostileName(Hostile kind) {
    switch (kind) {
        case Hostile::Fifo:
            return "FIFO";
        case Hostile::Folder:
            return "folder";
        case Hostile::Socket:
            return "socket";
        default:
            return "device";
    }
}

// Makes a file of the kind at path; false when this system cannot (the caller skips).
inline bool MakeHostile(Hostile kind, const std::string& path) {
    switch (kind) {
        case Hostile::Fifo:
            return ::mkfifo(path.c_str(), 0666) == 0;
        case Hostile::Folder:
            return ::mkdir(path.c_str(), 0777) == 0;
        case Hostile::Socket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (path.size() >= sizeof address.sun_path) return false;
            std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0) return false;
            const bool made =
                ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            return made;
        }
        default: {
            std::error_code ec;
            std::filesystem::create_symlink("/dev/zero", path, ec);
            struct stat st {};
            return !ec && ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
        }
    }
}

constexpr Hostile AllHostile[] = {Hostile::Fifo, Hostile::Folder, Hostile::Socket, Hostile::Device};

// Runs work on a thread of its own and gives its result, or fails the test when it takes
// longer than seconds. A read that blocked on the FIFO `release` is then set free by a
// writer that opens and closes it, so the test ends either way.
template <typename Work>
auto WithinSeconds(double seconds, Work work, const std::string& release = {}) {
    auto done = std::async(std::launch::async, work);
    const auto bound = std::chrono::duration<double>(seconds);
    if (done.wait_for(bound) != std::future_status::ready) {
        ADD_FAILURE() << "still running after " << seconds << " s";
        while (!release.empty() &&
               done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            const int fd = ::open(release.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }
    return done.get();
}

}  // namespace quillon::test
