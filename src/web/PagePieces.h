#pragma once
// The pieces of the page's module that are not its session: what it tells the page of the
// program's rules and texts, the scene's pixels as the canvas takes them, and the names of
// a folder the page was given.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "definition/Messages.h"
#include "platform/AnsiString.h"
#include "platform/Bitmap.h"
#include "platform/NameList.h"
#include "platform/Paths.h"
#include "session/ProgramFiles.h"
#include "session/SkinSession.h"

namespace quillon {

// The program's own files, embedded in the module where the program keeps them.
const ProgramFiles& OwnFiles();

// The language entries the page shows, by the names its elements carry; a run (the set
// items) is handed as a list.
struct PageText {
    const char* Name;
    int Entry;
    int Count = 1;
};
std::span<const PageText> PageTexts();

// A menu caption as the page's labels show it, without its accelerator: "&Open..." and
// "開く(&O)..." alike.
std::string WithoutAccelerator(std::string text);
// The report's column headings, which the language file gives separated by "|", as a JSON
// list.
std::string JsonColumns(const std::string& text);
// What the page needs to know of the program's rules, so that it states none of them.
std::string PageFacts();
// What a file dropped on the page is, by its name: "settings", "backdrop" or "".
std::string DroppedKind(const std::string& name);
// Scene pixels (0xAARRGGBB words) as the canvas takes them.
void PutRgba(std::uint32_t* out, const Bitmap& from, const Rect& area);
// Indices as a JSON list.
std::string JsonIndices(const std::vector<int>& indices);

// The union of the scene rectangles changed since the page last copied them.
class ChangedArea : public SessionEvents {
public:
    void SceneChanged(const Rect& area) override { Area = Union(Area, area); }
    Rect Area;
};

// The files of a folder the page was given, by name alone: the page asks which of them a
// load reads before it reads any.
class GivenNames {
public:
    // names: the paths under folder, each ended by a NUL byte.
    void Set(const std::string& folder, const std::vector<char>& names) {
        folder_ = folder;
        paths_.clear();
        index_.clear();
        std::size_t start = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] != '\0') continue;
            paths_.push_back(folder + "/" + std::string(names.data() + start, i - start));
            start = i + 1;
        }
        for (std::size_t i = 0; i < paths_.size(); ++i) index_.emplace(paths_[i], i);
        list_ = std::make_unique<NameList>(paths_);
    }

    // The index of the file a path finds among the names, without regard to case; -1 for
    // none.
    int Find(CaseInsensitiveLookup& lookup, const std::string& path) const {
        if (!lookup.IsFile(path)) return -1;
        const auto found = index_.find(lookup.Resolve(path));
        return found == index_.end() ? -1 : static_cast<int>(found->second);
    }

    CaseInsensitiveLookup Lookup() const { return CaseInsensitiveLookup(list_.get()); }
    const std::string& Folder() const { return folder_; }
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    std::string folder_;
    std::vector<std::string> paths_;
    std::unordered_map<std::string, std::size_t> index_;
    std::unique_ptr<NameList> list_;
};

}  // namespace quillon
