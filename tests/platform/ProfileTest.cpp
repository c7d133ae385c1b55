/*
 * Checks how ProfileFile reads, edits and rewrites an INI file, down to the bytes on disk. The
 * reading tests parse text in memory through FromText or open a file in a temporary folder, then
 * look values up with a default that tells a missing key from an empty one. The writing tests
 * change a profile and compare the file's bytes with the exact text expected, often with Lines()
 * in memory and a second ProfileFile on the same path as well. The failure tests demand a
 * ProfileWriteError and then look for side effects: changed bytes, changed lines or a stray
 * temporary listed by FolderEntries. Several of them lift the obstacle afterwards and write again,
 * so the order of steps inside a test matters.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "HostileFiles.h"
#include "TestSupport.h"
#include "platform/LineList.h"
#include "platform/Profile.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// Top occurs four times, with the values 7, 8, 99 and 1, so a wrong lookup shows which line it
// took. Left stands only under the second [Main]: reading it as missing proves that sections of
// the same name are not merged.
const char* const kSample =
    "; settings of the previewer\n"
    "[main]\n"
    "ZOOM = 4\n"
    "  Top=\t7 \t\n"
    "OpenDir1=  /home/u/skins  \n"
    "Quoted= \"C:\\My Documents\" \n"
    "not a key line\n"
    "Empty=\n"
    "Top=8\n"
    "\n"
    "[Other]\n"
    "Top=99\n"
    "[Main]\n"
    "Top=1\n"
    "Left=5\n";

// The default is a word that no line holds, so "Empty=" has to give an empty string and not the
// default. A line without "=" and a comment line must not turn up as keys even when asked for by
// their full text.
TEST(ProfileReadTest, SectionsKeysAndValues) {
    const ProfileFile profile = ProfileFile::FromText("unused.ini", kSample);
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Main", "Zoom", "4"},
        {"MAIN", "top", "7"},  // trimmed; the first of two equal keys
        {"main", "OpenDir1", "/home/u/skins"},
        {"main", "Quoted", "C:\\My Documents"},  // quotes around a value are dropped
        {"main", "Empty", ""},
        {"main", "not a key line", "default"},
        {"main", "; settings of the previewer", "default"},
        {"other", "TOP", "99"},
        {"Main", "Left", "default"},  // only the first [Main] is read
        {"Missing", "Top", "default"},
        {"main", "Missing", "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(profile.ReadString(c.section, c.key, "default"), c.expected);
    }
}

// Names are looked up without the spaces, tabs and vertical tabs around them, inside the
// brackets too, and a line of such blanks before ";" is a comment, as with the Windows
// profile functions; a form feed is part of a name, and a default loses its trailing spaces
// only.
TEST(ProfileReadTest, BlanksAroundNamesAndDefaults) {
    // Each stored value is a different number, from 7 to 16, so a name matched to the wrong line
    // cannot pass by chance. The two commented keys carry 13 and 14, which no case expects.
    const ProfileFile profile = ProfileFile::FromText(
        "x.ini",
        "[Main]\nTop=7\n\tTab=8\nVt\v=9\n\v VtLine=12\n \t;Note=13\n\v;Vnote=14\n"
        "[\tSec]\nk=10\n[Ff\f]\nk=11\n\t[Tabbed]\nk=15\n\v[ \vVtSec\t ]\nk=16\n");
    const struct {
        const char* section;
        const char* key;
        // Matters only in the cases that ask for Missing; the others pass "-" to mark a key that
        // was not found. Trimming takes spaces from the end and stops at the first other
        // character: "home\t  " loses its two spaces and keeps the tab, while "home \t" ends in a
        // tab and stays whole.
        const char* def;
        const char* expected;
    } cases[] = {
        {" Main  ", "  Top ", "-", "7"},
        {"\tMain", "Top", "-", "7"},
        {"Main\v", "Top", "-", "7"},
        {"Main", "\tTop", "-", "7"},
        {"Main", "Top\t", "-", "7"},
        {"Main", "\vTop", "-", "7"},
        {"Main", "Top\f", "-", "-"},
        {"Main", "\tTab", "-", "8"},
        {"Main", "Tab", "-", "8"},      // a key line that starts with a tab
        {"Main", "Vt", "-", "9"},       // a vertical tab before "="
        {"Main", "VtLine", "-", "12"},  // a key line that starts with a vertical tab
        {"Main", ";Note", "-", "-"},    // blanks, then ";": a comment
        {"Main", "Note", "-", "-"},
        {"Main", ";Vnote", "-", "-"},
        {"Sec", "k", "-", "10"},  // a tab inside the brackets
        {"\tSec", "k", "-", "10"},
        {"Ff\f", "k", "-", "11"},
        {"Ff", "k", "-", "-"},
        {"Tabbed", "k", "-", "15"},  // a section line that starts with a tab
        {"VtSec", "k", "-", "16"},   // vertical tabs before and inside the brackets
        {"Main", "Missing", "home  ", "home"},
        {"Main", "Missing", "home\t", "home\t"},
        {"Main", "Missing", "home\v", "home\v"},
        {"Main", "Missing", "home\f", "home\f"},
        {"Main", "Missing", "home \t", "home \t"},
        {"Main", "Missing", "home\t  ", "home\t"},
        {"Main", "Missing", " lead", " lead"},
        {"Main", "Missing", "\tlead", "\tlead"},
    };
    for (const auto& c : cases) {
        // PrintToString writes tabs, vertical tabs and form feeds as escapes, so cases that differ
        // only in blanks can be told apart in a failure message.
        SCOPED_TRACE(testing::PrintToString(std::string(c.section) + "/" + c.key + "/" + c.def));
        EXPECT_EQ(profile.ReadString(c.section, c.key, c.def), c.expected);
    }
}

// The default of -1 marks a value that was refused, and -12 shows that negative numbers are still
// read. The whole value has to be a number that fits: "7x" is not read as 7, and 99999999999 gives
// the default instead of being clamped, while 2147483647, the largest 32-bit int, is accepted.
// Both "0x10" and "$10" are hexadecimal, hence 16.
TEST(ProfileReadTest, Integers) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {"0x10", 16}, {"$10", 16}, {" 7", 7},           {"7 ", 7},  {"-12", -12},
        {"abc", -1},  {"", -1},    {"99999999999", -1}, {"7x", -1}, {"2147483647", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("value '") + c.value + "'");
        const ProfileFile profile =
            ProfileFile::FromText("unused.ini", std::string("[Main]\nTop=") + c.value + "\n");
        EXPECT_EQ(profile.ReadInteger("Main", "Top", -1), c.expected);
    }
    // With no section at all the lookup still ends in the caller's default.
    const ProfileFile empty = ProfileFile::FromText("unused.ini", "");
    EXPECT_EQ(empty.ReadInteger("Main", "Top", 20), 20);
}

// A number other than 0 counts as true, -1 and 2 included. A value that is empty or not a number,
// and a missing key, must follow the default, so these are tried with both defaults: one alone
// could not tell "returns the default" from "returns a fixed answer".
TEST(ProfileReadTest, Booleans) {
    const struct {
        const char* line;
        bool def;
        bool expected;
    } cases[] = {
        {"Check=2", false, true}, {"Check=1", false, true},   {"Check=-1", false, true},
        {"Check=0", true, false}, {"Check=", true, true},     {"Check=", false, false},
        {"Check=no", true, true}, {"Check=no", false, false}, {"", true, true},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.def ? " default true" : " default false"));
        const ProfileFile profile =
            ProfileFile::FromText("unused.ini", std::string("[Main]\n") + c.line + "\n");
        EXPECT_EQ(profile.ReadBool("Main", "Check", c.def), c.expected);
    }
}

TEST(ProfileReadTest, AnyLineEnd) {
    // The text mixes a lone CR, CR LF and a lone LF, and its last line has no end at all. If a
    // lone CR did not end a line, "[A]" and "x=1" would run together and x would not be found; if
    // CR LF counted as no more than an LF, a stray CR would stay on the value.
    const ProfileFile profile =
        ProfileFile::FromText("unused.ini", "[A]\rx=1\r\ny=2\nz=3\r[B]\r\nx=4");
    EXPECT_EQ(profile.ReadInteger("A", "x", 0), 1);
    EXPECT_EQ(profile.ReadInteger("A", "y", 0), 2);
    EXPECT_EQ(profile.ReadInteger("A", "z", 0), 3);
    EXPECT_EQ(profile.ReadInteger("B", "x", 0), 4);
}

// Two double-byte characters whose second bytes differ only in ASCII case: ア and ヂ.
const std::string kA = "\x83\x41";
// The second bytes, 0x41 and 0x61, are the codes of "A" and "a". Folding case byte by byte would
// therefore make this name equal to the one above.
const std::string kDi = "\x83\x61";

TEST(ProfileReadTest, DoubleByteNamesAreNotFolded) {
    const ProfileFile profile =
        ProfileFile::FromText("unused.ini", "[" + kA + "]\n" + kA + "=1\n" + kDi + "Key=2\n[" +
                                                kDi + "]\n" + kA + "=3\n[\x83\x5D]\nx=4\n");
    EXPECT_EQ(profile.ReadString(kA, kA, "-"), "1");
    // The section holds the key kA with the value 1. Getting "1" here would mean that the second
    // byte had been folded as if it were a letter of its own.
    EXPECT_EQ(profile.ReadString(kA, kDi, "-"), "-");
    EXPECT_EQ(profile.ReadString(kA, kDi + "KEY", "-"), "2");  // ASCII after it still folds
    EXPECT_EQ(profile.ReadString(kDi, kA, "-"), "3");
    // A search for the closing bracket that ignores double-byte characters would stop at 0x5D and
    // leave a section name of the single byte 0x83.
    EXPECT_EQ(profile.ReadString("\x83\x5D", "x", "-"), "4");  // ゾ ends in the code of "]"
}

TEST(ProfileReadTest, MissingUnreadableAndJunkFilesReadAsEmpty) {
    test::TempDir dir;
    std::string junk;
    // 7919 is odd, so i * 7919 runs through all 256 byte values in every 256 steps: the junk holds
    // zero bytes, line ends and brackets. It is the same on each run, so a failure can be
    // repeated.
    for (int i = 0; i < 70000; ++i) junk += static_cast<char>((i * 7919) % 256);
    test::WriteFile(dir / "junk.ini", junk);
    fs::create_directory(dir / "folder.ini");

    for (const char* name : {"missing.ini", "junk.ini", "folder.ini"}) {
        SCOPED_TRACE(name);
        const ProfileFile profile(dir / name);
        EXPECT_EQ(profile.ReadInteger("Main", "Top", 20), 20);
        EXPECT_EQ(profile.ReadString("Main", "OpenDir1", "d"), "d");
    }
    // A missing file gives no lines at all, not one empty line.
    EXPECT_TRUE(ProfileFile(dir / "missing.ini").Lines().empty());
}

TEST(ProfileReadTest, MegabyteLines) {
    test::TempDir dir;
    const std::string big(1 << 20, 'x');
    // Puts a megabyte (1,048,576 bytes) into each place a line can hold it: a section header that
    // is never closed, a value read as an integer, a key name and a plain value. The short Width
    // line at the end shows that reading goes on correctly after them.
    test::WriteFile(dir / "big.ini", "[" + big + "\n[Main]\nTop=" + big + "\nLeft=" + big +
                                         "=\nValue=" + big + "\nWidth=1\n");
    ProfileFile profile(dir / "big.ini");
    EXPECT_EQ(profile.ReadInteger("Main", "Top", 20), 20);
    EXPECT_EQ(profile.ReadString("Main", "Value", ""), big);
    EXPECT_EQ(profile.ReadInteger("Main", "Width", 0), 1);
    // Adding one key rewrites the whole file, so the long value has to survive the trip to disk
    // and back.
    profile.WriteInteger("Main", "Height", 564);
    EXPECT_EQ(ProfileFile(dir / "big.ini").ReadString("Main", "Value", ""), big);
}

// One write and its result. The texts are std::string because some are joined from double-byte
// pieces at run time. The other fields only point at characters, so what they point at must
// outlive the table, as literals and kDi do.
struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;  // the whole file, as written
};

// Each case makes a single write in a folder of its own. The file comes out with CR LF on all its
// lines, also those the write did not touch. A key that exists keeps the spelling it has in the
// file but loses the blanks around it: asking for "zoom" turns "ZOOM = 2" into "ZOOM=4".
TEST(ProfileWriteTest, PlacesWhatItWrites) {
    const WriteCase cases[] = {
        {"existing key updated in place",
         "; s\n[Main]\nTop=20\nZOOM = 2\nLeft=20\n\n[Set1]\nChat=1,2,1\n", "main", "zoom", "4",
         "; s\r\n[Main]\r\nTop=20\r\nZOOM=4\r\nLeft=20\r\n\r\n[Set1]\r\nChat=1,2,1\r\n"},
        {"new key after the section's last key, before its blank lines",
         "[Main]\nTop=20\nLeft=20\n\n\n[Set1]\nChat=1,2,1\n", "MAIN", "Width", "848",
         "[Main]\r\nTop=20\r\nLeft=20\r\nWidth=848\r\n\r\n\r\n[Set1]\r\nChat=1,2,1\r\n"},
        {"new key before a comment that leads the next section", "[A]\nk=1\n; about B\n[B]\n", "a",
         "n", "2", "[A]\r\nk=1\r\nn=2\r\n; about B\r\n[B]\r\n"},
        {"new key in the last section", "[A]\r\nk=1", "A", "n", "2", "[A]\r\nk=1\r\nn=2\r\n"},
        {"new key in an empty section", "[A]\n[B]\n", "A", "k", "v", "[A]\r\nk=v\r\n[B]\r\n"},
        {"new section right after the last line", "[A]\nk=1\n", "Set2", "Chat", "3,4,0",
         "[A]\r\nk=1\r\n[Set2]\r\nChat=3,4,0\r\n"},
        {"spaces around the names trimmed on writing", "", "  Main ", " Top  ", "20",
         "[Main]\r\nTop=20\r\n"},
        {"tabs and vertical tabs around a new section's names written as they are", "", " \tMain\v",
         "\vTop\t ", "20", "[\tMain\v]\r\n\vTop\t=20\r\n"},
        {"a tab before a key asked for is no part of it", "[Main]\nTop=1\n", "Main", "\tTop", "2",
         "[Main]\r\nTop=2\r\n"},
        {"a form feed after a new key written as it is", "[Main]\nTop=1\n", "Main", "Top\f", "2",
         "[Main]\r\nTop=1\r\nTop\f=2\r\n"},
        {"a key line with a tab updated in place", "[Main]\n\tTop=1\nTop=3\n", "Main", "Top", "2",
         "[Main]\r\nTop=2\r\nTop=3\r\n"},
        {"a tab inside the brackets is no part of the name", "[\tMain]\nTop=1\n", "Main", "Top",
         "2", "[\tMain]\r\nTop=2\r\n"},
        {"a section asked for with a tab is the same section", "[Main]\nTop=1\n", "Main\t", "Top",
         "2", "[Main]\r\nTop=2\r\n"},
        {"a section name ends at its first ]", "[A]x]\nk=1\n", "A", "k", "2", "[A]x]\r\nk=2\r\n"},
        {"vertical tabs and form feeds around a value are blanks", "[A]\n k =\v1\f\n", "a", "k",
         "2", "[A]\r\nk=2\r\n"},
        {"a form feed after a name is part of it", "[A]\n\vk\f=\v1\f\n", "a", "k", "2",
         "[A]\r\n\vk\f=\v1\f\r\nk=2\r\n"},
        {"new section at a file ending in a blank line", "[A]\nk=1\n\n", "B", "k", "2",
         "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n"},
        {"new section in an empty file", "", "Main", "Top", "20", "[Main]\r\nTop=20\r\n"},
        {"first of duplicate sections written", "[A]\nk=1\n[B]\n[a]\nk=2\n", "A", "n", "3",
         "[A]\r\nk=1\r\nn=3\r\n[B]\r\n[a]\r\nk=2\r\n"},
        {"first of duplicate keys written", "[A]\nk=1\nK=2\n", "A", "k", "3",
         "[A]\r\nk=3\r\nK=2\r\n"},
        {"lines without = are kept", "[A]\nnot a key\nk=1\nnot either\n", "A", "k", "2",
         "[A]\r\nnot a key\r\nk=2\r\nnot either\r\n"},
        {"keys before the first section belong to none", "k=1\n[A]\n", "A", "k", "2",
         "k=1\r\n[A]\r\nk=2\r\n"},
        {"double-byte keys kept apart", "[S]\n" + kA + "=1\n", "S", kDi.c_str(), "2",
         "[S]\r\n" + kA + "=1\r\n" + kDi + "=2\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir / "quillon.ini";
        test::WriteFile(path, c.before);
        ProfileFile profile(path);
        profile.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(test::ReadFile(path), c.after);
        // The profile in memory has to hold the same lines as the file it just wrote, or the next
        // write would start from a different text.
        EXPECT_EQ(profile.Lines(), SplitLines(c.after));
        // Reading back with the names as the caller gave them shows that a name written with tabs
        // around it is still found afterwards.
        EXPECT_EQ(ProfileFile(path).ReadString(c.section, c.key, "-"), c.value);
    }
}

TEST(ProfileWriteTest, IntegersBooleansAndAFirstFile) {
    test::TempDir dir;
    const std::string path = dir / "sub/quillon.ini";
    fs::create_directory(dir / "sub");
    ProfileFile profile(path);
    // Neither the file nor its [Main] section exists yet; the first write creates both. The folder
    // is made beforehand.
    profile.WriteInteger("Main", "Left", -12);
    profile.WriteBool("Main", "Text", true);
    profile.WriteBool("Main", "Check", false);
    // The second write of Left changes the line in place, so Left stays ahead of Text and Check in
    // the file.
    profile.WriteInteger("Main", "Left", 30);
    EXPECT_EQ(test::ReadFile(path), "[Main]\r\nLeft=30\r\nText=1\r\nCheck=0\r\n");

    const ProfileFile reread(path);
    EXPECT_EQ(reread.ReadInteger("main", "left", 0), 30);
    EXPECT_TRUE(reread.ReadBool("main", "text", false));
    EXPECT_FALSE(reread.ReadBool("main", "check", true));
}

TEST(ProfileWriteTest, FromTextWritesToItsPath) {
    test::TempDir dir;
    // FromText takes the path only as the place to write to, and q.ini does not exist at this
    // point. The first write therefore has to store the text it was given, Top=1 included, and not
    // just the new key.
    ProfileFile profile = ProfileFile::FromText(dir / "q.ini", "[Main]\nTop=1\n");
    EXPECT_EQ(profile.Path(), dir / "q.ini");
    profile.WriteInteger("Main", "Left", 2);
    EXPECT_EQ(test::ReadFile(dir / "q.ini"), "[Main]\r\nTop=1\r\nLeft=2\r\n");
}

// Replacing a file by a new one can lose two things: the link, if the new file takes the link's
// own name, and the mode, if the new file gets the default one. Here the link must survive and its
// target must keep mode 0640.
TEST(ProfileWriteTest, KeepsModeAndLinks) {
    test::TempDir dir;
    const std::string real = dir / "real.ini";
    test::WriteFile(real, "[Main]\n");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, dir / "link.ini");

    ProfileFile(dir / "link.ini").WriteInteger("Main", "Top", 5);
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(test::ReadFile(real), "[Main]\r\nTop=5\r\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Lists the names directly inside the folder. The iterator promises no order, so they are sorted
// to be compared with a fixed list. Dot files are included and "." and ".." are not, which makes a
// forgotten temporary show up as an extra name.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ProfileWriteTest, FailureWhenTheFolderIsAFile) {
    test::TempDir dir;
    // A plain file stands where the folder should be, so nothing can be created below it, whatever
    // rights the test runs with.
    test::WriteFile(dir / "sub", "not a folder");
    ProfileFile profile = ProfileFile::FromText(dir / "sub/quillon.ini", "[Main]\nTop=1\n");
    const std::vector<AnsiString> before = profile.Lines();

    // The three writes change a line, add a key and add a section. Each edits the lines
    // differently, so each has to be undone in its own way when the file cannot be written.
    EXPECT_THROW(profile.WriteInteger("Main", "Top", 2), ProfileWriteError);
    EXPECT_THROW(profile.WriteInteger("Main", "Left", 3), ProfileWriteError);
    EXPECT_THROW(profile.WriteInteger("Set1", "Chat", 4), ProfileWriteError);
    EXPECT_EQ(profile.Lines(), before);
    EXPECT_EQ(profile.ReadInteger("Main", "Top", 0), 1);

    // Once the folder exists, a write stores only what succeeded.
    fs::remove(dir / "sub");
    fs::create_directory(dir / "sub");
    // Left=3 and the [Set1] section from the refused writes must not slip into the file with this
    // one.
    profile.WriteInteger("Main", "Width", 848);
    EXPECT_EQ(test::ReadFile(dir / "sub/quillon.ini"), "[Main]\r\nTop=1\r\nWidth=848\r\n");
}

TEST(ProfileWriteTest, FailureInAReadOnlyFolderLeavesTheFile) {
    test::TempDir dir;
    const std::string path = dir / "ro/quillon.ini";
    const std::string original = "[Main]\nTop=1\n";
    test::WriteFile(path, original);
    // Without write permission on the folder its files can still be opened and read, but no entry
    // can be created, renamed or deleted in it.
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);

    // Permissions do not bind the superuser: find out whether they bind us.
    const std::string probe = dir / "ro/probe";
    // If the probe can be created, the missing permission has no effect and the write below would
    // succeed, so the test is skipped. The probe is removed first.
    if (FILE* f = std::fopen(probe.c_str(), "w")) {
        std::fclose(f);
        std::remove(probe.c_str());
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    ProfileFile profile(path);
    EXPECT_THROW(profile.WriteInteger("Main", "Top", 2), ProfileWriteError);
    EXPECT_EQ(test::ReadFile(path), original);
    EXPECT_EQ(FolderEntries(dir / "ro"), std::vector<std::string>{"quillon.ini"});
    EXPECT_EQ(profile.ReadInteger("Main", "Top", 0), 1);
}

TEST(ProfileWriteTest, FailureWhileWritingLeavesTheFileAndNoTemporary) {
    test::TempDir dir;
    const std::string path = dir / "quillon.ini";
    const std::string original = "[Main]\nTop=1\n";
    test::WriteFile(path, original);
    ProfileFile profile(path);
    const std::vector<AnsiString> before = profile.Lines();
    {
        // The limit makes the write fail partway, after it has begun, unlike the folder tests,
        // where no new file can be created. It is confined to this block so that the later write
        // can succeed.
        test::FileSizeLimit limit(8);
        // Without a limit in force the write would go through and the checks below would blame the
        // wrong thing.
        ASSERT_TRUE(limit.Active());
        EXPECT_THROW(profile.WriteString("Main", "OpenDir1", "/home/user/skins"),
                     ProfileWriteError);
    }
    EXPECT_EQ(test::ReadFile(path), original);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"quillon.ini"});
    EXPECT_EQ(profile.Lines(), before);

    // The profile is still usable after a failure, and the refused OpenDir1 does not come back
    // with the next write.
    profile.WriteInteger("Main", "Left", 2);
    EXPECT_EQ(test::ReadFile(path), "[Main]\r\nTop=1\r\nLeft=2\r\n");
}

TEST(ProfileWriteTest, AnUpdateIsOneReplaceOrNone) {
    test::TempDir dir;
    const std::string path = dir / "quillon.ini";
    const std::string original = "[Main]\nTop=1\n";
    test::WriteFile(path, original);
    ProfileFile profile(path);

    // The writes inside the callback go to the profile it is handed; the file is replaced once,
    // after the callback returns. That is why the callback can still read the old text from disk.
    profile.Update([&](ProfileFile& ini) {
        ini.WriteInteger("Main", "Top", 2);
        ini.WriteInteger("Set1", "Chat", 3);
        // Nothing reaches the file before the update ends.
        EXPECT_EQ(test::ReadFile(path), original);
    });
    EXPECT_EQ(test::ReadFile(path), "[Main]\r\nTop=2\r\n[Set1]\r\nChat=3\r\n");

    // A failed replace keeps none of the update's writes, on disk or in memory.
    const std::vector<AnsiString> before = profile.Lines();
    {
        test::FileSizeLimit limit(8);
        ASSERT_TRUE(limit.Active());
        // The callback itself succeeds and both its writes are made; the failure comes only when
        // the result is stored. Top must then go back to 2, and Left, which was new, must be gone
        // again.
        EXPECT_THROW(profile.Update([](ProfileFile& ini) {
            ini.WriteInteger("Main", "Top", 4);
            ini.WriteInteger("Main", "Left", 5);
        }),
                     ProfileWriteError);
    }
    EXPECT_EQ(profile.Lines(), before);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"quillon.ini"});
    EXPECT_EQ(profile.ReadInteger("Main", "Left", 0), 0);
}

// A value of "a\nb" would become two lines in the file and read back as "a", with the rest left as
// a line of its own. A break in a key or section name would split its line in the same way, and a
// lone CR counts as a break too.
TEST(ProfileWriteTest, LineBreaksCannotBeStored) {
    test::TempDir dir;
    const std::string path = dir / "quillon.ini";
    test::WriteFile(path, "[Main]\n");
    ProfileFile profile(path);
    EXPECT_THROW(profile.WriteString("Main", "OpenDir1", "a\nb"), ProfileWriteError);
    EXPECT_THROW(profile.WriteString("Main", "Open\rDir1", "a"), ProfileWriteError);
    EXPECT_THROW(profile.WriteString("Ma\nin", "OpenDir1", "a"), ProfileWriteError);
    // The LF is still there. Any write, even one that changed nothing else, would have turned it
    // into CR LF.
    EXPECT_EQ(test::ReadFile(path), "[Main]\n");
}

// Every way a write can go through the profile, each of which must be refused.
void WriteEveryWay(ProfileFile& profile) {
    // Covers a key in [Main], a key in another section and a write made inside Update, which
    // stores its result by a different route than a single call.
    EXPECT_THROW(profile.WriteInteger("Main", "Top", 2), ProfileWriteError);
    EXPECT_THROW(profile.WriteString("Set1", "Chat", "1,2,1"), ProfileWriteError);
    EXPECT_THROW(profile.Update([](ProfileFile& ini) { ini.WriteBool("Main", "Text", true); }),
                 ProfileWriteError);
}

// A profile whose file could not be read looks empty. If it were allowed to write, the saved
// settings would be replaced by the one key being written, so all writes have to be refused and
// the entry at the path left exactly as it was.
TEST(ProfileUnreadableTest, AFileThatCannotBeReadIsNeverReplaced) {
    const std::string saved = "[Main]\r\nTop=1\r\n\r\n[Set1]\r\nChat=3,4,1\r\n";
    enum Kind { Fifo, Folder, NoPermission, Huge };
    for (Kind kind : {Fifo, Folder, NoPermission, Huge}) {
        // The kind appears as its number in a failure message: 0 is Fifo and 3 is Huge.
        SCOPED_TRACE(kind);
        test::TempDir dir;
        const std::string path = dir / "quillon.ini";
        if (kind == Fifo || kind == Folder) {
            ASSERT_TRUE(test::MakeHostile(
                kind == Fifo ? test::Hostile::Fifo : test::Hostile::Folder, path));
        } else if (kind == NoPermission) {
            test::WriteFile(path, saved);
            fs::permissions(path, fs::perms::none);
            // Permissions do not bind the superuser; the other kinds bind everyone.
            if (FILE* f = std::fopen(path.c_str(), "r")) {
                std::fclose(f);
                continue;
            }
        } else {
            test::WriteFile(path, saved);
            // Growing the file with truncate to 104,857,600 bytes fills the new part with zeros
            // and takes almost no disk space. The readable settings at its start must not tempt
            // the profile into using a part of the file.
            ASSERT_EQ(::truncate(path.c_str(), 100ll << 20), 0);  // sparse
        }
        struct stat before {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);

        // Opening a FIFO for reading normally waits for a writer, which would hang the test. The
        // time limit turns such a wait into a failure.
        ProfileFile profile = test::WithinSeconds(
            10, [&] { return ProfileFile(path); }, path);
        EXPECT_TRUE(profile.ReadFailed());
        EXPECT_NE(profile.ReadFailure().find(path), std::string::npos) << profile.ReadFailure();
        EXPECT_EQ(profile.ReadInteger("Main", "Top", 20), 20);
        WriteEveryWay(profile);
        // WriteEveryWay has already demanded the throw; this call is made to get at the message,
        // which has to carry the reason why the file could not be read.
        try {
            profile.WriteInteger("Main", "Left", 5);
        } catch (const ProfileWriteError& e) {
            EXPECT_NE(std::string(e.what()).find(profile.ReadFailure()), std::string::npos)
                << e.what();
        }

        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        // A replaced file would have a new inode even with the same contents, so the inode, mode
        // and size together show that the entry is the one from before.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"quillon.ini"});
        if (kind == NoPermission) {
            // The file has to be made readable again before its contents can be compared.
            fs::permissions(path, fs::perms::owner_read);
            EXPECT_EQ(test::ReadFile(path), saved);
        }
    }
}

// A missing file is no read failure: there is nothing to lose, so the first write may create it.
// FromText reports none either, since its text comes from the caller.
TEST(ProfileUnreadableTest, OnlyAnExistingFileCanFailToBeRead) {
    test::TempDir dir;
    test::WriteFile(dir / "quillon.ini", "[Main]\nTop=1\n");
    EXPECT_FALSE(ProfileFile(dir / "quillon.ini").ReadFailed());
    EXPECT_FALSE(ProfileFile(dir / "missing.ini").ReadFailed());
    EXPECT_FALSE(ProfileFile::FromText(dir / "text.ini", "").ReadFailed());
    ProfileFile fresh(dir / "missing.ini");
    fresh.WriteInteger("Main", "Top", 3);
    EXPECT_EQ(test::ReadFile(dir / "missing.ini"), "[Main]\r\nTop=3\r\n");
}

// Replacing a file by renaming another over it needs write permission on the folder, not on the
// file, so the system alone would let a read-only file be replaced. The second mode gives the
// group write permission but not the owner, and must be refused as well.
TEST(ProfileReadOnlyTest, AFileMarkedReadOnlyIsNotReplacedEvenByTheSuperuser) {
    test::TempDir dir;
    const std::string path = dir / "quillon.ini";
    const std::string saved = "[Main]\nTop=1\n";
    for (fs::perms mode : {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                           fs::perms::owner_read | fs::perms::group_all}) {
        test::WriteFile(path, saved);
        fs::permissions(path, mode);
        ProfileFile profile(path);
        EXPECT_FALSE(profile.ReadFailed());
        EXPECT_EQ(profile.ReadInteger("Main", "Top", 0), 1);
        WriteEveryWay(profile);
        EXPECT_EQ(test::ReadFile(path), saved);
        EXPECT_EQ(fs::status(path).permissions(), mode);
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"quillon.ini"});
        // Once writable again, the same profile writes.
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        // The mode is looked at again for each write and not remembered from when the profile was
        // opened.
        profile.WriteInteger("Main", "Left", 2);
        EXPECT_EQ(test::ReadFile(path), "[Main]\r\nTop=1\r\nLeft=2\r\n");
        fs::remove(path);
    }
}

TEST(ProfileLeftoverTest, TemporariesOfKilledWritesGoAtTheNextWrite) {
    test::TempDir dir;
    const std::string path = dir / "quillon.ini";
    test::WriteFile(path, "[Main]\nTop=1\n");
    const std::string full(100000, 'x');  // as a write that was killed left it
    struct Leftover {
        std::string name;
        int ageSeconds;
        bool folder;
        bool removed;
    };
    // One minute past the age limit, so that these files count as abandoned however quickly the
    // test runs.
    const int old = ProfileFile::LeftoverAgeSeconds + 60;
    // Each entry that stays differs from a removable one in a single respect: its age, a suffix of
    // seven or five characters instead of six, the name of another file, or being a folder. The
    // word "folder" has six characters, so only its type protects that entry.
    const Leftover leftovers[] = {
        {"quillon.ini.tmp-a1B2c3", old, false, true},
        {"quillon.ini.tmp-ZZZZZZ", 7 * 24 * 3600, false, true},
        {"quillon.ini.tmp-d4E5f6", 5, false, false},     // a write may be running
        {"quillon.ini.tmp-abcdefg", old, false, false},  // not the program's pattern
        {"quillon.ini.tmp-abcde", old, false, false},
        {"other.ini.tmp-a1B2c3", old, false, false},   // another file's
        {"quillon.ini.tmp-folder", old, true, false},  // not a regular file
    };
    const auto now = fs::file_time_type::clock::now();
    for (const Leftover& l : leftovers) {
        if (l.folder) {
            fs::create_directory(dir / l.name);
        } else {
            test::WriteFile(dir / l.name, full);
        }
        // Set after the entry is created, since creating it stamps it with the current time.
        fs::last_write_time(dir / l.name, now - std::chrono::seconds(l.ageSeconds));
    }
    ProfileFile profile(path);
    profile.WriteInteger("Main", "Left", 2);
    for (const Leftover& l : leftovers) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(fs::exists(dir / l.name), !l.removed);
    }
    EXPECT_EQ(test::ReadFile(path), "[Main]\r\nTop=1\r\nLeft=2\r\n");

    // A write that is refused touches nothing, leftovers included.
    test::WriteFile(dir / "quillon.ini.tmp-q1w2e3", full);
    // As old as the leftovers removed above, so only the refusal of the write can keep this one in
    // place.
    fs::last_write_time(dir / "quillon.ini.tmp-q1w2e3", now - std::chrono::seconds(old));
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_THROW(profile.WriteInteger("Main", "Left", 3), ProfileWriteError);
    EXPECT_TRUE(fs::exists(dir / "quillon.ini.tmp-q1w2e3"));
}

}  // namespace
}  // namespace quillon
