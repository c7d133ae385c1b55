#pragma once
// A skin compared in a front end with an older version of it: the skin shown is the new
// side, and the old side is composed beside it as the new side is composed, following
// every change of its layout. The scene shows one side at a time, or the changes marked
// over it as --diff -o marks them.
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "session/FolderLoad.h"

namespace quillon {

class SkinSession;
class TextRenderer;

class SkinComparison {
public:
    // The old side reads the definition file and the settings file that newSide reads.
    SkinComparison(SkinSession& newSide, TextRenderer& text);
    ~SkinComparison();
    SkinComparison(const SkinComparison&) = delete;
    SkinComparison& operator=(const SkinComparison&) = delete;

    // Loads the old version's folder and composes it as the new side stands.
    FolderLoadProblem Open(const std::string& folder);
    const std::string& OldFolder() const { return folder_; }
    SkinSession& Old() { return *old_; }
    const SkinSession& Old() const { return *old_; }
    SkinSession& New() { return new_; }

    // Composes the old side again as the new side stands, after the new side's set,
    // backdrop, mascot mark or windows changed other than by the pointer.
    void Follow();
    // The new side's window w shown or hidden: the same on the old side.
    void ShowWindow(int w, bool visible);
    // The pointer on the scene, the same on both sides.
    void PointerDown(int x, int y, bool rightButton);
    void PointerMove(int x, int y, bool leftButtonHeld);
    void PointerUp(int x, int y, bool rightButton);
    void PointerLeft();

    // Which side the scene shows, and whether the changes are marked over it.
    bool OldShown() const { return oldShown_; }
    void ShowOld(bool on);
    bool MarksShown() const { return marksShown_; }
    void ShowMarks(bool on);
    SkinSession& ShownSide() { return oldShown_ ? *old_ : new_; }
    const SkinSession& ShownSide() const { return oldShown_ ? *old_ : new_; }

    // Whether the two sides show the same scene from the same pictures. Both read one
    // definition file, so their lines cannot differ.
    bool Same();

    // Either side's scene changed: the marks are made again when next shown.
    void ScenesChanged() { marksStale_ = true; }
    // The marks are shown and no longer match the scenes.
    bool MarksStale() const { return marksShown_ && marksStale_; }
    // What the scene shows: the shown side's scene, or the changes marked over it (made
    // again here when stale, so not while an operation of either side runs).
    const Bitmap& Shown();

private:
    SkinSession& new_;
    std::unique_ptr<SkinSession> old_;
    std::string folder_;
    bool oldShown_ = false;
    bool marksShown_ = false;
    bool marksStale_ = true;
    Bitmap marks_;
};

}  // namespace quillon
