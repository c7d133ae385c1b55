/*
 * Combines and tidies paths, converts CP932 names to file-system paths and finds files whose names
 * differ in case. The combining code is written once and takes a PathForm, which sets the
 * separator, the character width and the roots; the winpath and posixpath functions only pick the
 * form. CaseInsensitiveLookup tries a path as written, then walks it component by component
 * against folder listings that it caches. What it sees comes from the given NameSource if there is
 * one, else from a memory folder or the disk.
 */
#include "platform/Paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/MemoryFiles.h"
#include "platform/TextEscape.h"

namespace quillon {

namespace {

// The rules of both path forms, parameterised by what differs between them.
struct PathForm {
    char separator;
    bool doubleByte;  // texts are CP932: a lead byte and its follower are one character
    bool driveForms;  // drive letters and "\\server\share" roots exist
};

constexpr PathForm kWindows{'\\', true, true};
constexpr PathForm kPosix{'/', false, false};

// Length of the character starting at byte i.
std::size_t CharLength(const PathForm& form, std::string_view text, std::size_t i) {
    // A lead byte that ends the text counts as one byte, so a step never goes past the end.
    if (form.doubleByte && IsCp932LeadByte(static_cast<unsigned char>(text[i])) &&
        i + 1 < text.size()) {
        return 2;
    }
    return 1;
}

bool EndsWithSeparator(const PathForm& form, std::string_view text) {
    if (text.empty()) return false;
    if (!form.doubleByte) return text.back() == form.separator;
    // Only a walk from the start tells a separator from the second byte of a character: the CP932
    // character 0x95 0x5C ends in the byte of "\", but last stays on 0x95.
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size(); i += CharLength(form, text, i)) last = i;
    return text[last] == form.separator && last + 1 == text.size();
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasDrive(std::string_view text) {
    return text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == ':';
}

bool IsUnc(const PathForm& form, std::string_view text) {
    return form.driveForms && text.size() >= 2 && text[0] == '\\' && text[1] == '\\';
}

bool IsFullPath(const PathForm& form, std::string_view text) {
    if (!form.driveForms) return text.starts_with(form.separator);
    return HasDrive(text) || IsUnc(form, text);
}

// End of the segment starting at i: the position of the separator that ends it, or
// text.size().
std::size_t SegmentEnd(const PathForm& form, std::string_view text, std::size_t i) {
    while (i < text.size() && text[i] != form.separator) i += CharLength(form, text, i);
    return std::min(i, text.size());
}

// Position after the segment starting at i and the separator that follows it.
std::size_t SkipSegment(const PathForm& form, std::string_view text, std::size_t i) {
    std::size_t end = SegmentEnd(form, text, i);
    return end < text.size() ? end + 1 : end;
}

// Length of the root at the start of a path, including the separator that follows it:
// "C:\", "C:", "\\server\share\", "\" (Windows form), "/" (POSIX form); 0 when relative.
std::size_t RootLength(const PathForm& form, std::string_view path) {
    const char sep = form.separator;
    if (form.driveForms) {
        // A drive without a separator is a root of 2, so in "C:a" the segment is "a".
        if (HasDrive(path)) return path.size() > 2 && path[2] == sep ? 3 : 2;
        if (IsUnc(form, path)) {
            // Starts after the two backslashes: in "\\s\h\d" the first skip ends at 4, the second
            // at 6, and the root is "\\s\h\". A missing share just ends the root with the text.
            std::size_t afterServer = SkipSegment(form, path, 2);
            return SkipSegment(form, path, afterServer);
        }
        return path.starts_with(sep) ? 1 : 0;
    }
    std::size_t n = 0;
    while (n < path.size() && path[n] == sep) ++n;  // "//a" is the same root as "/a"
    return n;
}

std::string Canonicalize(const PathForm& form, std::string_view path) {
    const std::size_t rootLen = RootLength(form, path);
    std::string root(path.substr(0, rootLen));
    // However many slashes the path began with, one is kept.
    if (!form.driveForms && rootLen > 0) root = std::string(1, form.separator);

    std::vector<std::string_view> segments;
    std::string_view rest = path.substr(rootLen);
    std::size_t i = 0;
    bool trailing = false;
    while (i < rest.size()) {
        const std::size_t end = SegmentEnd(form, rest, i);
        const std::string_view segment = rest.substr(i, end - i);
        trailing = end < rest.size();
        // POSIX drops empty segments ("a//b" is "a/b"); the Windows form keeps them.
        const bool dropped = segment == "." || (segment.empty() && !form.driveForms);
        if (segment == "..") {
            // With no segment left ".." simply vanishes, so "/a/../../b" gives "/b": the root is
            // kept apart and cannot be popped.
            if (!segments.empty()) segments.pop_back();
        } else if (!dropped) {
            segments.push_back(segment);
        }
        i = trailing ? end + 1 : end;
    }

    std::string out = root;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        if (s > 0) out += form.separator;
        out.append(segments[s]);
    }
    // With no segments left the root stands alone: "/a/../" gives "/", not "//".
    if (trailing && !segments.empty()) out += form.separator;
    if (out.empty()) out = std::string(1, form.separator);
    return out;
}

std::string Combine(const PathForm& form, std::string_view dir, std::string_view file) {
    std::string joined;
    if (file.empty()) {
        joined = dir;
    } else if (dir.empty() || IsFullPath(form, file)) {
        joined = file;
    } else if (file.starts_with(form.separator)) {
        // Onto the root of the folder, whose own separator the file text brings.
        std::size_t rootLen = RootLength(form, dir);
        // Only the Windows form gets here, since a POSIX file starting with "/" was taken as a
        // full path above. For "C:\a" and "\b" the root "C:\" loses its "\" and the result is
        // "C:\b".
        std::string_view root = dir.substr(0, rootLen);
        if (EndsWithSeparator(form, root)) root.remove_suffix(1);
        joined = std::string(root) + std::string(file);
    } else {
        joined = dir;
        if (!EndsWithSeparator(form, dir)) joined += form.separator;
        joined.append(file);
    }
    return Canonicalize(form, joined);
}

std::string AddSeparator(const PathForm& form, std::string_view path) {
    std::string out(path);
    if (!EndsWithSeparator(form, path)) out += form.separator;
    return out;
}

}  // namespace

namespace winpath {
AnsiString PathCombine(std::string_view dir, std::string_view file) {
    return Combine(kWindows, dir, file);
}
AnsiString PathAddBackslash(std::string_view path) { return AddSeparator(kWindows, path); }
}  // namespace winpath

namespace posixpath {
std::string PathCombine(std::string_view dir, std::string_view file) {
    return Combine(kPosix, dir, file);
}
std::string PathAddBackslash(std::string_view path) { return AddSeparator(kPosix, path); }
}  // namespace posixpath

std::string ExecutablePath() {
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            throw PlatformError(std::string("Cannot find the program's own file: ") +
                                std::strerror(errno));
        }
        // readlink cuts a long path without an error and adds no terminating null, so a completely
        // filled buffer may hold only part of the path: it is doubled and read again.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string SettingsPathFor(const std::string& executablePath) {
    const std::size_t slash = executablePath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The last dot may belong to a folder: in "/opt/app.d/tool" it lies before nameStart, so
    // ".ini" goes after the whole path.
    const std::size_t dot = executablePath.rfind('.');
    // A leading dot marks a hidden file, not an extension.
    if (dot != std::string::npos && dot > nameStart) {
        return executablePath.substr(0, dot) + ".ini";
    }
    return executablePath + ".ini";
}

std::string Cp932PathToFs(std::string_view cp932) {
    // After conversion no multi-byte character holds a byte that looks like "\".
    std::string path = Cp932ToUtf8(cp932);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string SystemAbsolutePath(const std::string& path) {
    if (path.empty()) return path;
    std::string absolute = path;
    if (path.front() != '/') {
        std::string here(4096, '\0');
        while (::getcwd(here.data(), here.size()) == nullptr) {
            // ERANGE means only that the buffer is too small; after another error there is no
            // folder to build on, and the path is returned unchanged.
            if (errno != ERANGE) return path;
            here.resize(here.size() * 2);
        }
        here.resize(std::strlen(here.c_str()));
        absolute = here + (here.ends_with('/') ? "" : "/") + path;
    }
    // The end of the last ".." component.
    std::size_t cut = std::string::npos;
    for (std::size_t at = absolute.find(".."); at != std::string::npos;
         at = absolute.find("..", at + 1)) {
        const bool starts = at == 0 || absolute[at - 1] == '/';
        const bool ends = at + 2 == absolute.size() || absolute[at + 2] == '/';
        // Both sides are tested so that names such as "a..b" or "..." are not taken for a ".."
        // component.
        if (starts && ends) cut = at + 2;
    }
    if (cut == std::string::npos) return absolute;
    // With "/l" a link to "/d/e", "/l/../a" is cut after "..": the system resolves "/l/.." to "/d"
    // and the result is "/d/a". Dropping the segments as text would give "/a". The buffer is
    // allocated by realpath and must be freed.
    char* real = ::realpath(absolute.substr(0, cut).c_str(), nullptr);
    if (!real) return absolute;
    std::string resolved(real);
    std::free(real);
    return resolved + absolute.substr(cut);
}

std::string LastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // The loop leaves at least one character, so "/" and "///" both end up here and have no last
    // component.
    if (path == "/") return {};
    std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool CaseInsensitiveLookup::Exists(const std::string& path) const {
    if (names_) return names_->Exists(path);
    // A path under a memory root is answered from memory alone; when it is missing there, the disk
    // is not asked.
    if (InMemoryFolder(path)) return FindMemoryEntry(path).has_value();
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string CaseInsensitiveLookup::Resolve(const std::string& path) {
    if (path.empty() || Exists(path)) return path;

    const bool absolute = path.front() == '/';
    const bool trailing = path.back() == '/';
    std::vector<std::string_view> parts;
    std::string_view view(path);
    std::size_t i = 0;
    while (i < view.size()) {
        std::size_t slash = view.find('/', i);
        if (slash == std::string_view::npos) slash = view.size();
        // Empty parts are skipped, so a path that has to be walked loses its doubled slashes.
        if (slash > i) parts.push_back(view.substr(i, slash - i));
        i = slash + 1;
    }

    std::string current = absolute ? "/" : "";
    auto append = [&current](std::string_view name) {
        if (!current.empty() && current.back() != '/') current += '/';
        current.append(name);
    };
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const std::string_view part = parts[p];
        // Kept so that the part as written can be taken off again when a listed name replaces it.
        std::string written = current;
        append(part);
        // A component that exists as written costs no listing.
        if (part == "." || part == ".." || Exists(current)) continue;

        const std::vector<Entry>& entries = Listing(written.empty() ? "." : written);
        const std::string* match = nullptr;
        int rank = 4;  // exact name, exact CP932 name, name by case, CP932 name by case
        for (const Entry& entry : entries) {
            const bool cp932 = !entry.Utf8Name.empty();
            int here = 4;
            if (entry.Name == part) {
                here = 0;
            } else if (cp932 && entry.Utf8Name == part) {
                here = 1;
            } else if (EqualIgnoringAsciiCase(entry.Name, part)) {
                here = 2;
            } else if (cp932 && EqualIgnoringAsciiCase(entry.Utf8Name, part)) {
                here = 3;
            }
            // Strictly less, so among equal ranks the first in the sorted listing stays: asked for
            // "a.bmp", a folder with "A.BMP" and "A.bmp" gives "A.BMP".
            if (here < rank) {
                rank = here;
                // The name as stored is used even when its UTF-8 reading matched, since only those
                // bytes open the file. The pointer leads into the cached listing, which is not
                // changed during the loop.
                match = &entry.Name;
            }
        }
        if (!match) {
            // Nothing fits: the rest stays as written, so opening it fails as usual.
            for (++p; p < parts.size(); ++p) append(parts[p]);
            break;
        }
        current = written;
        append(*match);
    }
    // Splitting lost the trailing slash, so it is put back.
    if (trailing && !current.empty() && current.back() != '/') current += '/';
    return current;
}

bool CaseInsensitiveLookup::IsFile(const std::string& path) {
    if (names_) return names_->IsFile(Resolve(path));
    if (InMemoryFolder(path)) {
        const std::optional<MemoryEntry> entry = FindMemoryEntry(Resolve(path));
        return entry && !entry->Folder;
    }
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts as a file.
    return ::stat(Resolve(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const std::vector<CaseInsensitiveLookup::Entry>& CaseInsensitiveLookup::Listing(
    const std::string& dir) {
    auto found = listings_.find(dir);
    if (found != listings_.end()) return found->second;

    std::vector<Entry> entries;
    // Given names come first here as in Exists, so both see the same files.
    const bool memory = !names_ && InMemoryFolder(dir);
    if (names_ || memory) {
        for (std::string& name : memory ? MemoryFolderNames(dir) : names_->Names(dir)) {
            // Tested before the name is moved into its entry, which leaves it unspecified.
            const bool utf8 = IsUtf8(name);
            entries.push_back({std::move(name), std::string()});
            if (!utf8) entries.back().Utf8Name = Cp932ToUtf8(entries.back().Name);
        }
    } else if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(d)) {
            std::string_view name(entry->d_name);
            if (name == "." || name == "..") continue;
            entries.push_back(
                {std::string(name), IsUtf8(name) ? std::string() : Cp932ToUtf8(name)});
        }
        ::closedir(d);
    }
    // Sorted, so that among several case variants the same one is always chosen.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.Name < b.Name; });
    // A folder that cannot be opened is cached as empty and not tried again. Adding to a std::map
    // moves no other element, so references returned earlier stay valid.
    return listings_.emplace(dir, std::move(entries)).first->second;
}

}  // namespace quillon
