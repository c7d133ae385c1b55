// --check in the forms CI reads, its configuration, --since, and --diff's summary for a pull
// request: the program as installed, run on copies of the sample skin, its outputs read by
// the tools that consume them (junitparser, a SARIF 2.1.0 schema validator).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "TestSupport.h"
#include "cli/CheckConfig.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

struct Result {
    int status = -1;
    std::string out, err;
};

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command in folder, its output and errors apart.
Result Shell(const std::string& folder, const std::string& command) {
    test::TempDir capture;
    const std::string line = "cd " + Quoted(folder) + " && (" + command + ") >" +
                             Quoted(capture / "out") + " 2>" + Quoted(capture / "err");
    const int status = std::system(line.c_str());
    Result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(capture / "out");
    r.err = ReadFile(capture / "err");
    return r;
}

Result Quillon(const std::string& folder, const std::string& arguments) {
    return Shell(folder, Quoted(QUILLON_PROGRAM) + " " + arguments);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The line (from 1) of the sample's definitions that starts with prefix.
int DefinitionLine(const std::string& prefix) {
    const std::vector<std::string> lines = Lines(ReadFile(test::SourcePath("data/setting.txt")));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with(prefix)) return static_cast<int>(i) + 1;
    }
    ADD_FAILURE() << prefix;
    return 0;
}

// A folder with a copy of the sample skin (skin/) and of its definitions (setting.txt).
class CheckFormats : public testing::Test {
protected:
    CheckFormats() {
        test::CopySampleSkin(dir / "skin");
        fs::copy_file(test::SourcePath("data/setting.txt"), dir / "setting.txt");
    }
    // Three findings: a picture of the wrong size, a picture no line names, a design source.
    void Spoil() {
        WriteFile(dir / "skin/status_frame.bmp", test::SolidBmp(10, 10, 0x336699));
        WriteFile(dir / "skin/extra.bmp", test::SolidBmp(4, 4, 0x112233));
        WriteFile(dir / "skin/design/frame.psd", "8BPS");
    }
    Result Check(const std::string& more) {
        return Quillon(dir.Path(), "--check skin --definitions setting.txt " + more);
    }
    test::TempDir dir;
};

TEST_F(CheckFormats, GithubGivesOneCommandPerFindingWithFileAndLine) {
    Spoil();
    const Result r = Check("--format github");
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_TRUE(lines[0].starts_with(
        "::error file=setting.txt,line=" + std::to_string(DefinitionLine("status_frame,")) +
        ",title=quillon size::"))
        << lines[0];
    EXPECT_NE(lines[0].find("skin/status_frame.bmp"), std::string::npos) << lines[0];
    EXPECT_TRUE(lines[1].starts_with(
        "::error file=setting.txt,line=" + std::to_string(DefinitionLine("-%skin%")) +
        ",title=quillon unused::"))
        << lines[1];
    EXPECT_NE(lines[1].find("skin/extra.bmp"), std::string::npos) << lines[1];
    EXPECT_TRUE(
        lines[2].starts_with("::error file=skin/design/frame.psd,title=quillon "
                             "design-source::"))
        << lines[2];
    // A stranger's name cannot make a command of its own or break the file's property.
    fs::remove_all(dir / "skin/design");
    WriteFile(dir / "skin/evil,x\n::warning file=y::boom.psd", "x");
    const Result evil = Check("--format github");
    const std::vector<std::string> evilLines = Lines(evil.out);
    ASSERT_EQ(evilLines.size(), 3u) << evil.out;
    EXPECT_TRUE(evilLines[2].starts_with(
        "::error file=skin/evil%2Cx\uFFFD%3A%3Awarning file=y%3A%3Aboom.psd,title=quillon "
        "design-source::"))
        << evilLines[2];
}

TEST_F(CheckFormats, JunitParsesWithTheRightCounts) {
    if (Shell(dir.Path(), "/usr/bin/python3 -c 'import junitparser'").status != 0) {
        GTEST_SKIP() << "python3-junitparser is not installed (tools/install-deps.sh)";
    }
    const std::string reader = Quoted(test::SourcePath("tests/cli/junit_counts.py"));
    // A clean skin: one case per declared picture and per kind of finding not about one.
    const Result clean =
        Check("--format junit >report.xml; /usr/bin/python3 " + reader + " report.xml");
    const int pictures = 46;  // the sample's file lines, the colour chip's among them
    const int kinds = 11;
    EXPECT_EQ(clean.out, "suite skin " + std::to_string(pictures + kinds) + " 0 0\n") << clean.err;
    Spoil();
    WriteFile(dir / "skin/quillon-check.ini", "[Kinds]\nclipped=off\n");
    const Result spoilt =
        Check("--format junit >report.xml; /usr/bin/python3 " + reader + " report.xml");
    const std::vector<std::string> lines = Lines(spoilt.out);
    ASSERT_EQ(lines.size(), 5u) << spoilt.out << spoilt.err;
    EXPECT_EQ(lines[0], "suite skin " + std::to_string(pictures + kinds) + " 3 1");
    EXPECT_TRUE(lines[1].starts_with("failure skin.pictures status_frame.bmp: ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("failure skin.checks unused: ")) << lines[2];
    EXPECT_TRUE(lines[3].starts_with("skipped skin.checks clipped")) << lines[3];
    EXPECT_TRUE(lines[4].starts_with("failure skin.checks design-source: ")) << lines[4];
    EXPECT_NE(lines[4].find("skin/design/frame.psd"), std::string::npos) << lines[4];
}

class SarifValidation : public CheckFormats {
protected:
    std::string said;  // what the validator said last
    // The validator's exit status on a log: 0 valid, 1 invalid.
    int Validate(const std::string& log) {
        if (Shell(dir.Path(), "command -v node").status != 0) {
            ADD_FAILURE() << "no node";
            return -1;
        }
        WriteFile(dir / "log.sarif", log);
        const Result r = Shell(
            dir.Path(), "node " + Quoted(test::SourcePath("tests/cli/validate_sarif.js")) + " " +
                            Quoted(test::SourcePath("tools/check-tools")) + " log.sarif");
        EXPECT_NE(r.status, 2) << "the SARIF validator is not installed (tools/install-deps.sh): "
                               << r.out;
        said = r.out;
        return r.status;
    }
};

TEST_F(SarifValidation, TheLogIsValidSarifWithARulePerKindAndBothLocations) {
    if (Shell(dir.Path(), "command -v node").status != 0) GTEST_SKIP() << "node is not installed";
    // The shipped sample, as the done-when says it.
    const Result sample = Quillon(test::SourcePath(""),
                                  "--check data/sample-skin --definitions "
                                  "data/setting.txt --format sarif");
    EXPECT_EQ(sample.status, 0) << sample.err;
    EXPECT_EQ(Validate(sample.out), 0) << said.substr(0, 2000);
    // With findings of every sort of location, and the older definitions' lines.
    Spoil();
    WriteFile(dir / "skin/quillon-check.ini", "[Kinds]\nunused=warning\nsizes=off\n");
    std::string older = ReadFile(dir / "setting.txt");
    older.replace(older.find("status_frame, 220, 112"), 22, "status_frame, 200, 112");
    WriteFile(dir / "older.txt", older);
    const Result r = Check("--format sarif --since older.txt");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(Validate(r.out), 0) << said.substr(0, 2000);
    const std::string& log = r.out;
    for (const char* rule : {"\"id\": \"size\"", "\"id\": \"design-source\"",
                             "\"id\": \"configuration\"", "\"id\": \"definition-change\""}) {
        EXPECT_NE(log.find(rule), std::string::npos) << rule;
    }
    // The size finding names its definition line and its picture.
    const std::regex size(
        R"("ruleId": "size".*"uri": "setting.txt"\}, "region": \{"startLine": 35\}.*"uri": "skin/status_frame.bmp")");
    EXPECT_TRUE(std::regex_search(log, size)) << log;
    EXPECT_NE(log.find("\"level\": \"warning\""), std::string::npos);
    EXPECT_NE(log.find("\"uri\": \"older.txt\"}, \"region\": {\"startLine\": 35}"),
              std::string::npos);
    // The validator does refuse what is not SARIF.
    std::string broken = log;
    broken.replace(broken.find("\"level\": \"warning\""), 18, "\"level\": \"grave\"");
    EXPECT_EQ(Validate(broken), 1);
}

TEST_F(CheckFormats, TheConfigurationWeighsKindsAndIgnoresPaths) {
    Spoil();
    // Only the size remains: the unused picture is off, the design source ignored.
    WriteFile(dir / "skin/quillon-check.ini",
              "; the project's check\n[Kinds]\nunused=off\n[Ignore]\nPattern1=*.psd\n");
    Result r = Check("");
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(Lines(r.out).size(), 1u) << r.out;
    EXPECT_TRUE(r.out.starts_with("status_frame\tsize\t")) << r.out;
    // A size that is a warning passes, unless warnings fail.
    WriteFile(dir / "skin/quillon-check.ini",
              "[Kinds]\nunused=off\nSIZE = Warning\n[Ignore]\nPattern1=design/*.psd\n");
    r = Check("");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(" severity=warning\n"), std::string::npos) << r.out;
    EXPECT_EQ(Check("--fail-level warning").status, 1);
    EXPECT_NE(Check("--json").out.find("\"severity\": \"warning\""), std::string::npos);
    // A pattern's folder must match: a design source elsewhere stays a finding.
    WriteFile(dir / "skin/old/frame.psd", "8BPS");
    r = Check("");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("frame.psd\tdesign-source\tpath="), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/skin/old/frame.psd"), std::string::npos) << r.out;
    fs::remove_all(dir / "skin/old");

    // What the check does not know is reported with its line; the rest still applies.
    WriteFile(dir / "skin/quillon-check.ini",
              "[Kinds]\nunused=off\nsize=warning\nsizes=off\nclipped=maybe\n[Ignore]\n"
              "Pattern1=*.psd\n[Colours]\nred=1\nnot an entry\n");
    r = Check("");
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_TRUE(lines[0].starts_with("status_frame\tsize\t")) << lines[0];
    const char* expected[] = {"entry=sizes=off line=", "entry=clipped=maybe line=",
                              "entry=[Colours] line=", "entry=not an entry line="};
    const int at[] = {4, 5, 8, 10};
    for (int i = 0; i < 4; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i) + 1];
        EXPECT_TRUE(
            line.starts_with("quillon-check.ini\tconfiguration\t" + std::string(expected[i])))
            << line;
        EXPECT_TRUE(line.ends_with("skin/quillon-check.ini:" + std::to_string(at[i]))) << line;
    }
    // github names the configuration's own line.
    EXPECT_NE(Check("--format github")
                  .out.find("::error file=skin/quillon-check.ini,line=4,title=quillon "
                            "configuration::"),
              std::string::npos);
}

TEST_F(CheckFormats, AConfigurationNamedIsNoFindingAndOneMissingIsAnError) {
    Spoil();
    // Kept hidden in the skin folder, it would be a hidden file; as the configuration it is not.
    WriteFile(dir / "skin/.check.ini", "[Kinds]\nunused=off\nsize=off\ndesign-source=off\n");
    Result r = Check("--check-config skin/.check.ini");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    // Without it, the same skin reports the hidden file among the rest.
    r = Check("");
    EXPECT_NE(r.out.find(".check.ini\thidden-file\t"), std::string::npos) << r.out;
    // The named one replaces the skin's own.
    WriteFile(dir / "skin/quillon-check.ini", "[Kinds]\nsize=off\n");
    WriteFile(dir / "other.ini", "");
    EXPECT_NE(Check("--check-config other.ini").out.find("\tsize\t"), std::string::npos);
    EXPECT_EQ(Check("").out.find("\tsize\t"), std::string::npos);
    for (const char* missing : {"none.ini", "skin"}) {
        SCOPED_TRACE(missing);
        r = Check(std::string("--check-config ") + missing);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("quillon: the check's configuration cannot be read: "))
            << r.err;
    }
    EXPECT_EQ(Check("--fail-level notice").status, 64);
    EXPECT_EQ(Check("--format xml").status, 64);
    EXPECT_EQ(Check("--json --format sarif").status, 64);
}

TEST_F(CheckFormats, SinceNamesWhatNewerDefinitionsChangeWithBothLines) {
    // The newer definitions: status_frame expected larger, the Status window wider, the
    // Equipment hat slot's picture a new one the skin lacks.
    std::string newer = ReadFile(dir / "setting.txt");
    const auto change = [&](const std::string& from, const std::string& to) {
        const std::size_t at = newer.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        newer.replace(at, from.size(), to);
    };
    change("status_frame, 220, 112", "status_frame, 230, 112");
    change(".Status    = 220, 112", ".Status    = 240, 112");
    change("icon_hat, 28, 28\n", "icon_hat, 28, 28\nicon_cap, 28, 28\n");
    change("icon_hat,      18,  32,", "icon_cap,      18,  32,");
    WriteFile(dir / "newer.txt", newer);
    const int frame = DefinitionLine("status_frame,"), status = DefinitionLine(".Status ");
    const int hat = DefinitionLine("icon_hat,      18");
    const Result r =
        Quillon(dir.Path(), "--check skin --definitions newer.txt --since setting.txt");
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string s = std::to_string(frame), w = std::to_string(status + 1);
    for (const std::string& line : {
             "status_frame\tdefinition-change\tchange=expected-size old=220x112 new=230x112 "
             "line=newer.txt:" +
                 s + " old-line=setting.txt:" + s,
             "icon_cap\tdefinition-change\tchange=picture-missing expected=28x28 line=newer.txt:" +
                 std::to_string(DefinitionLine("icon_hat, 28") + 1),
             "Status\tdefinition-change\tchange=window window=Status old=220x112@8,8 "
             "new=240x112@8,8 line=newer.txt:" +
                 w + " old-line=setting.txt:" + std::to_string(status),
             "Equipment\tdefinition-change\tchange=part-added window=Equipment mode=0 "
             "picture=icon_cap at=18,32 line=newer.txt:" +
                 std::to_string(hat + 1),
             "Equipment\tdefinition-change\tchange=part-removed window=Equipment mode=0 "
             "picture=icon_hat at=18,32 old-line=setting.txt:" +
                 std::to_string(hat),
         }) {
        EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << line << "\n---\n" << r.out;
    }
    // The same definitions twice change nothing; older ones that cannot be read fail.
    EXPECT_EQ(
        Quillon(dir.Path(), "--check skin --definitions setting.txt --since setting.txt").status,
        0);
    const Result missing =
        Quillon(dir.Path(), "--check skin --definitions newer.txt --since no.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("--since"), std::string::npos) << missing.err;
}

TEST_F(CheckFormats, DiffSummarisesForAPullRequest) {
    test::CopySampleSkin(dir / "old");
    Result same =
        Quillon(dir.Path(), "--diff old skin --definitions setting.txt --format markdown");
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_NE(same.out.find("did not change"), std::string::npos) << same.out;
    WriteFile(dir / "skin/status_frame.bmp", test::SolidBmp(220, 112, 0x336699));
    WriteFile(dir / "skin/a|b_*.bmp", test::SolidBmp(4, 4, 0x112233));
    const Result r = Quillon(dir.Path(),
                             "--diff old skin --definitions setting.txt --format "
                             "markdown -o marks.png");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(fs::exists(dir / "marks.png"));
    const std::vector<std::string> lines = Lines(r.out);
    const auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(has("| What | Name | Change | Line |")) << r.out;
    EXPECT_TRUE(has("| window | Status | changed | setting.txt:" +
                    std::to_string(DefinitionLine(".Status ")) + " |"))
        << r.out;
    EXPECT_TRUE(has("| picture | status\\_frame.bmp | changed | setting.txt:" +
                    std::to_string(DefinitionLine("status_frame,")) + " |"))
        << r.out;
    // A name's own bars and marks stay inside its cell.
    EXPECT_TRUE(has("| picture | a\\|b\\_\\*.bmp (unused) | added | setting.txt:" +
                    std::to_string(DefinitionLine("-%skin%")) + " |"))
        << r.out;
    EXPECT_NE(r.out.find("marks.png"), std::string::npos);
    EXPECT_EQ(Quillon(dir.Path(), "--diff old skin --format sarif").status, 64);
}

TEST(CheckPattern, MatchesAsTheConfigurationSays) {
    const struct {
        const char* Pattern;
        const char* Path;
        bool Matches;
    } cases[] = {
        {"*.psd", "frame.psd", true},
        {"*.psd", "design/frame.PSD", true},  // no "/": any folder, any case
        {"*.psd", "frame.psd.bmp", false},
        {"design/*.psd", "design/frame.psd", true},
        {"design/*.psd", "old/design/frame.psd", false},
        {"design/*.psd", "design/sub/frame.psd", false},  // "*" stays in one name
        {"design/**.psd", "design/sub/frame.psd", true},
        {"**/frame.psd", "frame.psd", true},
        {"design", "design/sub/frame.psd", true},  // a folder and all beneath it
        {"__MACOSX", "__MACOSX/", true},
        {"/extra.bmp", "extra.bmp", true},
        {"ext?a.bmp", "extra.bmp", true},
        {"ext?a.bmp", "ext/a.bmp", false},
        {"", "extra.bmp", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Pattern) + " " + c.Path);
        EXPECT_EQ(PatternMatches(c.Pattern, c.Path), c.Matches);
    }
    // A pattern of many stars against a long path that it does not match is settled at
    // once, not by trying every way the stars could share the path out.
    std::string stars = "**/", path;
    for (int i = 0; i < 12; ++i) stars += "**a";
    stars += "**b";
    for (int i = 0; i < 40; ++i) path += "aaaaaaaaaa/";
    EXPECT_FALSE(PatternMatches(stars, path + "aaaa"));
    EXPECT_TRUE(PatternMatches(stars, path + "b"));
}

}  // namespace
}  // namespace quillon
