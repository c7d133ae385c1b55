#pragma once
// A skin that came in an archive: the place the user named (ARCHIVE or ARCHIVE::FOLDER),
// where in the archive the skin is, and a private folder holding the members the skin reads,
// which the session loads as it loads any folder. The folder is in memory (MemoryFiles.h):
// nothing of the archive is written anywhere, and the folder goes with this object.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "definition/SkinModel.h"
#include "platform/ArchiveReader.h"

namespace quillon {

// A place the user gave for a skin: a folder, an archive, or ARCHIVE::FOLDER.
struct SkinPlace {
    bool Archive = false;
    std::string Path;    // the folder, or the archive file
    std::string Folder;  // the folder inside the archive named after "::"; empty for none
};
// Told by the content of the file, not its name; anything else is a folder place.
SkinPlace SplitSkinPlace(const std::string& place);

// What opening the archive found, when it cannot give a skin.
struct ArchiveProblem {
    enum class Kind {
        None,
        Missing,     // no such file
        Unreadable,  // damaged, cut, encrypted: Why, At (the member, from 1; 0 for none)
        TooManyMembers,
        TooLarge,      // the members the skin reads exceed what a load takes
        NoSuchFolder,  // the folder after "::" is not in it
        SeveralSkins   // Skins: the folders, each holding the colour chip
    };
    Kind What = Kind::None;
    std::string Why;
    int At = 0;
    std::vector<std::string> Skins;
    // The members that could be listed, for a check that still says what it read.
    std::vector<std::string> Listed;
};

class SkinArchive {
public:
    // given: the archive as the user named it, for what is shown.
    SkinArchive(std::string path, std::string folder, std::string given);
    ~SkinArchive();
    SkinArchive(const SkinArchive&) = delete;
    SkinArchive& operator=(const SkinArchive&) = delete;

    const std::string& Path() const { return path_; }
    const std::string& InnerFolder() const { return folder_; }
    // The private folder in memory (no trailing "/").
    const std::string& Private() const { return private_; }
    // The skin's folder inside the private folder, as the last Sync found it.
    std::string SkinRoot() const;

    // Reads the archive again and brings the private folder in line with the members the
    // skin of these definitions reads: a member whose bytes are unchanged keeps its file
    // (and so its stamp), a member gone loses it. changed gets the files placed afresh.
    // allNames: every other member of the skin's folders is placed too, as an empty file
    // of its size, for the findings that list the folders; without it only the files whose
    // being there counts for the scene.
    ArchiveProblem Sync(const SkinModel& definitions, bool allNames,
                        std::vector<std::string>* changed = nullptr);

    // A path as the user sees it: a file of the private folder as ARCHIVE:MEMBER (the
    // archive as the user named it, or with brief its file name alone); any other path as
    // it is.
    std::string Shown(const std::string& path, bool brief = false) const;
    // A member by its name in the archive, the same way.
    std::string ShownMember(const std::string& member, bool brief = false) const;
    // Members that are never followed or opened.
    const std::vector<ArchiveMember>& Unsafe() const { return unsafe_; }
    // The archive as the user named it.
    const std::string& Given() const { return given_; }
    // The skin's own name: its folder's in the archive, or the archive's without its
    // extension for a skin at the root (as the last Sync found it).
    std::string SkinName() const;

private:
    struct Placed {
        std::uint64_t Size = 0;
        bool Hole = false;  // an empty file of the member's size
    };
    struct Contents;
    struct Wanted;
    void Place(const std::string& path, std::string&& bytes, std::uint64_t size,
               std::int64_t modified);
    // Sorts out the unsafe members; the rest by their paths in the private folder.
    Contents SortMembers(const ArchiveDirectory& dir);
    ArchiveProblem ChooseRoot(const SkinModel& definitions, Contents& contents);
    Wanted ChooseWanted(const SkinModel& definitions, Contents& contents, bool allNames) const;
    void PlaceByName(const Contents& contents, const Wanted& wanted,
                     std::vector<std::string>* changed);
    ArchiveProblem PlaceRead(const ArchiveSource& source, Wanted& wanted,
                             std::vector<std::string>* changed);
    // Removes the files placed that are not to be kept.
    void RemoveGone(const std::set<std::string>& keep, std::vector<std::string>* changed);

    std::string path_;
    std::string folder_;
    std::string given_;
    std::string private_;
    std::string root_;  // the skin's folder inside the archive, "" for its root
    std::vector<ArchiveMember> unsafe_;
    std::map<std::string, Placed> placed_;  // the files placed, by path
};

}  // namespace quillon
