#include "session/SkinArchive.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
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
    // The user's runtime folder where the session did not name it: memory, not disk, and
    // the user's alone.
    const std::string runtime = "/run/user/" + std::to_string(::getuid());
    struct stat st {};
    if (::lstat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 0777) == 0700)
        return runtime;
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

bool WriteAll(int fd, const std::string& bytes, std::uint64_t size) {
    bool ok = true;
    for (std::size_t at = 0; ok && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        ok = n > 0;
        if (ok) at += static_cast<std::size_t>(n);
    }
    if (ok && size > bytes.size()) ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    return ok;
}

// Writes a file of the private folder; size > bytes leaves a hole (a file stated larger
// than any picture, which the load refuses by its size as it refuses it in a folder). A
// new file is made in place; one already there is replaced through a fresh name and a
// rename, so that a reader sees the old bytes or the new ones.
bool WritePrivate(const std::string& path, const std::string& bytes, std::uint64_t size,
                  bool replace) {
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    if (!replace) {
        const int fd = ::open(path.c_str(), flags, 0600);
        if (fd >= 0) {
            const bool ok = WriteAll(fd, bytes, size);
            if (::close(fd) == 0 && ok) return true;
            ::unlink(path.c_str());
            return false;
        }
        if (errno != EEXIST) return false;
    }
    const std::string fresh = path + ".~new";
    ::unlink(fresh.c_str());
    const int fd = ::open(fresh.c_str(), flags, 0600);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes, size);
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

// The private folders alive again, where a signal handler can read them: fixed slots
// whose path is written before the slot is marked used.
constexpr std::size_t kSignalSlots = 16;
std::array<std::array<char, PATH_MAX>, kSignalSlots> gSignalPaths{};
std::array<volatile std::sig_atomic_t, kSignalSlots> gSignalUsed{};

// Removes a tree with calls a signal handler may make: no allocation, no stdio.
void RemoveTreeNow(int parent, const char* name, int depth) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    alignas(8) char buffer[2048];
    // Entries removed while listing may hide others: listed again until nothing goes.
    for (bool removed = true; removed && depth < 64;) {
        removed = false;
        ::lseek(fd, 0, SEEK_SET);
        for (;;) {
            const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* child = entry->d_name;
                if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0) continue;
                if (entry->d_type == DT_DIR) {
                    RemoveTreeNow(fd, child, depth + 1);
                } else {
                    ::unlinkat(fd, child, 0);
                }
                removed = true;
            }
        }
    }
    ::close(fd);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

constexpr std::array<int, 3> kCleanSignals = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemovePrivateFoldersAndDie(int signal) {
    for (std::size_t i = 0; i < kSignalSlots; ++i) {
        if (gSignalUsed[i]) RemoveTreeNow(AT_FDCWD, gSignalPaths[i].data(), 0);
    }
    // Ends as the signal would have ended the program.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Once: a signal that would end the program removes the private folders first. A handler
// the program set itself is left alone.
void CleanUpOnSignals() {
#ifndef __EMSCRIPTEN__
    static const bool installed = [] {
        for (std::size_t i = 0; i < kCleanSignals.size(); ++i) {
            struct sigaction old {};
            if (::sigaction(kCleanSignals[i], nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
                continue;
            struct sigaction clean {};
            clean.sa_handler = RemovePrivateFoldersAndDie;
            sigemptyset(&clean.sa_mask);
            for (int other : kCleanSignals) sigaddset(&clean.sa_mask, other);
            ::sigaction(kCleanSignals[i], &clean, nullptr);
        }
        return true;
    }();
    (void)installed;
#endif
}

void NoteForSignals(const std::string& folder) {
    CleanUpOnSignals();
    if (folder.size() >= PATH_MAX) return;
    for (std::size_t i = 0; i < kSignalSlots; ++i) {
        if (gSignalUsed[i]) continue;
        std::memcpy(gSignalPaths[i].data(), folder.c_str(), folder.size() + 1);
        gSignalUsed[i] = 1;
        return;
    }
}

void ForgetForSignals(const std::string& folder) {
    for (std::size_t i = 0; i < kSignalSlots; ++i) {
        if (gSignalUsed[i] && folder == gSignalPaths[i].data()) {
            gSignalUsed[i] = 0;
            return;
        }
    }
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
    if (::mkdtemp(pattern.data())) {  // mode 0700
        private_ = pattern;
        LivePrivateFolders().insert(private_);
        NoteForSignals(private_);
    }
}

SkinArchive::~SkinArchive() {
    if (private_.empty()) return;
    // What was placed is known: it goes without listing the folder, unless something
    // else is found there.
    for (const auto& [path, placed] : placed_) ::unlink(path.c_str());
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder)
        ::rmdir((private_ + "/" + *folder).c_str());
    if (::rmdir(private_.c_str()) != 0) RemoveTree(private_);
    ForgetForSignals(private_);
    LivePrivateFolders().erase(private_);
}

bool SkinArchive::MakeParents(const std::string& relative) {
    for (std::size_t slash = relative.find('/'); slash != std::string::npos;
         slash = relative.find('/', slash + 1)) {
        std::string folder = relative.substr(0, slash);
        if (made_.contains(folder)) continue;
        const std::string path = private_ + "/" + folder;
        // Every folder is made here, so none is a link.
        if (::mkdir(path.c_str(), 0700) != 0) {
            struct stat st {};
            if (errno != EEXIST || ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return false;
        }
        made_.insert(std::move(folder));
    }
    return true;
}

bool SkinArchive::Place(const std::string& path, const std::string& bytes, std::uint64_t size) {
    const std::string relative = path.substr(private_.size() + 1);
    const bool there = placed_.contains(path);
    if (!MakeParents(relative) || !WritePrivate(path, bytes, size, there)) return false;
    placed_[path] = Placed{size, bytes.size() < size};
    return true;
}

std::string SkinArchive::SkinRoot() const {
    return root_.empty() ? private_ : private_ + "/" + root_;
}

std::string SkinArchive::Shown(const std::string& path, bool brief) const {
    if (private_.empty() || !path.starts_with(private_ + "/")) {
        if (path != private_) return path;
        return brief ? LastPathComponent(given_) : given_;
    }
    return ShownMember(path.substr(private_.size() + 1), brief);
}

std::string SkinArchive::ShownMember(const std::string& member, bool brief) const {
    return (brief ? LastPathComponent(given_) : given_) + ":" + member;
}

ArchiveProblem SkinArchive::Sync(const SkinModel& definitions, bool allNames,
                                 std::vector<std::string>* changed) {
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
    // Other members are there by name alone, for what looks at a file's being there (a
    // stray file, and the check that lists the skin's folders); their bytes are never read,
    // so they are not inflated. A picture alone needs only what the load looks at.
    for (const std::string& path : reads.Looked) keep.insert(path);
    if (allNames) {
        for (const auto& [path, member] : files) {
            if (path.starts_with(skinDir)) keep.insert(path);
        }
    }
    for (const std::string& path : keep) {
        const auto it = files.find(path);
        if (it == files.end() || pathOf.contains(it->second->Number)) continue;  // inflated below
        // A member the skin reads but too large to: a hole of its size, refused by its size.
        const ArchiveMember& member = *it->second;
        const std::uint64_t size = member.Size > 0 ? static_cast<std::uint64_t>(member.Size) : 0;
        const auto placed = placed_.find(path);
        if (placed != placed_.end() && placed->second.Hole == (size > 0) &&
            placed->second.Size == size)
            continue;
        if (Place(path, {}, size) && changed) changed->push_back(path);
    }
    try {
        ReadArchiveMembers(source, wanted, MaxPictureFileBytes,
                           [&](const ArchiveMember& member, std::string&& bytes) {
                               const std::string& path = pathOf[member.Number];
                               if (placed_.contains(path) && SameContent(path, bytes)) return;
                               if (Place(path, bytes, bytes.size()) && changed)
                                   changed->push_back(path);
                           });
    } catch (const ArchiveReadError& e) {
        problem.What = Kind::Unreadable;
        problem.Why = e.what();
        problem.At = e.AtMember();
        return problem;
    }
    // What the archive no longer holds goes.
    for (auto it = placed_.begin(); it != placed_.end();) {
        if (keep.contains(it->first)) {
            ++it;
            continue;
        }
        ::unlink(it->first.c_str());
        if (changed) changed->push_back(it->first);
        it = placed_.erase(it);
    }
    return problem;
}

}  // namespace quillon
