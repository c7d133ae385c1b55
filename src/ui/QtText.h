#pragma once
// The one pair of conversions between the program's CP932 texts and Qt's strings.
#include <QString>

#include "platform/AnsiString.h"

namespace quillon {

QString ToQString(const AnsiString& cp932);
AnsiString FromQString(const QString& text);

// File-system paths are UTF-8 byte strings.
QString PathToQString(const std::string& path);
std::string PathFromQString(const QString& path);

// A menu caption as a sentence names it: without its accelerator and the dots of a dialog.
QString PlainCaption(QString caption);

}  // namespace quillon
