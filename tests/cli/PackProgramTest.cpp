// quillon --pack as an author runs it: the archive holds what the skin reads and nothing
// else, the same bytes each time, names that unzip and bsdtar show right, and it opens
// again to the same scene.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "SceneSkin.h"
#include "TestSupport.h"
#include "UsageCases.h"
#include "cli/PackMode.h"

namespace quillon {
namespace {

using namespace test;
namespace fs = std::filesystem;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The output of a shell command with its standard error, and its exit status.
struct Ran {
    std::string Said;
    int Status = -1;
};

Ran Shell(const std::string& command) {
    Ran ran;
    if (FILE* pipe = ::popen(("(" + command + ") 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            ran.Said.append(buffer, n);
        const int status = ::pclose(pipe);
        ran.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return ran;
}

// The program as built, with the environment given before it.
Ran Quillon(const std::string& arguments, const std::string& environment = "") {
    return Shell("env -u SOURCE_DATE_EPOCH " + environment + " " + Quoted(QUILLON_PROGRAM) + " " +
                 arguments);
}

const std::string kSample = SourcePath("data/sample-skin");
const std::string kDefinitions = " --definitions " + Quoted(SourcePath("data/setting.txt"));

// The member names as Python's zipfile reads the central directory: name bytes in hex,
// whether the UTF-8 flag is set, and the UTF-8 name of a Unicode Path field, one a line.
std::string RawNames(const std::string& zip) {
    return Shell(
               "/usr/bin/python3 -c '\n"
               "import sys, zipfile, struct\n"
               "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
               "    raw = i.orig_filename.encode(\"utf-8\" if i.flag_bits & 0x800 else \"cp437\")\n"
               "    e, up = i.extra, \"\"\n"
               "    while len(e) >= 4:\n"
               "        k, n = struct.unpack(\"<HH\", e[:4])\n"
               "        if k == 0x7075: up = e[9:4 + n].decode()\n"
               "        e = e[4 + n:]\n"
               "    print(raw.hex(), i.flag_bits & 0x800, up)\n"
               "' " +
               Quoted(zip))
        .Said;
}

TEST(PackProgram, CommandLine) {
    ExpectUsage({
        {{"--pack", "s", "-o", "p.zip", "--name", "N", "--add", "a", "--add", "b", "--force"},
         false},
        {{"--pack", "s"}, true},
        {{"--pack", "s", "-o", "p.zip", "--add"}, true},
        {{"--render", "s", "-o", "x.png", "--force"}, true},
        {{"--check", "s", "--name", "N"}, true},
        {{"--pack", "s", "-o", "p.zip", "--json"}, true},
        {{"--pack", "s", "--check", "s"}, true},
    });
    const CommandLine c =
        ParseCommandLine({"--pack", "s", "-o", "p.zip", "--add", "a", "--add", "b"});
    EXPECT_EQ(c.RunMode, CommandLine::Mode::Pack);
    EXPECT_EQ(c.Added, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(c.Force);
    // A wrapper name Windows could not extract is refused before the skin is read.
    TempDir dir;
    const std::string never = dir / "never.zip";
    const Ran unfit = Quillon("--pack " + Quoted(kSample) + " -o " + Quoted(never) +
                              " --name 'a:b'" + kDefinitions);
    EXPECT_EQ(unfit.Status, 64) << unfit.Said;
    EXPECT_NE(unfit.Said.find("cannot be a name in the archive"), std::string::npos) << unfit.Said;
    // An added file of the name of a picture the skin reads, in any case, would be one file
    // twice on Windows.
    WriteFile(dir / "COLORCHIP.BMP", "not the chip");
    const Ran twice = Quillon("--pack " + Quoted(kSample) + " -o " + Quoted(never) + " --add " +
                              Quoted(dir / "COLORCHIP.BMP") + kDefinitions);
    EXPECT_EQ(twice.Status, 2) << twice.Said;
    EXPECT_NE(twice.Said.find("would have one name"), std::string::npos) << twice.Said;
    EXPECT_FALSE(fs::exists(never));
}

TEST(PackProgram, TheSameFilesGiveTheSameBytes) {
    TempDir dir;
    fs::create_directories(dir / "one");
    fs::create_directories(dir / "two");
    CopySampleSkin(dir / "one/sample-skin");
    CopySampleSkin(dir / "two/sample-skin");
    // The second copy's files are newer, and one of them newer still.
    const utimbuf later{2000000000, 2000000000};
    ASSERT_EQ(::utime((dir / "two/sample-skin/owl.bmp").c_str(), &later), 0);
    auto pack = [&](const std::string& skin, const std::string& out, const std::string& env) {
        const Ran ran =
            Quillon("--pack " + Quoted(skin) + " -o " + Quoted(out) + kDefinitions, env);
        EXPECT_EQ(ran.Status, 0) << ran.Said;
        return ReadFile(out);
    };
    const std::string first = pack(dir / "one/sample-skin", dir / "a.zip", "");
    EXPECT_EQ(pack(dir / "one/sample-skin", dir / "b.zip", ""), first);
    EXPECT_EQ(first.substr(0, 4), "PK\x03\x04");
    // Without SOURCE_DATE_EPOCH the newest file gives the time: 2033-05-18 03:33 UTC.
    const std::string newer = pack(dir / "two/sample-skin", dir / "c.zip", "");
    EXPECT_NE(newer, first);
    EXPECT_NE(Shell("TZ=UTC unzip -Z -T " + Quoted(dir / "c.zip")).Said.find("20330518.0333"),
              std::string::npos);
    // With it, both copies give one archive, whatever their files' times and owners.
    const std::string epoch = "SOURCE_DATE_EPOCH=1700000000";
    const std::string fixed = pack(dir / "one/sample-skin", dir / "d.zip", epoch);
    EXPECT_EQ(pack(dir / "two/sample-skin", dir / "e.zip", epoch), fixed);
    EXPECT_NE(fixed, first);
    const Ran listed = Shell("TZ=UTC unzip -Z -T " + Quoted(dir / "e.zip"));
    EXPECT_NE(listed.Said.find("-rw-r--r--"), std::string::npos) << listed.Said;
    EXPECT_NE(listed.Said.find("20231114.221320 sample-skin/owl.bmp"), std::string::npos)
        << listed.Said;
    // A value that is no time is refused before anything is written.
    const Ran bad = Quillon(
        "--pack " + Quoted(dir / "one/sample-skin") + " -o " + Quoted(dir / "f.zip") + kDefinitions,
        "SOURCE_DATE_EPOCH=yesterday");
    EXPECT_EQ(bad.Status, 64) << bad.Said;
    EXPECT_FALSE(fs::exists(dir / "f.zip"));
}

TEST(PackProgram, HoldsWhatTheSkinReadsAndNoStray) {
    TempDir dir;
    const std::string skin = dir / "MySkin";
    CopySampleSkin(skin);
    WriteFile(skin + "/Thumbs.db", "thumbnails");
    WriteFile(skin + "/spare.bmp", ReadFile(skin + "/owl.bmp"));  // a picture no line names
    WriteFile(skin + "/owl.psd", "8BPS design source");
    const std::string zip = dir / "MySkin.zip";
    const std::string args = "--pack " + Quoted(skin) + " -o " + Quoted(zip) + kDefinitions;
    // With findings: they are listed as --check lists them, and nothing is written.
    const Ran stopped = Quillon(args);
    EXPECT_EQ(stopped.Status, 1) << stopped.Said;
    EXPECT_NE(stopped.Said.find("Thumbs.db\tstray"), std::string::npos) << stopped.Said;
    EXPECT_NE(stopped.Said.find("spare.bmp\tunused"), std::string::npos) << stopped.Said;
    EXPECT_NE(stopped.Said.find("nothing written (--force packs it anyway)"), std::string::npos);
    EXPECT_FALSE(fs::exists(zip));
    // An archive that would replace a file it packs is refused, and the file stays.
    const std::string chip = ReadFile(skin + "/colorchip.bmp");
    const Ran over = Quillon("--pack " + Quoted(skin) + " -o " + Quoted(skin + "/colorchip.bmp") +
                             " --force" + kDefinitions);
    EXPECT_EQ(over.Status, 64) << over.Said;
    EXPECT_NE(over.Said.find("would replace a file it packs"), std::string::npos) << over.Said;
    EXPECT_EQ(ReadFile(skin + "/colorchip.bmp"), chip);

    const Ran forced = Quillon(args + " --force");
    ASSERT_EQ(forced.Status, 0) << forced.Said;
    const std::string names = Shell("unzip -Z1 " + Quoted(zip)).Said;
    for (const char* stray : {"Thumbs.db", "spare.bmp", "owl.psd", "README.txt"}) {
        EXPECT_EQ(names.find(stray), std::string::npos) << stray << "\n" << names;
    }
    // Every picture the skin reads, in its folder under the wrapper, and nothing else.
    const Ran listed = Shell("cd " + Quoted(kSample) +
                             " && find . -name '*.bmp' -o -name '*.jpg' | sed 's|^\\./|MySkin/|' "
                             "| LC_ALL=C sort");
    std::string files;
    for (std::size_t at = 0, end; (end = names.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string name = names.substr(at, end - at);
        if (!name.ends_with('/')) files += name + "\n";
    }
    EXPECT_EQ(files, listed.Said);
    EXPECT_NE(names.find("MySkin/\nMySkin/basic_interface/\n"), std::string::npos) << names;
}

TEST(PackProgram, JapaneseNamesAndAddedFilesListRight) {
    SceneSkin f;
    // The skin names its frame in Japanese; the author adds a readme and renames the wrapper.
    std::string definitions = ReadFile(f.dir / "setting.txt");
    for (std::size_t at; (at = definitions.find("frame_a")) != std::string::npos;)
        definitions.replace(at, 7, "枠の絵");
    WriteFile(f.dir / "setting.txt", definitions);
    fs::rename(f.SkinPath() + "/frame_a.bmp", f.SkinPath() + "/枠の絵.bmp");
    WriteFile(f.dir / "説明.txt", "Read me first.\n");
    const std::string zip = f.dir / "out.zip";
    const Ran packed = Quillon("--pack " + Quoted(f.SkinPath()) + " -o " + Quoted(zip) +
                               " --name 試作スキン --add " + Quoted(f.dir / "説明.txt") +
                               " --definitions " + Quoted(f.dir / "setting.txt"));
    ASSERT_EQ(packed.Status, 0) << packed.Said;
    const std::string unzipList = Shell("unzip -l " + Quoted(zip)).Said;
    const std::string bsdtarList = Shell("LC_ALL=C.UTF-8 bsdtar -tf " + Quoted(zip)).Said;
    for (const char* name :
         {"試作スキン/枠の絵.bmp", "試作スキン/説明.txt", "試作スキン/chip.bmp"}) {
        EXPECT_NE(unzipList.find(name), std::string::npos) << name << "\n" << unzipList;
        EXPECT_NE(bsdtarList.find(std::string(name) + "\n"), std::string::npos) << name << "\n"
                                                                                << bsdtarList;
    }
    // The readme went in as it was.
    EXPECT_EQ(Shell("unzip -p " + Quoted(zip) + " '試作スキン/説明.txt'").Said, "Read me first.\n");
    // For Japanese Windows the name is in CP932 without the UTF-8 flag, its UTF-8 spelling
    // beside it in the Unicode Path field.
    const std::string raw = RawNames(zip);
    EXPECT_NE(raw.find("8e8e8dec8358834c83932f986782cc8a472e626d70 0 試作スキン/枠の絵.bmp\n"),
              std::string::npos)
        << raw;
    EXPECT_NE(raw.find(" 0 試作スキン/chip.bmp\n"), std::string::npos) << raw;
}

TEST(PackProgram, APictureFromOutsideTheSkinIsLeftOutAndSaid) {
    SceneSkin f;
    // The hover picture of the button comes from a folder beside the program.
    std::string definitions = ReadFile(f.dir / "setting.txt");
    definitions.replace(definitions.find("btn_h,20,10\n"), 12, "");
    definitions.replace(definitions.find("@chip"), 0, "-%execdir%shared\nbtn_h,20,10\n");
    WriteFile(f.dir / "setting.txt", definitions);
    fs::create_directories(f.dir / "shared");
    fs::rename(f.SkinPath() + "/btn_h.bmp", f.dir / "shared/btn_h.bmp");
    WriteFile(f.dir / "language.txt", ReadFile(SourcePath("data/language.txt")));
    std::ostringstream out, err;
    const std::string zip = f.dir / "skin.zip";
    ASSERT_EQ(RunPack(ParseCommandLine({"--pack", f.SkinPath(), "-o", zip}), f.ExePath(), out, err),
              0)
        << out.str() << err.str();
    EXPECT_EQ(err.str(),
              "quillon: left out of the archive: the skin reads this file from outside "
              "its folder: " +
                  (f.dir / "shared/btn_h.bmp") + "\n");
    const std::string names = Shell("unzip -Z1 " + Quoted(zip)).Said;
    EXPECT_EQ(names.find("btn_h"), std::string::npos) << names;
    EXPECT_NE(names.find("skin/btn_p.bmp"), std::string::npos) << names;
}

TEST(PackProgram, TheArchiveOpensToTheSameScene) {
    TempDir dir;
    const std::string zip = dir / "p.zip";
    ASSERT_EQ(Quillon("--pack " + Quoted(kSample) + " -o " + Quoted(zip) + kDefinitions).Status, 0);
    const Ran unzipped = Shell(
        "/usr/bin/python3 -c 'import sys, zipfile; "
        "zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' " +
        Quoted(zip) + " " + Quoted(dir / "out"));
    ASSERT_EQ(unzipped.Status, 0) << unzipped.Said;
    for (const std::string& skin : {kSample, dir / "out/sample-skin"}) {
        const std::string png = skin == kSample ? dir / "folder.png" : dir / "archive.png";
        const Ran ran =
            Quillon("--render " + Quoted(skin) + " --mascot -o " + Quoted(png) + kDefinitions);
        ASSERT_EQ(ran.Status, 0) << ran.Said;
    }
    EXPECT_EQ(ReadFile(dir / "archive.png"), ReadFile(dir / "folder.png"));
    EXPECT_GT(ReadFile(dir / "folder.png").size(), 1000u);
}

}  // namespace
}  // namespace quillon
