#pragma once
// How a finding is put into words, in the interface language: the same words in every
// front end.
#include <string>

#include "definition/Messages.h"
#include "platform/AnsiString.h"
#include "session/Finding.h"

namespace quillon {

struct DrawError;

// The message that names a kind of finding, as the check's messages begin.
const AnsiString& FindingKindText(const Messages& texts, Finding::Kind kind);

// The same on one line, in UTF-8, for a table or a list.
std::string FindingKindLine(const Messages& texts, Finding::Kind kind);

// The file check's message about one finding, lines joined by line feeds, ending with the
// question whether to go on; empty for the kinds that are not about one picture file
// (unused pictures, clipped parts, short window lines), which only the report lists.
AnsiString FindingMessage(const Finding& finding, const Messages& texts);

// One finding on one line, in UTF-8: "setting.txt:LINE: KIND: FILE FACTS", with the facts
// the command line's check gives; its place left out when it names no line.
std::string FindingSummary(const Finding& finding, const Messages& texts,
                           const std::string& definitionsName);

// Where a part that cannot be drawn is, in UTF-8: "window NAME, setting.txt:LINE".
std::string UndrawablePlace(const Messages& texts, const DrawError& error,
                            const std::string& definitionsName);

}  // namespace quillon
