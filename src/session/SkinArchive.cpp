#include "session/SkinArchive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/NameList.h"
#include "platform/Paths.h"
#include "session/LoadReads.h"
#include "skin/LoadImageFile.h"
#include "skin/SkinLoader.h"

namespace quillon {

namespace {

// What the members a skin reads may inflate to in all: the load's pixel budget at four
// bytes a pixel, as no picture file holds its pixels in more.
constexpr std::uint64_t MaxSkinBytes = 4 * SkinPixelBudget + (1u << 20);

std::string PrivateParent() {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(name);
        struct stat st {};
        if (value && *value == '/' && ::stat(value, &st) == 0 && S_ISDIR(st.st_mode)) return value;
    }
    return "/tmp";
}

void RemoveTree(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* dir = ::opendir(path.c_str())) {
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(dir);
            for (const std::string& name : names) RemoveTree(path + "/" + name);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

// Every file below folder, as paths relative to it.
void ListFiles(const std::string& folder, const std::string& prefix,
               std::vector<std::string>& out) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::pair<std::string, bool>> entries;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (::lstat((folder + "/" + name).c_str(), &st) != 0) continue;
        entries.emplace_back(name, S_ISDIR(st.st_mode));
    }
    ::closedir(dir);
    for (const auto& [name, isDir] : entries) {
        if (isDir) {
            ListFiles(folder + "/" + name, prefix + name + "/", out);
        } else {
            out.push_back(prefix + name);
        }
    }
}

bool SameContent(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<std::uint64_t>(st.st_size) == bytes.size();
    std::string buffer(64 * 1024, '\0');
    for (std::size_t at = 0; same && at < bytes.size();) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n <= 0) {
            same = false;
            break;
        }
        same = bytes.compare(at, static_cast<std::size_t>(n), buffer, 0,
                             static_cast<std::size_t>(n)) == 0;
        at += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return same;
}

// Makes the folders above a file of the private folder; every one is made here, so none is
// a link.
bool MakeParents(const std::string& root, const std::string& relative) {
    for (std::size_t slash = relative.find('/'); slash != std::string::npos;
         slash = relative.find('/', slash + 1)) {
        const std::string folder = root + "/" + relative.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
        struct stat st {};
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    return true;
}

// Writes a file of the private folder through a fresh name and a rename, so that a reader
// sees the old bytes or the new ones; size > bytes leaves a hole (a file stated larger than
// any picture, which the load refuses by its size as it refuses it in a folder).
bool WritePrivate(const std::string& path, const std::string& bytes, std::uint64_t size) {
    const std::string fresh = path + ".~new";
    ::unlink(fresh.c_str());
    const int fd =
        ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t at = 0; ok && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        ok = n > 0;
        if (ok) at += static_cast<std::size_t>(n);
    }
    if (ok && size > bytes.size()) ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(fresh.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(fresh.c_str());
    return ok;
}

// The private folders alive, removed at the program's normal exit too, whose objects a
// call of exit() would never destroy.
std::set<std::string>& LivePrivateFolders() {
    static std::set<std::string>* live = [] {
        auto* folders = new std::set<std::string>;
        std::atexit([] {
            for (const std::string& folder : LivePrivateFolders()) RemoveTree(folder);
        });
        return folders;
    }();
    return *live;
}

bool Junk(const std::string& folder) {
    const std::string first = folder.substr(0, folder.find('/'));
    return first == "__MACOSX" || (!first.empty() && first.front() == '.');
}

// The skin's definitions with their skin folder elsewhere, to ask where their files would be.
SkinModel PlanAt(const SkinModel& definitions, const std::string& skinDir) {
    SkinModel plan;
    plan.FolderList = definitions.FolderList;
    plan.FileLists = definitions.FileLists;
    plan.FolderLines = definitions.FolderLines;
    plan.FileLines = definitions.FileLines;
    plan.ColorChipIndex = definitions.ColorChipIndex;
    plan.ExeDir = definitions.ExeDir;
    plan.SkinDir = skinDir;
    plan.SkinBasicDir = skinDir + "basic_interface/";
    return plan;
}

bool HoldsChip(const SkinModel& plan, CaseInsensitiveLookup& lookup) {
    const std::vector<DeclaredPath> declared = DeclaredPaths(plan);
    if (plan.ColorChipIndex < 0 || static_cast<std::size_t>(plan.ColorChipIndex) >= declared.size())
        return false;
    return lookup.IsFile(
        PictureFilePath(declared[static_cast<std::size_t>(plan.ColorChipIndex)].Path));
}

}  // namespace

SkinPlace SplitSkinPlace(const std::string& place) {
    SkinPlace split;
    split.Path = place;
    struct stat st {};
    if (::stat(place.c_str(), &st) == 0) {
        split.Archive = S_ISREG(st.st_mode) && IsArchiveFile(place);
        return split;
    }
    const std::size_t at = place.find("::");
    if (at == std::string::npos || at == 0) return split;
    const std::string archive = place.substr(0, at);
    if (::stat(archive.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !IsArchiveFile(archive))
        return split;
    split.Archive = true;
    split.Path = archive;
    split.Folder = DecodeMemberName(place.substr(at + 2)).Name;
    return split;
}

SkinArchive::SkinArchive(std::string path, std::string folder, std::string given)
    : path_(std::move(path)), folder_(std::move(folder)), given_(std::move(given)) {
    std::string pattern = PrivateParent() + "/quillon-skin-XXXXXX";
    if (::mkdtemp(pattern.data())) {
        ::chmod(pattern.c_str(), 0700);
        private_ = pattern;
        LivePrivateFolders().insert(private_);
    }
}

SkinArchive::~SkinArchive() {
    if (private_.empty()) return;
    RemoveTree(private_);
    LivePrivateFolders().erase(private_);
}

std::string SkinArchive::SkinRoot() const {
    return root_.empty() ? private_ : private_ + "/" + root_;
}

std::string SkinArchive::Shown(const std::string& path) const {
    if (private_.empty() || !path.starts_with(private_ + "/")) {
        return path == private_ ? given_ : path;
    }
    return given_ + ":" + path.substr(private_.size() + 1);
}

ArchiveProblem SkinArchive::Sync(const SkinModel& definitions, std::vector<std::string>* changed) {
    ArchiveProblem problem;
    using Kind = ArchiveProblem::Kind;
    if (private_.empty()) {
        problem.What = Kind::Unreadable;
        problem.Why = "no private folder can be made";
        return problem;
    }
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem.What = errno == ENOENT ? Kind::Missing : Kind::Unreadable;
        problem.Why = errno == ENOENT ? "" : "cannot be opened";
        return problem;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    const ArchiveSource source = ArchiveSource::File(fd);
    ArchiveDirectory dir;
    try {
        dir = ReadArchiveDirectory(source);
    } catch (const ArchiveReadError& e) {
        problem.What = Kind::Unreadable;
        problem.Why = e.what();
        problem.At = e.AtMember();
        return problem;
    }
    for (const ArchiveMember& member : dir.Members) problem.Listed.push_back(member.Name);
    if (dir.TooManyMembers) {
        problem.What = Kind::TooManyMembers;
        return problem;
    }
    if (!dir.Damage.empty()) {
        problem.What = Kind::Unreadable;
        problem.Why = dir.Damage;
        problem.At = dir.DamagedAt;
        return problem;
    }
    problem.Listed.clear();

    // The members a skin may read, by their paths in the private folder.
    std::map<std::string, const ArchiveMember*> files;
    std::set<std::string> folders{""};
    unsafe_.clear();
    for (const ArchiveMember& member : dir.Members) {
        if (member.Risk != MemberRisk::None) {
            unsafe_.push_back(member);
            continue;
        }
        if (member.Name.empty()) continue;
        if (member.Kind == MemberKind::File) files.emplace(private_ + "/" + member.Name, &member);
        for (std::size_t slash = member.Name.find('/'); slash != std::string::npos;
             slash = member.Name.find('/', slash + 1))
            folders.insert(member.Name.substr(0, slash));
        if (member.Kind == MemberKind::Folder) folders.insert(member.Name);
    }
    std::vector<std::string> paths;
    for (const auto& [path, member] : files) paths.push_back(path);
    NameList names(paths);

    // Where the skin is: the folder named, or every folder holding the colour chip, or the
    // end of a chain of single wrapper folders.
    if (!folder_.empty()) {
        CaseInsensitiveLookup lookup(&names);
        const std::string found = lookup.Resolve(private_ + "/" + folder_);
        if (!names.Exists(found) || names.IsFile(found)) {
            problem.What = Kind::NoSuchFolder;
            return problem;
        }
        root_ = found.substr(private_.size() + 1);
    } else {
        std::vector<std::string> skins;
        for (const std::string& folder : folders) {
            if (Junk(folder)) continue;
            CaseInsensitiveLookup lookup(&names);
            const SkinModel plan = PlanAt(
                definitions, folder.empty() ? private_ + "/" : private_ + "/" + folder + "/");
            if (HoldsChip(plan, lookup)) skins.push_back(folder);
        }
        if (skins.size() > 1) {
            problem.What = Kind::SeveralSkins;
            problem.Skins = skins;
            return problem;
        }
        if (skins.size() == 1) {
            root_ = skins.front();
        } else {
            root_.clear();
            for (;;) {
                std::vector<std::string> inner;
                bool holdsFiles = false;
                const std::string prefix = root_.empty() ? "" : root_ + "/";
                for (const std::string& folder : folders) {
                    if (folder.size() > prefix.size() && folder.starts_with(prefix) &&
                        folder.find('/', prefix.size()) == std::string::npos && !Junk(folder))
                        inner.push_back(folder);
                }
                for (const auto& [path, member] : files) {
                    const std::string& name = member->Name;
                    holdsFiles |= name.starts_with(prefix) &&
                                  name.find('/', prefix.size()) == std::string::npos;
                }
                if (holdsFiles || inner.size() != 1) break;
                root_ = inner.front();
            }
        }
    }

    const std::string skinDir = SkinRoot() + "/";
    CaseInsensitiveLookup lookup(&names);
    const LoadReads reads = FilesALoadReads(PlanAt(definitions, skinDir), lookup);
    std::set<std::string> keep;
    std::vector<int> wanted;
    std::map<int, std::string> pathOf;
    std::uint64_t total = 0;
    for (const std::string& path : reads.Read) {
        const auto it = files.find(path);
        if (it == files.end()) continue;
        keep.insert(path);
        const ArchiveMember& member = *it->second;
        if (member.Size > static_cast<std::int64_t>(MaxPictureFileBytes)) continue;
        total += member.Size > 0 ? static_cast<std::uint64_t>(member.Size) : 0;
        wanted.push_back(member.Number);
        pathOf[member.Number] = path;
    }
    if (total > MaxSkinBytes) {
        problem.What = Kind::TooLarge;
        return problem;
    }
    // The other files of the skin's folders are there by name, for the check that lists
    // them; their bytes are never read, so they are not inflated.
    for (const auto& [path, member] : files) {
        if (pathOf.contains(member->Number)) continue;  // inflated below
        // A member the skin reads but too large to: a hole of its size, refused by its size.
        const bool read = keep.contains(path);
        if (!read && !path.starts_with(skinDir)) continue;
        keep.insert(path);
        const std::uint64_t size = member->Size > 0 ? static_cast<std::uint64_t>(member->Size) : 0;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::uint64_t>(st.st_size) == size && st.st_blocks == 0)
            continue;
        if (MakeParents(private_, path.substr(private_.size() + 1))) WritePrivate(path, {}, size);
    }
    try {
        ReadArchiveMembers(source, wanted, MaxPictureFileBytes,
                           [&](const ArchiveMember& member, std::string&& bytes) {
                               const std::string& path = pathOf[member.Number];
                               if (SameContent(path, bytes)) return;
                               const std::string relative = path.substr(private_.size() + 1);
                               if (MakeParents(private_, relative) &&
                                   WritePrivate(path, bytes, bytes.size()) && changed)
                                   changed->push_back(path);
                           });
    } catch (const ArchiveReadError& e) {
        problem.What = Kind::Unreadable;
        problem.Why = e.what();
        problem.At = e.AtMember();
        return problem;
    }
    // What the archive no longer holds goes.
    std::vector<std::string> present;
    ListFiles(private_, "", present);
    for (const std::string& relative : present) {
        const std::string path = private_ + "/" + relative;
        if (!keep.contains(path)) {
            ::unlink(path.c_str());
            if (changed) changed->push_back(path);
        }
    }
    return problem;
}

}  // namespace quillon
