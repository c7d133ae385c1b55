/*
 * Picks replacements for Windows faces from the families Qt reports and registers them with QFont.
 * FontSubstitutionTable expands groups of faces that share a substitute list into one row per
 * spelling, afresh at each call. InstallFontSubstitutions feeds those rows to Qt, once per
 * process.
 */
#include "ui/FontSubstitution.h"

#include <QFont>
#include <QFontDatabase>
#include <mutex>

namespace quillon {

namespace {

const QString PGothic = QStringLiteral("IPAPGothic");
const QString Gothic = QStringLiteral("IPAGothic");
const QString Sans = QStringLiteral("DejaVu Sans");

// The first installed face of the list; the last one when none is.
QString Installed(const QStringList& faces, const QStringList& families) {
    for (const QString& face : faces) {
        if (families.contains(face, Qt::CaseInsensitive)) {
            return face;
        }
    }
    // Needs a list that is not empty; the face returned here was found not to be installed.
    return faces.back();
}

QString WithoutBlanks(QString face) {
    face.remove(QLatin1Char(' '));
    face.remove(QChar(0x3000));  // the full-width blank of "ＭＳ Ｐゴシック"
    return face;
}

}  // namespace

std::vector<FontSubstitute> FontSubstitutionTable() {
    const QStringList families = QFontDatabase::families();
    // Without IPAPMincho this becomes IPAPGothic, so the groups using it still name a Japanese
    // face.
    const QString pMincho = Installed({QStringLiteral("IPAPMincho"), PGothic}, families);
    const QString mincho = Installed({QStringLiteral("IPAMincho"), Gothic}, families);

    struct Group {
        QStringList Faces;
        QStringList Substitutes;
    };
    // Order within Substitutes is preference. The Latin groups end with a Japanese face for the
    // glyphs that the DejaVu fonts lack.
    const Group groups[] = {
        {{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
          QStringLiteral("MS UI Gothic"), QStringLiteral("メイリオ"), QStringLiteral("Meiryo"),
          QStringLiteral("Meiryo UI")},
         {PGothic, Gothic}},
        {{QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic")}, {Gothic, PGothic}},
        {{QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("MS PMincho")}, {pMincho, PGothic}},
        {{QStringLiteral("ＭＳ 明朝"), QStringLiteral("MS Mincho")}, {mincho, Gothic}},
        {{QStringLiteral("Tahoma"), QStringLiteral("Verdana"), QStringLiteral("Arial"),
          QStringLiteral("Segoe UI"), QStringLiteral("MS Sans Serif"),
          QStringLiteral("Microsoft Sans Serif")},
         {Sans, PGothic}},
        {{QStringLiteral("Times New Roman")}, {QStringLiteral("DejaVu Serif"), pMincho}},
        {{QStringLiteral("Courier New")}, {QStringLiteral("DejaVu Sans Mono"), Gothic}},
    };

    std::vector<FontSubstitute> table;
    for (const Group& group : groups) {
        for (const QString& face : group.Faces) {
            table.push_back({face, group.Substitutes});
            const QString compact = WithoutBlanks(face);
            // "MS PGothic" gives a second row "MSPGothic"; "Tahoma" has no blanks and keeps one
            // row.
            if (compact != face) {
                table.push_back({compact, group.Substitutes});
            }
        }
    }
    return table;
}

void InstallFontSubstitutions() {
    static std::once_flag installed;
    // A concurrent caller waits until the table is in; should filling it throw, the next call
    // tries again.
    std::call_once(installed, [] {
        for (const FontSubstitute& entry : FontSubstitutionTable()) {
            QFont::insertSubstitutions(entry.Face, entry.Substitutes);
        }
    });
}

}  // namespace quillon
