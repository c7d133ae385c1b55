#pragma once
// What the files of the skin session share and nothing outside it sees: the frame of every
// operation, and the record of a picture's file and findings.
#include <optional>
#include <string>
#include <vector>

#include "session/SkinSession.h"

namespace quillon {

// Every public operation runs inside one of these: no operation may start while another
// runs, and the scene's tags that feedback left out are written first, here and nowhere
// else.
class SkinSession::Operation {
public:
    enum class Settle { All, DragOnly, None };
    // feedbackStays: the operation is one of the pointer's, which keep the record of the
    // feedback shown up to date; any other may change the scene under it.
    Operation(SkinSession& session, Settle settle, bool feedbackStays = false) : session_(session) {
        if (session_.busy_) throw SessionBusy();
        session_.busy_ = true;
        if (!feedbackStays) session_.compositor_->ForgetFeedback();
        switch (settle) {
            case Settle::All:
                session_.SettleTags();
                break;
            case Settle::DragOnly:
                SettleDragTags(session_.model_, session_.scene_, session_.drag_,
                               &session_.sources_);
                break;
            case Settle::None:
                break;
        }
    }
    ~Operation() { session_.busy_ = false; }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    SkinSession& session_;
};

// Passes on the progress of a drawing but not the scene's changes, which are told once the
// whole scene is drawn.
class HeldBackScene : public SessionEvents {
public:
    explicit HeldBackScene(SessionEvents& events) : events_(events) {}
    void ProgressStart(int maximum) override { events_.ProgressStart(maximum); }
    void ProgressStep() override { events_.ProgressStep(); }
    void ProgressEnd() override { events_.ProgressEnd(); }

private:
    SessionEvents& events_;
};

namespace session_detail {

// The findings of one declared file that failed to open or decode; none for a file
// without an expected size, which the definitions allow to be missing.
std::optional<Finding> OpenFailureFinding(const FileNameSize& file, LoadFailure reason, int line);
// The findings of one declared file that loaded, in the order of the check.
std::vector<Finding> LoadFindingsOf(const FileNameSize& file, int findings, const Bitmap* picture,
                                    int line);
// A picture that a reload could not read, as the check names a picture it cannot open.
Finding FailedPicture(const FileNameSize& file, const std::string& path, int line,
                      LoadFailure reason);
// The file's stamp now; a size of -1 when there is no such file.
FileStamp StampOf(const std::string& path);
// Written so lately that a later write may leave the same stamp: it proves nothing.
bool Racy(const FileStamp& stamp);

}  // namespace session_detail

}  // namespace quillon
