// The session's file check against generated skins: damaged pictures, pictures no
// definition names and parts that reach outside their window, each once and with the
// definition line that declares it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "JpegBuilder.h"
#include "TestSupport.h"
#include "session/SkinSession.h"

namespace quillon {
namespace {

using test::SolidBmp;
using test::WriteFile;

// Writes a small skin and its definitions into a temporary folder, loads both in a new session and
// compares the findings with what was put wrong. The builders make the inputs: whole pictures that
// a test then cuts or overwrites, and a definitions text whose line numbers are fixed, so an
// expected line can be written as a number. Load ties them together and hands out the findings of
// the session it has just made, which stays open for a look at the model or a reload in place.
std::string Jpeg(int width, int height) {
    test::JpegDescription s;
    s.Width = width;
    s.Height = height;
    s.Sample = [](int x, int y) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x * 8),
                                         static_cast<std::uint8_t>(y * 8), 60};
    };
    return test::EncodeJpeg(s);
}

std::string RleWithoutEnd() {
    test::BmpDescription s;
    s.Width = 4;
    s.Height = 4;
    s.BitsPerPixel = 8;
    s.Compression = test::BiRle8;
    s.Palette = {0, 0xFF0000};
    // A run of four pixels, an end of line, another run of four: two of the four rows, and no 0, 1
    // pair to end the bitmap.
    s.Pixels = {4, 1, 0, 0, 4, 1};
    return test::BuildBmp(s);
}

// The definitions write a negative number as a difference.
std::string Coordinate(int v) { return v < 0 ? "0-" + std::to_string(-v) : std::to_string(v); }

// Line 1 to 12 of the definitions; "pic" (line 5) is the picture a case replaces, "part"
// its part (line 12), at x = 2 in window A of 20 by 10.
std::string Definitions(const std::string& pic, int x, int y, const std::string& window = "20,10") {
    return "//T\n"          // 1
           "-%skin%\n"      // 2
           "chip,32,8\n"    // 3
           "frame,20,10\n"  // 4
           + pic +
           ",\n"      // 5
           "@chip\n"  // 6
           ".A=" +
           window +
           ",0,0,1\n"                                                                        // 7
           "*A\n"                                                                            // 8
           "frame,0,0,0,NONFILE,NONFILE,0,0,\n"                                              // 9
           "\n"                                                                              // 10
           "// the part\n"                                                                   // 11
           + pic + "," + Coordinate(x) + "," + Coordinate(y) + ",0,NONFILE,NONFILE,0,0,\n";  // 12
}

class FileCheckTest : public testing::Test {
protected:
    // Both pictures have the sizes the definitions declare, so they give no findings and a test
    // sees those of its own files alone.
    FileCheckTest() {
        WriteFile(Skin() + "/chip.bmp", SolidBmp(32, 8, 0x336699));
        WriteFile(Skin() + "/frame.bmp", SolidBmp(20, 10, 0x0000FF));
    }
    std::string Skin() const { return dir / "skin"; }

    // The findings belong to the session, and the next Load replaces it: a reference kept from an
    // earlier call is left dangling. EXPECT_EQ and not ASSERT_EQ, because a fatal assertion
    // returns without a value and does not compile in a function that returns one.
    const std::vector<Finding>& Load(const std::string& definitions) {
        WriteFile(dir / "setting.txt", definitions);
        session = std::make_unique<SkinSession>(
            SessionPaths{dir / "", dir / "setting.txt", dir / "quillon.ini"}, text);
        session->SetSkinFolder(Skin());
        EXPECT_EQ(session->Load().Result, LoadResult::Outcome::Loaded);
        return session->Findings();
    }

    // The session is declared last, so it is destroyed first, while the renderer it was given
    // still exists.
    test::TempDir dir;
    NoTextRenderer text;
    std::unique_ptr<SkinSession> session;
};

TEST_F(FileCheckTest, EachDamagedPictureIsReportedOnceAtItsLine) {
    const std::string jpeg = Jpeg(16, 8);
    const std::size_t scan = test::FirstScanOffset(jpeg);
    std::string corrupt = jpeg;
    // Starts 20 bytes into the scan, so the headers stay whole, and writes no 0xFF, the byte that
    // opens a JPEG marker.
    for (std::size_t i = 0; i < 24; ++i) corrupt[scan + 20 + i] = static_cast<char>(0xFE);
    const std::string bmp = SolidBmp(5, 3, 0x00FF00);
    const struct {
        const char* Name;
        const char* File;
        std::string Bytes;
    } cases[] = {
        {"cut JPEG", "pic.jpg", jpeg.substr(0, scan + (jpeg.size() - scan) / 2)},
        {"corrupt JPEG", "pic.jpg", corrupt},
        {"run-length bitmap without its end", "pic", RleWithoutEnd()},
        {"short bitmap", "pic", bmp.substr(0, bmp.size() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A picture left from the case before would be found too, as one that no definition names,
        // and make two findings of one.
        std::filesystem::remove_all(Skin() + "/pic.jpg");
        std::filesystem::remove_all(Skin() + "/pic.bmp");
        WriteFile(Skin() + "/" + (std::string(c.File).ends_with(".jpg") ? c.File : "pic.bmp"),
                  c.Bytes);
        const std::vector<Finding>& found = Load(Definitions(c.File, 2, 2));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].Problem, Finding::Kind::Damaged);
        EXPECT_EQ(found[0].File.Name, c.File);
        EXPECT_EQ(found[0].Line, 5);
        // What decoded still shows.
        ASSERT_TRUE(session->Model().SkinFiles[2].Bitmap);
        EXPECT_FALSE(session->Model().SkinFiles[2].Bitmap->Empty());
    }
    // The whole files give no finding.
    WriteFile(Skin() + "/pic.bmp", bmp);
    EXPECT_TRUE(Load(Definitions("pic", 2, 2)).empty());
    // Left in place, the bitmap would count as unused once the definitions name pic.jpg.
    std::filesystem::remove(Skin() + "/pic.bmp");
    WriteFile(Skin() + "/pic.jpg", jpeg);
    EXPECT_TRUE(Load(Definitions("pic.jpg", 2, 2)).empty());
}

TEST_F(FileCheckTest, PicturesNoDefinitionNamesAreUnused) {
    WriteFile(Skin() + "/pic.BMP", SolidBmp(4, 4, 0));  // declared as "pic": any case
    const struct {
        const char* Name;
        const char* File;
        bool Unused;
    } cases[] = {
        {"extra bitmap", "extra.bmp", true},
        {"extra bitmap, capitals", "EXTRA.BMP", true},
        {"extra JPEG", "photo.jpg", true},
        {"extra JPEG, long ending", "photo.JPEG", true},
        {"text file", "notes.txt", false},
        {"no ending", "bmp", false},
        {"Thumbs.db is stray, not unused", "Thumbs.db", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = Skin() + "/" + c.File;
        // One byte is no picture, yet the finding expected is Unused: a file that no definition
        // names is judged by its ending, not by its contents.
        WriteFile(path, "x");
        std::vector<Finding> unused;
        for (const Finding& f : Load(Definitions("pic", 2, 2))) {
            // Other kinds may come as well, such as one for a stray file, and are not this test's
            // concern.
            if (f.Problem == Finding::Kind::Unused) unused.push_back(f);
        }
        if (c.Unused) {
            ASSERT_EQ(unused.size(), 1u);
            EXPECT_EQ(unused[0].Path, path);
            EXPECT_EQ(unused[0].Line, 2);  // the folder line that reads it
            EXPECT_EQ(FindingFileName(unused[0]), c.File);
        } else {
            EXPECT_TRUE(unused.empty());
        }
        std::filesystem::remove(path);
    }
    // A folder: not a picture however it is named.
    std::filesystem::create_directories(Skin() + "/sub.bmp");
    EXPECT_TRUE(Load(Definitions("pic", 2, 2)).empty());
}

// The amounts are how far the 6 by 4 picture passes the edges of the 20 by 10 window: at x = 15 it
// ends at 21, so ClipRight is 1. They are not capped by the picture's size: at (30, 20) it ends at
// (36, 24), which gives 16 and 14.
TEST_F(FileCheckTest, PartsReachingOutsideTheirWindowAreClippedByHowMuch) {
    WriteFile(Skin() + "/pic.bmp", SolidBmp(6, 4, 0x00FF00));
    const struct {
        const char* Name;
        int X, Y;
        int Left, Top, Right, Bottom;
    } cases[] = {
        {"one pixel past the right edge", 15, 2, 0, 0, 1, 0},
        {"one pixel past the bottom edge", 2, 7, 0, 0, 0, 1},
        {"one pixel before the left edge", -1, 2, 1, 0, 0, 0},
        {"past the top and the right", 18, -3, 0, 3, 4, 0},
        {"wholly outside", 30, 20, 0, 0, 16, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<Finding>& found = Load(Definitions("pic", c.X, c.Y));
        ASSERT_EQ(found.size(), 1u);
        const Finding& f = found[0];
        EXPECT_EQ(f.Problem, Finding::Kind::Clipped);
        EXPECT_EQ(f.File.Name, "pic");
        EXPECT_EQ(f.Window, "A");
        EXPECT_EQ(f.Line, 12);
        EXPECT_EQ((std::vector<int>{f.ClipLeft, f.ClipTop, f.ClipRight, f.ClipBottom}),
                  (std::vector<int>{c.Left, c.Top, c.Right, c.Bottom}));
    }
    // Touching the edges is not clipped.
    EXPECT_TRUE(Load(Definitions("pic", 14, 6)).empty());
    EXPECT_TRUE(Load(Definitions("pic", 0, 0)).empty());
}

// The reader takes a window line with its size alone as designed (the window at (0, 0),
// hidden in both default sets); the check says so, with what the line leaves out.
TEST_F(FileCheckTest, AWindowLineWithItsSizeAloneIsShort) {
    WriteFile(Skin() + "/pic.bmp", SolidBmp(6, 4, 0x00FF00));
    const struct {
        const char* Name;
        const char* Line;
        bool Short;
    } cases[] = {
        {"size alone", ".A=20,10", true},
        {"size alone with blanks", ". A = 20 , 10", true},
        {"size, place and flags", ".A=20,10,0,0,1", false},
        {"hidden by its flags", ".A=20,10,0,0,0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string definitions = Definitions("pic", 2, 2);
        // Fourteen characters are the window line without its line break, so the lines after it
        // keep their numbers.
        definitions.replace(definitions.find(".A=20,10,0,0,1"), 14, c.Line);
        const std::vector<Finding>& found = Load(definitions);
        if (!c.Short) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        const Finding& f = found[0];
        EXPECT_EQ(f.Problem, Finding::Kind::ShortLine);
        EXPECT_STREQ(FindingKindName(f.Problem), "short-line");
        // The finding is about a window and not a picture, so the name it gives is the window's.
        EXPECT_EQ(FindingFileName(f), "A");
        EXPECT_EQ(f.Line, 7);
        EXPECT_EQ(FindingFacts(f), "window=A missing=left,top,flags");
        const SkinModel& model = session->Model();
        EXPECT_FALSE(model.LayoutSets[9].at("A").Visible);
        EXPECT_FALSE(model.LayoutSets[10].at("A").Visible);
    }
}

// An author who edits the skin sees the folder's findings after each reload in place too.
TEST_F(FileCheckTest, AReloadInPlaceChecksTheFolderAgain) {
    WriteFile(Skin() + "/pic.bmp", SolidBmp(6, 4, 0x00FF00));
    ASSERT_TRUE(Load(Definitions("pic", 2, 2)).empty());
    session->SetSceneSize(100, 60);
    session->ApplySet(9);
    WriteFile(Skin() + "/extra.jpg", "x");
    WriteFile(dir / "setting.txt", Definitions("pic", 15, 2));
    ASSERT_EQ(session->ReloadInPlace(9).Result, ReloadResult::Outcome::Reloaded);
    const std::vector<Finding>& found = session->Findings();
    // The folder's finding comes before the one from the definitions. The part now ends at 15 + 6
    // = 21, one past the window.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Problem, Finding::Kind::Unused);
    EXPECT_EQ(found[0].Path, Skin() + "/extra.jpg");
    EXPECT_EQ(found[1].Problem, Finding::Kind::Clipped);
    EXPECT_EQ(found[1].ClipRight, 1);
    EXPECT_EQ(found[1].Line, 12);
}

TEST_F(FileCheckTest, DeclaredFilesFindingsNameTheirLines) {
    WriteFile(Skin() + "/pic.bmp", SolidBmp(6, 4, 0x00FF00));
    WriteFile(dir / "setting.txt", "");
    const std::vector<Finding>& found = Load(
        "//T\n-%skin%\nchip,32,8\n\nframe,20,10\n// comment\npic,7,4\ngone,3,3\n@chip\n"
        ".A=20,10,0,0,1\n");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Problem, Finding::Kind::Size);
    EXPECT_EQ(found[0].Line, 7);
    EXPECT_EQ(found[1].Problem, Finding::Kind::Unreadable);
    EXPECT_EQ(found[1].Line, 8);
}

}  // namespace
}  // namespace quillon
