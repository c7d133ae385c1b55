/*
 * Checks the path rules in two spellings, Windows paths in CP932 and POSIX paths, and then the
 * functions that work on real paths and folders. The pure rules run from tables of input and
 * expected text; the lookup tests build a small folder and ask for its files in other spellings.
 * One table of lookups serves both the disk and a plain list of names, so the two must agree. Some
 * tests change the working directory, which the whole process shares, and must put it back before
 * they end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "platform/NameList.h"
#include "platform/Paths.h"

namespace quillon {
namespace {

// CP932 characters whose second byte is the backslash's code.
const std::string kSo = "\x83\x5C";   // ソ
const std::string kHyo = "\x95\x5C";  // 表

// One row of a PathCombine table, in either spelling of paths: file is joined onto dir.
struct Combination {
    std::string dir;
    std::string file;
    std::string expected;
};

// One row for ResolveSkinTemplate: text must hold "%skin%", and skinDir may come with or without
// its last separator.
struct Template {
    std::string text;
    std::string skinDir;
    std::string expected;
};

// The skin loader's use of the rules for a template holding "%skin%".
template <typename Combine, typename AddSeparator>
std::string ResolveSkinTemplate(const std::string& text, const std::string& skinDir,
                                Combine combine, AddSeparator addSeparator) {
    // The marker has to be there: its position also fixes where the rest starts, six characters
    // on. "x%skin%data" splits into "x" and "data"; an absolute skin folder then replaces the "x",
    // and "data" is joined after it.
    const std::size_t at = text.find("%skin%");
    std::string working = text.substr(0, at);
    working = combine(working, skinDir);
    working = combine(working, text.substr(at + 6));
    return addSeparator(working);
}

// With an empty skin folder, joining two empty strings gives the root "\", so
// "%skin%basic_interface" ends as "\basic_interface\" and not as a relative path.
TEST(WinPathTest, SkinTemplates) {
    const Template cases[] = {
        {"%skin%", "C:\\Skins\\Blue\\", "C:\\Skins\\Blue\\"},
        {"%skin%basic_interface", "C:\\Skins\\Blue\\", "C:\\Skins\\Blue\\basic_interface\\"},
        {"x%skin%data", "C:\\Skins\\Blue\\", "C:\\Skins\\Blue\\data\\"},
        {"%skin%basic_interface", "", "\\basic_interface\\"},
        {"%skin%..\\Red", "C:\\Skins\\Blue\\", "C:\\Skins\\Red\\"},
        {"%skin%.\\data\\.", "C:\\Skins\\Blue\\", "C:\\Skins\\Blue\\data\\"},
        {"%skin%data", "C:\\Skins\\" + kSo + "\\", "C:\\Skins\\" + kSo + "\\data\\"},
        {"%skin%", "C:\\Skins\\" + kSo, "C:\\Skins\\" + kSo + "\\"},
    };
    for (const Template& c : cases) {
        SCOPED_TRACE(c.text + " with " + c.skinDir);
        EXPECT_EQ(
            ResolveSkinTemplate(c.text, c.skinDir, winpath::PathCombine, winpath::PathAddBackslash),
            c.expected);
    }
}

// A file part with a drive or a share of its own replaces the folder. One that starts with a
// single backslash keeps only the folder's root: "C:\a\b" with "\c" gives "C:\c", and a share
// keeps "\\srv\share". A ".." stops at that root, so "C:\a" with three of them and "c" gives
// "C:\c". A result left with nothing, such as "a" with "..", becomes "\".
TEST(WinPathTest, PathCombine) {
    const Combination cases[] = {
        {"C:\\a\\b", "c", "C:\\a\\b\\c"},
        {"C:\\a\\b\\", "c", "C:\\a\\b\\c"},
        {"C:\\a\\b", "", "C:\\a\\b"},
        {"", "", "\\"},
        {"", "c\\d", "c\\d"},
        {"C:\\a\\b", "\\c", "C:\\c"},
        {"C:", "\\c", "C:\\c"},
        {"\\\\srv\\share\\a", "\\c", "\\\\srv\\share\\c"},
        {"a\\b", "\\c", "\\c"},
        {"C:\\a\\b", "D:\\x", "D:\\x"},
        {"C:\\a\\b", "d:x", "d:x"},
        {"C:\\a\\b", "\\\\srv\\share\\x", "\\\\srv\\share\\x"},
        {"C:", "x", "C:\\x"},
        {"a\\b", "c", "a\\b\\c"},
        {"C:\\a\\b\\", "..\\c", "C:\\a\\c"},
        {"C:\\a\\b", "..", "C:\\a"},
        {"C:\\a\\b", "..\\", "C:\\a\\"},
        {"C:\\a", "..\\..\\..\\c", "C:\\c"},
        {"\\\\srv\\share", "..\\x", "\\\\srv\\share\\x"},
        {"C:\\a\\b", ".", "C:\\a\\b"},
        {"C:\\a\\b", ".\\c\\.\\d", "C:\\a\\b\\c\\d"},
        {"a", "..", "\\"},
        {"C:\\" + kSo, "x", "C:\\" + kSo + "\\x"},
        {"C:\\" + kHyo + "\\", "x", "C:\\" + kHyo + "\\x"},
        // Split at real separators only: ".." removes the whole double-byte name.
        {"C:\\" + kSo + "a", "..\\x", "C:\\x"},
        {"C:\\" + kHyo, "..", "C:\\"},
    };
    for (const Combination& c : cases) {
        SCOPED_TRACE("\"" + c.dir + "\" + \"" + c.file + "\"");
        EXPECT_EQ(winpath::PathCombine(c.dir, c.file), c.expected);
    }
}

// A name ending in kSo or kHyo has the backslash's code as its last byte but still needs a
// separator: 83 5C becomes 83 5C 5C. Looking at the last byte alone would leave it out. A path
// that already ends in a real separator stays as it is.
TEST(WinPathTest, PathAddBackslash) {
    const struct {
        std::string path, expected;
    } cases[] = {
        {"C:\\a", "C:\\a\\"},
        {"C:\\a\\", "C:\\a\\"},
        {"C:\\" + kSo, "C:\\" + kSo + "\\"},
        {"C:\\" + kHyo, "C:\\" + kHyo + "\\"},
        {"C:\\" + kSo + "\\", "C:\\" + kSo + "\\"},
        {"\\", "\\"},
        {"", "\\"},
        {"a\x83", "a\x83\\"},  // a lone lead byte at the end is a character of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(winpath::PathAddBackslash(c.path), c.expected);
    }
}

// The same template steps with the POSIX functions: a skin folder without its last slash gives the
// same result as one with it.
TEST(PosixPathTest, SkinTemplates) {
    const std::string blue = "/home/u/Skins/Blue/";
    const Template cases[] = {
        {"%skin%", blue, blue},
        {"%skin%basic_interface", blue, blue + "basic_interface/"},
        {"x%skin%data", blue, blue + "data/"},
        {"%skin%basic_interface", "", "/basic_interface/"},
        {"%skin%../Red", blue, "/home/u/Skins/Red/"},
        {"%skin%./data/.", blue, blue + "data/"},
        {"%skin%", "/home/u/Skins/Blue", blue},
    };
    for (const Template& c : cases) {
        SCOPED_TRACE(c.text + " with " + c.skinDir);
        EXPECT_EQ(ResolveSkinTemplate(c.text, c.skinDir, posixpath::PathCombine,
                                      posixpath::PathAddBackslash),
                  c.expected);
    }
}

// There is no drive to keep here, so an absolute file part replaces the whole folder. Repeated
// slashes shrink to one, "/a//b" with "c" giving "/a/b/c", and ".." stops at "/". As on the
// Windows side, a result left with nothing becomes the root.
TEST(PosixPathTest, PathCombine) {
    const Combination cases[] = {
        {"/a/b", "c", "/a/b/c"},
        {"/a/b/", "c", "/a/b/c"},
        {"/a/b", "", "/a/b"},
        {"", "", "/"},
        {"", "c/d", "c/d"},
        {"/a/b", "/c", "/c"},
        {"/a/b", "//c", "/c"},
        {"a/b", "c", "a/b/c"},
        {"/a//b", "c", "/a/b/c"},
        {"/a/b/", "../c", "/a/c"},
        {"/a/b", "..", "/a"},
        {"/a/b", "../", "/a/"},
        {"/a", "../../../c", "/c"},
        {"/", "..", "/"},
        {"/a/b", ".", "/a/b"},
        {"/a/b", "./c/./d", "/a/b/c/d"},
        {"a", "..", "/"},
        {"/a/\\b", "c", "/a/\\b/c"},  // "\" is an ordinary character here
    };
    for (const Combination& c : cases) {
        SCOPED_TRACE("\"" + c.dir + "\" + \"" + c.file + "\"");
        EXPECT_EQ(posixpath::PathCombine(c.dir, c.file), c.expected);
    }
}

// An empty path becomes "/", which is the root and no longer a relative path.
TEST(PosixPathTest, PathAddBackslash) {
    EXPECT_EQ(posixpath::PathAddBackslash("/a"), "/a/");
    EXPECT_EQ(posixpath::PathAddBackslash("/a/"), "/a/");
    EXPECT_EQ(posixpath::PathAddBackslash("/表"), "/表/");
    EXPECT_EQ(posixpath::PathAddBackslash(""), "/");
}

TEST(PathsTest, ExecutablePath) {
    const std::string path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // Tied to the name the test program is built under: renaming that program means changing this
    // line.
    EXPECT_EQ(LastPathComponent(path), "test_platform");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

// Only what follows the last dot of the last component is replaced: "quillon.tar.gz" gives
// "quillon.tar.ini". A dot in a folder's name does not count, and a leading dot belongs to the
// name, so ".quillon" gains an ending instead of losing its name.
TEST(PathsTest, SettingsPathFor) {
    const struct {
        std::string executable, expected;
    } cases[] = {
        {"/opt/q/quillon", "/opt/q/quillon.ini"}, {"/x/Quillon.exe", "/x/Quillon.ini"},
        {"/a.b/quillon", "/a.b/quillon.ini"},     {"/x/quillon.tar.gz", "/x/quillon.tar.ini"},
        {"/x/.quillon", "/x/.quillon.ini"},       {"quillon", "quillon.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(SettingsPathFor(c.executable), c.expected);
    }
}

// Backslashes become slashes only where they are characters of their own. kSo + kHyo + "\a" is 83
// 5C 95 5C 5C 61: the first two 5C bytes belong to characters, and the third alone turns into "/".
TEST(PathsTest, Cp932PathToFs) {
    const struct {
        std::string cp932, expected;
    } cases[] = {
        {"img\\title", "img/title"},
        {"%skin%basic_interface", "%skin%basic_interface"},
        {kHyo, "表"},
        {kSo + kHyo + "\\a", "ソ表/a"},
        {"\\\\srv\\" + kSo, "//srv/ソ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp932);
        EXPECT_EQ(Cp932PathToFs(c.cp932), c.expected);
    }
}

// Slashes at the end are passed over before the name is taken, so a path of slashes alone has an
// empty last component.
TEST(PathsTest, LastPathComponent) {
    const struct {
        std::string path, expected;
    } cases[] = {
        {"/home/u/Skins/Blue", "Blue"},
        {"/home/u/Skins/Blue/", "Blue"},
        {"/home/u/Skins/Blue//", "Blue"},
        {"Blue", "Blue"},
        {"/", ""},
        {"", ""},
        {"/表", "表"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LastPathComponent(c.path), c.expected);
    }
}

// A ".." is taken as the system takes it: after a symbolic link, it leads out of the
// link's target, not back to the folder the link lies in.
TEST(PathsTest, SystemAbsolutePath) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "skins/sample");
    std::filesystem::create_directories(dir / "elsewhere/deep");
    std::filesystem::create_directories(dir / "elsewhere/sample");
    // lnk/.. is "elsewhere", not "skins". Both hold a "sample" folder, so taking ".." by the text
    // alone would also end at a real folder, but the wrong one.
    std::filesystem::create_directory_symlink("../elsewhere/deep", dir / "skins/lnk");
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir((dir / "skins").c_str()), 0);
    // The temporary folder may itself lie behind a link, and the rows that go through ".." expect
    // the resolved path.
    const std::string real = std::filesystem::canonical(dir.Path()).string();
    // A last slash is kept. Where the folder before ".." does not exist, nothing can be resolved,
    // and the path is only put after the working directory. Dots inside a name, as in "a..b/..c",
    // are no "..".
    const struct {
        std::string path, expected;
    } cases[] = {
        {"../skins/sample", real + "/skins/sample"},
        {"lnk/../sample", real + "/elsewhere/sample"},
        {dir / "skins/lnk/../sample/", real + "/elsewhere/sample/"},
        {"sample", std::filesystem::current_path().string() + "/sample"},
        {"/abs/without/dots", "/abs/without/dots"},
        {"missing/../x", std::filesystem::current_path().string() + "/missing/../x"},
        {"a..b/..c", std::filesystem::current_path().string() + "/a..b/..c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SystemAbsolutePath(c.path), c.expected);
    }
    // Later tests share the working directory, and the folder it points to belongs to dir, which
    // ends with this test.
    ASSERT_EQ(::chdir(here), 0);
}

// Gives each test a fresh folder. "Dup/ABC" and "Dup/abc" differ in case alone, so it needs a file
// system that tells case apart.
class CaseInsensitiveLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"TITLE.BMP", "Basic_Interface/Button.bmp", "thumbs.db", "Dup/ABC",
                                 "Dup/abc", "表.bmp"}) {
            test::WriteFile(dir_ / name, "x");
        }
    }

    std::string In(std::string_view rest) const { return dir_ / rest; }

    test::TempDir dir_;
};

struct ResolveCase {
    std::string path, expected;
};
// Paths within the fixture's folder, used against the disk and against a list of names. Components
// are settled from left to right: those found take their stored spelling, and one that is missing
// stays as written. Under "nofolder" even "title.bmp" keeps its case, because there is no folder
// to look in.
const ResolveCase kResolveCases[] = {
    {"title.bmp", "TITLE.BMP"},
    {"TITLE.BMP", "TITLE.BMP"},
    {"basic_interface/button.BMP", "Basic_Interface/Button.bmp"},
    {"basic_interface/", "Basic_Interface/"},
    {"BASIC_INTERFACE", "Basic_Interface"},
    {"basic_interface//button.bmp", "Basic_Interface/Button.bmp"},
    {"Thumbs.db", "thumbs.db"},
    {"表.BMP", "表.bmp"},
    {"missing.bmp", "missing.bmp"},
    {"basic_interface/missing.bmp", "Basic_Interface/missing.bmp"},
    {"nofolder/title.bmp", "nofolder/title.bmp"},
    // An exact name wins over its case variants; otherwise the first in byte order.
    {"dup/abc", "Dup/abc"},
    {"dup/Abc", "Dup/ABC"},
};

TEST_F(CaseInsensitiveLookupTest, FindsEachComponentIgnoringCase) {
    CaseInsensitiveLookup lookup;
    for (const auto& c : kResolveCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(lookup.Resolve(In(c.path)), In(c.expected));
    }
}

// The page knows a folder by its file names alone before it reads a file: looked up among
// them, every path resolves as it does on the disk.
TEST_F(CaseInsensitiveLookupTest, NamesAloneResolveAsTheFolderDoes) {
    // Must name the same files as SetUp, or the shared table no longer holds for both.
    std::vector<std::string> files;
    for (const char* name :
         {"TITLE.BMP", "Basic_Interface/Button.bmp", "thumbs.db", "Dup/ABC", "Dup/abc", "表.bmp"}) {
        files.push_back(In(name));
    }
    // Declared before the lookup that is given its address, so it outlives it.
    NameList names(files);
    CaseInsensitiveLookup listed(&names);
    for (const auto& c : kResolveCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(listed.Resolve(In(c.path)), In(c.expected));
    }
    EXPECT_TRUE(listed.IsFile(In("basic_interface/BUTTON.BMP")));
    // Folders are never listed themselves; they exist through the files below them, and are still
    // not files.
    EXPECT_FALSE(listed.IsFile(In("basic_interface")));
    EXPECT_FALSE(listed.IsFile(In("basic_interface/other.bmp")));
    EXPECT_TRUE(names.Exists(In("Basic_Interface/")));
    EXPECT_EQ(names.Names(In("Dup")), (std::vector<std::string>{"ABC", "abc"}));
    // A name holding "\\" is one name, not a folder and a file.
    NameList literal({"/skin/colorchip.bmp", "/skin/colorchip.bmp\\x.bmp"});
    EXPECT_TRUE(literal.IsFile("/skin/colorchip.bmp"));
    EXPECT_EQ(literal.Names("/skin"),
              (std::vector<std::string>{"colorchip.bmp", "colorchip.bmp\\x.bmp"}));
}

TEST_F(CaseInsensitiveLookupTest, ResolvesRelativePaths) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
    CaseInsensitiveLookup lookup;
    // Both lookups have to run before the working directory is put back, since the paths mean
    // these files only from inside the folder. The results stay relative, and a leading "./" is
    // kept.
    const std::string plain = lookup.Resolve("basic_interface/BUTTON.bmp");
    const std::string dotted = lookup.Resolve("./title.bmp");
    std::filesystem::current_path(before);
    EXPECT_EQ(plain, "Basic_Interface/Button.bmp");
    EXPECT_EQ(dotted, "./TITLE.BMP");
}

TEST_F(CaseInsensitiveLookupTest, IsFile) {
    CaseInsensitiveLookup lookup;
    EXPECT_TRUE(lookup.IsFile(In("Thumbs.db")));
    EXPECT_TRUE(lookup.IsFile(In("BASIC_INTERFACE/button.bmp")));
    EXPECT_FALSE(lookup.IsFile(In("basic_interface")));
    EXPECT_FALSE(lookup.IsFile(In("missing.bmp")));
    // Thumbs.db lies one folder up: a name counts only in the folder that was asked for.
    EXPECT_FALSE(lookup.IsFile(In("basic_interface/Thumbs.db")));
}

TEST_F(CaseInsensitiveLookupTest, ListingsAreTakenOncePerObject) {
    CaseInsensitiveLookup lookup;
    // Not the stored spelling, so the folder has to be listed to find it. That listing is the one
    // the file written next comes too late for.
    ASSERT_EQ(lookup.Resolve(In("title.bmp")), In("TITLE.BMP"));
    test::WriteFile(In("Extra.BMP"), "x");
    // The folder was listed before the file came: only its exact name finds it.
    EXPECT_EQ(lookup.Resolve(In("extra.bmp")), In("extra.bmp"));
    EXPECT_EQ(lookup.Resolve(In("Extra.BMP")), In("Extra.BMP"));
    // A new object starts without listings and so sees the file.
    CaseInsensitiveLookup fresh;
    EXPECT_EQ(fresh.Resolve(In("extra.bmp")), In("Extra.BMP"));
}

TEST(CaseInsensitiveLookupCp932Test, NamesLeftInRawCp932AreFoundByTheirUtf8Spelling) {
    test::TempDir dir;
    // 表 and タイトル in raw CP932 bytes, as unzipping a Windows archive leaves them; 縦
    // both ways, where the name as written wins.
    for (const char* name :
         {"\x95\x5C.bmp", "Dir\x83\x5E/TITLE\x83\x5E\x83\x43\x83\x67\x83\x8B.BMP", "\x8F\x63.bmp",
          "縦.bmp"}) {
        // The names go to the disk byte for byte, so the file system must accept names that are
        // not UTF-8.
        test::WriteFile(dir / name, "x");
    }
    // Case is ignored in the decoded name, not in its raw bytes: 83 43 ends in the code of "C",
    // and lowering that byte would make another character. The result is the name as stored, since
    // only those bytes open the file. A name that matches neither way comes back as written.
    const struct {
        std::string path, expected;
    } cases[] = {
        {"表.bmp", "\x95\x5C.bmp"},
        {"表.BMP", "\x95\x5C.bmp"},
        {"dirタ/titleタイトル.bmp", "Dir\x83\x5E/TITLE\x83\x5E\x83\x43\x83\x67\x83\x8B.BMP"},
        {"縦.bmp", "縦.bmp"},
        {"\x95\x5C.bmp", "\x95\x5C.bmp"},
        {"裏.bmp", "裏.bmp"},
    };
    CaseInsensitiveLookup lookup;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(lookup.Resolve(dir / c.path), dir / c.expected);
    }
    // The UTF-8 spelling is enough here too, although the disk holds only the raw name.
    EXPECT_TRUE(lookup.IsFile(dir / "表.bmp"));
}

}  // namespace
}  // namespace quillon
