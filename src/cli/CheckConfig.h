#pragma once
// The check's configuration, which a skin project keeps beside its skin (quillon-check.ini,
// or a file named on the command line): a severity for each kind of finding, and patterns
// of paths inside the skin whose findings are not reported.
//
//   [Kinds]
//   unused=off
//   size=warning
//   [Ignore]
//   Pattern1=design/*.psd
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "session/Finding.h"

namespace quillon {

enum class Severity { Off, Warning, Error };

// "off", "warning" or "error".
const char* SeverityName(Severity severity);

struct CheckConfig {
    std::string Path;  // the file read; empty when there is none
    std::map<Finding::Kind, Severity> Kinds;
    std::vector<std::string> Ignore;
    // What the check does not know in it, each a Configuration finding with its line.
    std::vector<Finding> Problems;

    Severity Of(Finding::Kind kind) const;
    // Whether a path inside the skin ('/' between folders) matches an ignore pattern.
    bool Ignores(std::string_view path) const;
};

// Reads the configuration from the text of its file (the file's path is only named).
CheckConfig ParseCheckConfig(const std::string& path, std::string_view text);

// An ignore pattern against a path inside the skin, without regard to ASCII case: "*"
// and "?" stay within a folder's name, "**" crosses folders; a pattern without "/" is
// matched against each name in the path; a pattern that matches a folder matches all
// beneath it.
bool PatternMatches(std::string_view pattern, std::string_view path);

}  // namespace quillon
