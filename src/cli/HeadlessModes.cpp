#include "cli/HeadlessModes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>
#include <thread>

#include "cli/ButtonSheet.h"
#include "cli/CheckConfig.h"
#include "cli/CheckFormats.h"
#include "cli/SinceCheck.h"
#include "definition/Messages.h"
#include "layout/LayoutSets.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/LineList.h"
#include "platform/MemoryFiles.h"
#include "platform/Paths.h"
#include "platform/PngFile.h"
#include "platform/Profile.h"
#include "platform/TextEscape.h"
#include "session/FindingText.h"
#include "session/FolderLoad.h"
#include "session/LanguageFile.h"
#include "session/LanguageTexts.h"
#include "session/ProgramFiles.h"
#include "session/SettingsLocation.h"
#include "session/SkinSession.h"
#include "session/SourceLine.h"

namespace quillon {

namespace {

// The messages of the language the command asks for: a section of language.txt beside
// the program, English unless another is named. Without the file, the designed texts.
// usage is set when the failure is one of usage (no such file or language to take).
std::optional<Messages> CommandMessages(const CommandLine& command, const ProgramFiles& program,
                                        std::ostream& err, bool& usage) {
    usage = true;
    const Messages designed = Messages::Designed();
    const std::string name = command.Language.empty() ? DefaultLanguage : command.Language;
    LineList lines;
    try {
        lines = LoadLineList(program.Languages(), TextEncoding::Definition);
    } catch (const FileReadError& e) {
        if (command.Language.empty()) return designed;
        if (e.Problem() == FileProblem::Missing) {
            err << "quillon: no language.txt beside the program to take \""
                << EscapeForTerminal(name) << "\" from\n";
        } else {
            err << "quillon: " << EscapeForTerminal(e.what()) << '\n';
            usage = false;
        }
        return std::nullopt;
    }
    const LanguageFileContent content = ReadLanguageLines(lines);
    const AnsiString wanted = Utf8ToCp932(name);
    for (const AnsiString& known : content.Names) {
        if (known == wanted) return LanguageMessages(content.Table, wanted, designed);
    }
    if (command.Language.empty()) return designed;
    err << "quillon: language.txt has no language \"" << EscapeForTerminal(name) << "\"\n";
    return std::nullopt;
}

// One headless run: the messages, the session, and the steps up to a loaded skin.
class HeadlessRun {
public:
    HeadlessRun(const CommandLine& command, const std::string& executablePath, TextRenderer& text,
                std::ostream& err)
        : command_(command),
          err_(err),
          program_(executablePath),
          session_(SessionPaths{program_.Folder,
                                command.Definitions.empty() ? program_.Definitions()
                                                            : command.Definitions,
                                command.Settings.empty() ? program_.Settings() : command.Settings},
                   text) {}

    SkinSession& Session() { return session_; }
    const Messages& Texts() const { return *texts_; }

    void Say(const AnsiString& text, const std::string& place = {}) {
        SayLine(err_, Saying(text), place);
    }
    // The line Say would begin with text.
    std::string Saying(const AnsiString& text) const {
        return NamingDefinitionFile(Cp932ToUtf8(text));
    }

    // The messages of the command's language; false, with the cause said, when they cannot
    // be had. usage is set when the failure is one of usage.
    bool LoadTexts(bool& usage) {
        if (!texts_) texts_ = CommandMessages(command_, program_, err_, usage);
        return texts_.has_value();
    }

    // The messages, the folder, the definitions and the pictures; false, with the cause
    // said, when any of them fails. usage is set when the failure is one of usage.
    bool Load(bool& usage) {
        if (!LoadTexts(usage)) return false;
        usage = false;
        const FolderLoadProblem problem = LoadSkinFolder(session_, command_.SkinFolder);
        listed_ = problem.Archive.Listed;
        if (problem.What == FolderLoadProblem::Kind::None) return true;
        const FolderLoadMessage said = DescribeFolderLoadProblem(
            problem, Texts(), command_.SkinFolder, session_.Paths().Definitions);
        Say(said.Text, said.Place);
        return false;
    }

    // The members a damaged archive still listed.
    const std::vector<std::string>& Listed() const { return listed_; }

    // Says the first part that cannot be drawn, with its window and definition line.
    void SayUndrawable(const DrawError& error) {
        Say(UnknownModeMessage(Texts()),
            UndrawablePlace(Texts(), error, session_.DefinitionsName()));
    }

private:
    // The reader's messages begin with a heading that names the definition file beside the
    // program; here they name the file actually read, as the findings' lines do.
    std::string NamingDefinitionFile(const std::string& line) const {
        static constexpr std::string_view designed = "setting.txt";
        if (!texts_) return line;
        const std::string heading = Cp932ToUtf8(Texts()[Message::DefinitionsError]);
        if (heading.empty() || !line.starts_with(heading)) return line;
        const std::string name = session_.DefinitionsName();
        std::string named = heading;
        if (const std::size_t at = named.find(designed); at != std::string::npos) {
            named.replace(at, designed.size(), name);
        } else {
            named += " (" + name + ")";
        }
        return named + line.substr(heading.size());
    }

    const CommandLine& command_;
    std::ostream& err_;
    std::vector<std::string> listed_;
    ProgramFiles program_;
    SkinSession session_;
    std::optional<Messages> texts_;
};

int LoadFailureStatus(bool usage) { return usage ? ExitUsage : ExitUnreadable; }

CheckFormat FormatOf(const CommandLine& command) {
    if (command.Format == "json") return CheckFormat::Json;
    if (command.Format == "github") return CheckFormat::Github;
    if (command.Format == "junit") return CheckFormat::Junit;
    if (command.Format == "sarif") return CheckFormat::Sarif;
    return CheckFormat::Text;
}

// The configuration named, or the skin folder's own when it has one. False, with the
// cause said, when a configuration is there but cannot be read.
bool ReadCheckConfig(const CommandLine& command, const std::string& skinDir, CheckConfig& config,
                     std::ostream& err) {
    std::string path = command.CheckConfig;
    // An archived skin's own configuration is a member in its memory folder.
    const bool member = command.CheckConfig.empty() && InMemoryFolder(skinDir);
    if (path.empty()) {
        path = skinDir + CheckConfigName;
        struct stat st {};
        if (member ? !FindMemoryEntry(path) : ::stat(path.c_str(), &st) != 0) return true;
    }
    std::string why;
    struct stat st {};
    if (member) {
        if (FindMemoryEntry(path)->Folder) why = "not a regular file";
    } else if (::stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
    }
    const ProfileFile file(path);
    if (why.empty() && file.ReadFailed()) why = file.ReadFailure();
    if (!why.empty()) {
        err << "quillon: the check's configuration cannot be read: "
            << EscapeForTerminal(path + " (" + why + ")") << '\n';
        return false;
    }
    std::string text;
    for (const AnsiString& line : file.Lines()) text += line + "\n";
    config = ParseCheckConfig(path, text);
    return true;
}

}  // namespace

void SayLine(std::ostream& err, std::string line, const std::string& place) {
    for (std::size_t at; (at = line.find('\n')) != std::string::npos;) line.replace(at, 1, ": ");
    if (!place.empty()) line += ": " + place;
    // Names and lines in it may come from a stranger's skin.
    err << "quillon: " << EscapeForTerminal(line) << '\n';
}

constexpr const char* UnencodableWhy = "the picture cannot be encoded as PNG";

// Writes the picture as PNG, replacing the file whole: a failure leaves an existing
// picture as it was and no partial file, and says why in why.
bool WritePng(const Bitmap& picture, const std::string& path, std::string& why,
              PngPacking packing) {
    const std::optional<std::string> png = EncodePng(picture, packing);
    if (!png) {
        why = UnencodableWhy;
        return false;
    }
    return ReplaceFileContents(path, *png, &why);
}

void PrintFindingLines(const std::vector<Finding>& findings, const std::string& definitions,
                       std::ostream& out) {
    // Every field is escaped: a tab or line feed in a stranger's file name must not make
    // a field or a finding of its own, nor an escape sequence reach the terminal.
    for (const Finding& f : findings) {
        std::string facts = FindingFacts(f);
        if (f.Line > 0) facts += " line=" + FindingPlace(f, definitions);
        out << EscapeForTerminal(FindingFileName(f)) << '\t' << FindingKindName(f.Problem) << '\t'
            << EscapeForTerminal(facts) << '\n';
    }
}

namespace {

// The steps of --render up to the composed scene: the same as choosing the set in the
// window. Returns ExitOk, or the status of what failed, said.
int ComposeScene(const CommandLine& command, HeadlessRun& run) {
    // Only the modes that ask where pixels came from keep the record of it; deciding before
    // the load spares the others every plane.
    run.Session().SetProvenance(command.RunMode == CommandLine::Mode::Inspect ||
                                command.RunMode == CommandLine::Mode::Diff);
    bool usage = false;
    if (!run.Load(usage)) return LoadFailureStatus(usage);
    SkinSession& session = run.Session();
    if (command.Set < FirstDefinitionSet) {
        // A saved set from a file that cannot be read would be an empty scene. The load
        // read the file already; what it met is kept.
        const std::string& problem = session.LayoutSetsProblem();
        if (!problem.empty()) {
            run.Say(run.Texts()[MoreText::LayoutSetsUnreadable], problem);
            return ExitUnreadable;
        }
    }
    session.SetSceneSize(command.Width.value_or(DefaultSceneWidth),
                         command.Height.value_or(DefaultSceneHeight));
    if (!command.Backdrop.empty()) {
        if (const std::string why = session.SetBackdropFile(command.Backdrop); !why.empty()) {
            run.Say(run.Texts()[MoreText::BackdropUnreadable], command.Backdrop + " (" + why + ")");
            return ExitUnreadable;
        }
    }
    session.SetMascot(command.Mascot);
    // Place, backdrop, full redraw.
    session.ApplySet(command.Set);
    if (!session.DrawErrors().empty()) {
        run.SayUndrawable(session.DrawErrors().front());
        return ExitUnreadable;
    }
    return ExitOk;
}

const char* SourceKindName(PixelSource::Kind kind) {
    switch (kind) {
        case PixelSource::Kind::None:
            return "none";
        case PixelSource::Kind::Backdrop:
            return "backdrop";
        case PixelSource::Kind::Picture:
            return "picture";
        case PixelSource::Kind::Fill:
            return "fill";
        case PixelSource::Kind::Text:
            return "text";
    }
    return "none";
}

void PrintSourceJson(const PixelSource& s, int x, int y, const std::string& definitions,
                     std::ostream& out) {
    out << "{\"x\": " << x << ", \"y\": " << y
        << ", \"kind\": " << JsonString(SourceKindName(s.What)) << ", \"window\": " << s.Window
        << ", \"windowName\": " << JsonString(s.WindowName) << ", \"part\": " << s.Part
        << ", \"definitions\": " << JsonString(definitions) << ", \"line\": " << s.Line
        << ", \"mode\": " << s.Mode << ", \"file\": " << JsonString(s.File)
        << ", \"pictureX\": " << s.PictureX << ", \"pictureY\": " << s.PictureY
        << ", \"colour\": " << JsonString(HexColour(s.Colour)) << ", \"partRect\": ";
    if (s.PartRect.Empty()) {
        out << "null";
    } else {
        out << "[" << s.PartRect.Left << ", " << s.PartRect.Top << ", " << s.PartRect.Right << ", "
            << s.PartRect.Bottom << "]";
    }
    out << "}\n";
}

int WriteScene(HeadlessRun& run, const std::string& path) {
    if (std::string why; !WritePng(run.Session().Scene(), path, why)) {
        run.Say(run.Texts()[MoreText::PictureUnwritable], path + " (" + why + ")");
        return ExitUnreadable;
    }
    return ExitOk;
}

}  // namespace

int RunRender(const CommandLine& command, const std::string& executablePath, TextRenderer& text,
              std::ostream& err) {
    auto run = std::make_unique<HeadlessRun>(command, executablePath, text, err);
    // A picture is all that is made of the skin: no finding about its files is shown.
    run->Session().SetSceneOnly(true);
    if (const int status = ComposeScene(command, *run); status != ExitOk) return status;
    const std::string unwritable = run->Saying(run->Texts()[MoreText::PictureUnwritable]);
    const std::optional<std::string> png = EncodePng(run->Session().Scene());
    std::string why = UnencodableWhy;
    bool written = false;
    if (png) {
        // Nothing needs the session now: its memory is given back on a thread of its own
        // while the file is written and made durable, which is most of that wait.
        std::jthread release;
        try {
            release = std::jthread([gone = std::move(run)]() mutable { gone.reset(); });
        } catch (const std::system_error&) {
            // No thread to be had: the session went on this one.
        }
        written = ReplaceFileContents(command.Output, *png, &why);
    }
    if (!written) {
        SayLine(err, unwritable, command.Output + " (" + why + ")");
        return ExitUnreadable;
    }
    return ExitOk;
}

int RunInspect(const CommandLine& command, const std::string& executablePath, TextRenderer& text,
               std::ostream& out, std::ostream& err) {
    HeadlessRun run(command, executablePath, text, err);
    if (const int status = ComposeScene(command, run); status != ExitOk) return status;
    const SkinSession& session = run.Session();
    const int x = command.InspectX, y = command.InspectY;
    if (x >= session.Scene().Width() || y >= session.Scene().Height()) {
        run.Say(run.Texts()[MoreText::PointOutside],
                std::to_string(x) + "," + std::to_string(y) + " (" +
                    std::to_string(session.Scene().Width()) + "x" +
                    std::to_string(session.Scene().Height()) + ")");
        return ExitUsage;
    }
    const PixelSource source = session.SourceAt(x, y);
    const std::string definitions = session.DefinitionsName();
    if (command.Json) {
        PixelSource shown = source;
        shown.File = session.ShownPath(source.File);
        PrintSourceJson(shown, x, y, definitions, out);
    } else {
        out << EscapeForTerminal(SourceLine(
                   source, run.Texts(),
                   [&](const std::string& file) { return session.ShownFile(file); }, definitions))
            << '\n';
    }
    return ExitOk;
}

int RunCheck(const CommandLine& command, const std::string& executablePath, std::ostream& out,
             std::ostream& err) {
    NoTextRenderer text;
    HeadlessRun run(command, executablePath, text, err);
    bool usage = false;
    if (!run.Load(usage)) {
        // What a damaged archive gave before it broke is still told.
        for (const std::string& member : run.Listed())
            out << "listed " << command.SkinFolder << ':' << member << '\n';
        return LoadFailureStatus(usage);
    }
    // A part no drawing can show makes the window report the skin as failed.
    const std::vector<DrawError> undrawable = run.Session().UndrawableParts();
    if (!undrawable.empty()) {
        run.SayUndrawable(undrawable.front());
        return ExitUnreadable;
    }
    CheckConfig config;
    if (!ReadCheckConfig(command, run.Session().Model().SkinDir, config, err)) {
        return ExitUnreadable;
    }
    CheckResult result = GatherCheck(run.Session(), config);
    if (!command.Since.empty() &&
        !AddDefinitionChanges(command.Since, run.Session(), config, result, err)) {
        return ExitUnreadable;
    }
    WriteCheck(FormatOf(command), result, run.Texts(), out);
    const bool fails =
        std::any_of(result.Findings.begin(), result.Findings.end(), [&](const CheckedFinding& f) {
            return f.Level == Severity::Error || command.FailOnWarning;
        });
    return fails ? ExitFindings : ExitOk;
}

int RunSheet(const CommandLine& command, const std::string& executablePath, MonoTextRenderer& text,
             std::ostream& err) {
    HeadlessRun run(command, executablePath, text, err);
    bool usage = false;
    if (!run.Load(usage)) return LoadFailureStatus(usage);
    SkinSession& session = run.Session();
    session.SetSceneSize(DefaultSceneWidth, DefaultSceneHeight);
    // The usual set, as --render draws it by default; hidden windows are shown for their
    // buttons.
    session.ApplySet(UsualSet);
    if (!session.DrawErrors().empty()) {
        run.SayUndrawable(session.DrawErrors().front());
        return ExitUnreadable;
    }
    std::vector<SheetButton> buttons = SheetButtons(session.Model(), session.DefinitionsName());
    if (buttons.empty()) {
        run.Say(run.Texts()[MoreText::NoButtons], command.SkinFolder);
        return ExitFindings;
    }
    const SheetHeadings headings = SheetHeadingsOf(run.Texts());
    // The tiles and the sheet take their pixels from what the load has left.
    const std::uint64_t pixels = SheetPixels(buttons, command.Columns, headings, text);
    if (pixels > session.PixelBudgetLeft()) {
        run.Say(run.Texts()[MoreText::SheetTooLarge],
                std::to_string(buttons.size()) + " buttons, " + std::to_string(pixels) + " > " +
                    std::to_string(session.PixelBudgetLeft()) + " pixels");
        return ExitUnreadable;
    }
    CaptureButtons(session, buttons);
    if (!session.DrawErrors().empty()) {
        run.SayUndrawable(session.DrawErrors().front());
        return ExitUnreadable;
    }
    if (std::string why; !WritePng(ButtonSheetImage(buttons, command.Columns, headings, text),
                                   command.Output, why)) {
        run.Say(run.Texts()[MoreText::PictureUnwritable], command.Output + " (" + why + ")");
        return ExitUnreadable;
    }
    return ExitOk;
}

struct ComposedSkin::Run {
    Run(const CommandLine& command, const std::string& executablePath, TextRenderer& text,
        std::ostream& err)
        : Headless(command, executablePath, text, err) {}
    HeadlessRun Headless;
};

ComposedSkin::ComposedSkin(const CommandLine& command, const std::string& executablePath,
                           TextRenderer& text, std::ostream& err)
    : command_(command), run_(std::make_unique<Run>(command_, executablePath, text, err)) {}

ComposedSkin::~ComposedSkin() = default;

int ComposedSkin::LoadTexts() {
    bool usage = false;
    return run_->Headless.LoadTexts(usage) ? ExitOk : LoadFailureStatus(usage);
}

int ComposedSkin::Load() {
    bool usage = false;
    return run_->Headless.Load(usage) ? ExitOk : LoadFailureStatus(usage);
}

int ComposedSkin::Compose() { return ComposeScene(command_, run_->Headless); }

int ComposedSkin::WriteScene(const std::string& path) {
    return quillon::WriteScene(run_->Headless, path);
}

SkinSession& ComposedSkin::Session() { return run_->Headless.Session(); }

const Messages& ComposedSkin::Texts() const { return run_->Headless.Texts(); }

void ComposedSkin::Say(const AnsiString& text, const std::string& place) {
    run_->Headless.Say(text, place);
}

}  // namespace quillon
