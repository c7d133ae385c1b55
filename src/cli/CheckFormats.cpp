/*
 * Turns the findings of a checked skin into one result and writes it as lines, JSON, workflow
 * commands, JUnit or SARIF. GatherCheck joins the session's findings with the configuration's
 * problems and passes each through CheckedOf, which drops those that are off or ignored and works
 * out file and line for the rest. WriteCheck then picks a writer. The writers filter nothing again
 * and find names unescaped in the result, so each must escape for its own format; the three that
 * take Messages share the sentence of MessageOf.
 */
#include "cli/CheckFormats.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "cli/CommandLine.h"
#include "platform/CodePage.h"
#include "platform/FileLine.h"
#include "platform/Paths.h"
#include "platform/TextEscape.h"
#include "platform/Utf8.h"
#include "session/FindingText.h"
#include "session/FolderCheck.h"
#include "session/SkinSession.h"
#include "skin/LoadImageFile.h"
#include "skin/SkinLoader.h"

namespace quillon {

namespace {

// Sorts findings for the JUnit report: these kinds go to the case of their picture, the others to
// a case of their kind.
bool AboutOnePicture(Finding::Kind kind) {
    return kind == Finding::Kind::Unreadable || kind == Finding::Kind::Depth ||
           kind == Finding::Kind::Size || kind == Finding::Kind::Damaged;
}

// Works on the text alone: ".." and symbolic links stay as they are. Each search starts again from
// the front, so runs shrink fully: "./a///b/././c" becomes "a/b/c".
std::string Normal(std::string path) {
    while (path.starts_with("./")) path.erase(0, 2);
    for (std::size_t at; (at = path.find("//")) != std::string::npos;) path.erase(at, 1);
    for (std::size_t at; (at = path.find("/./")) != std::string::npos;) path.erase(at, 2);
    return path;
}

// Compares device and inode, so a link or another spelling of the path counts as the same file. An
// empty path, or one that stat fails on, is the same as none.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return !a.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The file of a declared picture as the load found it.
std::string DeclaredFile(const DeclaredPath& declared, CaseInsensitiveLookup& lookup) {
    const std::string path = PictureFilePath(declared.Path);
    // Where the lookup finds no file the declared path is kept, so a missing picture still has a
    // name to report.
    return lookup.IsFile(path) ? lookup.Resolve(path) : path;
}

// The rest of a path beneath the skin folder, or empty. The cut is by characters, so skinDir must
// end in "/": "skin/" leaves "a.bmp" of "skin/a.bmp". The folder itself gives empty too.
std::string Inside(const std::string& path, const std::string& skinDir) {
    const std::string p = Normal(path), skin = Normal(skinDir);
    return p.starts_with(skin) && p.size() > skin.size() ? p.substr(skin.size()) : std::string();
}

// What a finding says in one line (UTF-8): the kind's words, the file, the facts.
std::string MessageOf(const CheckedFinding& c, const Messages& texts) {
    std::string text = FindingKindLine(texts, c.What.Problem);
    // A file is named as the working folder reaches it; the facts' own path would repeat it.
    const std::string name = c.File.empty() ? FindingFileName(c.What) : c.File;
    // A configuration finding's file is the very file its line is in, so it is not named a second
    // time.
    if (!name.empty() && name != c.LineFile) text += ": " + name;
    const std::string facts = FindingFacts(c.What);
    if (!facts.empty() && !facts.starts_with("path=")) text += " (" + facts + ")";
    return text;
}

// The third field of the text form, as key=value pairs. Errors carry no severity, so a missing one
// means error; a line of 0 means the finding has none.
std::string Facts(const CheckedFinding& c, const std::string& definitions) {
    std::string facts = FindingFacts(c.What);
    if (c.What.Line > 0) facts += " line=" + FindingPlace(c.What, definitions);
    if (!c.OldLineFile.empty()) {
        facts += " old-line=" + FileLine(LastPathComponent(c.OldLineFile), c.OldLineNumber);
    }
    if (c.Level == Severity::Warning) facts += " severity=warning";
    return facts;
}

// One line per finding with three fields split by tabs: name, kind and facts. Without findings
// nothing is written.
void WriteLines(const CheckResult& r, std::ostream& out) {
    // Every field is escaped: a tab or line feed in a stranger's file name must not make
    // a field or a finding of its own, nor an escape sequence reach the terminal.
    for (const CheckedFinding& c : r.Findings) {
        out << EscapeForTerminal(FindingFileName(c.What)) << '\t' << FindingKindName(c.What.Problem)
            << '\t' << EscapeForTerminal(Facts(c, r.Definitions)) << '\n';
    }
}

void WriteJson(const CheckResult& r, std::ostream& out) {
    out << "[";
    for (std::size_t i = 0; i < r.Findings.size(); ++i) {
        const CheckedFinding& c = r.Findings[i];
        const Finding& f = c.What;
        out << (i ? ",\n " : "\n ") << "{" << JsonMember("name", FindingFileName(f))
            << ", \"problem\": " << JsonString(FindingKindName(f.Problem));
        // Nothing is written between "problem" and these members, so the text must bring its own
        // leading comma when it is not empty.
        out << FindingJsonMembers(f);
        if (f.Line > 0) {
            const bool own = f.Problem == Finding::Kind::Configuration;
            out << ", " << JsonMember("file", own ? f.Path : r.Definitions)
                << ", \"line\": " << f.Line;
        }
        if (c.Level == Severity::Warning) out << ", \"severity\": \"warning\"";
        out << "}";
    }
    out << (r.Findings.empty() ? "]\n" : "\n]\n");
}

// A workflow command's message: its own line, whatever the name holds.
std::string GithubData(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // "%" is encoded as well, else a name holding "%0A" would be read back as a line feed.
        if (c == '%') {
            out += "%25";
        } else if (c == '\r') {
            out += "%0D";
        } else if (c == '\n') {
            out += "%0A";
        } else {
            out += c;
        }
    }
    return out;
}

// A property's value would also end at ",", and the properties at "::", so both characters are
// encoded here. GithubData must run first: the other way round the "%" of "%3A" would be encoded
// again. "a,b%" becomes "a%2Cb%25".
std::string GithubProperty(std::string_view text) {
    std::string out;
    for (const char c : GithubData(text)) {
        if (c == ':') {
            out += "%3A";
        } else if (c == ',') {
            out += "%2C";
        } else {
            out += c;
        }
    }
    return out;
}

// Text that is valid UTF-8 without control characters: what a terminal, a log or an XML
// file may hold of a stranger's name.
std::string Printable(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8SequenceLength(text.substr(i));
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A length of 0 marks a byte that begins no valid sequence; that one byte becomes U+FFFD
        // and reading goes on at the next.
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else if (n == 1 && (c < 0x20 || c == 0x7F) && c != '\t') {
            // A line feed or escape character ends up here as well; of the control characters
            // below 0x20 only the tab is let through.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

// A command points to one place, taken in this order: the finding's line, its older line, its file
// without a line.
void WriteGithub(const CheckResult& r, const Messages& texts, std::ostream& out) {
    for (const CheckedFinding& c : r.Findings) {
        out << (c.Level == Severity::Warning ? "::warning " : "::error ");
        if (!c.LineFile.empty()) {
            out << "file=" << GithubProperty(Printable(c.LineFile)) << ",line=" << c.LineNumber;
        } else if (!c.OldLineFile.empty()) {
            out << "file=" << GithubProperty(Printable(c.OldLineFile))
                << ",line=" << c.OldLineNumber;
        } else if (!c.File.empty()) {
            out << "file=" << GithubProperty(Printable(c.File));
        }
        const bool file = !c.LineFile.empty() || !c.OldLineFile.empty() || !c.File.empty();
        out << (file ? "," : "")
            << "title=" << GithubProperty(std::string("quillon ") + FindingKindName(c.What.Problem))
            << "::";
        std::string message = MessageOf(c, texts);
        if (!c.LineFile.empty() && !c.File.empty() && c.File != c.LineFile) {
            message += " [" + c.File + "]";
        }
        out << GithubData(Printable(message)) << '\n';
    }
}

// Fits text and double-quoted attributes; an apostrophe is not escaped, so a single-quoted
// attribute must not use it. Printable comes first because XML 1.0 forbids most control characters
// even as references.
std::string Xml(std::string_view text) {
    std::string out;
    for (const char c : Printable(text)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\t':
                // A raw tab in an attribute would be read back as a blank.
                out += "&#9;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// One testcase of the report. The pointers lead into CheckResult::Findings, so the result must
// outlive the cases and its vector must not change meanwhile.
struct JunitCase {
    std::string Class, Name;
    std::vector<const CheckedFinding*> Errors, Warnings;
    bool Skipped = false;
};

// A case for each picture, and one for each kind of finding not about one picture; each
// finding goes to its picture's case (one made for a picture not declared) or its kind's.
std::vector<JunitCase> JunitCases(const CheckResult& r) {
    std::vector<JunitCase> cases;
    // Holds indexes, not pointers, as the cases may move when their vector grows.
    std::map<std::string, std::size_t> pictureCase;
    for (const std::string& picture : r.Pictures) {
        // A picture declared more than once gets one case.
        if (pictureCase.contains(picture)) continue;
        pictureCase[picture] = cases.size();
        cases.push_back({r.Skin + ".pictures", picture, {}, {}, false});
    }
    std::map<Finding::Kind, std::size_t> kindCase;
    for (const Finding::Kind kind : FindingKinds()) {
        if (AboutOnePicture(kind)) continue;
        kindCase[kind] = cases.size();
        JunitCase c{r.Skin + ".checks", FindingKindName(kind), {}, {}, false};
        // A kind switched off has no findings left, so without this mark its case would look
        // passed.
        c.Skipped = std::find(r.OffKinds.begin(), r.OffKinds.end(), kind) != r.OffKinds.end();
        cases.push_back(std::move(c));
    }
    for (const CheckedFinding& f : r.Findings) {
        std::size_t at = SIZE_MAX;
        // Must be spelled as GatherCheck spells Pictures: inside the skin where it can, else from
        // the working folder. Otherwise a declared picture would get a second case.
        const std::string key = f.InSkin.empty() ? f.File : f.InSkin;
        if (AboutOnePicture(f.What.Problem)) {
            if (const auto found = pictureCase.find(key); found != pictureCase.end()) {
                at = found->second;
            } else {
                // The size is read before the push, when it is the index the new case will get.
                at = pictureCase[key] = cases.size();
                cases.push_back({r.Skin + ".pictures", key, {}, {}, false});
            }
        } else {
            // A kind not about one picture has its index from the loop above, so long as
            // FindingKinds lists it; one left out there would land on case 0.
            at = kindCase[f.What.Problem];
        }
        (f.Level == Severity::Warning ? cases[at].Warnings : cases[at].Errors).push_back(&f);
    }
    return cases;
}

std::string JunitLine(const CheckedFinding& f, const Messages& texts) {
    std::string text = MessageOf(f, texts);
    if (!f.LineFile.empty()) text += " at " + FileLine(f.LineFile, f.LineNumber);
    if (!f.OldLineFile.empty()) {
        text += " (before: " + FileLine(f.OldLineFile, f.OldLineNumber) + ")";
    }
    return text;
}

void WriteJunitCase(const JunitCase& c, const Messages& texts, std::ostream& out) {
    out << "    <testcase classname=\"" << Xml(c.Class) << "\" name=\"" << Xml(c.Name) << "\"";
    if (c.Errors.empty() && c.Warnings.empty() && !c.Skipped) {
        out << "/>\n";
        return;
    }
    out << ">\n";
    if (c.Skipped) out << "      <skipped message=\"off in the check's configuration\"/>\n";
    if (!c.Errors.empty()) {
        // The first error gives type and headline, with the count of the rest: three errors show
        // "(+2)". The body below lists all three.
        out << "      <failure type=\"" << FindingKindName(c.Errors.front()->What.Problem)
            << "\" message=\"" << Xml(MessageOf(*c.Errors.front(), texts))
            << (c.Errors.size() > 1 ? " (+" + std::to_string(c.Errors.size() - 1) + ")" : "")
            << "\">";
        for (const CheckedFinding* f : c.Errors) out << Xml(JunitLine(*f, texts)) << "\n";
        out << "</failure>\n";
    }
    // Warnings go to the output only, so a case with nothing else still counts as passed.
    if (!c.Warnings.empty()) {
        out << "      <system-out>";
        for (const CheckedFinding* f : c.Warnings)
            out << "warning: " << Xml(JunitLine(*f, texts)) << "\n";
        out << "</system-out>\n";
    }
    out << "    </testcase>\n";
}

void WriteJunit(const CheckResult& r, const Messages& texts, std::ostream& out) {
    const std::vector<JunitCase> cases = JunitCases(r);
    std::size_t failures = 0, skipped = 0;
    for (const JunitCase& c : cases) {
        // A bool adds 0 or 1, so cases are counted, not findings: three errors on one picture are
        // one failure.
        failures += !c.Errors.empty();
        skipped += c.Skipped;
    }
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<testsuites name=\"quillon --check\" tests=\"" << cases.size() << "\" failures=\""
        << failures << "\" errors=\"0\" skipped=\"" << skipped << "\">\n"
        << "  <testsuite name=\"" << Xml(r.Skin) << "\" tests=\"" << cases.size()
        << "\" failures=\"" << failures << "\" errors=\"0\" skipped=\"" << skipped << "\">\n";
    for (const JunitCase& c : cases) WriteJunitCase(c, texts, out);
    out << "  </testsuite>\n</testsuites>\n";
}

// A URI reference of a path: relative stays relative; bytes outside the unreserved set
// and "/" are percent-encoded.
std::string Uri(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = path.starts_with('/') ? "file://" : "";
    for (const char ch : path) {
        // Without the cast a byte from 0x80 up could be negative and index before hex.
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string SarifLevel(Severity severity) {
    return severity == Severity::Warning ? "warning" : severity == Severity::Off ? "none" : "error";
}

void WriteSarif(const CheckResult& r, const Messages& texts, std::ostream& out) {
    std::string version = VersionText;
    // "quillon 0.1.0" becomes "0.1.0". Without a blank, find gives npos, which the added one wraps
    // to 0, and the whole text stays.
    version = version.substr(version.find(' ') + 1);
    while (!version.empty() && version.back() == '\n') version.pop_back();
    const std::vector<Finding::Kind>& kinds = FindingKinds();
    out << "{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"
        << "  \"version\": \"2.1.0\",\n  \"runs\": [\n    {\n"
        << "      \"tool\": {\n        \"driver\": {\n          \"name\": \"quillon\",\n"
        << "          \"version\": " << JsonString(version) << ",\n"
        << "          \"rules\": [";
    // All of FindingKinds is listed, also what is switched off, and in its order, since results
    // refer to a rule by its index.
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        Finding sample;
        sample.Problem = kinds[k];
        sample.Reason = LoadFailure::Damaged;  // the kind's own word, not the missing file's
        const bool off =
            std::find(r.OffKinds.begin(), r.OffKinds.end(), kinds[k]) != r.OffKinds.end();
        // The rule tells only on from off; a severity of warning is carried by each result's own
        // level.
        out << (k ? ",\n" : "\n")
            << "            {\"id\": " << JsonString(FindingKindName(kinds[k]))
            << ", \"shortDescription\": {\"text\": " << JsonString(FindingKindWord(texts, sample))
            << "}, \"fullDescription\": {\"text\": " << JsonString(FindingKindLine(texts, kinds[k]))
            << "}, \"defaultConfiguration\": {\"level\": \"" << (off ? "none" : "error")
            << "\", \"enabled\": " << (off ? "false" : "true") << "}}";
    }
    out << "\n          ]\n        }\n      },\n      \"results\": [";
    for (std::size_t i = 0; i < r.Findings.size(); ++i) {
        const CheckedFinding& c = r.Findings[i];
        const auto index = static_cast<std::size_t>(
            std::find(kinds.begin(), kinds.end(), c.What.Problem) - kinds.begin());
        out << (i ? ",\n" : "\n")
            << "        {\"ruleId\": " << JsonString(FindingKindName(c.What.Problem))
            << ", \"ruleIndex\": " << index << ", \"level\": \"" << SarifLevel(c.Level)
            << "\", \"message\": {\"text\": " << JsonString(MessageOf(c, texts))
            << "}, \"locations\": [";
        bool first = true;
        if (!c.LineFile.empty()) {
            out << "{\"physicalLocation\": {\"artifactLocation\": {\"uri\": "
                << JsonString(Uri(c.LineFile)) << "}, \"region\": {\"startLine\": " << c.LineNumber
                << "}}}";
            first = false;
        }
        if (!c.OldLineFile.empty()) {
            out << (first ? "" : ", ") << "{\"physicalLocation\": {\"artifactLocation\": {\"uri\": "
                << JsonString(Uri(c.OldLineFile))
                << "}, \"region\": {\"startLine\": " << c.OldLineNumber << "}}}";
            first = false;
        }
        if (!c.File.empty()) {
            out << (first ? "" : ", ") << "{\"physicalLocation\": {\"artifactLocation\": {\"uri\": "
                << JsonString(Uri(c.File)) << "}}}";
        }
        out << "]}";
    }
    out << (r.Findings.empty() ? "]\n" : "\n      ]\n") << "    }\n  ]\n}\n";
}

}  // namespace

// With the working folder "/work", "/work/skin/a.bmp" becomes "skin/a.bmp", while paths elsewhere
// stay absolute. Relative paths are only tidied. If the working folder cannot be learned, the
// absolute path stands.
std::string FromWorkingFolder(const std::string& path) {
    std::string p = Normal(path);
    if (!p.starts_with('/')) return p;
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer)) return p;
    std::string cwd = buffer;
    // The closing slash keeps "/workshop/a" from counting as beneath "/work"; the root has it
    // already.
    if (!cwd.ends_with('/')) cwd += '/';
    return p.starts_with(cwd) && p.size() > cwd.size() ? p.substr(cwd.size()) : p;
}

namespace {

// The declared pictures' files as the load found them.
struct DeclaredFiles {
    // Three lists side by side: the same index means the same declared picture. Files has one
    // entry for each of Declared; Of does not count on Lines being as long and checks its size.
    std::vector<DeclaredPath> Declared;
    std::vector<int> Lines;
    std::vector<std::string> Files;

    explicit DeclaredFiles(const SkinModel& model)
        : Declared(DeclaredPaths(model)), Lines(DeclaredFileLines(model)) {
        CaseInsensitiveLookup lookup;
        for (const DeclaredPath& d : Declared) Files.push_back(DeclaredFile(d, lookup));
    }

    // The declared file a finding is about: by its line, else by its name.
    std::string Of(const Finding& f) const {
        for (std::size_t i = 0; i < Declared.size(); ++i) {
            if (Declared[i].File && Declared[i].File->Name == f.File.Name && i < Lines.size() &&
                Lines[i] == f.Line) {
                return Files[i];
            }
        }
        for (std::size_t i = 0; i < Declared.size(); ++i) {
            if (Declared[i].File && Declared[i].File->Name == f.File.Name) return Files[i];
        }
        return {};
    }
};

// A finding as the check reports it; none where it is off or about a file left out.
std::optional<CheckedFinding> CheckedOf(const Finding& f, const CheckConfig& config,
                                        const DeclaredFiles& declared, const std::string& skinDir,
                                        const std::string& definitionFile) {
    CheckedFinding c;
    c.What = f;
    c.Level = config.Of(f.Problem);
    if (c.Level == Severity::Off) return std::nullopt;
    // A file found in the folder is named by its path; a window line names no file.
    const bool byPath = f.Problem == Finding::Kind::Stray || f.Problem == Finding::Kind::Unused ||
                        IsShippingKind(f.Problem) || f.Problem == Finding::Kind::Configuration ||
                        f.Problem == Finding::Kind::UnsafeMember;
    if (byPath) {
        c.File = FindingShownPath(f);
    } else if (f.Problem != Finding::Kind::ShortLine) {
        c.File = declared.Of(f);
    }
    // The configuration is the project's, never a finding of the skin.
    if (!config.Path.empty() && f.Problem != Finding::Kind::Configuration &&
        SameFile(c.File, config.Path)) {
        return std::nullopt;
    }
    // A configuration finding gets no InSkin, so ignore patterns cannot silence it; a severity of
    // off still can.
    if (f.Problem != Finding::Kind::Configuration) c.InSkin = Inside(c.File, skinDir);
    // Patterns see paths inside the skin only; a file outside it is reported whatever they say.
    if (!c.InSkin.empty() && config.Ignores(c.InSkin)) return std::nullopt;
    // Last, because Inside compares with the skin folder as the model spells it, and a shortened
    // path could miss it.
    if (!c.File.empty()) c.File = FromWorkingFolder(c.File);
    if (f.Line > 0) {
        c.LineFile = f.Problem == Finding::Kind::Configuration ? c.File : definitionFile;
        c.LineNumber = f.Line;
    }
    return c;
}

}  // namespace

CheckResult GatherCheck(const SkinSession& session, const CheckConfig& config) {
    const SkinModel& model = session.Model();
    CheckResult result;
    result.Skin = LastPathComponent(model.SkinDir);
    result.Definitions = session.DefinitionsName();
    const std::string definitionFile = FromWorkingFolder(session.Paths().Definitions);
    const DeclaredFiles declared(model);
    for (const std::string& file : declared.Files) {
        const std::string inside = Inside(file, model.SkinDir);
        // The key by which JunitCases finds a picture again; repeats stay in this list.
        result.Pictures.push_back(inside.empty() ? FromWorkingFolder(file) : inside);
    }
    for (const Finding::Kind kind : FindingKinds()) {
        if (config.Of(kind) == Severity::Off) result.OffKinds.push_back(kind);
    }
    std::vector<Finding> all = session.Findings();
    // The configuration's problems come last and are weighed by the same severities as the rest.
    all.insert(all.end(), config.Problems.begin(), config.Problems.end());
    for (const Finding& f : all) {
        if (std::optional<CheckedFinding> c =
                CheckedOf(f, config, declared, model.SkinDir, definitionFile))
            result.Findings.push_back(std::move(*c));
    }
    return result;
}

void WriteCheck(CheckFormat format, const CheckResult& result, const Messages& texts,
                std::ostream& out) {
    switch (format) {
        case CheckFormat::Text:
            WriteLines(result, out);
            break;
        case CheckFormat::Json:
            WriteJson(result, out);
            break;
        case CheckFormat::Github:
            WriteGithub(result, texts, out);
            break;
        case CheckFormat::Junit:
            WriteJunit(result, texts, out);
            break;
        case CheckFormat::Sarif:
            WriteSarif(result, texts, out);
            break;
    }
}

}  // namespace quillon
