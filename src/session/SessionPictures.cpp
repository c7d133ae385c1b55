// Reading a skin's pictures: each file's record, kept pictures given back on a reload, the
// findings of a load.
#include <sys/stat.h>
#include <time.h>

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/MemoryFiles.h"
#include "platform/Paths.h"
#include "session/FolderCheck.h"
#include "session/LoadReads.h"
#include "session/SessionInternals.h"
#include "session/Shipping.h"
#include "session/SkinArchive.h"
#include "skin/LoadImageFile.h"
#include "skin/SkinLoader.h"

namespace quillon {

namespace {

// File times come from a coarse clock: a file written within this long before it was read
// may be written again with the same time and size, so such a stamp proves nothing.
constexpr long long kRacyNanoseconds = 50'000'000;

long long NowNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

namespace session_detail {

// The findings of one declared file that failed to open or decode.
std::optional<Finding> OpenFailureFinding(const FileNameSize& file, LoadFailure reason, int line) {
    // A file without an expected size may be missing: the definitions allow for it.
    if (file.Width == 0 || file.Height == 0) return std::nullopt;
    Finding f;
    f.File = file;
    f.Reason = reason;
    f.Line = line;
    return f;
}

// The findings of one declared file that loaded, in the order of the check.
std::vector<Finding> LoadFindingsOf(const FileNameSize& file, int findings, const Bitmap* picture,
                                    int line) {
    std::vector<Finding> found;
    Finding f;
    f.Problem = Finding::Kind::Depth;
    f.File = file;
    f.Bpp = picture ? picture->BitsPerPixel : 0;
    f.Width = picture ? picture->Width() : 0;
    f.Height = picture ? picture->Height() : 0;
    f.Line = line;
    if (findings & FindingDamaged) {
        f.Problem = Finding::Kind::Damaged;
        found.push_back(f);
        f.Problem = Finding::Kind::Depth;
    }
    if (findings & FindingDepth) found.push_back(f);
    if (findings & FindingSize) {
        f.Problem = Finding::Kind::Size;
        found.push_back(f);
    }
    return found;
}

// A picture that a reload could not read, as the check names a picture it cannot open.
Finding FailedPicture(const FileNameSize& file, const std::string& path, int line,
                      LoadFailure reason) {
    Finding f;
    f.File = file;
    f.Path = path;
    f.Line = line;
    f.Reason = reason;
    return f;
}

// Every write sets the change time, which no program can set back.
bool Racy(const FileStamp& stamp) {
    const long long changed = stamp.ChangedSeconds * 1'000'000'000 + stamp.ChangedNanoseconds;
    return changed + kRacyNanoseconds >= NowNanoseconds();
}

FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    if (InMemoryFolder(path)) {
        // A file placed afresh has another version, which stands for its inode and time.
        const std::optional<MemoryEntry> entry = FindMemoryEntry(path);
        if (!entry || entry->Folder) return stamp;
        stamp.Inode = entry->Version;
        stamp.Size = static_cast<long long>(entry->Size);
        stamp.ModifiedSeconds = entry->Modified;
        return stamp;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
    stamp.ModifiedSeconds = st.st_mtim.tv_sec;
    stamp.ModifiedNanoseconds = st.st_mtim.tv_nsec;
    stamp.ChangedSeconds = st.st_ctim.tv_sec;
    stamp.ChangedNanoseconds = st.st_ctim.tv_nsec;
    return stamp;
}

}  // namespace session_detail

using namespace session_detail;

// Reads each picture through LoadImageFile and notes where it came from; during a reload it
// gives back a picture whose file has not changed instead of decoding it again. It is also
// the loader's host: what the loader reports of a file goes to that file's record.
class SkinSession::RecordingSource : public PictureSource, public SkinLoadHost {
public:
    // stamps: each file's stamp is taken, for a reload to tell what changed.
    RecordingSource(const SkinModel& model, std::vector<PictureRecord>& records,
                    const KeptPictures* kept, SessionEvents& events, bool stamps)
        : model_(model),
          records_(records),
          kept_(kept),
          events_(events),
          lines_(DeclaredFileLines(model)),
          stamps_(stamps) {}

    void Load(SkinFile& slot, const std::string& path, const FileNameSize& file,
              CaseInsensitiveLookup& lookup, PixelBudget& budget) override {
        PictureRecord& record = records_.emplace_back();
        record.Requested = path;
        record.File = file;
        record.Line = records_.size() <= lines_.size() ? lines_[records_.size() - 1] : 0;
        // A file found as written needs no lookup: one stat gives both.
        record.Path = PictureFilePath(path);
        if (stamps_) {
            record.Stamp = StampOf(record.Path);
            if (record.Stamp.Size < 0) {
                record.Path = lookup.Resolve(record.Path);
                record.Stamp = StampOf(record.Path);
            }
        }
        record.Trusted = stamps_ && !Racy(record.Stamp);
        record.Declared = file.Width != 0 && file.Height != 0;
        if (kept_) {
            auto it = kept_->find(record.Path);
            if (it != kept_->end() && it->second.Record->Trusted &&
                it->second.Record->Stamp == record.Stamp && record.Stamp.Size >= 0) {
                slot = *it->second.File;
                // A kept picture counts against the load's budget as a decoded one does.
                const Bitmap* picture = slot.Bitmap.get();
                const std::uint64_t pixels =
                    picture ? static_cast<std::uint64_t>(picture->Width()) * picture->Height() : 0;
                budget.Left -= std::min(budget.Left, pixels);
                record.Findings = it->second.Record->Findings;
                record.Loaded = true;
                ++Kept;
                if (record.Findings != 0) throw LoadFindings(record.Findings);
                return;
            }
        }
        ++Decoded;
        try {
            LoadImageFile(slot, path, file.Width, file.Height, &lookup, &budget);
            record.Loaded = true;
        } catch (const LoadFindings& findings) {
            record.Loaded = true;
            record.Findings = findings.Value;
            throw;
        }
    }

    // SkinLoadHost
    void ProgressStart(int maximum) override { events_.ProgressStart(maximum); }
    void ProgressStep() override { events_.ProgressStep(); }
    void OpenFailure(const FileNameSize& file, LoadFailure reason) override {
        if (records_.empty()) return;
        PictureRecord& record = records_.back();
        record.Failure = reason;
        if (std::optional<Finding> f = OpenFailureFinding(file, reason, record.Line)) {
            record.Found.push_back(std::move(*f));
        }
    }
    void Findings(const FileNameSize& file, int findings) override {
        if (records_.empty()) return;
        PictureRecord& record = records_.back();
        const Bitmap* picture =
            model_.SkinFiles.empty() ? nullptr : model_.SkinFiles.back().Bitmap.get();
        record.Found = LoadFindingsOf(file, findings, picture, record.Line);
    }

    int Decoded = 0;
    int Kept = 0;

private:
    const SkinModel& model_;
    std::vector<PictureRecord>& records_;
    const KeptPictures* kept_;
    SessionEvents& events_;
    std::vector<int> lines_;
    bool stamps_;
};

std::optional<Finding> SkinSession::StrayFile(const SkinModel& model) {
    CaseInsensitiveLookup lookup;
    for (const std::string& path : StrayFilePaths(model)) {
        if (lookup.IsFile(path)) {
            Finding stray;
            stray.Problem = Finding::Kind::Stray;
            stray.File = {"Thumbs.db", 0, 0};
            stray.Path = lookup.Resolve(path);
            return stray;
        }
    }
    return std::nullopt;
}

SkinSession::PicturePass SkinSession::ReadPictures(SkinModel& model, const KeptPictures* kept) {
    PicturePass pass;
    CaseInsensitiveLookup lookup;
    RecordingSource source(model, pass.Records, kept, *events_, !sceneOnly_);
    LoadSkinPictures(model, source, lookup, SkinPixelBudget - WindowPixels(model), &source);
    events_->ProgressEnd();
    pass.Decoded = source.Decoded;
    pass.Kept = source.Kept;
    return pass;
}

void SkinSession::GatherFindings() {
    findings_.clear();
    for (const PictureRecord& record : pictures_) {
        findings_.insert(findings_.end(), record.Found.begin(), record.Found.end());
    }
    findings_.insert(findings_.end(), folderFindings_.begin(), folderFindings_.end());
    for (Finding& clipped : ClippedParts(model_)) findings_.push_back(std::move(clipped));
    for (Finding& line : ShortWindowLines(model_)) findings_.push_back(std::move(line));
    if (!archive_) return;
    for (Finding& finding : findings_) {
        if (!finding.Path.empty()) finding.Shown = archive_->Shown(finding.Path);
    }
    for (const ArchiveMember& member : archive_->Unsafe()) {
        Finding unsafe;
        unsafe.Problem = Finding::Kind::UnsafeMember;
        unsafe.File.Name = Utf8ToCp932(LastPathComponent(member.Name));
        unsafe.Shown = archive_->ShownMember(member.Name);
        unsafe.Risk = MemberRiskName(member.Risk);
        findings_.push_back(std::move(unsafe));
    }
}

void SkinSession::IndexPictures() {
    picturesByPath_.clear();
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        picturesByPath_[pictures_[i].Path].push_back(i);
    }
}

std::vector<Finding> SkinSession::FolderFindingsOf(const SkinModel& model) const {
    std::vector<Finding> found;
    if (sceneOnly_) return found;
    if (std::optional<Finding> stray = StrayFile(model)) found.push_back(*stray);
    for (Finding& unused : UnusedPictures(model)) found.push_back(std::move(unused));
    for (Finding& file : ShippingFindings(model.SkinDir)) found.push_back(std::move(file));
    return found;
}

}  // namespace quillon
