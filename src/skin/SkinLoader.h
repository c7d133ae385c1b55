#pragma once
// Loading the pictures of a skin folder against the definition.
#include <cstdint>
#include <string>
#include <vector>

#include "definition/SkinModel.h"
#include "skin/LoadFailure.h"
#include "skin/LoadImageFile.h"

namespace quillon {

class CaseInsensitiveLookup;

// What the loader reports while it works.
class SkinLoadHost {
public:
    virtual ~SkinLoadHost() = default;
    virtual void ProgressStart(int maximum) = 0;
    virtual void ProgressStep() = 0;
    // A declared file could not be opened or decoded, for the reason given.
    virtual void OpenFailure(const FileNameSize& file, LoadFailure reason) = 0;
    // A declared file loaded with findings (FindingDepth, FindingSize).
    virtual void Findings(const FileNameSize& file, int findings) = 0;
};

// Where the loader gets each picture: by default from its file; a reload may give one it
// has already (the file unchanged). Throws as LoadImageFile does.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    virtual void Load(SkinFile& slot, const std::string& path, const FileNameSize& file,
                      CaseInsensitiveLookup& lookup, PixelBudget& budget) = 0;
};

// The number of declared files over the folders up to the last one with files.
int DeclaredFileCount(const SkinModel& model);

// Resolves one folder template into working (a file-system folder ending in "/"):
// "%skin%" stands for skinDir and "%execdir%" for exeDir; a template with neither leaves
// working as it was.
void ResolveFolderTemplate(const AnsiString& folderTemplate, const std::string& skinDir,
                           const std::string& exeDir, std::string& working);

// Where a declared file is looked for: the folder its template resolves to, and that
// folder followed by the name (before the ".bmp" rule and the lookup without case).
struct DeclaredPath {
    const FileNameSize* File = nullptr;
    std::string Folder;  // ending in "/"
    std::string Path;
};
// Every declared file's, in file-index order, as LoadSkinPictures resolves them.
std::vector<DeclaredPath> DeclaredPaths(const SkinModel& model);

// The file of a declared name holding "\" as it stands, "\" and all, in its folder: a
// path cannot reach it, but its being there says why the name is missing (what unzipping
// a Windows archive can leave). Empty for a name without "\".
std::string LiteralNamePath(const DeclaredPath& declared);

// Frees the previous pictures and loads every declared file, in file-index order, into
// SkinFiles; failures and findings go to the host and loading goes on. The decoded
// pictures together may take at most pixelBudget pixels. Pictures come from source when
// one is given.
void LoadSkinPictures(SkinModel& model, SkinLoadHost& host, CaseInsensitiveLookup& lookup,
                      std::uint64_t pixelBudget = SkinPixelBudget, PictureSource* source = nullptr);

// The folder each folder section of the definitions reads its files from (ending in "/"),
// in section order, as LoadSkinPictures resolves them.
std::vector<std::string> PictureFolders(const SkinModel& model);

// Samples the sixteen chip colours. Throws PlatformError when ColorChipIndex names no
// picture; a sample outside the chip picture reads black.
void SampleChipColors(SkinModel& model);

}  // namespace quillon
