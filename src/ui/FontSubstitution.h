#pragma once
// Skins name Windows faces. Those that are not installed here are replaced by the closest
// installed ones, so that texts keep roughly their widths and always show their Japanese
// glyphs.
#include <QString>
#include <QStringList>
#include <vector>

namespace quillon {

struct FontSubstitute {
    QString Face;
    QStringList Substitutes;
};

// The table, with the installed faces chosen; each face written with blanks is listed a
// second time without them, as definition lines lose their blanks.
std::vector<FontSubstitute> FontSubstitutionTable();

// Installs the table into Qt's font matching; later calls do nothing. Needs the
// application object.
void InstallFontSubstitutions();

}  // namespace quillon
