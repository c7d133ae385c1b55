/*
 * Turns a skin definition's folder templates and file lists into file-system paths, loads the
 * pictures into the model's slots and samples colours from one of them. DeclaredPaths walks the
 * folder numbers upward and gives LoadSkinPictures one path per file. The folder string is carried
 * from template to template, so the order of the walk decides where files are looked for.
 * SampleChipColors reads the slots LoadSkinPictures fills, so it has to come after.
 */
#include "skin/SkinLoader.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "skin/LoadImageFile.h"

namespace quillon {

namespace {

// The map's last key serves as the highest folder number. With no lists, -1 keeps the loop in
// DeclaredPaths from running at all.
int LastFolderWithFiles(const SkinModel& model) {
    return model.FileLists.empty() ? -1 : model.FileLists.rbegin()->first;
}

// Combines around the first occurrence of placeholder; false when there is none.
bool ResolvePlaceholder(const std::string& folderTemplate, std::string_view placeholder,
                        const std::string& value, std::string& working) {
    const std::size_t at = folderTemplate.find(placeholder);
    if (at == std::string::npos) return false;
    // From here working is overwritten while folderTemplate and value are still read, so neither
    // may be the same string as working.
    working = folderTemplate.substr(0, at);
    working = posixpath::PathCombine(working, value);
    working = posixpath::PathCombine(working, folderTemplate.substr(at + placeholder.size()));
    working = posixpath::PathAddBackslash(working);
    return true;
}

// A declared name that is missing as a path, while a file of that very name lies in the
// folder, names a file the path cannot reach.
LoadFailure ReasonFor(LoadFailure reason, const DeclaredPath& declared,
                      CaseInsensitiveLookup& lookup) {
    if (reason != LoadFailure::Missing) return reason;
    const std::string literal = LiteralNamePath(declared);
    return !literal.empty() && lookup.IsFile(literal) ? LoadFailure::NameUnreachable : reason;
}

}  // namespace

int DeclaredFileCount(const SkinModel& model) {
    int count = 0;
    for (const auto& [folder, files] : model.FileLists) {
        // DeclaredPaths starts at folder 0, so files under negative numbers are left out here too;
        // the host's maximum then equals the number of steps.
        if (folder >= 0) count += static_cast<int>(files.size());
    }
    return count;
}

void ResolveFolderTemplate(const AnsiString& folderTemplate, const std::string& skinDir,
                           const std::string& exeDir, std::string& working) {
    const std::string fsTemplate = Cp932PathToFs(folderTemplate);
    ResolvePlaceholder(fsTemplate, "%skin%", skinDir, working);
    // Both calls start from the same template, so when it holds both placeholders this result
    // replaces the first.
    ResolvePlaceholder(fsTemplate, "%execdir%", exeDir, working);
}

std::vector<DeclaredPath> DeclaredPaths(const SkinModel& model) {
    std::vector<DeclaredPath> paths;
    // A first template without placeholder looks in the skin folder itself.
    std::string working = model.SkinDir;
    const int last = LastFolderWithFiles(model);
    for (int folder = 0; folder <= last; ++folder) {
        if (static_cast<std::size_t>(folder) < model.FolderList.size()) {
            // Folders without files are resolved as well, because a later template without
            // placeholder keeps the folder left here: after "%skin%/a", a template "b" still looks
            // in a.
            ResolveFolderTemplate(model.FolderList[static_cast<std::size_t>(folder)], model.SkinDir,
                                  model.ExeDir, working);
        }
        auto files = model.FileLists.find(folder);
        if (files == model.FileLists.end()) continue;
        for (const FileNameSize& file : files->second) {
            // File points into the model's FileLists, so the result is good only while those lists
            // stay unchanged.
            paths.push_back({&file, working, working + Cp932PathToFs(file.Name)});
        }
    }
    return paths;
}

std::string LiteralNamePath(const DeclaredPath& declared) {
    if (declared.File->Name.find('\\') == AnsiString::npos) return {};
    return PictureFilePath(declared.Folder + Cp932ToUtf8(declared.File->Name));
}

void LoadSkinPictures(SkinModel& model, SkinLoadHost& host, CaseInsensitiveLookup& lookup,
                      std::uint64_t pixelBudget, PictureSource* source) {
    model.SkinFiles.clear();
    host.ProgressStart(DeclaredFileCount(model));
    // All pictures of the skin together: a skin of small files claiming huge pictures
    // must not take all memory.
    PixelBudget budget{pixelBudget};
    for (const DeclaredPath& declared : DeclaredPaths(model)) {
        const FileNameSize& file = *declared.File;
        // The slot is added before the load and stays when the load fails, so a slot's index
        // matches the file's place in the declared order.
        SkinFile& slot = model.SkinFiles.emplace_back();
        try {
            if (source) {
                source->Load(slot, declared.Path, file, lookup, budget);
            } else {
                LoadImageFile(slot, declared.Path, file.Width, file.Height, &lookup, &budget);
            }
        } catch (const BMPFileError& e) {
            host.OpenFailure(file, ReasonFor(e.Reason, declared, lookup));
        } catch (const LoadFindings& findings) {
            host.Findings(file, findings.Value);
        }
        host.ProgressStep();
    }
}

std::vector<std::string> PictureFolders(const SkinModel& model) {
    std::vector<std::string> folders;
    std::string working = model.SkinDir;
    for (const AnsiString& folderTemplate : model.FolderList) {
        ResolveFolderTemplate(folderTemplate, model.SkinDir, model.ExeDir, working);
        folders.push_back(working);
    }
    return folders;
}

void SampleChipColors(SkinModel& model) {
    const int chip = model.ColorChipIndex;
    if (chip < 0 || static_cast<std::size_t>(chip) >= model.SkinFiles.size()) {
        throw PlatformError("The colour chip names no picture of the skin.");
    }
    const Bitmap* picture = model.SkinFiles[static_cast<std::size_t>(chip)].Bitmap.get();
    for (int k = 0; k < ChipColorCount; ++k) {
        // The samples lie two pixels into cells of 4 x 4, eight to a row: k = 9 is column 1 of row
        // 1, so x = 6 and y = 6.
        const int x = (k % 8) * 4 + 2;
        const int y = (k / 8) * 4 + 2;
        Color color = clBlack;
        if (picture && x < picture->Width() && y < picture->Height()) {
            color = PixelToColor(picture->At(x, y));
        }
        model.ChipColors[static_cast<std::size_t>(k)] = static_cast<int>(color);
    }
}

}  // namespace quillon
