#include "FormFixture.h"

#include "definition/Model.h"
#include "definition/Messages.h"

namespace quillon::test {

TQuillonForm& FormFixture::Start() {
    Close();
    form = std::make_unique<TQuillonForm>(FormEnvironment{ExePath(), dialogs});
    zoom = std::make_unique<TZoomForm>(form.get());
    form->SetZoomForm(zoom.get());
    form->show();
    return *form;
}

void FormFixture::Close() {
    if (!form) return;
    form->close();
    zoom.reset();
    form.reset();
}

}  // namespace quillon::test
