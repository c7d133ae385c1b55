/*
 * Drives the command line parser and the headless modes inside the test process and judges them by
 * exit status, stream text and the files they leave. A test that runs a mode sets up a SceneSkin,
 * writes definitions, settings or language files into its folder, hands the result of
 * ParseCommandLine to a Run function and reads the picture or report back. Other tests run no
 * mode: they hold the parser, its messages, the usage text and the manual page to the same
 * ModeTable and OptionTable. A command line the parser refuses arrives as a UsageError, while a
 * failure during a run comes back as a status with its message on the error stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "BmpBuilder.h"
#include "PngReader.h"
#include "SceneSkin.h"
#include "UsageCases.h"
#include "cli/CommandLine.h"
#include "cli/DiffMode.h"
#include "cli/HeadlessModes.h"
#include "cli/WebExport.h"
#include "text/MonoTextRenderer.h"

namespace quillon {
namespace {

using namespace test;

TEST(CommandLine, UsageErrors) {
    // The flag of each pair says whether the list must be refused. Some rows differ from an
    // accepted one by a single fault: --set takes a number such as 3 or the word noodles, but
    // neither 0 nor 10, and --definitions is refused only when no mode stands beside it.
    test::ExpectUsage({
        {{}, false},
        {{"skins/Blue"}, false},
        {{"a", "b"}, true},
        {{"--render", "s"}, true},
        {{"--render", "s", "-o", "x.png", "--set", "noodles", "--size", "640x480"}, false},
        {{"--render", "s", "-o", "x.png", "--set", "0"}, true},
        {{"--render", "s", "-o", "x.png", "--set", "10"}, true},
        {{"--render", "s", "-o", "x.png", "--size", "640"}, true},
        {{"--render", "s", "-o", "x.png", "--size", "0x480"}, true},
        {{"--render"}, true},
        {{"--check", "s", "--json"}, false},
        {{"--check", "s", "-o", "x.png"}, true},
        {{"--json"}, true},
        {{"--render", "s", "--check", "t", "-o", "x"}, true},
        {{"--frobnicate"}, true},
        {{"--definitions", "d.txt"}, true},
        {{"--check", "s", "--definitions", "d.txt"}, false},
    });
    // The set is stored one lower than it is typed, so --set 3 gives 2. Without --set the field
    // holds 9, a value no typed number reaches by that step, because 10 is refused.
    const CommandLine render =
        ParseCommandLine({"--render", "s", "-o", "x.png", "--set", "3", "--no-mascot"});
    EXPECT_EQ(render.RunMode, CommandLine::Mode::Render);
    EXPECT_EQ(render.Set, 2);
    EXPECT_EQ(render.Mascot, false);
    EXPECT_EQ(ParseCommandLine({"--render", "s", "-o", "x"}).Set, 9);
}

TEST(Render, OptionsAndFailures) {
    SceneSkin f;
    MonoTextRenderer text;
    std::ostringstream err;
    // A settings file that holds no layout set.
    WriteFile(f.IniPath(), "[Main]\r\nTop=1\r\n");
    CommandLine command = ParseCommandLine(
        {"--render", f.SkinPath(), "-o", f.dir / "a.png", "--size", "120x90", "--set", "1"});
    ASSERT_EQ(RunRender(command, f.ExePath(), text, err), ExitOk);
    const Bitmap image = ReadPng(f.dir / "a.png");
    EXPECT_EQ(image.Width(), 120);
    EXPECT_EQ(image.Height(), 90);
    // A set never saved hides every window.
    EXPECT_EQ(image.At(16, 16), kFuchsia);

    // The picture depends on the arguments only: the window's stored size and mascot mark
    // do not change it.
    WriteFile(f.IniPath(), "[Main]\r\nWidth=300\r\nHeight=200\r\nText=1\r\n");
    // Neither --size nor --set is given, so the picture must come out at 848x564 and not at the
    // 300x200 just stored.
    command = ParseCommandLine({"--render", f.SkinPath(), "-o", f.dir / "c.png"});
    ASSERT_EQ(RunRender(command, f.ExePath(), text, err), ExitOk);
    EXPECT_EQ(ReadPng(f.dir / "c.png").Width(), 848);
    EXPECT_EQ(ReadPng(f.dir / "c.png").Height(), 564);

    // Saved sets come from the settings file that --settings names.
    WriteFile(f.dir / "other.ini", "[Set2]\r\nA=0,0,1\r\n");
    // The section name carries the number as typed: --set 2 reads [Set2]. The settings file beside
    // the program has no such section, so if --settings were ignored the window would stay hidden
    // and the pixel at 6,6 would not be blue.
    command = ParseCommandLine({"--render", f.SkinPath(), "-o", f.dir / "d.png", "--set", "2",
                                "--settings", f.dir / "other.ini", "--size", "120x90"});
    ASSERT_EQ(RunRender(command, f.ExePath(), text, err), ExitOk);
    EXPECT_EQ(ReadPng(f.dir / "d.png").At(6, 6), kBlue);
}

// Each failure ends in status 2 with one line naming its cause, and no picture.
TEST(Render, FailuresSayTheirCauseAndWriteNoPicture) {
    SceneSkin f;
    MonoTextRenderer text;
    // With this file beside the program, a run without --language speaks English.
    // LinesAndExitStatus copies no language file and expects the reader's message in Japanese.
    WriteFile(f.dir / "language.txt", ReadFile(test::SourcePath("data/language.txt")));
    WriteFile(f.dir / "broken.txt", "//T\n-%skin%\nchip,32,8\n@chip\n.A=1,2,3\n");
    WriteFile(f.dir / "mode12.txt",
              "//T\n-%skin%\nchip,32,8\n@chip\n.Chat=10,10,0,0,1\n*Chat\n"
              "NONFILE,0,0,12,NONFILE,NONFILE,4,4,\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* english;
        const char* japanese;
    };
    // The cases share this path and nothing deletes it between runs, so a picture written by one
    // case would also fail the checks of those after it.
    const std::string out = f.dir / "out.png";
    // The texts are matched as fragments. Those that end in a colon and a space stop where the
    // path begins, since the temporary folder differs from run to run.
    const Case cases[] = {
        {"missing folder",
         {"--render", f.dir / "no/such", "-o", out},
         "The skin folder does not exist: ",
         "スキンのフォルダがありません: "},
        {"a file for a folder",
         {"--render", f.dir / "setting.txt", "-o", out},
         "The skin folder is not a folder: ",
         "スキンのフォルダとして指定されたものはフォルダではありません: "},
        {"missing definitions",
         {"--render", f.SkinPath(), "-o", out, "--definitions", f.dir / "missing.txt"},
         "The definitions cannot be read: ",
         "定義ファイルが読めません: "},
        {"broken definition line",
         {"--render", f.SkinPath(), "-o", out, "--definitions", f.dir / "broken.txt"},
         "broken.txt error: 5: this line is wrong: .A=1,2,3",
         "broken.txtｴﾗｰ: 5行目: .A=1,2,3"},
        {"a part of mode 12",
         {"--render", f.SkinPath(), "-o", out, "--definitions", f.dir / "mode12.txt"},
         "The mode must be 0 to 8: window Chat, mode12.txt:7",
         "ﾓｰﾄﾞは0～8よ: ウィンドウ Chat, mode12.txt:7"},
        {"unreadable backdrop",
         {"--render", f.SkinPath(), "-o", out, "--backdrop", f.dir / "none.jpg"},
         "The backdrop picture cannot be read: ",
         "背景の画像が読めません: "},
        {"unwritable picture",
         {"--render", f.SkinPath(), "-o", f.dir / "no/such/out.png"},
         "The picture cannot be written: ",
         "画像を書き込めません: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool japanese : {false, true}) {
            std::vector<std::string> args = c.args;
            if (japanese) args.insert(args.end(), {"--language", "Japanese"});
            std::ostringstream err;
            // The argument lists are all well formed, so the parser must return here; an exception
            // from it would fail the test. The status has to come from RunRender.
            EXPECT_EQ(RunRender(ParseCommandLine(args), f.ExePath(), text, err), ExitUnreadable);
            const std::string said = err.str();
            EXPECT_NE(said.find(japanese ? c.japanese : c.english), std::string::npos) << said;
            // One line feed, together with the prefix checked next, means the cause is told once
            // and nothing else is printed around it.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_TRUE(said.starts_with("quillon: ")) << said;
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }
    // A language the file does not have is wrong usage.
    std::ostringstream err;
    // The parser lets the unknown name through, and RunRender answers with a status. ExitUsage
    // here is therefore a returned value, not a UsageError.
    EXPECT_EQ(
        RunRender(ParseCommandLine({"--render", f.SkinPath(), "-o", out, "--language", "Klingon"}),
                  f.ExePath(), text, err),
        ExitUsage);
}

// A failed write leaves the picture that was there whole, and no temporary file.
TEST(Render, AFailedWriteKeepsTheOldPicture) {
    SceneSkin f;
    MonoTextRenderer text;
    const std::string out = f.dir / "out.png";
    WriteFile(out, "the old picture");
    std::ostringstream err;
    {
        // The limit lives only in this block, after the old picture has been written and before
        // the folder is examined. Without the Active check, a platform where the limit does not
        // take hold would show up as a puzzling successful render.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Active());
        EXPECT_EQ(RunRender(ParseCommandLine({"--render", f.SkinPath(), "-o", out}), f.ExePath(),
                            text, err),
                  ExitUnreadable);
    }
    EXPECT_EQ(ReadFile(out), "the old picture");
    // The trailing dot in the prefix lets out.png itself pass and catches any name built by adding
    // to it, such as out.png.tmp. The iterator does not descend, so only files beside the picture
    // are looked at.
    for (const auto& entry : std::filesystem::directory_iterator(f.dir.Path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("out.png.")) << entry.path();
    }
}

TEST(Check, LinesAndExitStatus) {
    SceneSkin f;
    WriteFile(f.dir / "setting.txt",
              "//T\n-%skin%\nchip,32,8\ngone,5,5\nloose,\ndeep,4,4\nbig,10,10\nbad,10,10\n"
              "-%skin%basic_interface\n@chip\n.A=1,1\n");
    // Each picture isolates a fault: deep has the declared 4x4 but 32 bits, big has only the wrong
    // width, 12 for 10, and bad has both 4 bits and the wrong width, so it must yield two
    // findings, depth before size.
    WriteFile(f.SkinPath() + "/deep.bmp", SolidBmp(4, 4, 0, 32));
    WriteFile(f.SkinPath() + "/big.bmp", SolidBmp(12, 10, 0));
    WriteFile(f.SkinPath() + "/bad.bmp", SolidBmp(12, 10, 0, 4));
    // The report names this file by a fixed spelling, Thumbs.db, while its path keeps the spelling
    // on disk. No line of the definitions declares it, so its finding carries no line field.
    WriteFile(f.SkinPath() + "/basic_interface/THUMBS.DB", "x");
    std::ostringstream out, err;
    CommandLine command = ParseCommandLine({"--check", f.SkinPath()});
    EXPECT_EQ(RunCheck(command, f.ExePath(), out, err), ExitFindings);
    // Each with the line that declares it; the fixture's own pictures, which these
    // definitions do not name, as unused at the line of their folder.
    std::string unused;
    for (const char* name : {"btn", "btn_h", "btn_p", "frame_a", "frame_b", "ho", "ho_h"}) {
        unused += std::string(name) + ".bmp\tunused\tpath=" + f.SkinPath() + "/" + name +
                  ".bmp line=setting.txt:2\n";
    }
    // The whole text is compared, so the order is part of the check: declared pictures by line,
    // then the stray file, then the unused pictures by name, then the window lines. Adding a
    // picture to the fixture changes this list.
    EXPECT_EQ(out.str(),
              "gone\tunreadable\texpected=5x5 reason=missing line=setting.txt:4\n"
              "deep\tdepth\tbpp=32 line=setting.txt:6\n"
              "big\tsize\tactual=12x10 expected=10x10 line=setting.txt:7\n"
              "bad\tdepth\tbpp=4 line=setting.txt:8\n"
              "bad\tsize\tactual=12x10 expected=10x10 line=setting.txt:8\n"
              "Thumbs.db\tstray\tpath=" +
                  f.SkinPath() + "/basic_interface/THUMBS.DB\n" + unused +
                  "A\tshort-line\twindow=A missing=left,top,flags line=setting.txt:11\n");

    std::ostringstream json;
    command = ParseCommandLine({"--check", f.SkinPath(), "--json"});
    EXPECT_EQ(RunCheck(command, f.ExePath(), json, err), ExitFindings);
    EXPECT_NE(json.str().find("{\"name\": \"bad\", \"problem\": \"size\", \"width\": 12, "
                              "\"height\": 10, \"expectedWidth\": 10, \"expectedHeight\": 10, "
                              "\"file\": \"setting.txt\", \"line\": 8}"),
              std::string::npos);

    // A sound skin: no finding, status 0; a broken definition: status 2 and its message.
    SceneSkin sound;
    // This stream is passed to the sound run and to the three failing runs after it. The last
    // check of the test thus proves that a run ending in status 2 prints nothing to the normal
    // output.
    std::ostringstream none;
    EXPECT_EQ(RunCheck(ParseCommandLine({"--check", sound.SkinPath()}), sound.ExePath(), none, err),
              ExitOk);
    EXPECT_EQ(none.str(), "");
    WriteFile(sound.dir / "setting.txt", "//T\n.A=1,2,3\n");
    std::ostringstream broken;
    EXPECT_EQ(
        RunCheck(ParseCommandLine({"--check", sound.SkinPath()}), sound.ExePath(), none, broken),
        ExitUnreadable);
    EXPECT_NE(broken.str().find("2行目"), std::string::npos);

    // A part of a mode no drawing can show, and a folder that is not there: status 2.
    WriteFile(sound.dir / "setting.txt",
              "//T\n-%skin%\nchip,32,8\n@chip\n.A=10,10\n*A\nchip,0,0,13,NONFILE,NONFILE,0,0,\n");
    std::ostringstream undrawable;
    EXPECT_EQ(RunCheck(ParseCommandLine({"--check", sound.SkinPath()}), sound.ExePath(), none,
                       undrawable),
              ExitUnreadable);
    EXPECT_NE(undrawable.str().find("setting.txt:7"), std::string::npos) << undrawable.str();
    std::ostringstream missing;
    EXPECT_EQ(
        RunCheck(ParseCommandLine({"--check", sound.dir / "gone"}), sound.ExePath(), none, missing),
        ExitUnreadable);
    EXPECT_EQ(none.str(), "");
}

// A window line with its size alone hides its window without a word in the window, but the
// check names it, in text and in JSON, and ends with findings.
TEST(Check, AShortWindowLineIsAFinding) {
    SceneSkin f;
    std::string definitions = ReadFile(f.dir / "setting.txt");
    definitions.replace(definitions.find(".B=60,60,50,40,1"), 16, ".B = 60, 60");
    WriteFile(f.dir / "setting.txt", definitions);
    std::ostringstream out, err;
    EXPECT_EQ(RunCheck(ParseCommandLine({"--check", f.SkinPath()}), f.ExePath(), out, err),
              ExitFindings);
    EXPECT_EQ(out.str(), "B\tshort-line\twindow=B missing=left,top,flags line=setting.txt:13\n");
    EXPECT_EQ(err.str(), "");
    std::ostringstream json;
    EXPECT_EQ(
        RunCheck(ParseCommandLine({"--check", f.SkinPath(), "--json"}), f.ExePath(), json, err),
        ExitFindings);
    // Compared whole, so the brackets, the leading space and the final line feed are fixed too.
    // The missing fields become an array here, where the text report joins them with commas.
    EXPECT_EQ(json.str(),
              "[\n {\"name\": \"B\", \"problem\": \"short-line\", \"window\": \"B\", "
              "\"missing\": [\"left\", \"top\", \"flags\"], \"file\": \"setting.txt\", "
              "\"line\": 13}\n]\n");
}

// Every mode names the definition file it read in the reader's messages, as its findings
// and the undrawable part's place do; without --definitions that is setting.txt.
TEST(CommandLine, MessagesNameTheDefinitionFileRead) {
    SceneSkin f;
    WriteWebPage(f.dir.Path());
    std::filesystem::create_directories(f.dir / "defs");
    // The file sits in a folder of its own, yet the expected messages begin with other.txt: they
    // name the file without its folder.
    const std::string other = f.dir / "defs/other.txt";
    const std::string skin = f.SkinPath();
    const std::string out = f.dir / "out.png";
    // Each row makes its mode read the same file. For --diff only the new side does; its old side
    // still reads setting.txt, which must stay sound until these runs are over.
    const std::vector<std::vector<std::string>> modes = {
        {"--render", skin, "-o", out, "--definitions", other},
        {"--check", skin, "--definitions", other},
        {"--inspect", skin, "1,1", "--definitions", other},
        {"--sheet", skin, "-o", out, "--definitions", other},
        {"--web", skin, "-o", f.dir / "page", "--definitions", other},
        {"--diff", skin, skin, "--new-definitions", other},
    };
    // Runs the mode that the parser chose. The stream named out hides the picture path of the same
    // name and is thrown away, since only the status and the error text matter here.
    const auto run = [&](const std::vector<std::string>& args, std::ostringstream& err) {
        const CommandLine command = ParseCommandLine(args);
        MonoTextRenderer text;
        std::ostringstream out;
        switch (command.RunMode) {
            case CommandLine::Mode::Render:
                return RunRender(command, f.ExePath(), text, err);
            case CommandLine::Mode::Check:
                return RunCheck(command, f.ExePath(), out, err);
            case CommandLine::Mode::Inspect:
                return RunInspect(command, f.ExePath(), text, out, err);
            case CommandLine::Mode::Sheet:
                return RunSheet(command, f.ExePath(), text, err);
            case CommandLine::Mode::Web:
                return RunWeb(command, f.ExePath(), text, err);
            case CommandLine::Mode::Diff:
                return RunDiff(command, f.ExePath(), text, out, err);
            default:
                // A mode added to the table above without a case here ends in -1, which cannot
                // equal ExitUnreadable, so it fails instead of passing unrun.
                return -1;
        }
    };
    const struct {
        const char* Name;
        const char* Definitions;
        const char* Said;
    } cases[] = {
        {"a broken line", "//T\n-%skin%\n.A=1,2,3\n",
         "other.txt error: 3: this line is wrong: .A=1,2,3\n"},
        {"no colour chip", "//T\n-%skin%\nchip,32,8\n.A=10,10,0,0,1\n",
         "other.txt error: No colour chip was given with @\n"},
        {"a mode no drawing knows",
         "//T\n-%skin%\nchip,32,8\n@chip\n.A=10,10,0,0,1\n*A\nchip,0,0,13,NONFILE,NONFILE,0,0,\n",
         "other.txt error - you changed it, didn't you?: The mode must be 0 to 8: window A, "
         "other.txt:7\n"},
    };
    WriteFile(f.dir / "language.txt", ReadFile(SourcePath("data/language.txt")));
    for (const auto& c : cases) {
        WriteFile(other, c.Definitions);
        for (const std::vector<std::string>& args : modes) {
            SCOPED_TRACE(testing::Message() << c.Name << ", " << args[0]);
            std::ostringstream err;
            EXPECT_EQ(run(args, err), ExitUnreadable);
            // Only the end is compared because modes may put words of their own in front; --diff,
            // for one, first says which side failed and its folder.
            EXPECT_TRUE(err.str().ends_with(c.Said)) << err.str();
            EXPECT_EQ(err.str().find("setting.txt"), std::string::npos) << err.str();
        }
    }
    // The file beside the program keeps its name; so does a language's own heading, which
    // names no file: the file read follows it.
    WriteFile(f.dir / "setting.txt", cases[0].Definitions);
    std::ostringstream beside;
    EXPECT_EQ(run({"--check", skin}, beside), ExitUnreadable);
    EXPECT_EQ(beside.str(), "quillon: setting.txt error: 3: this line is wrong: .A=1,2,3\n");
    WriteFile(other, cases[0].Definitions);
    // Entry 38 of a language is the reader's heading.
    std::string terseLanguage = "#Terse\n";
    // Entries count from 0 after the name line, so 38 fillers take 0 to 37 and the heading
    // appended next becomes entry 38. One filler more or less would shift it to another message.
    for (int entry = 0; entry < 38; ++entry) terseLanguage += "x\n";
    WriteFile(f.dir / "language.txt", terseLanguage + "Definitions error\n");
    std::ostringstream terse;
    EXPECT_EQ(run({"--check", skin, "--definitions", other, "--language", "Terse"}, terse),
              ExitUnreadable);
    // The comparison stops after the line number 3, because the text that follows comes from the
    // fillers.
    EXPECT_TRUE(terse.str().starts_with("quillon: Definitions error (other.txt): 3"))
        << terse.str();
}

// The manual page and --help name the same options.
TEST(CommandLine, HelpAndManualPageAgree) {
    // Collects the option names a text mentions, as a set, so neither their order nor repeated
    // mentions count.
    auto options = [](std::string text) {
        // The manual page writes every minus as "\-".
        for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
        std::set<std::string> found;
        // The first group demands that no letter, digit or minus stands before the option, so the
        // inner minus of --old-definitions cannot start a match for -o. The closing word boundary
        // keeps -o from matching the front of a longer word. The option itself is group 2; group 1
        // may hold the character before it.
        const std::regex option(R"((^|[^A-Za-z0-9-])(--[a-z][a-z-]*|-o)\b)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
             it != std::sregex_iterator(); ++it) {
            found.insert((*it)[2]);
        }
        return found;
    };
    const std::set<std::string> help = options(UsageText());
    const std::set<std::string> manual = options(ReadFile(SourcePath("data/quillon.1")));
    EXPECT_EQ(help, manual);
    // Two empty sets would be equal as well. These two known options prove that the pattern found
    // something.
    EXPECT_TRUE(help.contains("--language"));
    EXPECT_TRUE(help.contains("--settings"));
}

// A valid argument list of mode, with option (and a value it takes) after it.
std::vector<std::string> WithOption(const ModeRow& mode, const OptionRow& option) {
    std::vector<std::string> args{std::string(mode.Option)};
    std::istringstream operands{std::string(mode.Operands)};
    // An operand shown as X,Y needs a real point, so it becomes 1,1; every other operand is a
    // plain word.
    for (std::string word; operands >> word;) args.push_back(word == "X,Y" ? "1,1" : "s");
    // What the option needs beside it, where the mode takes that.
    const auto needed = std::find_if(OptionTable().begin(), OptionTable().end(),
                                     [&](const OptionRow& o) { return o.Option == option.Needs; });
    const bool needs = needed != OptionTable().end() && (needed->Modes & ModeBit(mode.Mode));
    // Only -o is ever supplied as a companion; an option that needs another one would need a case
    // here. When the option under test is -o itself, a mode that needs output gets it twice.
    if (mode.NeedsOutput || needs) args.insert(args.end(), {"-o", "out"});
    args.emplace_back(option.Option);
    if (!option.Value.empty()) {
        const std::string name(option.Option);
        // The value must be one the parser accepts. A bad value would raise a UsageError too, and
        // the caller would count the mode among the refusers. A new option that does not accept x
        // needs its own entry.
        args.push_back(name == "--set"          ? "2"
                       : name == "--size"       ? "10x10"
                       : name == "--columns"    ? "2"
                       : name == "--format"     ? "json"
                       : name == "--fail-level" ? "warning"
                       : name == "--jobs"       ? "2"
                       : name == "--shard"      ? "1/2"
                       : name == "--base-url"   ? "https://example.org/"
                                                : "x");
    }
    return args;
}

// Which mode takes which option is said the same way by the parser, by its messages and by
// the usage text: an option a mode refuses names exactly the modes that take it, and each
// mode's synopsis lists exactly the options it takes.
TEST(CommandLine, ChecksMessagesAndUsageAgreeOnEveryOption) {
    std::vector<const ModeRow*> modes;
    for (const ModeRow& mode : ModeTable()) {
        // Rows without an option or without operands are left out, since WithOption could not
        // build a mode's argument list from them. The count below must grow with each new mode, as
        // must the one in ManualPageSynopsisFollowsTheTable.
        if (!mode.Operands.empty() && !mode.Option.empty()) modes.push_back(&mode);
    }
    ASSERT_EQ(modes.size(), 9u);
    const std::string& usage = UsageText();
    for (const OptionRow& option : OptionTable()) {
        std::vector<std::string> takers, refusers;
        for (const ModeRow* mode : modes) {
            const std::vector<std::string> args = WithOption(*mode, option);
            try {
                ParseCommandLine(args);
                takers.emplace_back(mode->Option);
            } catch (const UsageError& e) {
                refusers.emplace_back(mode->Option);
                // Any UsageError counts as a refusal, so this check makes sure it was raised for
                // the option and not for some other flaw in the list.
                EXPECT_TRUE(e.Message.starts_with(std::string(option.Option) + " goes with "))
                    << testing::PrintToString(args) << ": " << e.Message;
            }
        }
        SCOPED_TRACE(std::string(option.Option));
        ASSERT_FALSE(takers.empty());
        // The message of a refusal names every mode that takes the option and no other.
        if (!refusers.empty()) {
            // One refusal is enough to test the wording, so the first refusing mode is parsed
            // again for its message. The search cannot come back empty, because the name was taken
            // from this same list.
            const ModeRow& refuser = **std::find_if(
                modes.begin(), modes.end(), [&](auto* m) { return m->Option == refusers.front(); });
            std::string message;
            try {
                ParseCommandLine(WithOption(refuser, option));
            } catch (const UsageError& e) {
                message = e.Message;
            }
            for (const ModeRow* mode : modes) {
                const bool takes =
                    std::find(takers.begin(), takers.end(), mode->Option) != takers.end();
                // The mode's name must stand between spaces, a comma or the ends of the message,
                // so a longer option that merely contains it does not count.
                const std::regex named("(^| )" + std::string(mode->Option) + "(,|$| )");
                EXPECT_EQ(std::regex_search(message, named), takes) << message;
            }
        }
        // The synopsis of each mode lists the option exactly where the parser takes it.
        for (const ModeRow* mode : modes) {
            const std::size_t from = usage.find("quillon " + std::string(mode->Option) + " ");
            ASSERT_NE(from, std::string::npos) << mode->Option;
            // The search resumes 8 characters on, past this synopsis's own "quillon ", and stops
            // at the next one. For the last mode it yields npos, and substr then runs to the end
            // of the text.
            const std::size_t to = usage.find("quillon ", from + 8);
            const std::string synopsis = usage.substr(from, to - from);
            // The option must be followed by a space or a closing bracket. Otherwise --set would
            // be found in every synopsis that lists only --settings.
            const bool listed = std::regex_search(
                synopsis, std::regex("(\\[| )" + std::string(option.Option) + "[ \\]]"));
            const bool takes =
                std::find(takers.begin(), takers.end(), mode->Option) != takers.end();
            EXPECT_EQ(listed, takes) << synopsis;
        }
    }
}

// The usage text is made to fit a terminal of 80 columns.
TEST(CommandLine, UsageLinesFitEightyColumns) {
    std::istringstream lines(UsageText());
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_LE(line.size(), 80u) << line;
    }
    // An empty usage text would pass the width check without a single line being tested; this
    // rules that out.
    EXPECT_GT(count, 40);
}

// Two modes at once: the message names every mode, --web among them.
TEST(CommandLine, CombinedModesNameEveryMode) {
    // The first two rows give the same pair of modes in both orders, so the message may not depend
    // on which one comes first.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--web", "S", "--diff", "a", "b"},
                                               {"--diff", "a", "b", "--web", "S"},
                                               {"--check", "S", "--render", "T"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        try {
            ParseCommandLine(args);
            // Reached only when the parser accepts the list. It records the failure and lets the
            // remaining lists be tried.
            ADD_FAILURE() << "taken";
        } catch (const UsageError& e) {
            for (const char* mode :
                 {"--render", "--inspect", "--check", "--sheet", "--diff", "--web"}) {
                EXPECT_NE(e.Message.find(mode), std::string::npos) << e.Message;
            }
        }
    }
}

// The manual page's synopsis of each mode lists the options the parser takes there.
TEST(CommandLine, ManualPageSynopsisFollowsTheTable) {
    std::string page = ReadFile(SourcePath("data/quillon.1"));
    for (std::size_t at; (at = page.find("\\-")) != std::string::npos;) page.erase(at, 1);
    const std::size_t from = page.find(".SH SYNOPSIS"), to = page.find(".SH DESCRIPTION");
    ASSERT_NE(from, std::string::npos);
    const std::string synopsis = page.substr(from, to - from);
    const std::regex option(R"((^|[^A-Za-z0-9-])(--[a-z][a-z-]*|-o)\b)");
    int blocks = 0;
    // Cuts the synopsis at each .br request. In the last block find returns npos, min brings it
    // down to the size, and adding 3, the length of .br, carries the position past the end and
    // finishes the loop.
    for (std::size_t at = 0; at < synopsis.size();) {
        const std::size_t end = std::min(synopsis.find(".br", at), synopsis.size());
        const std::string block = synopsis.substr(at, end - at);
        at = end + 3;
        std::vector<std::string> found;
        for (auto it = std::sregex_iterator(block.begin(), block.end(), option);
             it != std::sregex_iterator(); ++it) {
            found.push_back((*it)[2]);
        }
        // The first option of a block is taken as its mode. Blocks without an option, and the one
        // for --help, describe no mode from the table and are passed over.
        if (found.empty() || found.front() == "--help") continue;
        const auto mode = std::find_if(ModeTable().begin(), ModeTable().end(),
                                       [&](const ModeRow& m) { return m.Option == found.front(); });
        ASSERT_NE(mode, ModeTable().end()) << block;
        ++blocks;
        std::set<std::string> expected;
        for (const OptionRow& o : OptionTable()) {
            if (o.Modes & ModeBit(mode->Mode)) expected.insert(std::string(o.Option));
        }
        // The mode's own option is skipped and the rest compared as sets, so the page may list
        // options in any order but may neither omit one nor add one.
        EXPECT_EQ(std::set<std::string>(found.begin() + 1, found.end()), expected) << block;
    }
    // Without this count, a mode whose block is missing from the page would go unnoticed, since
    // the loop checks only the blocks it finds.
    EXPECT_EQ(blocks, 9);
}

}  // namespace
}  // namespace quillon
