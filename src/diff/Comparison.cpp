/*
 * Keeps an old skin session in step with a new one so that a front end can flip between them or
 * see their changes marked. Pointer events go to both sides, the new one first, while a window
 * shown or hidden is passed to the old side alone. The marks picture is a cache: a stale flag says
 * it no longer fits, and it is made again only when asked for.
 */
#include "diff/Comparison.h"

#include "definition/WindowMatch.h"
#include "diff/DiffMarks.h"
#include "diff/SkinDiff.h"
#include "session/SkinSession.h"

namespace quillon {

SkinComparison::SkinComparison(SkinSession& newSide, TextRenderer& text)
    : new_(newSide), old_(std::make_unique<SkinSession>(newSide.Paths(), text)) {}

SkinComparison::~SkinComparison() = default;

FolderLoadProblem SkinComparison::Open(const std::string& folder) {
    folder_ = folder;
    FolderLoadProblem problem = LoadSkinFolder(*old_, folder);
    // After a load problem the old side is not composed and the marks keep their state, though
    // folder_ already names the new folder.
    if (problem.What == FolderLoadProblem::Kind::None) Follow();
    return problem;
}

void SkinComparison::Follow() {
    old_->ComposeLike(new_);
    marksStale_ = true;
}

void SkinComparison::ShowWindow(int w, bool visible) {
    const std::vector<vWindow>& windows = new_.Model().WindowList;
    if (w < 0 || static_cast<std::size_t>(w) >= windows.size()) return;
    // w counts in the new side's list, so it is translated before the old side sees it; -1 means
    // no counterpart there, and nothing happens.
    const int old = MatchWindows(windows, old_->Model().WindowList)[static_cast<std::size_t>(w)];
    if (old >= 0) old_->ShowWindow(old, visible);
}

void SkinComparison::PointerDown(int x, int y, bool rightButton) {
    new_.PointerDown(x, y, rightButton);
    old_->PointerDown(x, y, rightButton);
}

void SkinComparison::PointerMove(int x, int y, bool leftButtonHeld) {
    new_.PointerMove(x, y, leftButtonHeld);
    old_->PointerMove(x, y, leftButtonHeld);
}

void SkinComparison::PointerUp(int x, int y, bool rightButton) {
    new_.PointerUp(x, y, rightButton);
    old_->PointerUp(x, y, rightButton);
}

void SkinComparison::PointerLeft() {
    new_.PointerLeft();
    old_->PointerLeft();
}

void SkinComparison::ShowOld(bool on) {
    // The marks are drawn over the shown side's scene, so only a real change of side makes them
    // stale.
    if (on != oldShown_) marksStale_ = true;
    oldShown_ = on;
}

void SkinComparison::ShowMarks(bool on) { marksShown_ = on; }

bool SkinComparison::Same() {
    SkinDiff diff;
    CompareScenes(*old_, new_, diff);
    ComparePictures(*old_, new_, diff);
    return diff.Same();
}

const Bitmap& SkinComparison::Shown() {
    if (!marksShown_) return ShownSide().Scene();
    if (marksStale_) {
        SkinDiff diff;
        CompareScenes(*old_, new_, diff);
        // The marks are the same over either side; the scene under them is the shown one.
        const Bitmap& other = oldShown_ ? new_.Scene() : old_->Scene();
        marks_ = DiffMarks(other, ShownSide().Scene(), diff);
        marksStale_ = false;
    }
    return marks_;
}

}  // namespace quillon
