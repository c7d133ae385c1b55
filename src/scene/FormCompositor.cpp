// The main window's side of the compositor: the scene it shows, the mascot mark, the
// messages and the progress bar of a full redraw.
#include <QProgressBar>

#include "platform/qt/QtTextRenderer.h"
#include "shell/QuillonForm.h"
#include "zoom/ZoomForm.h"

namespace quillon {

namespace {

// Passes the compositor's requests on to the form, which it keeps by reference and must not
// outlive. It owns the progress bar and holds at most one.
class FormCompositorHost : public CompositorHost {
public:
    explicit FormCompositorHost(TQuillonForm& form) : form_(form) {}
    ~FormCompositorHost() override { delete bar_; }

    bool MascotOn() const override { return form_.M2->isChecked(); }
    void ShowMessage(const AnsiString& text) override { form_.DialogSeam().ShowMessage(text); }
    void SceneChanged(const Rect& area) override { form_.ImageBack->Changed(area); }
    // A start with no end before it replaces the old bar; deleting a null pointer does nothing.
    void ProgressStart(int maximum) override {
        delete bar_;
        bar_ = form_.CreateProgressBar(maximum);
    }
    void ProgressStep() override { TQuillonForm::StepProgressBar(bar_); }
    void ProgressEnd() override {
        delete bar_;
        // Without the null, the next start or the destructor would delete the same bar twice.
        bar_ = nullptr;
    }

private:
    TQuillonForm& form_;
    QProgressBar* bar_ = nullptr;
};

}  // namespace

// Built on first use, then kept. The compositor stores references to the host, the renderer and
// both bitmaps, so these come first and must live as long as it does.
Compositor& TQuillonForm::TheCompositor() {
    if (!compositor_) {
        compositorHost_ = std::make_unique<FormCompositorHost>(*this);
        textRenderer_ = std::make_unique<QtTextRenderer>();
        compositor_ = std::make_unique<Compositor>(*this, Scene(), Layer(), *compositorHost_,
                                                   *textRenderer_);
    }
    return *compositor_;
}

// Runs before each draw because the compositor clips to the scene's size. The bitmap is resized in
// place, which keeps the compositor's reference to it valid.
void TQuillonForm::EnsureScene() {
    Bitmap& scene = Scene();
    if (scene.Width() != ImageBack->width() || scene.Height() != ImageBack->height()) {
        scene.SetSize(ImageBack->width(), ImageBack->height());
        ImageBack->Changed();
    }
}

void TQuillonForm::SceneChanged(const Rect& area) { ImageBack->Changed(area); }

void TQuillonForm::DrawWindow(int window, int part, bool rebuild, int state) {
    EnsureScene();
    TheCompositor().DrawWindow(window, part, rebuild, state);
}

void TQuillonForm::RedrawAllWindows() {
    EnsureScene();
    TheCompositor().RedrawAllWindows();
}

}  // namespace quillon
