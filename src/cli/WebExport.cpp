#include "cli/WebExport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/HeadlessModes.h"
#include "cli/PageNonce.h"
#include "layout/LayoutSetFile.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "platform/TextEscape.h"
#include "session/LanguageTexts.h"
#include "session/ProgramFiles.h"
#include "session/SettingsLocation.h"
#include "session/SkinSession.h"
#include "text/FontSubset.h"
#include "text/MonoTextRenderer.h"

namespace quillon {

namespace {

namespace fs = std::filesystem;

// The page's files as make web builds them, found beside the program, and the folder of its
// whole fonts, one script each.
const char* const kPageFiles[] = {"index.html", "page.css", "page.js", "quillon.js", "fonts.js"};
constexpr std::string_view kFontFolder = "fonts";
// Where index.html takes the exported skin's script.
constexpr std::string_view kSkinMarker = "<!-- exported skin -->";

// A picture beyond this is refused unread by the core: the page gets only its size.
constexpr std::uint64_t kMaxFileBytes = 257ull << 20;
// What the page holds of one skin at once; a real skin has a few megabytes.
constexpr std::uint64_t kMaxSkinBytes = 512ull << 20;
constexpr std::uint64_t kMaxCompanionBytes = 64ull << 20;
constexpr std::uint64_t kMaxFontBytes = 64ull << 20;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The files of a skin the core may read: pictures, companion files and a stray file.
bool SkinFileWanted(const std::string& name) {
    const std::string lower = Lower(name);
    auto ends = [&](std::string_view suffix) { return lower.ends_with(suffix); };
    return ends(".bmp") || ends(".jpg") || ends(".jpeg") ||
           lower.find(".jpg") != std::string::npos || lower == "setting.txt" ||
           lower == "language.txt" || lower == "thumbs.db";
}

bool ValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t n = b < 0x80         ? 1
                              : (b >> 5) == 6  ? 2
                              : (b >> 4) == 14 ? 3
                              : (b >> 3) == 30 ? 4
                                               : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

std::string Base64(std::string_view bytes) {
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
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

// The whole file through the program's one reader; throws FileReadError.
std::string ReadWhole(const std::string& path, std::uint64_t maxSize) {
    InputFile file(path, maxSize);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t n = file.Read(bytes.data() + got, bytes.size() - got);
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

// Only the layout sets of a settings file go into a page that others will see: the rest
// holds the user's folders and window places.
std::string LayoutSetSections(const std::string& ini) { return UserLayoutSetSections(ini); }

struct SkinFiles {
    std::map<std::string, std::string> Bytes;    // relative path -> content
    std::map<std::string, std::uint64_t> Sizes;  // relative path -> size, too large to carry
};

// The skin folder's files, regular files only, never through a link to a folder.
std::optional<SkinFiles> CollectSkin(const std::string& folder, std::string& problem) {
    SkinFiles skin;
    std::uint64_t total = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (it.depth() > 16) {
            it.disable_recursion_pending();
            continue;
        }
        const fs::file_status status = it->symlink_status(ec);
        if (ec || !fs::is_regular_file(status)) continue;
        const std::string relative = it->path().lexically_relative(folder).generic_string();
        if (!SkinFileWanted(it->path().filename().string()) || !ValidUtf8(relative)) continue;
        const std::uint64_t size = it->file_size(ec);
        if (ec) continue;
        if (size > kMaxFileBytes) {
            skin.Sizes[relative] = size;
            continue;
        }
        total += size;
        if (total > kMaxSkinBytes) {
            problem = relative + ": the skin's files are larger than a page can hold";
            return std::nullopt;
        }
        try {
            skin.Bytes[relative] = ReadWhole(it->path().string(), kMaxFileBytes);
        } catch (const FileReadError& e) {
            // The page shows this file as the desktop does: unreadable.
            (void)e;
        }
    }
    if (ec) {
        problem = folder + ": " + ec.message();
        return std::nullopt;
    }
    return skin;
}

const char* SetName(int set) {
    static const char* const names[LayoutSetCount] = {"1", "2", "3", "4",     "5",      "6",
                                                      "7", "8", "9", "usual", "noodles"};
    return set >= 0 && set < LayoutSetCount ? names[set] : "usual";
}

// The page's whole fonts, by file name; nothing when make web has not built them.
std::optional<std::map<std::string, std::string>> PageFonts(const std::string& folder) {
    std::map<std::string, std::string> fonts;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(".js") || !it->is_regular_file(ec)) continue;
        try {
            fonts[name] = ReadWhole(it->path().string(), kMaxSkinBytes);
        } catch (const FileReadError&) {
            return std::nullopt;
        }
    }
    if (ec) return std::nullopt;
    return fonts;
}

// The fonts of the skin's text parts cut down to the glyphs they draw, as a script object
// of base64 texts by file name: the page's first scene waits for its fonts, and a skin
// needs a few dozen of the thousands of glyphs. A font that cannot be cut goes whole.
std::string SkinFonts(MonoTextRenderer& text, const SkinSession& session) {
    std::string out;
    for (const auto& [file, glyphs] : text.GlyphsOf(session.Model().StrFonts)) {
        std::string bytes;
        try {
            bytes = ReadWhole(file, kMaxFontBytes);
        } catch (const FileReadError&) {
            // Read when the scene was drawn; gone since, the page draws without it.
            continue;
        }
        const std::optional<std::string> kept = KeepGlyphs(bytes, glyphs);
        out += (out.empty() ? "" : ",\n") + JsonString(LastPathComponent(file)) + ": \"" +
               Base64(kept ? *kept : bytes) + "\"";
    }
    return "{" + out + "}";
}

bool Write(const fs::path& path, std::string_view bytes, std::ostream& err) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!ReplaceFileContents(path.string(), bytes)) {
        err << "quillon: cannot write " << path.string() << '\n';
        return false;
    }
    return true;
}

}  // namespace

int RunWeb(const CommandLine& command, const std::string& executablePath, MonoTextRenderer& text,
           std::ostream& err) {
    const ProgramFiles program(executablePath);
    const std::string pageDir = program.WebPage();
    std::map<std::string, std::string> page;
    for (const char* name : kPageFiles) {
        try {
            page[name] = ReadWhole(pageDir + name, kMaxSkinBytes);
        } catch (const FileReadError& e) {
            err << "quillon: the page is not built beside the program (make web): " << e.what()
                << '\n';
            return ExitUnreadable;
        }
    }
    const std::optional<std::map<std::string, std::string>> fonts =
        PageFonts(pageDir + std::string(kFontFolder));
    if (!fonts) {
        err << "quillon: the page is not built beside the program (make web): " << pageDir
            << kFontFolder << '\n';
        return ExitUnreadable;
    }

    const fs::path out(command.Output);
    std::error_code ec;
    const bool existed = fs::exists(out, ec);
    if (existed && !fs::is_directory(out, ec)) {
        err << "quillon: " << command.Output << ": not a folder\n";
        return ExitUnreadable;
    }
    if (!existed && !fs::create_directories(out, ec)) {
        err << "quillon: cannot make the folder " << command.Output << ": " << ec.message() << '\n';
        return ExitUnreadable;
    }
    // The skin is checked and drawn as --render does it; its scene goes with the page.
    CommandLine render = command;
    render.RunMode = CommandLine::Mode::Render;
    ComposedSkin composed(render, executablePath, text, err);
    int status = composed.Compose();
    if (status == ExitOk) status = composed.WriteScene((out / "scene.png").string());
    if (status != ExitOk) {
        if (!existed) fs::remove(out, ec);
        return status;
    }
    const std::string skinFonts = SkinFonts(text, composed.Session());

    std::string problem;
    const std::optional<SkinFiles> skin = CollectSkin(command.SkinFolder, problem);
    if (!skin) {
        err << "quillon: " << problem << '\n';
        return ExitUnreadable;
    }
    const std::string definitionsPath =
        command.Definitions.empty() ? program.Definitions() : command.Definitions;
    std::string definitions, languages, settings, backdrop;
    try {
        definitions = ReadWhole(definitionsPath, kMaxCompanionBytes);
        languages = ReadWhole(program.Languages(), kMaxCompanionBytes);
    } catch (const FileReadError&) {
        // Without a language file beside the program the page keeps its own.
    }
    const std::string settingsPath =
        command.Settings.empty() ? program.Settings() : command.Settings;
    try {
        settings = LayoutSetSections(ReadWhole(settingsPath, kMaxCompanionBytes));
    } catch (const FileReadError&) {
        // No settings file: the user's sets are empty, as for --render.
    }
    if (!command.Backdrop.empty()) {
        try {
            backdrop = ReadWhole(command.Backdrop, kMaxFileBytes);
        } catch (const FileReadError& e) {
            err << "quillon: " << command.Backdrop << ": " << e.what() << '\n';
            return ExitUnreadable;
        }
    }

    const std::string skinName =
        LastPathComponent(command.SkinFolder.size() > 1 && command.SkinFolder.back() == '/'
                              ? command.SkinFolder.substr(0, command.SkinFolder.size() - 1)
                              : command.SkinFolder);
    const std::string backdropName =
        command.Backdrop.empty()
            ? std::string()
            : "backdrop" + (Lower(command.Backdrop).ends_with(".jpeg") ? std::string(".jpeg")
                                                                       : std::string(".jpg"));
    std::string manifest =
        "{\"skin\": " + JsonString(ValidUtf8(skinName) ? skinName : "skin") +
        ", \"set\": " + JsonString(SetName(command.Set)) +
        ", \"mascot\": " + (command.Mascot ? "true" : "false") +
        ", \"width\": " + std::to_string(command.Width.value_or(DefaultSceneWidth)) +
        ", \"height\": " + std::to_string(command.Height.value_or(DefaultSceneHeight)) +
        ", \"language\": " +
        JsonString(command.Language.empty() ? DefaultLanguage : command.Language) +
        ", \"backdrop\": " + (backdropName.empty() ? "null" : JsonString(backdropName)) +
        ", \"files\": [";
    std::string files;
    bool first = true;
    for (const auto& [path, bytes] : skin->Bytes) {
        manifest += (first ? "" : ", ") + JsonString(path);
        files += std::string(first ? "" : ",\n") + JsonString(path) + ": \"" + Base64(bytes) + "\"";
        first = false;
    }
    manifest += "]}";
    std::string sizes;
    for (const auto& [path, size] : skin->Sizes) {
        sizes += (sizes.empty() ? "" : ", ") + JsonString(path) + ": " + std::to_string(size);
    }
    auto optional = [](const std::string& bytes) {
        return bytes.empty() ? std::string("null") : "\"" + Base64(bytes) + "\"";
    };
    const std::string script =
        "// The skin of this page, written by quillon --web.\nwindow.QuillonExport = {\n"
        "manifest: " +
        manifest + ",\ndefinitions: " + optional(definitions) +
        ",\nlanguages: " + optional(languages) + ",\nsettings: " + optional(settings) +
        ",\nbackdrop: " +
        (backdropName.empty()
             ? "null"
             : "{name: " + JsonString(backdropName) + ", data: \"" + Base64(backdrop) + "\"}") +
        ",\nsizes: {" + sizes + "},\nfonts: " + skinFonts + ",\nfiles: {\n" + files + "\n}};\n";

    std::string& index = page["index.html"];
    const std::string nonce = RenewPageNonce(index);
    if (const std::size_t at = index.find(kSkinMarker); at != std::string::npos) {
        const std::string marked = nonce.empty() ? "" : " nonce=\"" + nonce + "\"";
        index.replace(at, kSkinMarker.size(), "<script" + marked + " src=\"skin.js\"></script>");
    }
    for (const auto& [name, bytes] : page) {
        if (!Write(out / name, bytes, err)) return ExitUnreadable;
    }
    for (const auto& [name, bytes] : *fonts) {
        if (!Write(out / kFontFolder / name, bytes, err)) return ExitUnreadable;
    }
    for (const auto& [path, bytes] : skin->Bytes) {
        if (!Write(out / "skin" / path, bytes, err)) return ExitUnreadable;
    }
    if (!Write(out / "manifest.json", manifest + "\n", err) ||
        !Write(out / "skin.js", script, err)) {
        return ExitUnreadable;
    }
    return ExitOk;
}

}  // namespace quillon
