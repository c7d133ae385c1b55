/*
 * Parses the program's arguments and carries out the two modes that need no window: rendering a
 * skin to a PNG and checking its files. ParseCommandLine turns the arguments into a CommandLine or
 * throws UsageError. RunRender and RunCheck then both load the skin through HeadlessSkin, which
 * collects findings while the pictures load. Rendering goes on to place the windows, compose the
 * scene and save it; checking prints the findings as JSON or as tabbed lines. The message table
 * must be filled before loading, because load errors take their text from it.
 */
#include "shell/CommandLine.h"

#include <QImage>

#include <ostream>
#include <sstream>

#include "definition/DefinitionReader.h"
#include "definition/Messages.h"
#include "layout/LayoutSetFile.h"
#include "layout/LayoutSets.h"
#include "platform/CodePage.h"
#include "platform/Draw.h"
#include "platform/Errors.h"
#include "platform/LineList.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/StrToInt.h"
#include "platform/qt/QtTextRenderer.h"
#include "scene/Backdrop.h"
#include "scene/Compositor.h"
#include "shell/SettingsFile.h"
#include "skin/LoadImageFile.h"
#include "skin/SkinLoader.h"

namespace quillon {

const char* const UsageText =
    "usage: quillon [SKIN_FOLDER]\n"
    "       quillon --render SKIN_FOLDER -o FILE.png [--set usual|noodles|1..9]\n"
    "               [--mascot | --no-mascot] [--backdrop FILE.jpg] [--size WIDTHxHEIGHT]\n"
    "               [--definitions FILE]\n"
    "       quillon --check SKIN_FOLDER [--json] [--definitions FILE]\n"
    "       quillon --help | --version\n"
    "\n"
    "Without options, opens the previewer window, on SKIN_FOLDER when given.\n"
    "  --render   composes the skin's scene as the window shows it and writes it as PNG\n"
    "  --check    checks the skin's files: unreadable pictures, colour depths other than\n"
    "             8 and 24 bits, sizes other than the definitions expect, a stray\n"
    "             Thumbs.db; exit status 0 no finding, 1 findings, 2 unreadable\n"
    "             definitions or skin, 64 wrong usage\n";

const char* const VersionText = "quillon 0.1.0\n";

namespace {

// Sets are numbered from 0 inside the program, so "1" to "9" give 0 to 8, and the two named sets
// follow as 9 and 10. The length test refuses "10", which would otherwise pass by its first digit.
int ParseSet(const std::string& text) {
    if (text == "usual") return 9;
    if (text == "noodles") return 10;
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '9') return text[0] - '1';
    throw UsageError{"--set takes usual, noodles or 1 to 9, not \"" + text + "\""};
}

void ParseSize(const std::string& text, CommandLine& command) {
    const std::size_t x = text.find('x');
    // The text is split at its first "x", so "800x600" gives 800 and 600. A missing "x" or a side
    // that is no number becomes -1 and fails the range test below.
    const int width = x == std::string::npos ? -1 : StrToIntDef(text.substr(0, x), -1);
    const int height = x == std::string::npos ? -1 : StrToIntDef(text.substr(x + 1), -1);
    // Both sides are tested before either is stored. At the upper limit the scene has 2^28 pixels,
    // which is 1 GiB at four bytes each.
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        throw UsageError{"--size takes WIDTHxHEIGHT of 1 to 16384 pixels, not \"" + text + "\""};
    }
    command.Width = width;
    command.Height = height;
}

}  // namespace

// Goes through the arguments once, then tests how they combine, so options may come in any order.
// An option given again replaces its earlier value, except for the mode, which can be chosen only
// once.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine command;
    std::vector<std::string> folders;
    // Remembers that an option meant for rendering was seen, because its mode may only come later
    // in the arguments.
    bool renderOptions = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Takes the next argument as the option's value and steps past it, even when it starts
        // with "-". The reference a still names the option afterwards, as it was bound before i
        // moved.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw UsageError{a + " needs a value"};
            return arguments[++i];
        };
        if (a == "--help" || a == "-h") {
            // Help and version return at once, so later arguments and the combination tests are
            // not looked at; an error in an earlier argument has already been thrown.
            command.RunMode = CommandLine::Mode::Help;
            return command;
        } else if (a == "--version") {
            command.RunMode = CommandLine::Mode::Version;
            return command;
        } else if (a == "--render" || a == "--check") {
            // The mode starts as Window, so any second --render or --check finds it changed and is
            // refused, even when it repeats the first.
            if (command.RunMode != CommandLine::Mode::Window) {
                throw UsageError{"--render and --check cannot be combined"};
            }
            command.RunMode =
                a == "--render" ? CommandLine::Mode::Render : CommandLine::Mode::Check;
            // The value joins the bare folder arguments, so "--render A B" counts as two folders
            // and is refused below.
            folders.push_back(value());
        } else if (a == "-o" || a == "--output") {
            command.Output = value();
            renderOptions = true;
        } else if (a == "--set") {
            command.Set = ParseSet(value());
            renderOptions = true;
        } else if (a == "--mascot" || a == "--no-mascot") {
            command.Mascot = a == "--mascot";
            renderOptions = true;
        } else if (a == "--backdrop") {
            command.Backdrop = value();
            renderOptions = true;
        } else if (a == "--size") {
            ParseSize(value(), command);
            renderOptions = true;
        } else if (a == "--definitions") {
            command.Definitions = value();
        } else if (a == "--json") {
            command.Json = true;
        } else if (a.starts_with('-') && a != "-") {
            // A lone "-" does not get here; it counts as a folder name.
            throw UsageError{"unknown option " + a};
        } else {
            folders.push_back(a);
        }
    }
    using Mode = CommandLine::Mode;
    if (folders.size() > 1) throw UsageError{"only one skin folder can be given"};
    if (!folders.empty()) command.SkinFolder = folders.front();
    if (command.RunMode == Mode::Render && command.Output.empty()) {
        throw UsageError{"--render needs -o FILE.png"};
    }
    if (command.RunMode != Mode::Render && renderOptions) {
        throw UsageError{"-o, --set, --mascot, --no-mascot, --backdrop and --size go with --render"};
    }
    if (command.RunMode != Mode::Check && command.Json) {
        throw UsageError{"--json goes with --check"};
    }
    // Help and version have returned by now, so only the previewer window is left to refuse here.
    if (command.RunMode == Mode::Window && !command.Definitions.empty()) {
        throw UsageError{"--definitions goes with --render or --check"};
    }
    return command;
}

namespace {

// A skin read and loaded without window, through the same steps the window takes.
class HeadlessSkin : public SkinLoadHost {
public:
    // Keeps a reference to the command, which must outlive this object.
    HeadlessSkin(const CommandLine& command, const std::string& executablePath)
        : command_(command),
          companionDir_(ExecutableDirOf(executablePath)),
          settingsPath_(SettingsFileLocation(executablePath)) {}

    // Keeps the closing "/", so "/opt/q/quillon" gives "/opt/q/". Without any slash, npos + 1
    // wraps to 0 and the result is empty, which makes file names relative to the current folder.
    static std::string ExecutableDirOf(const std::string& path) {
        return path.substr(0, path.find_last_of('/') + 1);
    }

    // Reads the definitions and loads the skin; false, with the message on err, when
    // either cannot be read.
    bool Load(std::ostream& err) {
        // A failure may leave the model partly filled, so it must not be used after false.
        try {
            LoadOrThrow();
            return true;
        } catch (const std::exception& e) {
            err << "quillon: " << e.what() << '\n';
            return false;
        }
    }

    // The order matters: the definitions say which windows and pictures there are, the folders
    // must be set before pictures are looked for, and the colour chip can be sampled only once the
    // pictures are loaded.
    void LoadOrThrow() {
        const std::string definitions =
            command_.Definitions.empty() ? companionDir_ + "setting.txt" : command_.Definitions;
        const std::vector<AnsiString> lines = LoadLines(definitions, TextEncoding::Definition);
        std::vector<ShowMenuEntry> menu;
        const DefinitionReadResult result = ReadDefinitionLines(lines, Model, menu);
        // A broken definition becomes an exception here, so that Load reports it the same way as
        // an unreadable file.
        if (result.Result != DefinitionReadResult::Outcome::Ok) {
            throw PlatformError(Cp932ToUtf8(DefinitionErrorMessage(result)));
        }
        CreateWindowBitmaps(Model);
        ReadLayoutSetsFromFile(settingsPath_, Model.LayoutSets);

        // All trailing slashes go and one comes back, so "skins/a//" becomes "skins/a/". The paths
        // below are joined by plain concatenation and rely on that closing slash.
        std::string folder = command_.SkinFolder;
        while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
        Model.SkinDir = folder + "/";
        Model.SkinBasicDir = Model.SkinDir + "basic_interface/";
        Model.ExeDir = companionDir_;
        CaseInsensitiveLookup lookup;
        LoadSkinPictures(Model, *this, lookup);
        // The basic_interface folder is looked at only when the skin folder has no such file, so
        // at most one stray file is reported.
        if (CaseInsensitiveLookup stray; stray.IsFile(Model.SkinDir + "Thumbs.db")) {
            StrayFile = stray.Resolve(Model.SkinDir + "Thumbs.db");
        } else if (stray.IsFile(Model.SkinBasicDir + "Thumbs.db")) {
            StrayFile = stray.Resolve(Model.SkinBasicDir + "Thumbs.db");
        }
        // Whatever platform error the sampling raises, the user gets message 16 of the table in
        // its place.
        try {
            SampleChipColors(Model);
        } catch (const PlatformError&) {
            throw PlatformError(Cp932ToUtf8(MessageTable[16]));
        }
        // Set last, so a load that threw does not count as loaded.
        Model.SkinLoaded = true;
    }

    const std::string& SettingsPath() const { return settingsPath_; }

    // Problem decides which of the other fields mean something. Findings are built by position in
    // several places, so a field added or moved here must be followed there.
    struct Finding {
        std::string Name;     // UTF-8
        std::string Problem;  // unreadable, depth, size, stray
        int Bpp = 0, Width = 0, Height = 0, ExpectedWidth = 0, ExpectedHeight = 0;
        std::string Path;
        std::string Reason;  // why the file is unreadable
    };
    std::vector<Finding> Reported;
    std::string StrayFile;
    SkinModel Model;

private:
    void ProgressStart(int) override {}
    void ProgressStep() override {}
    void OpenFailure(const FileNameSize& file, LoadFailure reason) override {
        // A file without an expected size may be missing, as in the window's check.
        if (file.Width == 0 || file.Height == 0) return;
        // No picture was read, so its depth and size stay 0 and only the expected size and the
        // reason are given.
        Reported.push_back({Cp932ToUtf8(file.Name), "unreadable", 0, 0, 0, file.Width,
                            file.Height, {}, LoadFailureText(reason)});
    }
    void Findings(const FileNameSize& file, int findings) override {
        // The picture meant is the last one in SkinFiles, so this works only if the loader calls
        // it after adding that picture and before adding the next. It may have no bitmap, and then
        // the measures are 0.
        const Bitmap* picture = Model.SkinFiles.back().Bitmap.get();
        Finding f{Cp932ToUtf8(file.Name), {}, picture ? picture->BitsPerPixel : 0,
                  picture ? picture->Width() : 0, picture ? picture->Height() : 0,
                  file.Width, file.Height, {}, {}};
        // The findings are bits, so one picture can be reported twice, first for its depth and
        // then for its size.
        if (findings & FindingDepth) {
            f.Problem = "depth";
            Reported.push_back(f);
        }
        if (findings & FindingSize) {
            f.Problem = "size";
            Reported.push_back(f);
        }
    }

    const CommandLine& command_;
    std::string companionDir_;
    std::string settingsPath_;
};

// Messages of the compositor go to standard error; there is no progress to show.
class HeadlessHost : public CompositorHost {
public:
    HeadlessHost(bool mascot, std::ostream& err) : mascot_(mascot), err_(err) {}
    bool MascotOn() const override { return mascot_; }
    // The compositor's texts are CP932 and are converted for the terminal.
    void ShowMessage(const AnsiString& text) override { err_ << "quillon: " << Cp932ToUtf8(text) << '\n'; }
    void SceneChanged(const Rect&) override {}
    void ProgressStart(int) override {}
    void ProgressStep() override {}
    void ProgressEnd() override {}

private:
    bool mascot_;
    std::ostream& err_;
};

// Returns the text with its quotes. Quotes, backslashes and control characters are escaped; UTF-8
// bytes pass through as they are.
std::string JsonString(const std::string& s) {
    std::string out = "\"";
    // As unsigned values, bytes from 0x80 up stay above 0x20. With a signed char they would be
    // negative and be escaped as control characters.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

}  // namespace

// Each setting comes from the command line first, then from the settings file, then from a fixed
// default.
int RunRender(const CommandLine& command, const std::string& executablePath, std::ostream& err) {
    InitMessageTable();
    HeadlessSkin skin(command, executablePath);
    if (!skin.Load(err)) return ExitUnreadable;
    ProfileFile ini(skin.SettingsPath());
    // Only the value from the settings file needs clamping, as ParseSize has already bounded the
    // one from the command line.
    const int width = command.Width.value_or(ClampClientSide(ini.ReadInteger("Main", "Width", 848)));
    const int height =
        command.Height.value_or(ClampClientSide(ini.ReadInteger("Main", "Height", 564)));
    const bool mascot = command.Mascot.value_or(ini.ReadBool("Main", "Text", false));

    SkinModel& model = skin.Model;
    // The plain backdrop stands unless a picture is given, whose tiled copy then replaces it.
    model.Backdrop = std::make_unique<Bitmap>(width, height, ColorToPixel(clFuchsia));
    if (!command.Backdrop.empty()) {
        try {
            std::unique_ptr<Bitmap> picture = ReadBackdropPicture(command.Backdrop);
            model.Backdrop = TiledBackdrop(width, height, *picture);
        } catch (const std::exception& e) {
            err << "quillon: " << e.what() << '\n';
            return ExitUnreadable;
        }
    }
    // The same steps as choosing the set in the window: place, backdrop, full redraw.
    ApplyLayoutSet(model, command.Set);
    Bitmap scene(width, height);
    Bitmap layer;
    // The backdrop has to be in the scene before the redraw, which draws the windows over it.
    CopyRect(scene, 0, 0, *model.Backdrop, {0, 0, width, height});
    HeadlessHost host(mascot, err);
    QtTextRenderer text;
    Compositor compositor(model, scene, layer, host, text);
    compositor.RedrawAllWindows();

    // QImage only wraps these pixels and does not copy them, so the scene must live until the save
    // is done. Rows are given as width * 4 bytes, without padding, and Format_RGB32 ignores the
    // fourth byte.
    QImage image(reinterpret_cast<const uchar*>(scene.Bits()), width, height,
                 static_cast<qsizetype>(width) * 4, QImage::Format_RGB32);
    // The format is named, so the file is a PNG whatever its extension. A failed write shares its
    // exit status with an unreadable skin.
    if (!image.save(QString::fromStdString(command.Output), "PNG")) {
        err << "quillon: cannot write " << command.Output << '\n';
        return ExitUnreadable;
    }
    return ExitOk;
}

// Findings go to out and load errors to err, so the output holds nothing but findings. A skin that
// fails to load prints no list at all, not even an empty one.
int RunCheck(const CommandLine& command, const std::string& executablePath, std::ostream& out,
             std::ostream& err) {
    InitMessageTable();
    HeadlessSkin skin(command, executablePath);
    if (!skin.Load(err)) return ExitUnreadable;
    auto findings = skin.Reported;
    if (!skin.StrayFile.empty()) {
        // The stray file comes last, after the findings in loading order.
        findings.push_back({"Thumbs.db", "stray", 0, 0, 0, 0, 0, skin.StrayFile, {}});
    }
    if (command.Json) {
        out << "[";
        for (std::size_t i = 0; i < findings.size(); ++i) {
            const auto& f = findings[i];
            // The separator is written before each entry but the first, so no comma trails. Each
            // problem adds only its own fields.
            out << (i ? ",\n " : "\n ") << "{\"name\": " << JsonString(f.Name)
                << ", \"problem\": " << JsonString(f.Problem);
            if (f.Problem == "depth") out << ", \"bpp\": " << f.Bpp;
            if (f.Problem == "size") out << ", \"width\": " << f.Width << ", \"height\": " << f.Height;
            if (f.Problem == "size" || f.Problem == "unreadable") {
                out << ", \"expectedWidth\": " << f.ExpectedWidth
                    << ", \"expectedHeight\": " << f.ExpectedHeight;
            }
            if (f.Problem == "unreadable") out << ", \"reason\": " << JsonString(f.Reason);
            if (f.Problem == "stray") out << ", \"path\": " << JsonString(f.Path);
            out << "}";
        }
        // With no findings the brackets meet as "[]" on one line; otherwise the closing one gets
        // its own line.
        out << (findings.empty() ? "]\n" : "\n]\n");
    } else {
        // One line per finding with three tabbed columns: name, problem and details. A picture of
        // 10 by 20 where 12 by 20 is expected ends in "actual=10x20 expected=12x20".
        for (const auto& f : findings) {
            out << f.Name << '\t' << f.Problem << '\t';
            if (f.Problem == "depth") out << "bpp=" << f.Bpp;
            if (f.Problem == "size") {
                out << "actual=" << f.Width << 'x' << f.Height << " expected=" << f.ExpectedWidth
                    << 'x' << f.ExpectedHeight;
            }
            if (f.Problem == "unreadable") {
                out << "expected=" << f.ExpectedWidth << 'x' << f.ExpectedHeight
                    << " reason=" << f.Reason;
            }
            if (f.Problem == "stray") out << "path=" << f.Path;
            out << '\n';
        }
    }
    // The exit status alone tells a script whether there were findings, in either output form.
    return findings.empty() ? ExitOk : ExitFindings;
}

}  // namespace quillon
