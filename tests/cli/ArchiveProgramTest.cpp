// Skin archives opened by the program itself, as a user gives them: the scene equals the
// folder's, wherever in the archive the skin lies and however its names are written, and a
// hostile archive is refused at once without a file written anywhere: the members are read
// into memory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "SceneSkin.h"
#include "TestSupport.h"
#include "ZipBuilder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using namespace test;

const fs::path kData = fs::path(SourcePath("data"));

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

struct Ran {
    int Status = -1;
    std::string Out, Err;
};

// Runs the program with its temporary folder at tmp, where nothing of an archive may appear.
Ran RunProgram(const std::string& arguments, const TempDir& dir, const std::string& tmp,
               const std::string& program = QUILLON_PROGRAM) {
    const std::string command = "env -u XDG_RUNTIME_DIR TMPDIR=" + Quoted(tmp) + " " +
                                Quoted(program) + " " + arguments + " >" + Quoted(dir / "out.txt") +
                                " 2>" + Quoted(dir / "err.txt");
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir / "out.txt"),
            ReadFile(dir / "err.txt")};
}

// The files of a folder and its members, as paths below it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.push_back(fs::relative(entry.path(), folder).string());
    return files;
}

// The sample skin as ZIP members under a wrapper folder; rename maps a file to another name
// (bytes as stored), flagged as UTF-8 or not.
std::vector<ZipMember> SampleMembers(const std::string& wrapper, const std::string& from = {},
                                     const std::string& to = {}, bool utf8 = false) {
    std::vector<ZipMember> members;
    const fs::path sample = kData / "sample-skin";
    for (const auto& entry : fs::recursive_directory_iterator(sample)) {
        if (!entry.is_regular_file()) continue;
        std::string name = fs::relative(entry.path(), sample).string();
        ZipMember member{.Name = wrapper + name, .Data = ReadFile(entry.path()), .Deflate = true};
        if (name == from) {
            member.Name = wrapper + to;
            member.Utf8Flag = utf8;
        }
        members.push_back(std::move(member));
    }
    return members;
}

std::string Definitions(const std::string& path) { return " --definitions " + Quoted(path); }

TEST(ArchiveProgram, RendersAsTheFolderDoes) {
    TempDir dir;
    fs::create_directory(dir / "tmp");
    const std::string setting = (kData / "setting.txt").string();
    ASSERT_EQ(RunProgram("--render " + Quoted((kData / "sample-skin").string()) + " -o " +
                             Quoted(dir / "folder.png") + Definitions(setting),
                         dir, dir / "tmp")
                  .Status,
              0);
    const std::string folderScene = ReadFile(dir / "folder.png");
    ASSERT_FALSE(folderScene.empty());

    // A picture named in Japanese: the definitions say it in the same words.
    std::string renamed = ReadFile(setting);
    for (std::size_t at; (at = renamed.find("status_frame")) != std::string::npos;)
        renamed.replace(at, 12, "枠");
    WriteFile(dir / "renamed.txt", renamed);
    const std::string cp932 = "\x98\x67.bmp";  // 枠 in CP932

    struct Case {
        const char* Name;
        std::string Archive;
        std::string Setting;
    };
    const std::vector<Case> cases = {
        {"wrapper folder", BuildZip(SampleMembers("MySkin/")), setting},
        {"two wrapper folders", BuildZip(SampleMembers("MySkin/skin/")), setting},
        {"CP932 name without the flag",
         BuildZip(SampleMembers("MySkin/", "status_frame.bmp", cp932)), dir / "renamed.txt"},
        {"UTF-8 name with the flag",
         BuildZip(SampleMembers("MySkin/", "status_frame.bmp", "枠.bmp", true)),
         dir / "renamed.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Named as anything: the content tells it is an archive.
        WriteFile(dir / "skin.dat", c.Archive);
        const Ran run = RunProgram("--render " + Quoted(dir / "skin.dat") + " -o " +
                                       Quoted(dir / "archive.png") + Definitions(c.Setting),
                                   dir, dir / "tmp");
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_TRUE(ReadFile(dir / "archive.png") == folderScene);
        EXPECT_TRUE(FilesBelow(dir / "tmp").empty());
    }

    // LZH and 7z of the same folder, as their own tools write them.
    fs::create_directories(dir / "pack");
    fs::copy(kData / "sample-skin", dir / "pack/MySkin", fs::copy_options::recursive);
    const std::string pack = "cd " + Quoted(dir / "pack") + " && ";
    ASSERT_EQ(std::system((pack + "lha aq ../skin.lzh MySkin/* MySkin/basic_interface/* "
                                  ">/dev/null && 7z a -bd ../skin.7z MySkin >/dev/null")
                              .c_str()),
              0);
    for (const char* archive : {"skin.lzh", "skin.7z"}) {
        SCOPED_TRACE(archive);
        const Ran run = RunProgram("--render " + Quoted(dir / archive) + " -o " +
                                       Quoted(dir / "archive.png") + Definitions(setting),
                                   dir, dir / "tmp");
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_TRUE(ReadFile(dir / "archive.png") == folderScene);
    }
}

// A RAR 4 archive of stored members (method 0x30), as Debian has no tool that writes one:
// the marker block, the main header, a file header before each member's bytes and the end
// block. Each header's CRC is the low half of the CRC-32 of its bytes after the CRC field.
std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string StoredRar(const std::vector<ZipMember>& members) {
    const auto le = [](std::string& out, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const auto block = [&](std::string& out, const std::string& afterCrc) {
        le(out, Crc32(afterCrc) & 0xFFFF, 2);
        out += afterCrc;
    };
    std::string rar = std::string("Rar!\x1A\x07\x00", 7);
    std::string main;
    le(main, 0x73, 1);
    le(main, 0, 2);   // flags
    le(main, 13, 2);  // header size
    le(main, 0, 6);   // reserved
    block(rar, main);
    for (const ZipMember& member : members) {
        std::string head;
        le(head, 0x74, 1);
        le(head, 0x8000, 2);  // the sizes follow
        le(head, 32 + member.Name.size(), 2);
        le(head, member.Data.size(), 4);  // packed
        le(head, member.Data.size(), 4);  // unpacked
        le(head, 3, 1);                   // written on Unix: "/" between components
        le(head, Crc32(member.Data), 4);
        le(head, 0x50210000, 4);  // 2020-01-01, as MS-DOS dates go
        le(head, 20, 1);          // the version that reads it: 2.0
        le(head, 0x30, 1);        // stored
        le(head, member.Name.size(), 2);
        le(head, 0100644, 4);  // a plain file's mode
        head += member.Name;
        block(rar, head);
        rar += member.Data;
    }
    std::string end;
    le(end, 0x7B, 1);
    le(end, 0x4000, 2);
    le(end, 7, 2);
    block(rar, end);
    return rar;
}

// RAR is read, as no Debian tool writes it, from the stored archive made above: the scene
// equals the folder's, and a cut one says where it broke and exits 2.
TEST(ArchiveProgram, AStoredRarRendersAsTheFolderDoes) {
    TempDir dir;
    fs::create_directory(dir / "tmp");
    const std::string setting = Definitions((kData / "setting.txt").string());
    ASSERT_EQ(RunProgram("--render " + Quoted((kData / "sample-skin").string()) + " -o " +
                             Quoted(dir / "folder.png") + setting,
                         dir, dir / "tmp")
                  .Status,
              0);
    const std::string rar = StoredRar(SampleMembers("MySkin/"));
    WriteFile(dir / "skin.rar", rar);
    const Ran run = RunProgram(
        "--render " + Quoted(dir / "skin.rar") + " -o " + Quoted(dir / "rar.png") + setting, dir,
        dir / "tmp");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(ReadFile(dir / "rar.png") == ReadFile(dir / "folder.png"));
    const Ran listed =
        RunProgram("--check " + Quoted(dir / "skin.rar") + setting, dir, dir / "tmp");
    EXPECT_EQ(listed.Status, 0) << listed.Out << listed.Err;

    // Cut in the middle of a member's bytes.
    WriteFile(dir / "cut.rar", rar.substr(0, rar.size() / 2));
    const Ran cut = RunProgram(
        "--render " + Quoted(dir / "cut.rar") + " -o " + Quoted(dir / "cut.png") + setting, dir,
        dir / "tmp");
    EXPECT_EQ(cut.Status, 2) << cut.Err;
    EXPECT_NE(cut.Err.find("The archive cannot be read: "), std::string::npos) << cut.Err;
    EXPECT_NE(cut.Err.find("(damaged at member "), std::string::npos) << cut.Err;
    EXPECT_FALSE(fs::exists(dir / "cut.png"));
    EXPECT_TRUE(FilesBelow(dir / "tmp").empty());
}

// Packed for handing out, an archived skin is wrapped in its own folder's name, or in the
// archive's without its extension when it lies at the root; never in the archive file's.
TEST(ArchiveProgram, APackOfAnArchiveIsNamedAfterTheSkin) {
    TempDir dir;
    fs::create_directory(dir / "tmp");
    const std::string setting = Definitions((kData / "setting.txt").string());
    struct Case {
        const char* Archive;
        const char* Wrapper;
        const char* Packed;
    };
    const Case cases[] = {{"Wrapped.zip", "MySkin/", "MySkin/"}, {"Flat.zip", "", "Flat/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Archive);
        WriteFile(dir / c.Archive, BuildZip(SampleMembers(c.Wrapper)));
        const Ran run = RunProgram(
            "--pack " + Quoted(dir / c.Archive) + " -o " + Quoted(dir / "packed.zip") + setting,
            dir, dir / "tmp");
        ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
        ASSERT_EQ(std::system(
                      ("unzip -Z1 " + Quoted(dir / "packed.zip") + " >" + Quoted(dir / "names.txt"))
                          .c_str()),
                  0);
        const std::string names = ReadFile(dir / "names.txt");
        EXPECT_NE(names.find(std::string(c.Packed) + "colorchip.bmp\n"), std::string::npos)
            << names;
        for (std::size_t at = 0; at < names.size(); at = names.find('\n', at) + 1)
            EXPECT_EQ(names.compare(at, std::strlen(c.Packed), c.Packed), 0) << names;
        EXPECT_TRUE(FilesBelow(dir / "tmp").empty());
    }
}

// What the program says of a file in an archive names it as a member of the archive, never
// by the place in memory it was read from.
TEST(ArchiveProgram, FindingsAndTheInspectorNameMembers) {
    TempDir dir;
    fs::create_directory(dir / "tmp");
    const std::string setting = Definitions((kData / "setting.txt").string());
    std::vector<ZipMember> members = SampleMembers("MySkin/");
    members.push_back(
        {.Name = "MySkin/extra.bmp", .Data = ReadFile(kData / "sample-skin/owl.bmp")});
    members.push_back({.Name = "../evil.bmp", .Data = "out"});
    WriteFile(dir / "skin.zip", BuildZip(members));
    const std::string archive = dir / "skin.zip";

    const Ran json =
        RunProgram("--check " + Quoted(archive) + " --json" + setting, dir, dir / "tmp");
    EXPECT_EQ(json.Status, 1) << json.Err;
    EXPECT_NE(json.Out.find("{\"name\": \"extra.bmp\", \"problem\": \"unused\", \"path\": \"" +
                            archive + ":MySkin/extra.bmp\""),
              std::string::npos)
        << json.Out;
    EXPECT_NE(json.Out.find("{\"name\": \"evil.bmp\", \"problem\": \"unsafe-member\", "
                            "\"path\": \"" +
                            archive + ":evil.bmp\", \"risk\": \"climbs-out\"}"),
              std::string::npos)
        << json.Out;
    EXPECT_EQ(json.Out.find("quillon-skin-"), std::string::npos) << json.Out;

    // The inspector's line and its JSON: the folder's relative path becomes the member's.
    const std::string point = " 100,100" + setting;
    const Ran folder = RunProgram("--inspect " + Quoted((kData / "sample-skin").string()) + point,
                                  dir, dir / "tmp");
    ASSERT_EQ(folder.Status, 0) << folder.Err;
    ASSERT_NE(folder.Out.find(" status_frame.bmp "), std::string::npos) << folder.Out;
    std::string expected = folder.Out;
    expected.replace(expected.find("status_frame.bmp"), 0, "skin.zip:MySkin/");
    const Ran line = RunProgram("--inspect " + Quoted(archive) + point, dir, dir / "tmp");
    EXPECT_EQ(line.Out, expected) << line.Err;
    const Ran inspected =
        RunProgram("--inspect " + Quoted(archive) + point + " --json", dir, dir / "tmp");
    EXPECT_NE(inspected.Out.find("\"file\": \"" + archive + ":MySkin/status_frame.bmp\""),
              std::string::npos)
        << inspected.Out;
    EXPECT_TRUE(FilesBelow(dir / "tmp").empty());
}

// The page made from an archive carries the members the skin reads, as the folder's page
// carries its files; the check reads the skin's own configuration from among its members.
TEST(ArchiveProgram, TheExportAndTheCheckReadTheMembers) {
    TempDir dir;
    fs::create_directory(dir / "tmp");
    const std::string setting = Definitions((kData / "setting.txt").string());
    // The program staged with a page beside it, as the export needs one.
    fs::create_directory(dir / "program");
    fs::copy_file(QUILLON_PROGRAM, dir / "program/quillon");
    WriteWebPage(dir / "program");
    const std::string program = dir / "program/quillon";
    WriteFile(dir / "skin.zip", BuildZip(SampleMembers("MySkin/")));
    const Ran zippedRun =
        RunProgram("--web " + Quoted(dir / "skin.zip") + " -o " + Quoted(dir / "zipped") + setting,
                   dir, dir / "tmp", program);
    ASSERT_EQ(zippedRun.Status, 0) << zippedRun.Err;
    const Ran folderRun = RunProgram("--web " + Quoted((kData / "sample-skin").string()) + " -o " +
                                         Quoted(dir / "folder") + setting,
                                     dir, dir / "tmp", program);
    ASSERT_EQ(folderRun.Status, 0) << folderRun.Err;
    const auto files = [](const std::string& manifest) {
        return manifest.substr(manifest.find("\"files\""));
    };
    const std::string zipped = files(ReadFile(dir / "zipped/manifest.json"));
    EXPECT_NE(zipped.find("basic_interface/close.bmp"), std::string::npos) << zipped;
    EXPECT_EQ(zipped, files(ReadFile(dir / "folder/manifest.json")));

    std::vector<ZipMember> members = SampleMembers("MySkin/");
    members.push_back({.Name = "MySkin/extra.bmp", .Data = members.front().Data});
    WriteFile(dir / "stray.zip", BuildZip(members));
    const Ran stray =
        RunProgram("--check " + Quoted(dir / "stray.zip") + setting, dir, dir / "tmp");
    EXPECT_EQ(stray.Status, 1) << stray.Err;
    EXPECT_NE(stray.Out.find("unused"), std::string::npos) << stray.Out;
    members.push_back({.Name = "MySkin/quillon-check.ini", .Data = "[Kinds]\nunused=off\n"});
    WriteFile(dir / "configured.zip", BuildZip(members));
    const Ran configured =
        RunProgram("--check " + Quoted(dir / "configured.zip") + setting, dir, dir / "tmp");
    EXPECT_EQ(configured.Status, 0) << configured.Out << configured.Err;
}

TEST(ArchiveProgram, SeveralSkinsAreNamedAndOneIsPicked) {
    TempDir dir;
    fs::create_directory(dir / "tmp");
    std::vector<ZipMember> members = SampleMembers("Red/");
    for (ZipMember& member : SampleMembers("Blue/")) members.push_back(std::move(member));
    members.push_back({.Name = "__MACOSX/Red/._colorchip.bmp", .Data = "junk"});
    WriteFile(dir / "two.zip", BuildZip(members));
    const std::string setting = Definitions((kData / "setting.txt").string());

    const Ran both =
        RunProgram("--render " + Quoted(dir / "two.zip") + " -o " + Quoted(dir / "s.png") + setting,
                   dir, dir / "tmp");
    EXPECT_EQ(both.Status, 2);
    EXPECT_NE(both.Err.find("Blue, Red"), std::string::npos) << both.Err;
    EXPECT_FALSE(fs::exists(dir / "s.png"));
    for (const char* folder : {"Red", "blue"}) {
        SCOPED_TRACE(folder);
        const Ran one = RunProgram("--render " + Quoted(dir / "two.zip") + "::" + folder + " -o " +
                                       Quoted(dir / "s.png") + setting,
                                   dir, dir / "tmp");
        EXPECT_EQ(one.Status, 0) << one.Err;
        EXPECT_TRUE(fs::exists(dir / "s.png"));
        fs::remove(dir / "s.png");
    }
    const Ran none =
        RunProgram("--check " + Quoted(dir / "two.zip") + "::Green" + setting, dir, dir / "tmp");
    EXPECT_EQ(none.Status, 2);
    EXPECT_NE(none.Err.find("no folder of that name"), std::string::npos) << none.Err;
    EXPECT_TRUE(FilesBelow(dir / "tmp").empty());
}

TEST(ArchiveProgram, HostileArchivesAreRefusedAtOnce) {
    TempDir dir;
    fs::create_directory(dir / "tmp");
    fs::create_directory(dir / "tmp/a");
    const std::string setting = Definitions((kData / "setting.txt").string());
    std::vector<ZipMember> many(10001);
    for (std::size_t i = 0; i < many.size(); ++i) many[i].Name = "m" + std::to_string(i);
    const std::string sample = BuildZip(SampleMembers("MySkin/"));
    std::vector<ZipMember> bomb = SampleMembers("MySkin/");
    bomb[0].Data.clear();
    bomb[0].Zeros = 2000000000;
    std::vector<ZipMember> liar = bomb;
    liar[0].StatedSize = 4000;
    std::vector<ZipMember> climbing = SampleMembers("MySkin/");
    climbing.push_back({.Name = "../../x.bmp", .Data = "out"});
    climbing.push_back({.Name = "MySkin/..\\..\\..\\y.bmp", .Data = "out"});
    std::vector<ZipMember> linked = SampleMembers("MySkin/");
    linked.push_back({.Name = "MySkin/passwd.bmp", .Data = "/etc/passwd", .UnixMode = 0120777});
    struct Case {
        const char* Name;
        std::string Archive;
        int Status;
        std::string Said;  // in the error output, or for 1 in the check's
    };
    const Case cases[] = {
        {"zeros inflating to 2 GB", BuildZip(bomb), 1, "unreadable"},
        {"zeros stated small", BuildZip(liar), 2, "inflates past its stated size"},
        {"a name climbing out", BuildZip(climbing), 1,
         "x.bmp\tunsafe-member\tpath=" + (dir / "tmp/a/skin.zip:x.bmp risk=climbs-out\n")},
        {"a symbolic link", BuildZip(linked), 1,
         "passwd.bmp\tunsafe-member\tpath=" +
             (dir / "tmp/a/skin.zip:MySkin/passwd.bmp risk=link\n")},
        {"10,001 members", BuildZip(many), 2, "more than 10000 members"},
        {"a cut archive", sample.substr(0, sample.size() / 2), 2, "(damaged at member"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(dir / "tmp/a/skin.zip", c.Archive);
        const auto start = std::chrono::steady_clock::now();
        const Ran run =
            RunProgram("--check " + Quoted(dir / "tmp/a/skin.zip") + setting, dir, dir / "tmp");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(run.Status, c.Status) << run.Out << run.Err;
        EXPECT_NE((c.Status == 1 ? run.Out : run.Err).find(c.Said), std::string::npos)
            << run.Out << run.Err;
        // Nothing but the archive itself, wherever a climbing name could have led.
        EXPECT_EQ(FilesBelow(dir / "tmp"), (std::vector<std::string>{"a", "a/skin.zip"}));
        EXPECT_FALSE(fs::exists(dir / "x.bmp"));
    }
}

// While either program holds an archived skin open, nothing of it is on disk, and a signal
// ends it as usual. The command line is held by a reader that takes none of its findings;
// the window simply stays open.
TEST(ArchiveProgram, NothingOfTheArchiveReachesTheDisk) {
    TempDir dir;
    std::vector<ZipMember> members = SampleMembers("MySkin/");
    // More findings than a pipe holds.
    for (int i = 0; i < 3000; ++i)
        members.push_back({.Name = "../x" + std::to_string(i) + ".bmp", .Data = "x"});
    WriteFile(dir / "many.zip", BuildZip(members));
    const std::string setting = Definitions((kData / "setting.txt").string());
    struct Case {
        const char* Name;
        std::string Arguments;
    };
    const Case cases[] = {
        {"command line", "--check " + Quoted(dir / "many.zip") + setting},
        {"window", Quoted(dir / "many.zip")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(dir / "tmp");
        fs::create_directories(dir / "tmp");
        fs::create_directories(dir / "home");
        fs::remove(dir / "pipe");
        const std::string script =
            "cd " + Quoted(dir / "") +
            " && mkfifo pipe && (sleep 30 <pipe & echo $! >reader) && "
            "(env -u XDG_RUNTIME_DIR TMPDIR=" +
            Quoted(dir / "tmp") + " HOME=" + Quoted(dir / "home") +
            " XDG_CONFIG_HOME=" + Quoted(dir / "home") + " QT_QPA_PLATFORM=offscreen " +
            Quoted(QUILLON_PROGRAM) + " " + c.Arguments +
            " >pipe 2>/dev/null & pid=$!; found=no; for i in $(seq 30); do "
            "if [ -n \"$(find tmp home -path '*quillon-skin-*' | head -n 1)\" ]; then "
            "found=yes; break; fi; "
            "sleep 0.05; done; kill -TERM $pid; wait $pid; "
            "echo \"$? $found\" >result); kill $(cat reader)";
        std::system(script.c_str());
        EXPECT_EQ(ReadFile(dir / "result"), "143 no\n");
        // Qt keeps a runtime folder of its own there when none is set.
        for (const std::string& file : FilesBelow(dir / "tmp"))
            EXPECT_EQ(file.find("quillon-skin-"), std::string::npos) << file;
    }
}

}  // namespace
}  // namespace quillon
