#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "BmpBuilder.h"
#include "SceneSkin.h"
#include "cli/CommandLine.h"
#include "cli/WebExport.h"
#include "definition/Messages.h"
#include "platform/CodePage.h"
#include "platform/Deflated.h"
#include "text/FontLibrary.h"
#include "text/MonoTextRenderer.h"

namespace quillon {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Collects 6 bits per character and emits a byte once 8 are waiting. For "SGk=", S and G are 18
// and 6, giving 1158; shifted right by 4 that is 72, 'H', with 4 bits left over. The k adds 36,
// and the next byte is 105, 'i'. Padding ends the loop and leftover bits are dropped. Older bits
// may run off the top of the unsigned value, as fewer than 8 are still needed when a character is
// added.
std::string Decoded(const std::string& base64) {
    static const std::string table =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : base64) {
        if (c == '=') break;
        bits = bits << 6 | static_cast<unsigned>(table.find(c));
        if ((count += 6) >= 8) out += static_cast<char>(bits >> (count -= 8) & 0xFF);
    }
    return out;
}

// The bytes that follow `key: "` in skin.js, in base64 and deflated as the page inflates
// them; "damaged" when they do not inflate.
std::string Field(const std::string& script, const std::string& key) {
    const std::size_t at = script.find(key + ": \"");
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size() + 3;
    const std::optional<std::string> bytes =
        ZlibInflated(Decoded(script.substr(from, script.find('"', from) - from)), 64u << 20);
    return bytes ? *bytes : "damaged";
}

// What a folder holds, never read through a link: each name with its bytes, or with what
// kind of node it is.
std::map<std::string, std::string> Tree(const std::string& folder) {
    std::map<std::string, std::string> tree;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().lexically_relative(folder).generic_string();
        const fs::file_status status = it->symlink_status();
        tree[name] = fs::is_symlink(status)     ? "link to " + fs::read_symlink(it->path()).string()
                     : fs::is_directory(status) ? "folder"
                     : fs::is_fifo(status)      ? "fifo"
                                                : ReadFile(it->path().string());
    }
    return tree;
}

// The folders an export of target left beside it.
std::vector<std::string> Leftovers(const std::string& target) {
    std::vector<std::string> found;
    const fs::path path(target);
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("." + path.filename().string() + ".quillon-")) found.push_back(name);
    }
    return found;
}

// An export with its messages in English, as the tests read them.
int Export(const SceneSkin& f, std::vector<std::string> args, std::string& said) {
    MonoTextRenderer text;
    std::ostringstream err;
    WriteFile(f.dir / "language.txt", ReadFile(test::SourcePath("data/language.txt")));
    args.insert(args.begin(), "--web");
    args.insert(args.end(), {"--language", "English"});
    const int status = RunWeb(ParseCommandLine(args), f.ExePath(), text, err);
    said = err.str();
    return status;
}

// The text of a JSON string without its quotes, unescaped (\\u only below 0x80).
std::string Unescaped(std::string_view json) {
    std::string out;
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (json[i] != '\\') {
            out += json[i];
        } else if (json[++i] == 'u') {
            out += static_cast<char>(std::stoi(std::string(json.substr(i + 1, 4)), nullptr, 16));
            i += 4;
        } else {
            out += json[i] == 'n' ? '\n' : json[i] == 't' ? '\t' : json[i];
        }
    }
    return out;
}

// The names of skin.js's files given by their size alone, as the page reads them.
std::vector<std::string> SizedNames(const std::string& script) {
    const std::size_t from = script.find("\nsizes: {") + 9;
    const std::string_view sizes(script.data() + from, script.find("},\nfonts:") - from);
    std::vector<std::string> names;
    for (std::size_t at = sizes.find('"'); at != std::string_view::npos;
         at = sizes.find('"', at + 1)) {
        std::size_t end = at + 1;
        while (sizes[end] != '"') end += sizes[end] == '\\' ? 2 : 1;
        names.push_back(Unescaped(sizes.substr(at + 1, end - at - 1)));
        at = end;
    }
    return names;
}

// The names of skin.js's carried files, one a line, as the page reads them.
std::vector<std::string> CarriedNames(const std::string& script) {
    std::vector<std::string> names;
    std::istringstream lines(script.substr(script.find("\nfiles: {\n") + 10));
    for (std::string line; std::getline(lines, line) && line.starts_with('"');) {
        names.push_back(Unescaped(std::string_view(line).substr(1, line.rfind("\": \"") - 1)));
    }
    return names;
}

TEST(WebExport, WritesThePageTheSkinAndItsState) {
    SceneSkin f;
    MonoTextRenderer text;
    WriteWebPage(f.dir.Path());
    // The user's folders must not travel with a published page; the sets do.
    WriteFile(f.dir / "mine.ini",
              "[Main]\r\nOpenDir1=/home/someone/skins\r\n[Set2]\r\nA=0,0,1\r\n");
    const std::string out = f.dir / "page";
    std::ostringstream err;
    const CommandLine command =
        ParseCommandLine({"--web", f.SkinPath(), "-o", out, "--mascot", "--set", "2", "--settings",
                          f.dir / "mine.ini", "--size", "300x200"});
    ASSERT_EQ(RunWeb(command, f.ExePath(), text, err), ExitOk) << err.str();

    const std::string index = ReadFile(out + "/index.html");
    EXPECT_NE(index.find("<template id=\"exported-skin\" data-src=\"skin.js\"></template>"),
              std::string::npos)
        << index;
    EXPECT_EQ(ReadFile(out + "/page.js"), "page.js");
    EXPECT_EQ(ReadFile(out + "/fonts/DejaVuSans.ttf.js"), "a whole font");
    EXPECT_TRUE(fs::is_regular_file(out + "/scene.png"));
    const std::string manifest = ReadFile(out + "/manifest.json");
    for (const char* fact : {"\"set\": \"2\"", "\"mascot\": true", "\"width\": 300",
                             "\"height\": 200", "\"language\": \"English\"", "\"btn.bmp\""}) {
        EXPECT_NE(manifest.find(fact), std::string::npos) << fact << " in " << manifest;
    }
    const std::string script = ReadFile(out + "/skin.js");
    EXPECT_EQ(Field(script, "settings"), "[Set2]\r\nA=0,0,1\r\n");
    EXPECT_EQ(Field(script, "definitions"), ReadFile(f.dir / "setting.txt"));
    EXPECT_EQ(Field(script, "\"btn.bmp\""), ReadFile(f.SkinPath() + "/btn.bmp"));
    EXPECT_EQ(ReadFile(out + "/skin/btn.bmp"), ReadFile(f.SkinPath() + "/btn.bmp"));
}

// The page starts with the picture of its scene and its controls as the export shows the
// skin, and the skin's files travel deflated.
TEST(WebExport, StartsWithItsSceneAndCarriesItsFilesPacked) {
    SceneSkin f;
    MonoTextRenderer text;
    WriteWebPage(f.dir.Path());
    WriteFile(f.dir / "web/index.html",
              "<body><select id=\"set\"><option value=\"usual\">U</option><option "
              "value=\"2\">2</option></select><input id=\"mascot\" type=\"checkbox\">\n"
              "<!-- exported poster -->\n<!-- exported skin -->\n</body>\n");
    WriteFile(f.SkinPath() + "/btn.bmp", SolidBmp(200, 200, kBlue));
    WriteFile(f.dir / "mine.ini", "[Set2]\r\nA=0,0,1\r\n");
    const std::string out = f.dir / "page";
    std::ostringstream err;
    ASSERT_EQ(RunWeb(ParseCommandLine({"--web", f.SkinPath(), "-o", out, "--mascot", "--set", "2",
                                       "--settings", f.dir / "mine.ini", "--size", "300x200"}),
                     f.ExePath(), text, err),
              ExitOk)
        << err.str();
    const std::string index = ReadFile(out + "/index.html");
    for (const char* wanted :
         {"<img id=\"poster\" src=\"scene.png\" fetchpriority=\"high\" width=\"300\" "
          "height=\"200\" alt=\"\">",
          "<option value=\"2\" selected>", "<input id=\"mascot\" checked type"}) {
        EXPECT_NE(index.find(wanted), std::string::npos) << wanted << " in " << index;
    }
    EXPECT_EQ(index.find("<option value=\"usual\" selected"), std::string::npos) << index;
    const std::string script = ReadFile(out + "/skin.js");
    EXPECT_NE(script.find("packed: \"deflate\""), std::string::npos);
    EXPECT_EQ(Field(script, "\"btn.bmp\""), ReadFile(f.SkinPath() + "/btn.bmp"));
    // A plain bitmap of 120,054 bytes takes a small part of that.
    EXPECT_LT(script.size(), 40000u);
}

// The fonts of the skin's text parts travel in skin.js, cut down to the glyphs they draw,
// and no other font does.
TEST(WebExport, CarriesTheGlyphsOfItsTextParts) {
    SceneSkin f;
    MonoTextRenderer text;
    WriteWebPage(f.dir.Path());
    // The added text mixes Latin letters with a Japanese character, so one font file is not enough
    // and two are expected in the script.
    WriteFile(f.dir / "text.txt",
              ReadFile(f.dir / "setting.txt") + "STRING,2,2,9,Tahoma,Hi羽,0x000000,\n");
    const std::string out = f.dir / "page";
    std::ostringstream err;
    ASSERT_EQ(RunWeb(ParseCommandLine(
                         {"--web", f.SkinPath(), "-o", out, "--definitions", f.dir / "text.txt"}),
                     f.ExePath(), text, err),
              ExitOk)
        << err.str();
    const std::string script = ReadFile(out + "/skin.js");
    for (const std::string name : {"DejaVuSans.ttf", "ipagp.ttf"}) {
        SCOPED_TRACE(name);
        const std::string font = Field(script, "\"" + name + "\"");
        // Holds the installed font for the size comparison. If the font is not installed it stays
        // empty, half its size is 0, and the check below fails, so this test needs both fonts on
        // the system.
        std::string whole;
        for (const std::string& file : FontLibrary::SystemFontFiles()) {
            if (file.ends_with("/" + name) && fs::exists(file)) whole = ReadFile(file);
        }
        // The lower bound rules out an empty or missing entry, the upper one a font copied whole.
        // AddBytes then shows that the reduced font can still be loaded.
        EXPECT_GT(font.size(), 1000u);
        EXPECT_LT(font.size(), whole.size() / 2);
        FontLibrary fonts;
        EXPECT_TRUE(fonts.AddBytes(std::vector<unsigned char>(font.begin(), font.end())));
    }
    EXPECT_EQ(script.find("DejaVuSerif"), std::string::npos);
    // This name is not contained in "ipagp.ttf", so the font that is expected cannot trigger the
    // check.
    EXPECT_EQ(script.find("ipag.ttf"), std::string::npos);
}

// A failure says its cause, as --render does, and leaves no folder it made.
// The page beside the program, built or not.
void BuildPage(const SceneSkin& f, bool built) {
    if (built)
        WriteWebPage(f.dir.Path());
    else
        fs::remove_all(f.dir / "web");
}

TEST(WebExport, FailuresSayTheirCause) {
    SceneSkin f;
    MonoTextRenderer text;
    WriteFile(f.dir / "language.txt", ReadFile(test::SourcePath("data/language.txt")));
    WriteFile(f.dir / "broken.txt", "//T\n-%skin%\nchip,32,8\n@chip\n.A=1,2,3\n");
    WriteFile(f.dir / "a-file", "x");
    const std::string out = f.dir / "page";
    struct Case {
        const char* name;
        bool page;
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {"page not built", false, {"--web", f.SkinPath(), "-o", out}, "make web"},
        {"broken definition line",
         true,
         {"--web", f.SkinPath(), "-o", out, "--definitions", f.dir / "broken.txt"},
         "broken.txt error"},
        {"missing folder", true, {"--web", f.dir / "none", "-o", out}, "does not exist"},
        {"output is a file", true, {"--web", f.SkinPath(), "-o", f.dir / "a-file"}, "not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildPage(f, c.page);
        std::ostringstream err;
        EXPECT_EQ(RunWeb(ParseCommandLine(c.args), f.ExePath(), text, err), ExitUnreadable);
        EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(out));
    }
    // The page without its fonts is no page.
    WriteWebPage(f.dir.Path());
    fs::remove_all(f.dir / "web/fonts");
    std::ostringstream err;
    EXPECT_EQ(RunWeb(ParseCommandLine({"--web", f.SkinPath(), "-o", out}), f.ExePath(), text, err),
              ExitUnreadable);
    EXPECT_NE(err.str().find("make web"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(out));

    EXPECT_THROW(ParseCommandLine({"--web", f.SkinPath()}), UsageError);
    EXPECT_THROW(ParseCommandLine({"--web", f.SkinPath(), "-o", out, "--json"}), UsageError);
    EXPECT_EQ(ParseCommandLine({"--web", f.SkinPath(), "-o", out, "--set", "noodles"}).Set, 10);
}

// Every failure of the export is said in the language asked for, and a path in it, which a
// stranger may have named, cannot forge a line or reach the terminal as an escape sequence.
TEST(WebExport, FailuresAreSaidInTheLanguageChosenWithTheirPathsEscaped) {
    SceneSkin f;
    MonoTextRenderer text;
    WriteFile(f.dir / "language.txt", ReadFile(test::SourcePath("data/language.txt")));
    const std::string file = f.dir / "a\x1b[31mfile";
    WriteFile(file, "x");
    const std::string filled = f.dir / "filled\nFORGED";
    fs::create_directories(filled + "/index.html");
    const Messages japanese = Messages::Designed();
    struct Case {
        const char* name;
        bool page;
        std::string out;
        MoreText said;
        const char* escaped;
    } cases[] = {
        {"page not built", false, f.dir / "page", MoreText::WebPageMissing, ""},
        {"output is a file", true, file, MoreText::WebFolderNotAFolder, "a\\x1B[31mfile"},
        {"folder under a file", true, file + "/page\r", MoreText::WebFolderUncreatable,
         "a\\x1B[31mfile/page\\r"},
        {"folder of something else", true, filled, MoreText::WebFolderNotAnExport,
         "filled\\nFORGED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildPage(f, c.page);
        std::ostringstream err;
        const CommandLine command =
            ParseCommandLine({"--web", f.SkinPath(), "-o", c.out, "--language", "Japanese"});
        EXPECT_EQ(RunWeb(command, f.ExePath(), text, err), ExitUnreadable);
        const std::string said = err.str();
        EXPECT_TRUE(said.starts_with("quillon: " + Cp932ToUtf8(japanese[c.said]))) << said;
        EXPECT_NE(said.find(c.escaped), std::string::npos) << said;
        // One line, and no control character in it.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        EXPECT_EQ(said.find_first_of("\x1b\r\t"), std::string::npos) << said;
    }
}

// A folder from a download may hold links and pipes where the page's files go: an export
// replaces such a folder whole or refuses it, and writes through none of them.
TEST(WebExport, NeverWritesThroughALinkOrPipeInTheTarget) {
    SceneSkin f;
    WriteWebPage(f.dir.Path());
    const std::string victim = f.dir / "bashrc", linked = f.dir / "linked";
    const std::string out = f.dir / "page", reference = f.dir / "reference";
    std::string said;
    ASSERT_EQ(Export(f, {f.SkinPath(), "-o", reference}, said), ExitOk) << said;
    const std::string manifest = ReadFile(reference + "/manifest.json");
    // An earlier export whose files were swapped for links and a pipe.
    auto plantedExport = [&](bool manifestLinked) {
        fs::create_directories(out);
        fs::create_symlink(victim, out + "/skin.js");
        fs::create_symlink(linked, out + "/fonts");
        fs::create_symlink(f.dir / "missing", out + "/scene.png");
        ASSERT_EQ(::mkfifo((out + "/page.css").c_str(), 0644), 0) << std::strerror(errno);
        // A device node where one may be made (a copy of /dev/null's), else one more pipe.
        if (::mknod((out + "/quillon.js").c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0) {
            ASSERT_EQ(::mkfifo((out + "/quillon.js").c_str(), 0644), 0);
        }
        if (manifestLinked) {
            WriteFile(f.dir / "claimed.json", manifest);
            fs::create_symlink(f.dir / "claimed.json", out + "/manifest.json");
        } else {
            WriteFile(out + "/manifest.json", manifest);
        }
    };
    struct Case {
        const char* name;
        std::function<void()> plant;
        int status;
        const char* said;
    } cases[] = {
        {"an earlier export holding links and a pipe", [&] { plantedExport(false); }, ExitOk, ""},
        {"a folder whose manifest is a link", [&] { plantedExport(true); }, ExitUnreadable,
         "earlier export"},
        {"the target a link to a folder", [&] { fs::create_directory_symlink(linked, out); },
         ExitUnreadable, "a link, a device or a pipe"},
        {"the target a dangling link", [&] { fs::create_symlink(f.dir / "missing", out); },
         ExitUnreadable, "a link, a device or a pipe"},
        {"the target a pipe", [&] { ASSERT_EQ(::mkfifo(out.c_str(), 0644), 0); }, ExitUnreadable,
         "a link, a device or a pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(out);
        fs::remove_all(linked);
        fs::create_directories(linked);
        WriteFile(victim, "the user's own\n");
        c.plant();
        const auto before = Tree(out);
        EXPECT_EQ(Export(f, {f.SkinPath(), "-o", out}, said), c.status) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(ReadFile(victim), "the user's own\n");
        EXPECT_TRUE(fs::is_empty(linked));
        EXPECT_FALSE(fs::exists(f.dir / "missing"));
        EXPECT_EQ(Tree(out), c.status == ExitOk ? Tree(reference) : before);
        EXPECT_EQ(Leftovers(out), std::vector<std::string>());
    }
}

// A name in skin.js stands in a script string that neither a script nor a shell reading
// the file by mistake takes for anything but text.
TEST(WebExport, NamesInTheScriptRunNothing) {
    SceneSkin f;
    WriteWebPage(f.dir.Path());
    const std::vector<std::string> names = {"$(echo>PWNED)", "`echo>PWNED2`", "q\"u</script>"};
    std::string definitions = ReadFile(f.dir / "setting.txt");
    std::string lines;
    for (const std::string& name : names) {
        lines += name + ",2,2\n";
        WriteFile(f.SkinPath() + "/" + name + ".bmp", SolidBmp(2, 2, 0x123456));
    }
    definitions.insert(definitions.find("@chip"), lines);
    WriteFile(f.dir / "names.txt", definitions);
    const std::string out = f.dir / "page";
    std::string said;
    ASSERT_EQ(Export(f, {f.SkinPath(), "-o", out, "--definitions", f.dir / "names.txt"}, said),
              ExitOk)
        << said;
    const std::string script = ReadFile(out + "/skin.js");
    for (const char* unsafe : {"$", "`", "</"}) EXPECT_EQ(script.find(unsafe), std::string::npos);
    const std::vector<std::string> carried = CarriedNames(script);
    for (const std::string& name : names) {
        EXPECT_NE(std::find(carried.begin(), carried.end(), name + ".bmp"), carried.end()) << name;
        EXPECT_EQ(ReadFile(out + "/skin/" + name + ".bmp"), SolidBmp(2, 2, 0x123456));
    }
    // A shell that runs the script (as a start file it was written over would) runs no
    // command from it.
    const std::string shell = "cd '" + out + "' && bash -c '. ./skin.js' >/dev/null 2>&1";
    (void)std::system(shell.c_str());
    EXPECT_FALSE(fs::exists(out + "/PWNED"));
    EXPECT_FALSE(fs::exists(out + "/PWNED2"));
}

// Only an empty folder or an earlier export is replaced, and never one that holds the skin
// or lies in it.
TEST(WebExport, RefusesAFolderThatIsNoEarlierExport) {
    SceneSkin f;
    WriteWebPage(f.dir.Path());
    const std::string mine = f.dir / "mine";
    WriteFile(mine + "/index.html", "my own page");
    WriteFile(mine + "/skin/btn.bmp", "another skin's picture");
    struct Case {
        const char* name;
        std::string out;
        const char* said;
    } cases[] = {
        {"a folder of the user's", mine, "earlier export"},
        {"the skin folder", f.SkinPath(), "inside the skin folder"},
        {"a new folder in the skin", f.SkinPath() + "/sub/page", "inside the skin folder"},
        {"a folder that holds the skin", f.dir.Path(), "inside the skin folder"},
    };
    const auto skin = Tree(f.SkinPath());
    const auto own = Tree(mine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string said;
        EXPECT_EQ(Export(f, {f.SkinPath(), "-o", c.out}, said), ExitUnreadable);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(Tree(f.SkinPath()), skin);
        EXPECT_EQ(Tree(mine), own);
        EXPECT_EQ(Leftovers(c.out), std::vector<std::string>());
    }
    // An empty folder is taken.
    fs::create_directories(f.dir / "empty");
    std::string said;
    EXPECT_EQ(Export(f, {f.SkinPath(), "-o", f.dir / "empty"}, said), ExitOk) << said;
    EXPECT_TRUE(fs::is_regular_file(f.dir / "empty/skin.js"));
}

// A second export replaces the first whole: what the skin no longer reads is gone, and a
// picture no line names goes along by its name and size alone.
TEST(WebExport, AReExportReplacesTheEarlierOneWhole) {
    SceneSkin f;
    WriteWebPage(f.dir.Path());
    WriteFile(f.SkinPath() + "/extra.bmp", SolidBmp(2, 2, 0x445566));
    WriteFile(f.SkinPath() + "/unused.bmp", SolidBmp(2, 2, 0x778899));
    std::string definitions = ReadFile(f.dir / "setting.txt");
    definitions.insert(definitions.find("@chip"), "extra,2,2\n");
    WriteFile(f.dir / "extra.txt", definitions);
    const std::string out = f.dir / "page";
    std::string said;
    ASSERT_EQ(Export(f, {f.SkinPath(), "-o", out, "--definitions", f.dir / "extra.txt"}, said),
              ExitOk)
        << said;
    EXPECT_TRUE(fs::exists(out + "/skin/extra.bmp"));
    ASSERT_EQ(Export(f, {f.SkinPath(), "-o", out}, said), ExitOk) << said;
    EXPECT_FALSE(fs::exists(out + "/skin/extra.bmp"));
    EXPECT_EQ(ReadFile(out + "/manifest.json").find("extra.bmp"), std::string::npos);
    EXPECT_FALSE(fs::exists(out + "/skin/unused.bmp"));
    // The names and sizes of the pictures no line names go along, for the page's file check.
    EXPECT_EQ(SizedNames(ReadFile(out + "/skin.js")),
              (std::vector<std::string>{"extra.bmp", "unused.bmp"}));
    const std::vector<std::string> carried = CarriedNames(ReadFile(out + "/skin.js"));
    EXPECT_EQ(carried,
              (std::vector<std::string>{"btn.bmp", "btn_h.bmp", "btn_p.bmp", "chip.bmp",
                                        "frame_a.bmp", "frame_b.bmp", "ho.bmp", "ho_h.bmp"}));
    EXPECT_EQ(Leftovers(out), std::vector<std::string>());
}

// A write that fails (here a file beyond what the process may write) says why, and the
// earlier export stays as it was.
TEST(WebExport, AFailedWriteLeavesTheEarlierExport) {
    SceneSkin f;
    WriteWebPage(f.dir.Path());
    const std::string out = f.dir / "page";
    std::string said;
    ASSERT_EQ(Export(f, {f.SkinPath(), "-o", out}, said), ExitOk) << said;
    const auto before = Tree(out);
    WriteFile(f.SkinPath() + "/frame_a.bmp", SolidBmp(100, 80, kRed, 24, kFuchsia, 5));
    {
        const FileSizeLimit limit(20000);
        ASSERT_TRUE(limit.Active());
        EXPECT_EQ(Export(f, {f.SkinPath(), "-o", out}, said), ExitUnreadable);
    }
    EXPECT_NE(said.find("A file of the page cannot be written: " + out + "/skin"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(std::string(" (") + std::strerror(EFBIG) + ")"), std::string::npos) << said;
    EXPECT_EQ(Tree(out), before);
    EXPECT_EQ(Leftovers(out), std::vector<std::string>());
}

// A skin its page could not open, or not the same way, is refused before anything is
// written.
TEST(WebExport, RefusesWhatItsPageCannotOpen) {
    SceneSkin f;
    WriteWebPage(f.dir.Path());
    const std::string base = ReadFile(f.dir / "setting.txt");
    const std::size_t at = base.find("@chip");
    auto definitions = [&](const std::string& lines) {
        std::string text = base;
        text.insert(at, lines);
        WriteFile(f.dir / "case.txt", text);
    };
    std::string deep;
    for (int i = 0; i < 33; ++i) deep += "d/";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* said;
    } cases[] = {
        {"deeper than the page opens",
         [&] {
             WriteFile(f.SkinPath() + "/" + deep + "p.bmp", SolidBmp(2, 2, kRed));
             definitions("-%skin%" + deep + "\np,2,2\n");
         },
         "deeper in folders"},
        {"two folders told apart by case",
         [&] {
             WriteFile(f.SkinPath() + "/Sub/a.bmp", SolidBmp(2, 2, kRed));
             WriteFile(f.SkinPath() + "/sub/b.bmp", SolidBmp(2, 2, kRed));
             definitions("-%skin%Sub\na,2,2\n-%skin%sub\nb,2,2\n");
         },
         "case of its letters"},
        {"a picture outside the skin",
         [&] {
             WriteFile(f.dir / "shared/p.bmp", SolidBmp(2, 2, kRed));
             definitions("-%skin%../shared\np,2,2\n");
         },
         "outside the skin folder"},
        {"more bytes than the page holds",
         [&] {
             // Two pictures with a long tail the decoder does not read, sparse on the disk.
             for (const char* name : {"big1.bmp", "big2.bmp"}) {
                 const std::string path = f.SkinPath() + "/" + name;
                 WriteFile(path, SolidBmp(2, 2, kRed));
                 fs::resize_file(path, 100u << 20);
             }
             definitions("big1,2,2\nbig2,2,2\n");
         },
         "larger than a page can hold"},
    };
    const std::string out = f.dir / "page";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        std::string said;
        EXPECT_EQ(Export(f, {f.SkinPath(), "-o", out, "--definitions", f.dir / "case.txt"}, said),
                  ExitUnreadable);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(Leftovers(out), std::vector<std::string>());
    }
}

// A folder of the skin that is a link is read through it, as the load reads it.
TEST(WebExport, CarriesAPictureReadThroughALinkedFolder) {
    SceneSkin f;
    WriteWebPage(f.dir.Path());
    WriteFile(f.dir / "shared/p.bmp", SolidBmp(2, 2, 0x102030));
    fs::create_directory_symlink("../shared", f.SkinPath() + "/basic");
    std::string definitions = ReadFile(f.dir / "setting.txt");
    definitions.insert(definitions.find("@chip"), "-%skin%basic\np,2,2\n");
    WriteFile(f.dir / "linked.txt", definitions);
    const std::string out = f.dir / "page";
    std::string said;
    ASSERT_EQ(Export(f, {f.SkinPath(), "-o", out, "--definitions", f.dir / "linked.txt"}, said),
              ExitOk)
        << said;
    const std::string script = ReadFile(out + "/skin.js");
    EXPECT_EQ(Field(script, "\"basic/p.bmp\""), SolidBmp(2, 2, 0x102030));
    EXPECT_FALSE(fs::is_symlink(out + "/skin/basic"));
    EXPECT_EQ(ReadFile(out + "/skin/basic/p.bmp"), SolidBmp(2, 2, 0x102030));
}

// A file whose name holds a "\" (as an archive made on Windows unpacks) is read by no
// line: the page, which takes "\" for a separator, never gets it in place of a picture.
TEST(WebExport, ANameWithABackslashReplacesNoPicture) {
    SceneSkin f;
    WriteWebPage(f.dir.Path());
    WriteFile(f.SkinPath() + "/chip.bmp\\x.bmp", SolidBmp(2, 2, kRed));
    WriteFile(f.SkinPath() + "/basic/p.bmp", SolidBmp(2, 2, kGreen));
    WriteFile(f.SkinPath() + "/basic\\p.bmp", SolidBmp(2, 2, kRed));
    // A line that only a file of that very name would answer: the page would read it.
    WriteFile(f.SkinPath() + "/sub\\q.bmp", SolidBmp(2, 2, kRed));
    std::string definitions = ReadFile(f.dir / "setting.txt");
    definitions.insert(definitions.find("@chip"), "sub\\q,2,2\n-%skin%basic\np,2,2\n");
    WriteFile(f.dir / "basic.txt", definitions);
    const std::string out = f.dir / "page";
    std::string said;
    ASSERT_EQ(Export(f, {f.SkinPath(), "-o", out, "--definitions", f.dir / "basic.txt"}, said),
              ExitOk)
        << said;
    const std::string script = ReadFile(out + "/skin.js");
    std::vector<std::string> names = CarriedNames(script);
    for (const std::string& name : SizedNames(script)) names.push_back(name);
    EXPECT_GT(names.size(), 8u);
    for (const std::string& name : names) EXPECT_EQ(name.find('\\'), std::string::npos) << name;
    // Each is said to be left out.
    for (const char* name : {"chip.bmp", "basic", "sub"}) {
        EXPECT_NE(said.find(f.SkinPath() + "/" + name), std::string::npos) << name << said;
    }
    EXPECT_NE(said.find("folder separator"), std::string::npos) << said;
    EXPECT_NE(said.find("left out of the page"), std::string::npos) << said;
    EXPECT_EQ(Field(script, "\"basic/p.bmp\""), SolidBmp(2, 2, kGreen));
    EXPECT_EQ(Field(script, "\"chip.bmp\""), ReadFile(f.SkinPath() + "/chip.bmp"));
}

// Among thousands of pictures that no line names, a skin goes without them, and says so.
TEST(WebExport, LeavesOutThousandsOfUnusedPictures) {
    SceneSkin f;
    WriteWebPage(f.dir.Path());
    for (int i = 0; i < 1001; ++i) {
        WriteFile(f.SkinPath() + "/u" + std::to_string(i) + ".bmp", SolidBmp(1, 1, kRed));
    }
    const std::string out = f.dir / "page";
    std::string said;
    ASSERT_EQ(Export(f, {f.SkinPath(), "-o", out}, said), ExitOk) << said;
    EXPECT_NE(said.find("1001 pictures that no line names are left out"), std::string::npos)
        << said;
    EXPECT_EQ(SizedNames(ReadFile(out + "/skin.js")), std::vector<std::string>());
    EXPECT_EQ(CarriedNames(ReadFile(out + "/skin.js")).size(), 8u);
}

}  // namespace
}  // namespace quillon
