#include "cli/WebExport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cli/ExportCarry.h"
#include "cli/ExportFolder.h"
#include "cli/ExportSaid.h"
#include "cli/HeadlessModes.h"
#include "cli/PageNonce.h"
#include "cli/PageShare.h"
#include "definition/Messages.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/Deflated.h"
#include "platform/Errors.h"
#include "platform/InputFile.h"
#include "platform/LineList.h"
#include "platform/Paths.h"
#include "platform/TextEscape.h"
#include "platform/Utf8.h"
#include "session/LanguageTexts.h"
#include "session/PageLimits.h"
#include "session/ProgramFiles.h"
#include "session/SettingsLocation.h"
#include "session/SkinCard.h"
#include "session/SkinSession.h"
#include "text/FontSubset.h"
#include "text/MonoTextRenderer.h"

namespace quillon {

using namespace page_export;

namespace {

namespace fs = std::filesystem;

// The page's files as make web builds them, found beside the program, and the folder of its
// whole fonts, one script each.
const char* const kPageFiles[] = {"index.html", "page.css",          "page.js", "page.js.zlib",
                                  "quillon.js", "quillon.wasm.zlib", "fonts.js"};
constexpr std::string_view kFontFolder = "fonts";
// What makes the page an installable web app over http(s), when the page has it: its
// manifest and icons, copied, and its service worker, which the export gives a version and
// a list of files of its own.
const char* const kAppFiles[] = {"app.webmanifest", "icon-192.png", "icon-512.png"};
constexpr std::string_view kServiceWorker = "sw.js";
// Where index.html takes the exported skin's script, and the picture of its scene that shows
// while the page starts.
constexpr std::string_view kSkinMarker = "<!-- exported skin -->";
constexpr std::string_view kPosterMarker = "<!-- exported poster -->";

// A backdrop is read as a picture is; a file of the page as one of the skin's might be.
constexpr std::uint64_t kMaxFileBytes = PageMaxFileBytes;
constexpr std::uint64_t kMaxSkinBytes = PageMaxScriptBytes;
constexpr std::uint64_t kMaxCompanionBytes = 64ull << 20;
constexpr std::uint64_t kMaxFontBytes = 64ull << 20;
// Standard base64 with padding and no line breaks, so the result can stand between quotes in the
// script without escaping.
std::string Base64(std::string_view bytes) {
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups of three: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 |
                                static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += table[v >> 18];
        out += table[v >> 12 & 63];
        out += table[v >> 6 & 63];
        out += table[v & 63];
    }
    // One or two bytes are left over. One gives two characters and "==", two give three and "=":
    // "M" is 0x4D, so v is 0x4D0000, the indices are 19 and 16, and the result is "TQ==".
    if (i < bytes.size()) {
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += table[v >> 18];
        out += table[v >> 12 & 63];
        out += i + 1 < bytes.size() ? table[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// A text as a script string: JSON's escapes, and no "$", "`" or "<" as itself, so that
// nothing reading the script as a shell or as markup finds a command or a tag in a name.
std::string ScriptString(std::string_view text) {
    std::string out;
    for (const char c : JsonString(text)) {
        switch (c) {
            case '$':
                out += "\\u0024";
                break;
            case '`':
                out += "\\u0060";
                break;
            case '<':
                out += "\\u003c";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::uint64_t Base64Size(std::uint64_t bytes) { return (bytes + 2) / 3 * 4; }
const char* SetName(int set) {
    static const char* const names[LayoutSetCount] = {"1", "2", "3", "4",     "5",      "6",
                                                      "7", "8", "9", "usual", "noodles"};
    return set >= 0 && set < LayoutSetCount ? names[set] : "usual";
}

// The fonts of the skin's text parts cut down to the glyphs they draw, as a script object
// of base64 texts by file name: the page's first scene waits for its fonts, and a skin
// needs a few dozen of the thousands of glyphs. A font that cannot be cut goes whole.
std::string SkinFonts(MonoTextRenderer& text, const SkinSession& session) {
    // A run that exports many skins cuts the same fonts to the same glyphs again and again:
    // the last few cuts are kept, by the font file's size and time and the glyphs.
    static std::map<std::string, std::string> cuts;
    std::string out;
    for (const auto& [file, glyphs] : text.GlyphsOf(session.Model().StrFonts)) {
        struct stat st {};
        std::string key;
        if (::stat(file.c_str(), &st) == 0) {
            key = file + "\n" + std::to_string(st.st_size) + "\n" +
                  std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
            for (const unsigned glyph : glyphs) key += "," + std::to_string(glyph);
            if (const auto cut = cuts.find(key); cut != cuts.end()) {
                out += (out.empty() ? "" : ",\n") + cut->second;
                continue;
            }
        }
        std::string bytes;
        try {
            bytes = ReadFileBytes(file, kMaxFontBytes);
        } catch (const FileReadError&) {
            // Read when the scene was drawn; gone since, the page draws without it.
            continue;
        }
        std::optional<std::string> kept = KeepGlyphs(bytes, glyphs);
        // Nor does the page need what its text renderer never reads.
        if (kept) kept = WithoutUnreadTables(*kept, glyphs);
        const std::string entry = ScriptString(LastPathComponent(file)) + ": \"" +
                                  Base64(ZlibDeflated(kept ? *kept : bytes)) + "\"";
        out += (out.empty() ? "" : ",\n") + entry;
        if (key.empty()) continue;
        if (cuts.size() >= 16) cuts.clear();
        cuts[key] = entry;
    }
    return "{" + out + "}";
}

// skin.js as it is written, in pieces of about a megabyte, and beside it skin.js.zlib, the
// same script deflated, which a page served over HTTP reads instead: the base64 of the
// skin's files goes over the link in three quarters of its bytes.
class ScriptWriter {
public:
    ScriptWriter(int fd, int packedFd, std::string& why)
        : fd_(fd), packedFd_(packedFd), why_(why) {}
    void Add(std::string_view text) {
        buffer_ += text;
        if (buffer_.size() >= (1u << 20)) Flush();
    }
    // The base64 of bytes deflated, in pieces whose length is a multiple of three.
    void AddPacked(std::string_view bytes) {
        constexpr std::size_t kPiece = 3u << 18;
        const std::string packed = ZlibDeflated(bytes);
        for (std::size_t at = 0; at < packed.size(); at += kPiece)
            Add(Base64(std::string_view(packed).substr(at, kPiece)));
    }
    bool Flush() {
        if (ok_)
            ok_ = WriteAll(fd_, buffer_, why_) && WriteAll(packedFd_, deflated_.Add(buffer_), why_);
        buffer_.clear();
        return ok_;
    }
    // The last of both files.
    bool Finish() {
        if (Flush() && ok_) ok_ = WriteAll(packedFd_, deflated_.Finish(), why_);
        return ok_;
    }
    bool Ok() const { return ok_; }

private:
    int fd_;
    int packedFd_;
    std::string& why_;
    std::string buffer_;
    ZlibWriter deflated_;
    bool ok_ = true;
};

// The page as make web built it beside the program: index.html's text, and the names of
// its whole fonts. False, with the cause said, when it is not built.
bool ReadPage(const std::string& pageDir, std::string& index, std::vector<std::string>& fonts,
              ComposedSkin& composed) {
    for (const char* name : kPageFiles) {
        try {
            InputFile file(pageDir + name, kMaxSkinBytes);
            if (std::string_view(name) == "index.html")
                index = ReadFileBytes(pageDir + name, kMaxSkinBytes);
        } catch (const FileReadError& e) {
            Say(composed, MoreText::WebPageMissing, e.what());
            return false;
        }
    }
    // The page's whole fonts, one script each; the page is not built without them.
    std::error_code ec;
    const std::string folder = pageDir + std::string(kFontFolder);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with(".js") && it->is_regular_file(ec)) fonts.push_back(name);
    }
    if (ec) {
        Say(composed, MoreText::WebPageMissing, folder);
        return false;
    }
    return true;
}

// The files beside the skin that the page's load reads as the program's does: the
// definitions, the languages, the user's published sets and the backdrop.
struct Companions {
    std::string Definitions, Languages, Settings, Backdrop;
    std::string BackdropName;  // "backdrop.jpg" or "backdrop.jpeg"; empty without one
};

bool ReadCompanions(const CommandLine& command, const ProgramFiles& program, Companions& companions,
                    ComposedSkin& composed) {
    const std::string definitionsPath =
        command.Definitions.empty() ? program.Definitions() : command.Definitions;
    try {
        companions.Definitions = ReadFileBytes(definitionsPath, kMaxCompanionBytes);
        companions.Languages = ReadFileBytes(program.Languages(), kMaxCompanionBytes);
    } catch (const FileReadError&) {
        // Without a language file beside the program the page keeps its own.
    }
    const std::string settingsPath =
        command.Settings.empty() ? program.Settings() : command.Settings;
    // Only the layout sets of a settings file go into a page that others will see: the rest
    // holds the user's folders and window places.
    try {
        companions.Settings = PublishedLayoutSets(ReadFileBytes(settingsPath, kMaxCompanionBytes));
    } catch (const FileReadError&) {
        // No settings file: the user's sets are empty, as for --render.
    }
    if (command.Backdrop.empty()) return true;
    try {
        companions.Backdrop = ReadFileBytes(command.Backdrop, kMaxFileBytes);
    } catch (const FileReadError& e) {
        Say(composed, MoreText::BackdropUnreadable, command.Backdrop + " (" + e.what() + ")");
        return false;
    }
    companions.BackdropName =
        AsciiLowered(command.Backdrop).ends_with(".jpeg") ? "backdrop.jpeg" : "backdrop.jpg";
    return true;
}

// manifest.json's object and the script's object of the sizes of the files that go without
// their bytes; the script's length, which the page must be able to hold.
struct Manifest {
    std::string Text;
    std::string Sizes;
    std::uint64_t ScriptSize = 0;
};

Manifest MakeManifest(const CommandLine& command, const std::vector<Carried>& carried,
                      const Companions& companions, const std::string& skinFonts) {
    const std::string skinName =
        LastPathComponent(command.SkinFolder.size() > 1 && command.SkinFolder.back() == '/'
                              ? command.SkinFolder.substr(0, command.SkinFolder.size() - 1)
                              : command.SkinFolder);
    Manifest m;
    m.Text = "{" + std::string(kExportMark) +
             ", \"skin\": " + ScriptString(IsUtf8(skinName) ? skinName : "skin") +
             ", \"set\": " + ScriptString(SetName(command.Set)) +
             ", \"mascot\": " + (command.Mascot ? "true" : "false") +
             ", \"width\": " + std::to_string(command.Width.value_or(DefaultSceneWidth)) +
             ", \"height\": " + std::to_string(command.Height.value_or(DefaultSceneHeight)) +
             ", \"language\": " +
             ScriptString(command.Language.empty() ? DefaultLanguage : command.Language) +
             ", \"backdrop\": " +
             (companions.BackdropName.empty() ? "null" : ScriptString(companions.BackdropName)) +
             ", \"files\": [";
    m.ScriptSize = skinFonts.size() + Base64Size(companions.Definitions.size()) +
                   Base64Size(companions.Languages.size()) +
                   Base64Size(companions.Settings.size()) + Base64Size(companions.Backdrop.size());
    bool first = true;
    for (const Carried& file : carried) {
        const std::string name = ScriptString(file.Name);
        if (file.Bytes) {
            m.Text += (first ? "" : ", ") + name;
            first = false;
            m.ScriptSize += name.size() + Base64Size(file.Size) + 6;
        } else {
            m.Sizes += (m.Sizes.empty() ? "" : ", ") + name + ": " + std::to_string(file.Size);
        }
    }
    m.Text += "]}";
    m.ScriptSize += m.Text.size() + m.Sizes.size();
    return m;
}

// skin.js, streamed: each carried file is read once and written into skin/ and into the
// script. False with why, and the file that failed, on failure.
bool WriteSkinScript(FreshFolder& fresh, const std::vector<Carried>& carried,
                     const Manifest& manifest, const Companions& companions,
                     const std::string& skinFonts, std::string& failed, std::string& why) {
    failed = "skin.js";
    const int scriptFd = fresh.Create("skin.js", why);
    if (scriptFd < 0) return false;
    failed = "skin.js.zlib";
    const int packedFd = fresh.Create("skin.js.zlib", why);
    if (packedFd < 0) {
        ::close(scriptFd);
        return false;
    }
    failed = "skin.js";
    ScriptWriter script(scriptFd, packedFd, why);
    script.Add(
        "// The skin of this page, written by quillon --web: each file deflated (zlib), in "
        "base64.\nwindow.QuillonExport = {\npacked: \"deflate\",\nmanifest: ");
    script.Add(manifest.Text);
    auto optional = [&](const std::string& bytes) {
        if (bytes.empty()) {
            script.Add("null");
            return;
        }
        script.Add("\"");
        script.AddPacked(bytes);
        script.Add("\"");
    };
    script.Add(",\ndefinitions: ");
    optional(companions.Definitions);
    script.Add(",\nlanguages: ");
    optional(companions.Languages);
    script.Add(",\nsettings: ");
    optional(companions.Settings);
    script.Add(",\nbackdrop: ");
    if (companions.BackdropName.empty()) {
        script.Add("null");
    } else {
        script.Add("{name: " + ScriptString(companions.BackdropName) + ", data: \"");
        script.AddPacked(companions.Backdrop);
        script.Add("\"}");
    }
    script.Add(",\nsizes: {" + manifest.Sizes + "},\nfonts: " + skinFonts + ",\nfiles: {\n");
    bool first = true;
    for (const Carried& file : carried) {
        if (!file.Bytes) continue;
        std::string bytes;
        try {
            bytes = ReadFileBytes(file.Source, PageMaxFileBytes);
        } catch (const FileReadError&) {
            // Unreadable now: the page shows it as the desktop does a file it cannot read.
        }
        const std::string relative = "skin/" + file.Name;
        if (!fresh.Write(relative, bytes, why)) {
            ::close(scriptFd);
            ::close(packedFd);
            failed = relative;
            return false;
        }
        script.Add((first ? "" : ",\n") + ScriptString(file.Name) + ": \"");
        script.AddPacked(bytes);
        script.Add("\"");
        first = false;
        if (!script.Ok()) break;
    }
    script.Add("\n}};\n");
    bool scriptWritten = script.Finish();
    if (::close(scriptFd) != 0 && scriptWritten) {
        why = Reason(errno);
        scriptWritten = false;
    }
    if (::close(packedFd) != 0 && scriptWritten) {
        why = Reason(errno);
        failed = "skin.js.zlib";
        scriptWritten = false;
    }
    return scriptWritten;
}

// A page of a site whose page files lie once in assets: its own references to them, and
// the folder its scripts read the module and the fonts from.
void ShareAssets(std::string& index, const std::string& assets) {
    for (const std::string reference : {"href=\"page.css\""}) {
        if (const std::size_t at = index.find(reference); at != std::string::npos)
            index.insert(at + reference.find('"') + 1, assets);
    }
    if (const std::size_t at = index.find("<html"); at != std::string::npos)
        index.insert(at + 5, " data-assets=\"" + assets + "\"");
    // A gallery's page is no app of its own: the site has no manifest for it.
    const std::string manifest = "<link rel=\"manifest\" href=\"app.webmanifest\">";
    if (const std::size_t at = index.find(manifest); at != std::string::npos)
        index.erase(at, manifest.size());
}

// The page's controls start as the export shows the skin, so that what the user changes
// before the page has read its scripts is told apart and kept: the set chosen, the mascot.
void StartControls(std::string& index, const CommandLine& command) {
    const std::size_t list = index.find("id=\"set\"");
    if (list != std::string::npos) {
        const std::string option = "<option value=\"" + std::string(SetName(command.Set)) + "\"";
        if (const std::size_t at = index.find(option, list); at != std::string::npos)
            index.insert(at + option.size(), " selected");
    }
    const std::string mascot = "id=\"mascot\"";
    if (const std::size_t at = index.find(mascot); at != std::string::npos && command.Mascot)
        index.insert(at + mascot.size(), " checked");
}

// The page's service worker for this export: a version of its own (the built page's and
// this export's nonce), and the files it keeps when it installs: the page's and the skin's.
// The whole fonts are kept only once a skin first uses them: the exported skin brings its
// glyphs along.
std::string ExportServiceWorker(std::string text, const std::string& nonce) {
    const std::string version = "const VERSION = '";
    if (const std::size_t at = text.find(version); at != std::string::npos)
        text.insert(at + version.size(), nonce + "-");
    const std::string files = "const FILES = [";
    const std::size_t at = text.find(files);
    const std::size_t end = at == std::string::npos ? at : text.find("];", at);
    if (end == std::string::npos) return text;
    std::string list;
    for (const char* name : kPageFiles) {
        if (std::string_view(name) != "quillon.js" && std::string_view(name) != "fonts.js")
            list += std::string(list.empty() ? "" : ", ") + "'" + name + "'";
    }
    for (const char* name : kAppFiles) list += std::string(", '") + name + "'";
    list += ", 'skin.js', 'skin.js.zlib', 'scene.png'";
    return text.replace(at + files.size(), end - at - files.size(), list);
}

// The web app's files beside the page, when the built page has them: its manifest and
// icons, and its service worker with this export's version and files.
bool WriteAppFiles(FreshFolder& fresh, const std::string& pageDir, const std::string& nonce,
                   std::string& failed, std::string& why) {
    std::error_code ec;
    for (const char* name : kAppFiles) {
        failed = name;
        if (fs::exists(pageDir + name, ec) && !fresh.Copy(name, pageDir + name, why)) return false;
    }
    failed = std::string(kServiceWorker);
    if (fs::exists(pageDir + failed, ec)) {
        std::string worker;
        try {
            worker = ReadFileBytes(pageDir + failed, kMaxSkinBytes);
        } catch (const FileReadError& e) {
            why = e.what();
            return false;
        }
        if (!fresh.Write(failed, ExportServiceWorker(std::move(worker), nonce), why)) return false;
    }
    return true;
}

// The whole page in the fresh folder: its scene, index.html with this export's nonce, the
// page's files and fonts, the skin's script and files, the manifest. False with why, and
// the file that failed, on failure.
bool WritePage(FreshFolder& fresh, const SkinSession& session, const std::string& pageDir,
               std::string index, const std::vector<std::string>& fonts,
               const std::vector<Carried>& carried, const Manifest& manifest,
               const Companions& companions, const std::string& skinFonts, const SharedPage& shared,
               const std::string& assets, MonoTextRenderer& text, std::string& failed,
               std::string& why) {
    failed = "scene.png";
    // The poster is what a slow link shows first: packed as small as the encoder can.
    if (!WritePng(session.Scene(), fresh.Path() + "/scene.png", why, PngPacking::Small))
        return false;
    failed = SharedCardFile;
    const Bitmap card = MakeSkinCard(session.Scene(), shared.Name, shared.Caption, text);
    if (!WritePng(card, fresh.Path() + "/" + failed, why)) return false;
    failed = SharedEmbedFile;
    if (!fresh.Write(failed,
                     EmbedSnippet(shared, session.Scene().Width(), session.Scene().Height()), why))
        return false;
    MarkSharedPage(index, shared, card.Width(), card.Height());
    const std::string nonce = RenewPageNonce(index);
    // The page reads skin.js itself, after the picture of the scene, as a slow link gives
    // one thing at a time.
    if (const std::size_t at = index.find(kSkinMarker); at != std::string::npos)
        index.replace(at, kSkinMarker.size(),
                      "<template id=\"exported-skin\" data-src=\"skin.js\"></template>");
    if (const std::size_t at = index.find(kPosterMarker); at != std::string::npos) {
        index.replace(at, kPosterMarker.size(),
                      "<img id=\"poster\" src=\"scene.png\" fetchpriority=\"high\" width=\"" +
                          std::to_string(session.Scene().Width()) + "\" height=\"" +
                          std::to_string(session.Scene().Height()) + "\" alt=\"\">");
    }

    if (!assets.empty()) ShareAssets(index, assets);
    failed = "index.html";
    if (!fresh.Write("index.html", index, why)) return false;
    for (const char* name : kPageFiles) {
        if (!assets.empty()) break;
        failed = name;
        if (std::string_view(name) != "index.html" && !fresh.Copy(name, pageDir + name, why))
            return false;
    }
    // A gallery's pages read the site's shared files: they install no app of their own.
    if (assets.empty() && !WriteAppFiles(fresh, pageDir, nonce, failed, why)) return false;
    for (const std::string& name : fonts) {
        if (!assets.empty()) break;
        failed = std::string(kFontFolder) + "/" + name;
        if (!fresh.Copy(failed, pageDir + failed, why)) return false;
    }
    if (!WriteSkinScript(fresh, carried, manifest, companions, skinFonts, failed, why))
        return false;
    failed = "manifest.json";
    return fresh.Write("manifest.json", manifest.Text + "\n", why);
}

// Waits for an export beside the same target to end, then looks at what lies there now;
// false, with the cause said, when it may not be replaced.
bool LockTarget(Target& target, const std::string& output, ComposedSkin& composed) {
    if (::flock(target.ParentFd, LOCK_EX) != 0) {
        if (StopSignals::Asked()) {
            Say(composed, MoreText::WebStopped, output);
        } else {
            Say(composed, MoreText::WebFolderUncreatable, output + " (" + Reason(errno) + ")");
        }
        return false;
    }
    return TargetReplaceable(target, output, composed);
}

}  // namespace

int RunWeb(const CommandLine& command, const std::string& executablePath, MonoTextRenderer& text,
           std::ostream& err, const WebExportShared* site) {
    // The skin is checked and drawn as --render does it; its scene goes with the page. Every
    // message is said in the command's language, so its texts come first.
    CommandLine render = command;
    render.RunMode = CommandLine::Mode::Render;
    ComposedSkin composed(render, executablePath, text, err);
    if (const int status = composed.LoadTexts(); status != ExitOk) return status;
    const ProgramFiles program(executablePath);
    const std::string pageDir = program.WebPage();
    std::string index;
    std::vector<std::string> fonts;
    if (!ReadPage(pageDir, index, fonts, composed)) return ExitUnreadable;
    StartControls(index, command);

    Target target;
    if (!FindTarget(command.Output, command.SkinFolder, target, composed)) return ExitUnreadable;
    // From here on a stop removes what was begun, and one export at a time works beside
    // this target: the second waits for the first.
    const StopSignals stop;
    if (!LockTarget(target, command.Output, composed)) return ExitUnreadable;

    if (const int status = composed.Compose(); status != ExitOk) return status;
    const std::string skinFonts = SkinFonts(text, composed.Session());
    CarriedSet carriedSet;
    if (Said problem; !CarriedFiles(composed.Session(), carriedSet, problem)) {
        Say(composed, problem);
        return ExitUnreadable;
    }
    if (site && site->Composed && !site->Composed(composed, carriedSet.Files)) return ExitOk;
    Companions companions;
    if (!ReadCompanions(command, program, companions, composed)) return ExitUnreadable;
    const Manifest manifest = MakeManifest(command, carriedSet.Files, companions, skinFonts);
    if (manifest.ScriptSize > PageMaxScriptBytes) {
        Say(composed, Said{MoreText::SkinTooLargeForPage, {}, MoreText::WebNothingWritten});
        return ExitUnreadable;
    }

    if (StopSignals::Asked()) {
        Say(composed, MoreText::WebStopped, command.Output);
        return ExitUnreadable;
    }
    RemoveLeftovers(target);
    FreshFolder fresh(target);
    std::string why, failed;
    if (!fresh.Make(why)) {
        Say(composed, MoreText::WebFolderUncreatable, target.Parent + " (" + why + ")");
        return ExitUnreadable;
    }
    SharedPage shared;
    shared.Name = SharedSkinName(composed.Session(), command.PackName);
    shared.Caption = SharedCaption(composed.Session());
    // Filled in UTF-8, so that a name keeps the characters CP932 lacks.
    shared.Description = FillPlaceholders(
        Cp932ToUtf8(composed.Texts()[MoreText::WebDescription]),
        shared.Caption.empty() ? shared.Name : shared.Name + " (" + shared.Caption + ")");
    shared.BaseUrl = site && site->PageUrl ? *site->PageUrl : command.BaseUrl;
    if (!WritePage(fresh, composed.Session(), pageDir, index, fonts, carriedSet.Files, manifest,
                   companions, skinFonts, shared, site ? site->Assets : std::string(), text, failed,
                   why)) {
        // Named by the file's place in the finished page.
        Say(composed, MoreText::WebFileUnwritable, target.Path + "/" + failed + " (" + why + ")");
        return ExitUnreadable;
    }
    if (!fresh.PutInPlace(why, !site || site->Sync)) {
        Say(composed, MoreText::WebFileUnwritable, target.Path + " (" + why + ")");
        return ExitUnreadable;
    }
    for (const Said& note : carriedSet.LeftOut) Say(composed, note);
    return ExitOk;
}

}  // namespace quillon
