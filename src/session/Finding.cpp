/*
 * Turns a finding into the words and values a report needs: its kind's name, the file it is about,
 * its line as a place, and its facts as key=value text or as JSON members. Much of the work is a
 * switch on Problem, which decides which of the other fields are read. File and window names are
 * held in CP932 and become UTF-8 here, while paths, entries and risks are used without that
 * conversion. The text form and the JSON form are built separately, so a new field has to be added
 * to both.
 */
#include "session/Finding.h"

#include <sstream>

#include "platform/CodePage.h"
#include "platform/FileLine.h"
#include "platform/Paths.h"
#include "platform/TextEscape.h"

namespace quillon {

// The switch has no default, so a compiler can warn when a kind added to the enum has no word
// here. The last return is reached only by a value outside the enum, such as one cast from a
// number.
const char* FindingKindName(Finding::Kind kind) {
    switch (kind) {
        case Finding::Kind::Unreadable:
            return "unreadable";
        case Finding::Kind::Depth:
            return "depth";
        case Finding::Kind::Size:
            return "size";
        case Finding::Kind::Stray:
            return "stray";
        case Finding::Kind::Damaged:
            return "damaged";
        case Finding::Kind::Unused:
            return "unused";
        case Finding::Kind::Clipped:
            return "clipped";
        case Finding::Kind::ShortLine:
            return "short-line";
        case Finding::Kind::DesignSource:
            return "design-source";
        case Finding::Kind::SystemFile:
            return "system-file";
        case Finding::Kind::HiddenFile:
            return "hidden-file";
        case Finding::Kind::BackupFile:
            return "backup-file";
        case Finding::Kind::Configuration:
            return "configuration";
        case Finding::Kind::DefinitionChange:
            return "definition-change";
        case Finding::Kind::UnsafeMember:
            return "unsafe-member";
    }
    return "unknown";
}

const std::vector<Finding::Kind>& FindingKinds() {
    // Built once, on the first call, and shared by later ones, so callers can hold the returned
    // reference instead of copying the list.
    static const std::vector<Finding::Kind> kinds = [] {
        std::vector<Finding::Kind> all;
        // Counting from 0 works because no enumerator is given a value of its own. UnsafeMember
        // must stay the last one: a kind put after it would be left out of the list. With the
        // present enum k runs from 0 to 14, which gives 15 kinds.
        for (int k = 0; k <= static_cast<int>(Finding::Kind::UnsafeMember); ++k) {
            all.push_back(static_cast<Finding::Kind>(k));
        }
        return all;
    }();
    return kinds;
}

// A range test that relies on the enum's order: DesignSource, SystemFile, HiddenFile and
// BackupFile stand side by side. A kind slipped in between them would count as a shipping kind
// too.
bool IsShippingKind(Finding::Kind kind) {
    return kind >= Finding::Kind::DesignSource && kind <= Finding::Kind::BackupFile;
}

const std::string& FindingShownPath(const Finding& finding) {
    // Both branches refer to a member of finding, so the reference must not be kept after the
    // finding is gone.
    return finding.Shown.empty() ? finding.Path : finding.Shown;
}

std::string FindingFileName(const Finding& finding) {
    switch (finding.Problem) {
        case Finding::Kind::Stray:
            return "Thumbs.db";
        case Finding::Kind::Unused:
            return LastPathComponent(finding.Path);
        case Finding::Kind::ShortLine:
            // A short window line has no file behind it, so the window's name takes the place of
            // one.
            return Cp932ToUtf8(finding.Window);
        case Finding::Kind::DesignSource:
        case Finding::Kind::SystemFile:
        case Finding::Kind::HiddenFile:
        case Finding::Kind::BackupFile:
            // A folder keeps its '/', which tells it from a file of the same name.
            return LastPathComponent(finding.Path) + (finding.Path.ends_with('/') ? "/" : "");
        case Finding::Kind::Configuration:
            return LastPathComponent(finding.Path);
        case Finding::Kind::DefinitionChange:
            // A change can be about a file or about a window; the file's name wins when there is
            // one.
            return finding.File.Name.empty() ? Cp932ToUtf8(finding.Window)
                                             : Cp932ToUtf8(finding.File.Name);
        default:
            // Left for this branch are Unreadable, Depth, Size, Damaged, Clipped and UnsafeMember,
            // which carry their name in File. It is given as declared, with no picture ending
            // added.
            return Cp932ToUtf8(finding.File.Name);
    }
}

std::string FindingPlace(const Finding& finding, const std::string& definitionsName) {
    // Lines count from 1, so 0 stands for no line and gives an empty place instead of one ending
    // in ":0".
    if (finding.Line <= 0) return {};
    if (finding.Problem == Finding::Kind::Configuration)
        return FileLine(finding.Path, finding.Line);
    return FileLine(definitionsName, finding.Line);
}

std::string FindingFacts(const Finding& f) {
    std::string facts;
    switch (f.Problem) {
        case Finding::Kind::Depth:
            facts = "bpp=" + std::to_string(f.Bpp);
            break;
        case Finding::Kind::Size:
            // A picture of 120 by 40 that was declared as 128 by 40 gives "actual=120x40
            // expected=128x40".
            facts = "actual=" + std::to_string(f.Width) + 'x' + std::to_string(f.Height) +
                    " expected=" + std::to_string(f.File.Width) + 'x' +
                    std::to_string(f.File.Height);
            break;
        case Finding::Kind::Unreadable:
            facts = "expected=" + std::to_string(f.File.Width) + 'x' +
                    std::to_string(f.File.Height) + " reason=" + LoadFailureText(f.Reason);
            break;
        case Finding::Kind::Stray:
        case Finding::Kind::Unused:
        case Finding::Kind::DesignSource:
        case Finding::Kind::SystemFile:
        case Finding::Kind::HiddenFile:
        case Finding::Kind::BackupFile:
            facts = "path=" + FindingShownPath(f);
            break;
        case Finding::Kind::UnsafeMember:
            facts = "path=" + FindingShownPath(f) + " risk=" + f.Risk;
            break;
        case Finding::Kind::Damaged:
            facts = "actual=" + std::to_string(f.Width) + 'x' + std::to_string(f.Height);
            break;
        case Finding::Kind::Clipped:
            facts = "window=" + Cp932ToUtf8(f.Window) + " left=" + std::to_string(f.ClipLeft) +
                    " top=" + std::to_string(f.ClipTop) + " right=" + std::to_string(f.ClipRight) +
                    " bottom=" + std::to_string(f.ClipBottom);
            break;
        case Finding::Kind::Configuration:
            facts = "entry=" + f.Entry;
            break;
        case Finding::Kind::DefinitionChange:
            // Entry already holds the facts of the change, so no key is put in front of it.
            facts = f.Entry;
            break;
        case Finding::Kind::ShortLine: {
            facts = "window=" + Cp932ToUtf8(f.Window) + " missing=";
            for (std::size_t i = 0; i < f.Missing.size(); ++i) {
                // The comma goes before each field but the first, as in "missing=left,top,flags".
                facts += (i ? "," : "") + f.Missing[i];
            }
            break;
        }
    }
    return facts;
}

// Each member begins with a comma, so the caller must already have written a member of the same
// object. A depth of 4 bits gives ', "bpp": 4'.
std::string FindingJsonMembers(const Finding& f) {
    std::ostringstream out;
    switch (f.Problem) {
        case Finding::Kind::Depth:
            out << ", \"bpp\": " << f.Bpp;
            break;
        case Finding::Kind::Size:
            // Only the loaded size is written here; the declared size comes from the shared case
            // below. For 120 by 40 against 128 by 40 the members are width 120, height 40,
            // expectedWidth 128 and expectedHeight 40.
            out << ", \"width\": " << f.Width << ", \"height\": " << f.Height;
            [[fallthrough]];
        case Finding::Kind::Unreadable:
            out << ", \"expectedWidth\": " << f.File.Width
                << ", \"expectedHeight\": " << f.File.Height;
            // A size finding passes through here as well, but its picture was read, so a reason
            // for failing to read it would be false.
            if (f.Problem == Finding::Kind::Unreadable) {
                out << ", \"reason\": " << JsonString(LoadFailureText(f.Reason));
            }
            break;
        case Finding::Kind::Stray:
        case Finding::Kind::Unused:
        case Finding::Kind::DesignSource:
        case Finding::Kind::SystemFile:
        case Finding::Kind::HiddenFile:
        case Finding::Kind::BackupFile:
            out << ", " << JsonMember("path", FindingShownPath(f));
            break;
        case Finding::Kind::UnsafeMember:
            out << ", " << JsonMember("path", FindingShownPath(f)) << ", "
                << JsonMember("risk", f.Risk);
            break;
        case Finding::Kind::Damaged:
            out << ", \"width\": " << f.Width << ", \"height\": " << f.Height;
            break;
        case Finding::Kind::Clipped:
            out << ", " << JsonMember("window", Cp932ToUtf8(f.Window))
                << ", \"left\": " << f.ClipLeft << ", \"top\": " << f.ClipTop
                << ", \"right\": " << f.ClipRight << ", \"bottom\": " << f.ClipBottom;
            break;
        case Finding::Kind::Configuration:
            out << ", " << JsonMember("path", f.Path) << ", " << JsonMember("entry", f.Entry);
            break;
        case Finding::Kind::DefinitionChange:
            out << ", " << JsonMember("change", f.Entry);
            // The older line is left out when there is none, so a reader of the JSON must not
            // count on the key being there.
            if (f.OldLine > 0) out << ", \"oldLine\": " << f.OldLine;
            break;
        case Finding::Kind::ShortLine:
            out << ", " << JsonMember("window", Cp932ToUtf8(f.Window)) << ", \"missing\": [";
            for (std::size_t m = 0; m < f.Missing.size(); ++m) {
                out << (m ? ", " : "") << JsonString(f.Missing[m]);
            }
            out << "]";
            break;
    }
    return out.str();
}

}  // namespace quillon
