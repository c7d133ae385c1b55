/*
 * Compares a loaded SkinModel with the definitions it came from and returns the mismatches as
 * findings: pictures nobody declares, parts that reach outside their window, and window lines that
 * give a size alone. The model is only read. File indexes are shared knowledge here: they count
 * through FileLists folder by folder, leaving out negative folder numbers, and the same index is
 * used for SkinFiles and for a part's Image. Of these checks only UnusedPictures looks at the
 * folders themselves.
 */
#include "session/FolderCheck.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>

#include "platform/AsciiCase.h"
#include "platform/MemoryFiles.h"
#include "platform/Paths.h"
#include "platform/PictureName.h"
#include "skin/LoadImageFile.h"
#include "skin/SkinLoader.h"

namespace quillon {

namespace {

// Used on both sides of a comparison, so that "Frame.BMP" on disk matches a declared "frame.bmp".
// Only ASCII letters are folded.
std::string Folded(std::string_view s) { return AsciiLowered(s); }

// The regular files directly in folder, by name.
std::vector<std::string> FilesIn(const std::string& folder) {
    // Names are appended straight to folder, so it must end with '/'. A folder that cannot be
    // opened gives an empty list, not an error.
    std::vector<std::string> names;
    if (InMemoryFolder(folder)) {
        for (std::string& name : MemoryFolderNames(folder)) {
            const std::optional<MemoryEntry> entry = FindMemoryEntry(folder + name);
            if (entry && !entry->Folder) names.push_back(std::move(name));
        }
        return names;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st {};
        // stat follows links, so a link to a regular file counts as a file; one whose target is
        // gone fails here and is left out.
        if (::stat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    // readdir gives names in no set order; sorting keeps the report the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<int> DeclaredFileLines(const SkinModel& model) {
    std::vector<int> lines;
    for (const auto& [folder, files] : model.FileLists) {
        if (folder < 0) continue;
        const auto found = model.FileLines.find(folder);
        for (std::size_t i = 0; i < files.size(); ++i) {
            const bool known = found != model.FileLines.end() && i < found->second.size();
            lines.push_back(known ? found->second[i] : 0);
        }
    }
    return lines;
}

std::vector<Finding> UnusedPictures(const SkinModel& model) {
    const std::vector<std::string> folders = PictureFolders(model);
    // Folder -> the folded paths of the files declared in it, and the first line that
    // makes the skin read from it.
    std::map<std::string, std::set<std::string>> declared;
    std::map<std::string, int> folderLine;
    for (const auto& [folder, files] : model.FileLists) {
        // Files under a folder number with no path cannot be looked for, so they are passed over.
        if (folder < 0 || static_cast<std::size_t>(folder) >= folders.size()) continue;
        const std::string& path = folders[static_cast<std::size_t>(folder)];
        std::set<std::string>& names = declared[path];
        const int line = static_cast<std::size_t>(folder) < model.FolderLines.size()
                             ? model.FolderLines[static_cast<std::size_t>(folder)]
                             : 0;
        folderLine.try_emplace(path, line);
        for (const FileNameSize& file : files) {
            names.insert(Folded(PictureFilePath(path + Cp932PathToFs(file.Name))));
        }
    }
    std::vector<Finding> found;
    for (const auto& [folder, names] : declared) {
        for (const std::string& name : FilesIn(folder)) {
            // The path is built from the same folder string as the declared ones, so the two can
            // be compared as text once folded.
            if (!HasPictureEnding(name) || names.contains(Folded(folder + name))) continue;
            Finding finding;
            finding.Problem = Finding::Kind::Unused;
            finding.Path = folder + name;
            finding.Line = folderLine[folder];
            found.push_back(std::move(finding));
        }
    }
    return found;
}

std::vector<Finding> ClippedParts(const SkinModel& model) {
    std::vector<const FileNameSize*> files;
    for (const auto& [folder, list] : model.FileLists) {
        if (folder < 0) continue;
        // Flattens the lists into file-index order, so that files[i] is the declaration of
        // SkinFiles[i]. The pointers lead into the model.
        for (const FileNameSize& file : list) files.push_back(&file);
    }
    std::vector<Finding> found;
    for (const vWindow& window : model.WindowList) {
        for (std::size_t p = 0; p < window.Parts.size(); ++p) {
            const Data& part = window.Parts[p];
            // Picture modes place the picture itself at (X, Y); the others fill or write.
            if (!IsPictureMode(part.Mode) || part.Image < 0) continue;
            const auto index = static_cast<std::size_t>(part.Image);
            if (index >= model.SkinFiles.size() || index >= files.size()) continue;
            const Bitmap* picture = model.SkinFiles[index].Bitmap.get();
            // A picture that did not load has no size to measure.
            if (!picture || picture->Empty()) continue;
            // Wider than int, so that negating X or adding the picture's size cannot overflow.
            const long long x = part.X, y = part.Y;
            const auto beyond = [](long long pixels) {
                return static_cast<int>(std::clamp<long long>(pixels, 0, INT_MAX));
            };
            Finding finding;
            // Each value is how far the picture sticks out on that side, with 0 for a side that
            // fits. At X = -3, a picture 50 wide in a window 40 wide gives 3 on the left and 7 on
            // the right. One that just meets the edge gives 0.
            finding.ClipLeft = beyond(-x);
            finding.ClipTop = beyond(-y);
            finding.ClipRight = beyond(x + picture->Width() - window.Width);
            finding.ClipBottom = beyond(y + picture->Height() - window.Height);
            if (!finding.ClipLeft && !finding.ClipTop && !finding.ClipRight &&
                !finding.ClipBottom) {
                continue;
            }
            finding.Problem = Finding::Kind::Clipped;
            finding.File = *files[index];
            finding.Width = picture->Width();
            finding.Height = picture->Height();
            finding.Line = p < window.PartLines.size() ? window.PartLines[p] : 0;
            finding.Window = window.Name;
            found.push_back(std::move(finding));
        }
    }
    return found;
}

std::vector<Finding> ShortWindowLines(const SkinModel& model) {
    std::vector<Finding> found;
    for (const vWindow& window : model.WindowList) {
        if (!window.ShortLine) continue;
        Finding finding;
        finding.Problem = Finding::Kind::ShortLine;
        finding.Window = window.Name;
        finding.Missing = {"left", "top", "flags"};
        finding.Line = window.Line;
        found.push_back(std::move(finding));
    }
    return found;
}

}  // namespace quillon
