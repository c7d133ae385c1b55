#pragma once
// A compositor host that shows nothing: the benchmarks measure drawing, not its display.
#include "scene/Compositor.h"

namespace quillon {

class QuietHost : public CompositorHost {
public:
    bool MascotOn() const override { return true; }
    void UnknownMode(int, int) override {}
    void SceneChanged(const Rect&) override {}
    void ProgressStart(int) override {}
    void ProgressStep() override {}
    void ProgressEnd() override {}
};

}  // namespace quillon
