#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "SceneSkin.h"
#include "cli/CommandLine.h"
#include "cli/WebExport.h"
#include "definition/Messages.h"
#include "platform/CodePage.h"
#include "text/FontLibrary.h"
#include "text/MonoTextRenderer.h"

namespace quillon {
namespace {

using namespace test;
namespace fs = std::filesystem;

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

// The base64 text that follows `key: "` in skin.js.
std::string Field(const std::string& script, const std::string& key) {
    const std::size_t at = script.find(key + ": \"");
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size() + 3;
    return Decoded(script.substr(from, script.find('"', from) - from));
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
    EXPECT_NE(index.find("<script src=\"skin.js\"></script>"), std::string::npos) << index;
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

// The fonts of the skin's text parts travel in skin.js, cut down to the glyphs they draw,
// and no other font does.
TEST(WebExport, CarriesTheGlyphsOfItsTextParts) {
    SceneSkin f;
    MonoTextRenderer text;
    WriteWebPage(f.dir.Path());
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
        std::string whole;
        for (const std::string& file : FontLibrary::SystemFontFiles()) {
            if (file.ends_with("/" + name) && fs::exists(file)) whole = ReadFile(file);
        }
        EXPECT_GT(font.size(), 1000u);
        EXPECT_LT(font.size(), whole.size() / 2);
        FontLibrary fonts;
        EXPECT_TRUE(fonts.AddBytes(std::vector<unsigned char>(font.begin(), font.end())));
    }
    EXPECT_EQ(script.find("DejaVuSerif"), std::string::npos);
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
        {"file cannot be written", true, filled, MoreText::WebFileUnwritable,
         "filled\\nFORGED/index.html"},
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

}  // namespace
}  // namespace quillon
