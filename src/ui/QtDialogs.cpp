/*
 * Answers the program's requests for messages, questions, text, folders and pictures with modal Qt
 * dialogs, and hands files to the desktop. Texts and paths are converted to QString on the way in
 * and back on the way out. Where a text or path is asked for, cancelling gives an empty optional,
 * which is distinct from an empty text.
 */
#include "ui/QtDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include "ui/QtText.h"

namespace quillon {

// Only the address of the title is kept, so the string has to outlive this object.
QtDialogs::QtDialogs(QWidget* owner, const AnsiString* applicationTitle)
    : owner_(owner), title_(applicationTitle) {}

void QtDialogs::ShowMessage(const AnsiString& text) {
    QMessageBox box(QMessageBox::NoIcon, ToQString(*title_), ToQString(text), QMessageBox::Ok,
                    owner_);
    box.exec();
}

bool QtDialogs::Confirm(const AnsiString& text) {
    QMessageBox box(QMessageBox::Question, QObject::tr("Confirm"), ToQString(text),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape or closing the box counts as No, though Enter gives Yes by default.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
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
    // A folder that is gone or was never set falls back to the home folder.
    if (start.isEmpty() || !QFileInfo(start).isDir()) start = QDir::homePath();
    QString chosen = QFileDialog::getExistingDirectory(owner_, ToQString(title), start);
    if (chosen.isEmpty()) return std::nullopt;
    std::string path = PathFromQString(QDir::cleanPath(chosen));
    return path;
}

std::optional<std::string> QtDialogs::OpenPicture(const AnsiString& filter) {
    QString chosen =
        QFileDialog::getOpenFileName(owner_, QString(), QString(), ToQtFilter(ToQString(filter)));
    if (chosen.isEmpty()) return std::nullopt;
    return PathFromQString(chosen);
}

QString QtDialogs::ToQtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        // Qt shows the patterns after the name; a name that lists them itself, as
        // "Name(*.a,*.b)", would show them twice.
        QString name = parts[i];
        // Needs a star inside the closing brackets, so a name such as "Pictures (old)" keeps them.
        static const QRegularExpression listed(QStringLiteral(R"(\s*\([^()]*\*[^()]*\)\s*$)"));
        name.remove(listed);
        filters << name + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

bool QtDialogs::OpenWithDesktop(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(PathToQString(path)));
}

}  // namespace quillon
