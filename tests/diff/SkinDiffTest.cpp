// Two versions of a skin compared: scene pixels laid to windows, pictures, definition lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "TestSupport.h"
#include "diff/DiffMarks.h"
#include "diff/LineMatch.h"
#include "diff/SkinDiff.h"
#include "platform/LineList.h"
#include "session/SkinSession.h"

namespace quillon {
namespace {

using test::SolidBmp;
using test::WriteFile;

// Window A (in front) 100 by 80 at (10, 10), its frame blue with a green part; window B
// 60 by 60 at (100, 40), grey, its left strip under A.
const char* const kDefinitions =
    "//Diff test\n"                          // 1
    "-%skin%\n"                              // 2
    "chip,32,8\n"                            // 3
    "frame_a,100,80\n"                       // 4
    "part,20,10\n"                           // 5
    "frame_b,60,60\n"                        // 6
    "@chip\n"                                // 7
    ".A=100,80,10,10,1\n"                    // 8
    ".B=60,60,100,40,1\n"                    // 9
    "*A\n"                                   // 10
    "frame_a,0,0,0,NONFILE,NONFILE,0,0,\n"   // 11
    "part,40,20,0,NONFILE,NONFILE,0,0,\n"    // 12
    "*B\n"                                   // 13
    "frame_b,0,0,0,NONFILE,NONFILE,0,0,\n";  // 14

// One side: its own folder and definition file.
class Side {
public:
    Side(const test::TempDir& dir, const std::string& name, const std::string& definitions)
        : folder_(dir / name),
          session_({dir.Path() + "/", dir / (name + ".txt"), dir / "none.ini"}, text_) {
        WriteFile(dir / (name + ".txt"), definitions);
        WriteFile(folder_ + "/chip.bmp", SolidBmp(32, 8, 0x336699));
        WriteFile(folder_ + "/frame_a.bmp", SolidBmp(100, 80, 0x0000FF));
        WriteFile(folder_ + "/part.bmp", SolidBmp(20, 10, 0x00FF00));
        WriteFile(folder_ + "/frame_b.bmp", SolidBmp(60, 60, 0x808080));
    }
    const std::string& Folder() const { return folder_; }
    SkinSession& Session() { return session_; }

    // Loads and composes the usual set on a 200 by 150 scene.
    void Compose() {
        session_.SetSkinFolder(folder_);
        ASSERT_EQ(session_.Load().Result, LoadResult::Outcome::Loaded);
        session_.SetSceneSize(200, 150);
        session_.ApplySet(9);
    }
    std::vector<AnsiString> Lines() const {
        return LoadLines(session_.Paths().Definitions, TextEncoding::Definition);
    }

private:
    NoTextRenderer text_;
    std::string folder_;
    SkinSession session_;
};

class SkinDiffTest : public testing::Test {
protected:
    SkinDiff Compare(
        const std::string& oldDefinitions = kDefinitions,
        const std::string& newDefinitions = kDefinitions,
        const std::function<void(Side&)>& change = [](Side&) {}) {
        oldSide = std::make_unique<Side>(dir, "old", oldDefinitions);
        newSide = std::make_unique<Side>(dir, "new", newDefinitions);
        change(*newSide);
        oldSide->Compose();
        newSide->Compose();
        return CompareSkins(oldSide->Session(), oldSide->Lines(), newSide->Session(),
                            newSide->Lines());
    }

    test::TempDir dir;
    std::unique_ptr<Side> oldSide, newSide;
};

TEST_F(SkinDiffTest, IdenticalCopiesAreTheSame) {
    const SkinDiff diff = Compare();
    EXPECT_TRUE(diff.Same());
    EXPECT_EQ(diff.Width, 200);
    EXPECT_EQ(diff.ScenePixels, 0);
}

// A picture changed in its top-left 10 by 10 corner: the picture is listed with those
// pixels; its window only where the change shows on the scene.
TEST_F(SkinDiffTest, AChangedPictureAndTheWindowThatShowsIt) {
    struct Case {
        const char* file;
        int width, height, line;
        std::int64_t scenePixels;
        const char* window;
        Rect box;
    };
    const Case cases[] = {
        {"frame_a", 100, 80, 4, 100, "A", {10, 10, 20, 20}},
        // B's corner lies under window A: the picture changed, the scene did not.
        {"frame_b", 60, 60, 6, 0, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const SkinDiff diff = Compare(kDefinitions, kDefinitions, [&](Side& side) {
            WriteFile(side.Folder() + "/" + c.file + ".bmp",
                      SolidBmp(c.width, c.height, c.file[6] == 'a' ? 0x0000FF : 0x808080, 24,
                               0xFFFFFF, 10));
        });
        ASSERT_EQ(diff.Pictures.size(), 1u);
        EXPECT_EQ(diff.Pictures[0].File, std::string(c.file) + ".bmp");
        EXPECT_EQ(diff.Pictures[0].What, DiffChange::Changed);
        EXPECT_EQ(diff.Pictures[0].Pixels, 100);
        EXPECT_EQ(diff.Pictures[0].NewLine, c.line);
        EXPECT_TRUE(diff.Pictures[0].Used);
        EXPECT_EQ(diff.ScenePixels, c.scenePixels);
        EXPECT_TRUE(diff.Lines.empty());
        if (!c.window) {
            EXPECT_TRUE(diff.Windows.empty());
            continue;
        }
        ASSERT_EQ(diff.Windows.size(), 1u);
        EXPECT_EQ(diff.Windows[0].Name, c.window);
        EXPECT_EQ(diff.Windows[0].What, DiffChange::Changed);
        EXPECT_EQ(diff.Windows[0].Pixels, 100);
        EXPECT_EQ(diff.Windows[0].Box, c.box);
    }
}

// A moved by its line takes every changed pixel, also those of B that it covers now;
// B is no change.
TEST_F(SkinDiffTest, AWindowMovedByItsLine) {
    std::string moved = kDefinitions;
    moved.replace(moved.find(".A=100,80,10,10,1"), 17, ".A=100,80,20,10,1");
    const SkinDiff diff = Compare(kDefinitions, moved);
    ASSERT_EQ(diff.Windows.size(), 1u);
    EXPECT_EQ(diff.Windows[0].Name, "A");
    EXPECT_EQ(diff.Windows[0].What, DiffChange::Moved);
    EXPECT_EQ(diff.Windows[0].Pixels, diff.ScenePixels);
    // The strip it left (10..20) to the strip of B it covers now (110..120).
    EXPECT_EQ(diff.Windows[0].Box.Left, 10);
    EXPECT_EQ(diff.Windows[0].Box.Right, 120);
    EXPECT_TRUE(diff.Pictures.empty());
    ASSERT_EQ(diff.Lines.size(), 1u);
    const LineDiff& line = diff.Lines[0];
    EXPECT_EQ(line.What, DiffChange::Changed);
    EXPECT_EQ(line.OldLine, 8);
    EXPECT_EQ(line.NewLine, 8);
    EXPECT_EQ(line.Declares, LineDiff::Kind::Window);
    EXPECT_EQ(line.Window, "A");
}

TEST_F(SkinDiffTest, LinesAreToldByWhatTheyDeclare) {
    std::string edited = kDefinitions;
    // A comment and blanks are no change; a new part of A, a changed part of B, and a line
    // for a new picture.
    edited.replace(edited.find("//Diff test"), 11, "// Diff test, edited");
    edited.replace(edited.find("part,40,20,0"), 12, "part, 40, 20, 0");
    edited += "part,5,5,0,NONFILE,NONFILE,0,0,\n";  // 15: a second part of B
    edited.replace(edited.find("part,20,10\n"), 11, "part,20,10\nextra,4,4\n");
    const SkinDiff diff = Compare(kDefinitions, edited, [](Side& side) {
        WriteFile(side.Folder() + "/extra.bmp", SolidBmp(4, 4, 0x112233));
    });
    ASSERT_EQ(diff.Lines.size(), 2u);
    EXPECT_EQ(diff.Lines[0].What, DiffChange::Added);
    EXPECT_EQ(diff.Lines[0].NewLine, 6);
    EXPECT_EQ(diff.Lines[0].Declares, LineDiff::Kind::File);
    EXPECT_EQ(diff.Lines[0].Picture, "extra");
    EXPECT_EQ(diff.Lines[1].What, DiffChange::Added);
    EXPECT_EQ(diff.Lines[1].NewLine, 16);
    EXPECT_EQ(diff.Lines[1].Declares, LineDiff::Kind::Part);
    EXPECT_EQ(diff.Lines[1].Window, "B");
    EXPECT_EQ(diff.Lines[1].Part, 1);
    ASSERT_EQ(diff.Pictures.size(), 1u);
    EXPECT_EQ(diff.Pictures[0].What, DiffChange::Added);
    EXPECT_EQ(diff.Pictures[0].Pixels, 16);
}

TEST_F(SkinDiffTest, APictureNothingUsesAndAPictureGone) {
    const SkinDiff diff = Compare(kDefinitions, kDefinitions, [](Side& side) {
        WriteFile(side.Folder() + "/spare.bmp", SolidBmp(4, 4, 0x112233));
        std::filesystem::remove(side.Folder() + "/part.bmp");
    });
    ASSERT_EQ(diff.Pictures.size(), 2u);
    EXPECT_EQ(diff.Pictures[0].File, "spare.bmp");
    EXPECT_EQ(diff.Pictures[0].What, DiffChange::Added);
    EXPECT_FALSE(diff.Pictures[0].Used);
    EXPECT_EQ(diff.Pictures[0].NewLine, 2);  // the folder line
    EXPECT_EQ(diff.Pictures[1].File, "part.bmp");
    EXPECT_EQ(diff.Pictures[1].What, DiffChange::Removed);
    EXPECT_EQ(diff.Pictures[1].Pixels, 200);
    EXPECT_EQ(diff.Pictures[1].OldLine, 5);
    ASSERT_EQ(diff.Windows.size(), 1u);
    EXPECT_EQ(diff.Windows[0].Name, "A");
    EXPECT_EQ(diff.Windows[0].Pixels, 200);
}

TEST_F(SkinDiffTest, MarksShowEveryChangedPixelAndFrameItsWindow) {
    const SkinDiff diff = Compare(kDefinitions, kDefinitions, [](Side& side) {
        WriteFile(side.Folder() + "/frame_a.bmp", SolidBmp(100, 80, 0x0000FF, 24, 0xFFFFFF, 10));
    });
    const Bitmap& before = oldSide->Session().Scene();
    const Bitmap& now = newSide->Session().Scene();
    const Bitmap marks = DiffMarks(before, now, diff);
    ASSERT_EQ(marks.Width(), 200);
    int marked = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool changed = PixelsDiffer(before.At(x, y), now.At(x, y));
            const bool mark = (marks.At(x, y) & 0xFFFFFF) == ColorToPixel(MarkColour);
            EXPECT_EQ(changed, mark) << x << "," << y;
            marked += mark;
        }
    }
    EXPECT_EQ(marked, 100);
    // The frame lies just outside the changed box (10..20).
    EXPECT_EQ(marks.At(9, 15) & 0xFFFFFF, ColorToPixel(FrameColour));
    EXPECT_EQ(marks.At(20, 15) & 0xFFFFFF, ColorToPixel(FrameColour));
    EXPECT_NE(marks.At(40, 50) & 0xFFFFFF, now.At(40, 50) & 0xFFFFFF);  // faded
    const Bitmap sheet = SideBySide(before, now, marks);
    EXPECT_EQ(sheet.Width(), 3 * 200 + 2 * SheetGap);
    EXPECT_EQ(sheet.At(15, 15), before.At(15, 15));
    EXPECT_EQ(sheet.At(200 + 3, 15), ColorToPixel(SheetGapColour));
    EXPECT_EQ(sheet.At(200 + SheetGap + 15, 15), now.At(15, 15));
    EXPECT_EQ(sheet.At(2 * (200 + SheetGap) + 15, 15), marks.At(15, 15));
}

// The old side of a comparison in the window takes the new side's composition: places,
// visibility, stacking and backdrop; a window of its own stays where it was, behind.
TEST_F(SkinDiffTest, ComposeLikeTakesTheOtherSidesComposition) {
    std::string withC = kDefinitions;
    withC.replace(withC.find("*A\n"), 3, ".C=20,10,150,120,1\n*A\n");
    withC += "*C\npart,0,0,0,NONFILE,NONFILE,0,0,\n";
    oldSide = std::make_unique<Side>(dir, "old", withC);
    newSide = std::make_unique<Side>(dir, "new", kDefinitions);
    oldSide->Compose();
    newSide->Compose();
    SkinSession& now = newSide->Session();
    now.SetBackdropPicture(Bitmap(8, 8, ColorToPixel(0x123456)));
    now.ApplySet(9);
    now.ShowWindow(1, false);
    // A dragged by its frame, 30 to the right.
    now.PointerDown(15, 15, false);
    now.PointerMove(45, 15, true);
    now.PointerUp(45, 15, false);
    ASSERT_EQ(now.Model().WindowList[0].Left, 40);

    oldSide->Session().ComposeLike(now);
    const SkinModel& old = oldSide->Session().Model();
    EXPECT_EQ(old.WindowList[0].Left, 40);
    EXPECT_FALSE(old.WindowList[1].Visible);
    EXPECT_TRUE(old.WindowList[2].Visible);
    EXPECT_EQ(old.WindowList[2].Left, 150);
    EXPECT_EQ(old.WindowOrder.front(), 0u);
    EXPECT_EQ(old.WindowOrder.back(), 2u);
    // The scenes differ only where C shows.
    SkinDiff diff;
    CompareScenes(oldSide->Session(), now, diff);
    EXPECT_EQ(diff.ScenePixels, 20 * 10);
    ASSERT_EQ(diff.Windows.size(), 1u);
    EXPECT_EQ(diff.Windows[0].Name, "C");
    EXPECT_EQ(diff.Windows[0].What, DiffChange::Removed);
}

TEST(LineMatch, KeepsALongestCommonRun) {
    struct Case {
        std::vector<std::uint64_t> a, b;
        std::size_t kept;
    };
    const Case cases[] = {
        {{}, {}, 0},
        {{1, 2, 3}, {1, 2, 3}, 3},
        {{1, 2, 3}, {}, 0},
        {{1, 2, 3, 4, 5}, {1, 9, 3, 4, 8, 5}, 4},
        {{7, 1, 2, 3}, {1, 2, 3, 7}, 3},
        {{1, 2, 1, 2, 1}, {2, 1, 2, 1, 2}, 4},
    };
    for (const Case& c : cases) {
        const auto kept = MatchLines(c.a, c.b);
        EXPECT_EQ(kept.size(), c.kept);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(c.a[static_cast<std::size_t>(kept[i].first)],
                      c.b[static_cast<std::size_t>(kept[i].second)]);
            if (i > 0) {
                EXPECT_LT(kept[i - 1].first, kept[i].first);
                EXPECT_LT(kept[i - 1].second, kept[i].second);
            }
        }
    }
}

// Beyond the limit of edits, the unlike middle is replaced whole; the like ends stay.
TEST(LineMatch, TooManyEditsKeepOnlyTheCommonEnds) {
    std::vector<std::uint64_t> a{1}, b{1};
    for (std::uint64_t i = 0; i < 50; ++i) {
        a.push_back(100 + 2 * i);
        b.push_back(101 + 2 * i);
    }
    a.push_back(2);
    b.push_back(2);
    EXPECT_EQ(MatchLines(a, b, 10).size(), 2u);
    a[25] = b[25];
    EXPECT_EQ(MatchLines(a, b).size(), 3u);
}

}  // namespace
}  // namespace quillon
