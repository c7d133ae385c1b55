#include "session/DropChoice.h"

#include "session/SkinSession.h"

namespace quillon {

DropChoice ChooseDroppedSkin(const std::vector<std::string>& paths) {
    DropChoice choice;
    if (!paths.empty()) choice.First = paths.front();
    if (paths.size() != 1) {
        choice.Refused = paths.empty() ? DropRefusal::NotASkin : DropRefusal::Several;
        return choice;
    }
    // A folder that cannot be read is still the skin meant: its load says what is wrong.
    const FolderState state = SkinSession::CheckFolder(paths.front());
    if (paths.front().empty() || (state != FolderState::Ok && state != FolderState::Unreadable)) {
        choice.Refused = DropRefusal::NotASkin;
        return choice;
    }
    choice.Skin = paths.front();
    return choice;
}

}  // namespace quillon
