#pragma once
// What --check found, in the forms a skin project's tools read: lines, JSON, the workflow
// commands of GitHub Actions, a JUnit report, a SARIF log.
#include <ostream>
#include <string>
#include <vector>

#include "cli/CheckConfig.h"
#include "definition/Messages.h"
#include "session/Finding.h"

namespace quillon {

class SkinSession;

enum class CheckFormat { Text, Json, Github, Junit, Sarif };

struct CheckedFinding {
    Finding What;
    Severity Level = Severity::Error;
    // The file the finding's line is in (the definitions, or the configuration), from the
    // working folder; empty without a line.
    std::string LineFile;
    int LineNumber = 0;
    // A definition change's line in the older definitions, where it has one.
    std::string OldLineFile;
    int OldLineNumber = 0;
    // The picture or file it is about, from the working folder; empty for none.
    std::string File;
    // The same inside the skin folder; empty when it lies outside.
    std::string InSkin;
};

struct CheckResult {
    std::string Skin;         // the skin folder's name
    std::string Definitions;  // the definition file's name, as the lines give it
    // Every declared picture, inside the skin where it is there, in definition order.
    std::vector<std::string> Pictures;
    // What is reported: neither off nor ignored, in the check's order.
    std::vector<CheckedFinding> Findings;
    std::vector<Finding::Kind> OffKinds;
};

// The findings of a loaded session and the configuration's own, weighed by the configuration.
CheckResult GatherCheck(const SkinSession& session, const CheckConfig& config);

// A path as the working folder reaches it: relative below it, as it is elsewhere.
std::string FromWorkingFolder(const std::string& path);

void WriteCheck(CheckFormat format, const CheckResult& result, const Messages& texts,
                std::ostream& out);

}  // namespace quillon
