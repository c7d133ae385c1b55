/*
 * Puts the program's messages, questions and choosers on screen as modal Qt dialogs and turns the
 * answers into plain values. Texts and paths are converted to QString on the way in and back on
 * the way out, and a cancelled input or chooser gives an empty optional. The choosers that take a
 * filter pass it through ToQtFilter first. Opening a file with the desktop differs: its outcome
 * goes to a callback, which on Unix other than macOS comes after the call has returned and
 * elsewhere before.
 */
#include "ui/QtDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include "ui/QtText.h"

namespace quillon {

// Both pointers are borrowed. The title string has to outlive this object, while an owner that is
// destroyed turns owner_ null, and later dialogs open without a parent.
QtDialogs::QtDialogs(QWidget* owner, const AnsiString* applicationTitle)
    : owner_(owner), title_(applicationTitle) {}

void QtDialogs::ShowMessage(const AnsiString& text) {
    QMessageBox box(QMessageBox::NoIcon, ToQString(*title_), ToQString(text), QMessageBox::Ok,
                    owner_);
    box.exec();
}

Dialogs::Answer QtDialogs::Confirm(const AnsiString& text) {
    QMessageBox box(QMessageBox::Question, QObject::tr("Confirm"), ToQString(text),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    box.setDefaultButton(QMessageBox::Yes);
    // Closing the box, by its title bar's button or Escape, presses this unseen button, so
    // that it is told from a No.
    QPushButton* closed = box.addButton(QMessageBox::Cancel);
    closed->hide();
    box.setEscapeButton(closed);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked == box.button(QMessageBox::Yes)) return Answer::Yes;
    if (clicked == box.button(QMessageBox::No)) return Answer::No;
    // Reached for the hidden button. ReportFinding relies on the difference: No unticks the check
    // for later loads, Closed ends only the current questions.
    return Answer::Closed;
}

std::optional<AnsiString> QtDialogs::InputBox(const AnsiString& caption, const AnsiString& prompt,
                                              const AnsiString& initial) {
    bool ok = false;
    QString text = QInputDialog::getText(owner_, ToQString(caption), ToQString(prompt),
                                         QLineEdit::Normal, ToQString(initial), &ok);
    if (!ok) return std::nullopt;
    return FromQString(text);
}

std::optional<std::string> QtDialogs::BrowseFolder(const AnsiString& title,
                                                   const std::string& preselect) {
    QString start = PathToQString(preselect);
    // An empty or missing folder, or a path that names a file, falls back to the home folder.
    if (start.isEmpty() || !QFileInfo(start).isDir()) start = QDir::homePath();
    QString chosen = QFileDialog::getExistingDirectory(owner_, ToQString(title), start);
    if (chosen.isEmpty()) return std::nullopt;
    std::string path = PathFromQString(QDir::cleanPath(chosen));
    return path;
}

std::optional<std::string> QtDialogs::OpenPicture(const AnsiString& title,
                                                  const AnsiString& filter) {
    QString chosen = QFileDialog::getOpenFileName(owner_, ToQString(title), QString(),
                                                  ToQtFilter(ToQString(filter)));
    if (chosen.isEmpty()) return std::nullopt;
    return PathFromQString(chosen);
}

// The suggestion presets folder and file name together; Qt's dialog itself asks before an existing
// file is accepted.
std::optional<std::string> QtDialogs::SaveFile(const AnsiString& title, const AnsiString& filter,
                                               const std::string& suggested) {
    QString chosen = QFileDialog::getSaveFileName(
        owner_, ToQString(title), PathToQString(suggested), ToQtFilter(ToQString(filter)));
    if (chosen.isEmpty()) return std::nullopt;
    return PathFromQString(chosen);
}

std::optional<std::string> QtDialogs::OpenFile(const AnsiString& title, const AnsiString& filter,
                                               const std::string& folder) {
    QString start = PathToQString(folder);
    if (start.isEmpty() || !QFileInfo(start).isDir()) start = QDir::homePath();
    QString chosen = QFileDialog::getOpenFileName(owner_, ToQString(title), start,
                                                  ToQtFilter(ToQString(filter)));
    if (chosen.isEmpty()) return std::nullopt;
    return PathFromQString(chosen);
}

std::optional<int> QtDialogs::ChooseOne(const AnsiString& prompt,
                                        const std::vector<std::string>& items) {
    QStringList list;
    for (const std::string& item : items) list << QString::fromStdString(item);
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(owner_, ToQString(*title_), ToQString(prompt), list, 0, false, &ok);
    if (!ok) return std::nullopt;
    // Qt returns the text, not the position, so the items have to differ: of two equal ones the
    // first index is returned. With an empty list, OK yields an empty text that is not found, and
    // the result is no choice.
    const qsizetype index = list.indexOf(chosen);
    if (index < 0) return std::nullopt;
    return static_cast<int>(index);
}

// Turns "ZIP(*.zip)|*.zip" into "ZIP (*.zip)", and "A(*.a,*.b)|*.a;*.b" into "A (*.a *.b)".
QString QtDialogs::ToQtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Names and patterns come in pairs; a last name without patterns is dropped, and an empty
    // filter gives an empty string.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        // Qt shows the patterns after the name; a name that lists them itself, as
        // "Name(*.a,*.b)", would show them twice.
        QString name = parts[i];
        // Matches only a closing parenthesis group that contains a star, so a name such as "Text
        // (old)" stays whole.
        static const QRegularExpression listed(QStringLiteral(R"(\s*\([^()]*\*[^()]*\)\s*$)"));
        name.remove(listed);
        filters << name + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

void QtDialogs::OpenWithDesktop(const std::string& path, std::function<void(bool)> done) {
    const QString file = PathToQString(path);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's opener tells whether it found a program for the file only when it
    // ends (and where it runs the program itself, only when that ends); that it started
    // says nothing. Its output goes nowhere, so that a program it leaves running never
    // writes into a pipe that closes with this one.
    auto* opener = new QProcess;
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener](QProcess::ProcessError e) {
        // Any other error ends in finished as well.
        if (e == QProcess::FailedToStart) opener->deleteLater();
    });
    // Heard only while the owner lives; the opener may outlive it.
    QObject* listener = owner_ ? static_cast<QObject*>(owner_) : opener;
    // The listener is the connection's context: if the owner is destroyed first, Qt drops the
    // connection and done is not called.
    QObject::connect(opener, &QProcess::finished, listener,
                     [done](int code, QProcess::ExitStatus status) {
                         if (done) done(status == QProcess::NormalExit && code == 0);
                     });
    // Only a failed start is reported here; a crash also emits finished, so reporting it too would
    // call done twice.
    QObject::connect(opener, &QProcess::errorOccurred, listener, [done](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart && done) done(false);
    });
    // Started last, so that signals sent while starting find their handlers. The file is an
    // argument of its own and passes through no shell here, so spaces in it need no quoting.
    opener->start(QStringLiteral("xdg-open"), {file});
#else
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    if (done) done(opened);
#endif
}

}  // namespace quillon
