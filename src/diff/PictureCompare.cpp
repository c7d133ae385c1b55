// The pictures of two sides: those the definitions declare, as loaded, and the picture files
// of their folders that nothing uses, matched by their place in the skin folder.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <span>

#include "diff/SkinDiff.h"
#include "platform/AsciiCase.h"
#include "platform/Errors.h"
#include "platform/LineList.h"
#include "session/SkinSession.h"
#include "session/SourceLine.h"
#include "skin/LoadImageFile.h"

namespace quillon {

namespace {

struct PictureEntry {
    std::string Shown;                // relative to the skin folder
    std::string Path;                 // as found on disk
    const Bitmap* Picture = nullptr;  // declared and loaded; null otherwise
    bool Used = true;
    int Line = 0;
};

std::string Folded(std::string_view s) { return AsciiLowered(s); }

// One side's pictures in declaration order, then its unused files, each once.
std::vector<PictureEntry> Entries(const SkinSession& session,
                                  std::map<std::string, std::size_t>& index) {
    const SkinModel& model = session.Model();
    std::vector<PictureEntry> entries;
    auto add = [&](PictureEntry entry) {
        if (index.emplace(Folded(entry.Shown), entries.size()).second) {
            entries.push_back(std::move(entry));
        }
    };
    std::size_t file = 0;
    for (const auto& [folder, files] : model.FileLists) {
        const auto lines = model.FileLines.find(folder);
        for (std::size_t i = 0; i < files.size() && file < model.SkinFiles.size(); ++i, ++file) {
            const SkinFile& slot = model.SkinFiles[file];
            // A picture that did not load is not there to compare.
            if (!slot.Bitmap || slot.Bitmap->Empty()) continue;
            PictureEntry entry;
            entry.Shown = ShownPath(slot.Path, model.SkinDir);
            entry.Path = slot.Path;
            entry.Picture = slot.Bitmap.get();
            if (lines != model.FileLines.end() && i < lines->second.size()) {
                entry.Line = lines->second[i];
            }
            add(std::move(entry));
        }
    }
    for (const Finding& finding : session.Findings()) {
        if (finding.Problem != Finding::Kind::Unused) continue;
        add({ShownPath(finding.Path, model.SkinDir), finding.Path, nullptr, false, finding.Line});
    }
    return entries;
}

std::int64_t CountDiffering(const Bitmap& a, const Bitmap& b) {
    if (a.Width() == b.Width() && a.Height() == b.Height() &&
        std::memcmp(a.Bits(), b.Bits(),
                    sizeof(Pixel) * static_cast<std::size_t>(a.Width()) * a.Height()) == 0) {
        return 0;
    }
    const int width = std::max(a.Width(), b.Width());
    const int height = std::max(a.Height(), b.Height());
    std::int64_t count = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inA = x < a.Width() && y < a.Height();
            const bool inB = x < b.Width() && y < b.Height();
            if (inA != inB || (inA && PixelsDiffer(a.At(x, y), b.At(x, y)))) ++count;
        }
    }
    return count;
}

std::vector<std::uint8_t> ReadPictureFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    bytes.resize(ReadFileInto(path, bytes, MaxPictureFileBytes));
    return bytes;
}

// A file nothing uses is decoded only when it is on both sides with other bytes; null
// when it cannot be.
std::unique_ptr<Bitmap> DecodeFile(const std::vector<std::uint8_t>& bytes) {
    try {
        const std::span<const std::uint8_t> span(bytes);
        if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(span);
        return DecodeJpeg(span);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The pixels that differ between two files of which at least one nothing uses: 0 for the
// same bytes, -1 when either cannot be read or decoded.
std::int64_t CompareFiles(const PictureEntry& a, const PictureEntry& b) {
    std::vector<std::uint8_t> oldBytes, newBytes;
    try {
        oldBytes = ReadPictureFile(a.Path);
        newBytes = ReadPictureFile(b.Path);
    } catch (const PlatformError&) {
        return -1;
    }
    if (oldBytes == newBytes) return 0;
    const std::unique_ptr<Bitmap> oldPicture = DecodeFile(oldBytes);
    const std::unique_ptr<Bitmap> newPicture = DecodeFile(newBytes);
    if (!oldPicture || !newPicture) return -1;
    return CountDiffering(*oldPicture, *newPicture);
}

std::int64_t PixelCount(const PictureEntry& e) {
    return e.Picture ? std::int64_t{e.Picture->Width()} * e.Picture->Height() : -1;
}

}  // namespace

void ComparePictures(const SkinSession& oldSide, const SkinSession& newSide, SkinDiff& diff) {
    std::map<std::string, std::size_t> oldIndex, newIndex;
    const std::vector<PictureEntry> oldEntries = Entries(oldSide, oldIndex);
    const std::vector<PictureEntry> newEntries = Entries(newSide, newIndex);
    for (const PictureEntry& now : newEntries) {
        const auto found = oldIndex.find(Folded(now.Shown));
        PictureDiff picture{now.Shown, DiffChange::Added, PixelCount(now), now.Used, 0, now.Line};
        if (found != oldIndex.end()) {
            const PictureEntry& before = oldEntries[found->second];
            picture.What = DiffChange::Changed;
            picture.OldLine = before.Line;
            picture.Pixels = before.Picture && now.Picture
                                 ? CountDiffering(*before.Picture, *now.Picture)
                                 : CompareFiles(before, now);
            if (picture.Pixels == 0) continue;
        }
        diff.Pictures.push_back(std::move(picture));
    }
    for (const PictureEntry& before : oldEntries) {
        if (newIndex.contains(Folded(before.Shown))) continue;
        diff.Pictures.push_back(
            {before.Shown, DiffChange::Removed, PixelCount(before), before.Used, before.Line, 0});
    }
}

}  // namespace quillon
