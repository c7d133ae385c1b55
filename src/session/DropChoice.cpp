#include "session/DropChoice.h"

#include "session/FolderLoad.h"
#include "session/SkinSession.h"

namespace quillon {

namespace {

// Whether a dropped path is a skin this program can open: a folder or a skin archive.
bool OpensAsSkin(const std::string& path) {
    if (path.empty()) return false;
    if (IsSkinArchivePlace(path)) return true;
    // A folder that cannot be read is still the skin meant: its load says what is wrong.
    const FolderState state = SkinSession::CheckFolder(path);
    return state == FolderState::Ok || state == FolderState::Unreadable;
}

}  // namespace

DropChoice ChooseDroppedSkin(const std::vector<std::string>& paths) {
    DropChoice choice;
    if (!paths.empty()) choice.First = paths.front();
    if (paths.size() != 1) {
        choice.Refused = paths.empty() ? DropRefusal::NotASkin : DropRefusal::Several;
    } else if (!OpensAsSkin(paths.front())) {
        choice.Refused = DropRefusal::NotASkin;
    } else {
        choice.Skin = paths.front();
    }
    return choice;
}

}  // namespace quillon
