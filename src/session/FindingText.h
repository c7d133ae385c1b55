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

// What a finding found in a word or two (UTF-8), where a column or a line has little room:
// the kind's word, or that the file is missing; the kind's whole line where the language
// gives no such word.
std::string FindingKindWord(const Messages& texts, const Finding& finding);

// The file a finding is about as it lies in the folder (UTF-8): a declared picture with
// the ending it is read with, "status_frame.bmp" for the declared "status_frame".
std::string FindingFileWhole(const Finding& finding);

// The file check's message about one finding, lines joined by line feeds, ending with the
// question whether to go on; empty for the kinds that are not about one picture file
// (unused pictures, clipped parts, short window lines), which only the report lists.
AnsiString FindingMessage(const Finding& finding, const Messages& texts);

// Where a part that cannot be drawn is, in UTF-8: "window NAME, setting.txt:LINE".
std::string UndrawablePlace(const Messages& texts, const DrawError& error,
                            const std::string& definitionsName);

}  // namespace quillon
