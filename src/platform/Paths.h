#pragma once
// Path rules. The combining rules exist in two forms: the Windows form ("\" separators,
// drive letters, double-byte aware for CP932 texts) and the POSIX form ("/" separators),
// which the program uses at run time.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AnsiString.h"

namespace quillon {

namespace winpath {
// Combines a folder and a file name: an empty file gives the folder; an empty folder or
// a full file path (drive letter and colon, or two leading backslashes) gives the file; a
// file starting with one backslash goes on the folder's root; otherwise folder, one "\"
// and file. The result is canonical: "." segments are dropped, ".." drops itself and the
// segment before it, and an empty result becomes "\".
AnsiString PathCombine(std::string_view dir, std::string_view file);
// Appends "\" unless the path already ends with one (the second byte of a double-byte
// character does not count).
AnsiString PathAddBackslash(std::string_view path);
}  // namespace winpath

namespace posixpath {
// The same rules with "/" as separator and "/" as the only root.
std::string PathCombine(std::string_view dir, std::string_view file);
std::string PathAddBackslash(std::string_view path);
}  // namespace posixpath

// The running executable's full path. Throws PlatformError when the system cannot tell
// (no /proc).
std::string ExecutablePath();

// The executable's path with its extension, if any, replaced by ".ini".
std::string SettingsPathFor(const std::string& executablePath);

// A folder or file name from setting.txt as a file-system path: CP932 to UTF-8, then
// every "\" becomes "/".
std::string Cp932PathToFs(std::string_view cp932);

// A folder path as the system resolves it: made absolute against the current folder, and
// every ".." taken as the system takes it, after any symbolic link before it (the path
// up to the last ".." is resolved by the system); the components after it stay as
// written. A path whose ".." part cannot be resolved stays as it is, made absolute.
std::string SystemAbsolutePath(const std::string& path);

// The last component of a path (the text after the last "/"; a trailing "/" is ignored).
std::string LastPathComponent(std::string_view path);

// The names a lookup sees: the file system's unless it is given others (NameList).
class NameSource {
public:
    virtual ~NameSource() = default;
    // A file or folder of that path is there.
    virtual bool Exists(const std::string& path) = 0;
    virtual bool IsFile(const std::string& path) = 0;
    // The names directly in a folder; none when it is not there.
    virtual std::vector<std::string> Names(const std::string& folder) = 0;
};

// Skins are made on Windows, whose file names match without regard to case. Resolve
// returns the path as written when it exists; otherwise each component is looked up
// again ignoring ASCII case. Folder listings are cached for the life of the object (one
// skin load), so a skin of hundreds of files costs one listing per folder; a file added
// after its folder was listed is found only under its exact name. Among several names
// that differ only in case, the first in byte order is taken.
//
// Unzipping a Windows archive can leave names on disk in their raw CP932 bytes, which
// are not UTF-8: such a name is also found by its UTF-8 spelling (the path the loader
// makes of a declared CP932 name), after any name that matches as written.
//
// Given names, the lookup looks at those instead of the file system: a front end can tell
// which files a load would read before it has any of them.
class CaseInsensitiveLookup {
public:
    explicit CaseInsensitiveLookup(NameSource* names = nullptr) : names_(names) {}
    std::string Resolve(const std::string& path);
    // True when the path (resolved as above) names a regular file.
    bool IsFile(const std::string& path);

private:
    struct Entry {
        std::string Name;      // as on disk
        std::string Utf8Name;  // its CP932 bytes read as UTF-8 when it is not UTF-8, or empty
    };
    const std::vector<Entry>& Listing(const std::string& dir);
    bool Exists(const std::string& path) const;
    NameSource* names_;
    std::map<std::string, std::vector<Entry>> listings_;
};

}  // namespace quillon
