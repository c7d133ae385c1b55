// The inspector in the main window: where a scene pixel came from, and its picture opened.
#include <QClipboard>
#include <QGuiApplication>

#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "session/SourceLine.h"
#include "session/WindowPlace.h"
#include "ui/QtText.h"
#include "ui/QuillonForm.h"
#include "ui/ZoomForm.h"

namespace quillon {

void TQuillonForm::EditPictureAt(int x, int y) {
    // A skin read from an archive has no picture file of its own to edit: the editor would
    // change a copy that nothing keeps.
    if (ShownSession().Archive()) {
        dialogs_->ShowMessage(texts_[MoreText::EditPictureInArchive]);
        return;
    }
    const PixelSource source = ShownSession().SourceAt(x, y);
    const bool picture =
        source.What == PixelSource::Kind::Picture || source.What == PixelSource::Kind::Backdrop;
    if (!picture || source.File.empty()) {
        dialogs_->ShowMessage(texts_[MoreText::NoPicture]);
        return;
    }
    // The desktop answers once its opener has ended; a failure is said in the strip, which
    // asks nothing of the user.
    const std::string file = source.File;
    dialogs_->OpenWithDesktop(file,
                              [this, file, shown = ShownSession().ShownPath(file)](bool opened) {
                                  if (opened) return;
                                  FollowNotice notice;
                                  notice.What = FollowNotice::Kind::PictureNotOpened;
                                  notice.Detail = shown;
                                  ShowNotice(notice);
                              });
}

void TQuillonForm::EditPicture1Click() {
    const QPoint at = RestingPointer();
    EditPictureAt(at.x(), at.y());
}

void TQuillonForm::NameEditedPicture() {
    QString caption = ToQString(texts_[MoreText::EditPicture]);
    const bool archived = ShownSession().Archive() != nullptr;
    EditPicture1->setEnabled(!archived);
    const QString why = archived ? ToQString(texts_[MoreText::EditPictureInArchive]) : QString();
    EditPicture1->setToolTip(why);
    EditPicture1->setStatusTip(why);
    if (archived) {
        EditPicture1->setText(caption);
        return;
    }
    const QPoint at = RestingPointer();
    const PixelSource source = ShownSession().SourceAt(at.x(), at.y());
    const bool picture =
        source.What == PixelSource::Kind::Picture || source.What == PixelSource::Kind::Backdrop;
    if (picture && !source.File.empty()) {
        // "&&": the name is shown as it is, not as a menu accelerator.
        caption += QStringLiteral(": ") + PathToQString(ShownSession().ShownFile(source.File))
                                              .replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    EditPicture1->setText(caption);
}

void TQuillonForm::CopyLine1Click() {
    if (!session_->Model().SkinLoaded) return;
    if (ZoomForm && ZoomForm->isVisible()) {
        ZoomForm->SourceLine->CopyClick();
        return;
    }
    // The keys leave the pointer where it was: its last place on the scene.
    if (!pointer_.Last) return;
    const int x = pointer_.Last->x(), y = pointer_.Last->y();
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(ZoomSourceLine(x, y, ZoomSource(x, y))));
}

std::vector<Rect> TQuillonForm::SceneWindowsOnScreen() const {
    const QPoint origin = ImageBack->mapToGlobal(QPoint(0, 0));
    return ShownWindows(ShownSession().Model(), origin.x(), origin.y());
}

}  // namespace quillon
