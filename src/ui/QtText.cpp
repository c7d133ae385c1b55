/*
 * Converts CP932 text to and from Qt strings through UTF-8, while paths, already UTF-8, skip the
 * code page, and reduces menu captions to plain words.
 */
#include "ui/QtText.h"

#include <QRegularExpression>

#include "platform/CodePage.h"

namespace quillon {

QString ToQString(const AnsiString& cp932) {
    const std::string utf8 = Cp932ToUtf8(cp932);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

AnsiString FromQString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp932(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString PathToQString(const std::string& path) {
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

std::string PathFromQString(const QString& path) { return path.toUtf8().toStdString(); }

QString PlainCaption(QString caption) {
    // Goes first, while the & still marks the group: "Open(&O)..." becomes "Open...".
    caption.remove(QRegularExpression(QStringLiteral("\\(&[^)]\\)")));
    // Drops the last & of each run, and the next replacement halves the rest: "&&&&" becomes
    // "&&&", then "&&".
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (caption.endsWith(QStringLiteral("..."))) caption.chop(3);
    return caption.trimmed();
}

}  // namespace quillon
