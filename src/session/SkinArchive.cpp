#include "session/SkinArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>

#include "platform/MemoryFiles.h"
#include "platform/NameList.h"
#include "platform/Paths.h"
#include "session/Finding.h"
#include "session/LoadReads.h"
#include "skin/LoadImageFile.h"
#include "skin/SkinLoader.h"

namespace quillon {

namespace {

// What the members a skin reads may inflate to in all: the load's pixel budget at four
// bytes a pixel, as no picture file holds its pixels in more.
constexpr std::uint64_t MaxSkinBytes = 4 * SkinPixelBudget + (1u << 20);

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
    : path_(std::move(path)),
      folder_(std::move(folder)),
      given_(std::move(given)),
      private_(MakeMemoryFolder()) {}

SkinArchive::~SkinArchive() { RemoveMemoryFolder(private_); }

void SkinArchive::Place(const std::string& path, std::string&& bytes, std::uint64_t size,
                        std::int64_t modified) {
    placed_[path] = Placed{size, bytes.size() < size};
    PutMemoryFile(path, std::move(bytes), size, modified);
}

std::string SkinArchive::SkinRoot() const {
    return root_.empty() ? private_ : private_ + "/" + root_;
}

std::string SkinArchive::SkinName() const {
    if (!root_.empty()) return LastPathComponent(root_);
    std::string name = LastPathComponent(path_);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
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

// The members a skin may read, by their paths in the private folder, and the folders the
// archive holds ("" for its root).
struct SkinArchive::Contents {
    std::map<std::string, const ArchiveMember*> Files;
    std::set<std::string> Folders;
    NameList Names;
};

// The files the private folder keeps for a load, and the members among them inflated.
struct SkinArchive::Wanted {
    std::set<std::string> Keep;
    std::vector<int> Numbers;
    std::map<int, std::string> PathOf;
    std::uint64_t Total = 0;  // what the inflated members state they hold
};

namespace {

ArchiveProblem UnreadableAt(const ArchiveReadError& e) {
    ArchiveProblem problem;
    problem.What = ArchiveProblem::Kind::Unreadable;
    problem.Why = e.what();
    problem.At = e.AtMember();
    return problem;
}

// A directory that cannot give a skin still lists the members it could read.
ArchiveProblem ReadDirectory(const ArchiveSource& source, ArchiveDirectory& dir) {
    using Kind = ArchiveProblem::Kind;
    try {
        dir = ReadArchiveDirectory(source);
    } catch (const ArchiveReadError& e) {
        return UnreadableAt(e);
    }
    ArchiveProblem problem;
    for (const ArchiveMember& member : dir.Members) problem.Listed.push_back(member.Name);
    if (dir.TooManyMembers) {
        problem.What = Kind::TooManyMembers;
    } else if (!dir.Damage.empty()) {
        problem.What = Kind::Unreadable;
        problem.Why = dir.Damage;
        problem.At = dir.DamagedAt;
    } else {
        problem.Listed.clear();
    }
    return problem;
}

// The end of a chain of single wrapper folders holding no file of their own.
std::string WrapperRoot(const std::set<std::string>& folders,
                        const std::map<std::string, const ArchiveMember*>& files) {
    std::string root;
    for (;;) {
        std::vector<std::string> inner;
        bool holdsFiles = false;
        const std::string prefix = root.empty() ? "" : root + "/";
        for (const std::string& folder : folders) {
            if (folder.size() > prefix.size() && folder.starts_with(prefix) &&
                folder.find('/', prefix.size()) == std::string::npos && !Junk(folder))
                inner.push_back(folder);
        }
        for (const auto& [path, member] : files) {
            const std::string& name = member->Name;
            holdsFiles |=
                name.starts_with(prefix) && name.find('/', prefix.size()) == std::string::npos;
        }
        if (holdsFiles || inner.size() != 1) return root;
        root = inner.front();
    }
}

}  // namespace

SkinArchive::Contents SkinArchive::SortMembers(const ArchiveDirectory& dir) {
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
    return Contents{std::move(files), std::move(folders), NameList(paths)};
}

// Where the skin is: the folder named, or every folder holding the colour chip, or the
// end of a chain of single wrapper folders.
ArchiveProblem SkinArchive::ChooseRoot(const SkinModel& definitions, Contents& contents) {
    ArchiveProblem problem;
    if (!folder_.empty()) {
        CaseInsensitiveLookup lookup(&contents.Names);
        const std::string found = lookup.Resolve(private_ + "/" + folder_);
        if (!contents.Names.Exists(found) || contents.Names.IsFile(found)) {
            problem.What = ArchiveProblem::Kind::NoSuchFolder;
            return problem;
        }
        root_ = found.substr(private_.size() + 1);
        return problem;
    }
    std::vector<std::string> skins;
    for (const std::string& folder : contents.Folders) {
        if (Junk(folder)) continue;
        CaseInsensitiveLookup lookup(&contents.Names);
        const SkinModel plan =
            PlanAt(definitions, folder.empty() ? private_ + "/" : private_ + "/" + folder + "/");
        if (HoldsChip(plan, lookup)) skins.push_back(folder);
    }
    if (skins.size() > 1) {
        problem.What = ArchiveProblem::Kind::SeveralSkins;
        problem.Skins = skins;
        return problem;
    }
    root_ = skins.size() == 1 ? skins.front() : WrapperRoot(contents.Folders, contents.Files);
    return problem;
}

// Other members are there by name alone, for what looks at a file's being there (a stray
// file, and the check that lists the skin's folders); their bytes are never read, so they
// are not inflated. A picture alone needs only what the load looks at.
SkinArchive::Wanted SkinArchive::ChooseWanted(const SkinModel& definitions, Contents& contents,
                                              bool allNames) const {
    const std::string skinDir = SkinRoot() + "/";
    CaseInsensitiveLookup lookup(&contents.Names);
    const LoadReads reads = FilesALoadReads(PlanAt(definitions, skinDir), lookup);
    Wanted wanted;
    // The check reads the skin's own configuration, a member as any other it reads.
    std::vector<std::string> read = reads.Read;
    read.push_back(skinDir + CheckConfigName);
    for (const std::string& path : read) {
        const auto it = contents.Files.find(path);
        if (it == contents.Files.end()) continue;
        wanted.Keep.insert(path);
        const ArchiveMember& member = *it->second;
        if (member.Size > static_cast<std::int64_t>(MaxPictureFileBytes)) continue;
        wanted.Total += member.Size > 0 ? static_cast<std::uint64_t>(member.Size) : 0;
        wanted.Numbers.push_back(member.Number);
        wanted.PathOf[member.Number] = path;
    }
    for (const std::string& path : reads.Looked) wanted.Keep.insert(path);
    if (allNames) {
        for (const auto& [path, member] : contents.Files) {
            if (path.starts_with(skinDir)) wanted.Keep.insert(path);
        }
    }
    return wanted;
}

// Each kept file that is not inflated becomes an empty file of its member's size; one
// placed so before is left as it is.
void SkinArchive::PlaceByName(const Contents& contents, const Wanted& wanted,
                              std::vector<std::string>* changed) {
    for (const std::string& path : wanted.Keep) {
        const auto it = contents.Files.find(path);
        if (it == contents.Files.end() || wanted.PathOf.contains(it->second->Number)) continue;
        // A member the skin reads but too large to: a hole of its size, refused by its size.
        const ArchiveMember& member = *it->second;
        const std::uint64_t size = member.Size > 0 ? static_cast<std::uint64_t>(member.Size) : 0;
        const auto placed = placed_.find(path);
        if (placed != placed_.end() && placed->second.Hole == (size > 0) &&
            placed->second.Size == size)
            continue;
        Place(path, {}, size, member.Modified);
        if (changed) changed->push_back(path);
    }
}

ArchiveProblem SkinArchive::PlaceRead(const ArchiveSource& source, Wanted& wanted,
                                      std::vector<std::string>* changed) {
    try {
        ReadArchiveMembers(source, wanted.Numbers, MaxPictureFileBytes,
                           [&](const ArchiveMember& member, std::string&& bytes) {
                               const std::string& path = wanted.PathOf[member.Number];
                               if (placed_.contains(path)) {
                                   const std::optional<MemoryEntry> there = FindMemoryEntry(path);
                                   if (there && there->Bytes && *there->Bytes == bytes) return;
                               }
                               const std::uint64_t size = bytes.size();
                               Place(path, std::move(bytes), size, member.Modified);
                               if (changed) changed->push_back(path);
                           });
    } catch (const ArchiveReadError& e) {
        return UnreadableAt(e);
    }
    return {};
}

void SkinArchive::RemoveGone(const std::set<std::string>& keep, std::vector<std::string>* changed) {
    for (auto it = placed_.begin(); it != placed_.end();) {
        if (keep.contains(it->first)) {
            ++it;
            continue;
        }
        RemoveMemoryFile(it->first);
        if (changed) changed->push_back(it->first);
        it = placed_.erase(it);
    }
}

ArchiveProblem SkinArchive::Sync(const SkinModel& definitions, bool allNames,
                                 std::vector<std::string>* changed) {
    ArchiveProblem problem;
    using Kind = ArchiveProblem::Kind;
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
    problem = ReadDirectory(source, dir);
    if (problem.What != Kind::None) return problem;
    Contents contents = SortMembers(dir);
    problem = ChooseRoot(definitions, contents);
    if (problem.What != Kind::None) return problem;
    Wanted wanted = ChooseWanted(definitions, contents, allNames);
    if (wanted.Total > MaxSkinBytes) {
        problem.What = Kind::TooLarge;
        return problem;
    }
    PlaceByName(contents, wanted, changed);
    problem = PlaceRead(source, wanted, changed);
    if (problem.What != Kind::None) return problem;
    // What the archive no longer holds goes.
    RemoveGone(wanted.Keep, changed);
    return problem;
}

}  // namespace quillon
