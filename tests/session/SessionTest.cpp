// The skin session on its own, without Qt: loading, hit-testing, feedback, dragging,
// showing windows and saving sets.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BmpBuilder.h"
#include "SceneSkin.h"
#include "TestSupport.h"
#include "platform/Profile.h"
#include "scene/SceneMath.h"
#include "session/SettingsLocation.h"
#include "session/SkinSession.h"

namespace quillon {
namespace {

using test::kBlack;
using test::kBlue;
using test::kFuchsia;
using test::kGreen;
using test::kGrey;
using test::kRed;
using test::kWhite;
using test::kYellow;
using test::SolidBmp;
using test::WriteFile;

// The scene skin's windows and parts (SceneSkin.h), with pictures of this file's own.
const char* const kDefinitions = test::kSceneDefinitions;

class SessionTest : public testing::Test {
protected:
    SessionTest() {
        WriteFile(dir / "setting.txt", kDefinitions);
        WriteFile(Skin() + "/chip.bmp", SolidBmp(32, 8, 0x336699));
        WriteFile(Skin() + "/frame_a.bmp", SolidBmp(100, 80, kBlue));
        WriteFile(Skin() + "/btn.bmp", SolidBmp(20, 10, kGreen));
        WriteFile(Skin() + "/btn_h.bmp", SolidBmp(20, 10, kYellow));
        WriteFile(Skin() + "/btn_p.bmp", SolidBmp(20, 10, kRed));
        WriteFile(Skin() + "/ho.bmp", SolidBmp(20, 10, kWhite));
        WriteFile(Skin() + "/ho_h.bmp", SolidBmp(20, 10, kBlack));
        WriteFile(Skin() + "/frame_b.bmp", SolidBmp(60, 60, 0x808080));
    }

    std::string Skin() const { return dir / "skin"; }

    // Loads the skin and shows the usual set on a 200 by 150 scene.
    void Load() {
        session.SetSkinFolder(Skin() + "//");
        ASSERT_EQ(session.Load().Result, LoadResult::Outcome::Loaded);
        session.SetSceneSize(200, 150);
        session.ApplySet(9);
    }

    std::uint32_t At(int x, int y) const { return session.Scene().At(x, y) & 0xFFFFFF; }
    const vWindow& Window(int w) const { return session.Model().WindowList.at(w); }

    test::TempDir dir;
    NoTextRenderer text;
    SkinSession session{SessionPaths{dir / "", dir / "setting.txt", dir / "quillon.ini"}, text};
};

TEST_F(SessionTest, LoadsAndComposesTheUsualSet) {
    Load();
    EXPECT_EQ(session.Model().SkinDir, Skin() + "/");
    EXPECT_EQ(session.SkinFolderName(), "skin");
    EXPECT_TRUE(session.Findings().empty());
    EXPECT_EQ(At(12, 12), kBlue);
    EXPECT_EQ(At(25, 25), kGreen);
    EXPECT_EQ(At(55, 25), kWhite);
    EXPECT_EQ(At(80, 95), kGrey);   // B, below A
    EXPECT_EQ(At(105, 85), kBlue);  // A in front of B
    EXPECT_EQ(At(190, 140), kFuchsia);
}

TEST_F(SessionTest, HitTestingTable) {
    Load();
    struct Case {
        const char* name;
        int x, y;
        int window;
        PointerMode mode;
        int part;           // NoPart when none gives feedback
        PointerMode shown;  // the mode the part shows
    };
    const Case cases[] = {
        {"outside every window", 5, 5, NoWindow, PointerMode::Hover, NoPart, PointerMode::Hover},
        {"A's frame", 12, 12, 0, PointerMode::Hover, NoPart, PointerMode::Hover},
        {"button, hover", 25, 25, 0, PointerMode::Hover, 1, PointerMode::Hover},
        {"button, press", 25, 25, 0, PointerMode::Press, 1, PointerMode::Press},
        // A part's first row and column do not count.
        {"button's first column", 20, 25, 0, PointerMode::Hover, NoPart, PointerMode::Hover},
        {"button's first row", 25, 20, 0, PointerMode::Hover, NoPart, PointerMode::Hover},
        {"button's last column", 39, 25, 0, PointerMode::Hover, 1, PointerMode::Hover},
        {"button's right edge", 40, 25, 0, PointerMode::Hover, NoPart, PointerMode::Hover},
        // A hover-only part answers a press with its hover picture.
        {"hover-only, press", 55, 25, 0, PointerMode::Press, 2, PointerMode::Hover},
        {"B under A", 60, 50, 0, PointerMode::Hover, NoPart, PointerMode::Hover},
        {"B alone", 80, 95, 1, PointerMode::Hover, NoPart, PointerMode::Hover},
        {"A's last pixel", 109, 89, 0, PointerMode::Hover, NoPart, PointerMode::Hover},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = WindowAt(session.Model(), c.x, c.y);
        EXPECT_EQ(w, c.window);
        if (w == NoWindow) continue;
        PointerMode mode = c.mode;
        EXPECT_EQ(FeedbackPartAt(session.Model(), session.Extents(), w, c.x - Window(w).Left,
                                 c.y - Window(w).Top, mode),
                  c.part);
        EXPECT_EQ(mode, c.shown);
    }
}

// A picture that failed to load is an empty one: its part covers nothing and answers no
// pointer, though its hover picture is there.
TEST_F(SessionTest, APartWhosePictureFailedCoversNothing) {
    WriteFile(Skin() + "/btn.bmp", "BM damaged");
    Load();
    const Data& button = Window(0).Parts[1];
    const PartExtent reach = session.Extents().Of(0, 1, button);
    EXPECT_EQ(reach.Right, button.X);
    EXPECT_EQ(reach.Bottom, button.Y);
    PointerMode mode = PointerMode::Hover;
    EXPECT_EQ(FeedbackPartAt(session.Model(), session.Extents(), 0, 15, 15, mode), NoPart);
    session.PointerMove(25, 25, false);
    EXPECT_EQ(At(25, 25), kBlue);
}

TEST_F(SessionTest, FeedbackTable) {
    Load();
    struct Step {
        const char* name;
        enum { Move, MoveHeld, Down, Up, RightDown, RightUp, Left } event;
        int x, y;
        std::uint32_t button, hoverOnly;  // what the two parts show afterwards
    };
    const Step steps[] = {
        {"hover the button", Step::Move, 25, 25, kYellow, kWhite},
        {"leave it for the frame", Step::Move, 12, 12, kGreen, kWhite},
        {"hover the hover-only part", Step::Move, 55, 25, kGreen, kBlack},
        {"press the button", Step::Down, 25, 25, kRed, kWhite},
        {"release over it", Step::Up, 25, 25, kYellow, kWhite},
        {"press with the button held in", Step::MoveHeld, 26, 25, kRed, kWhite},
        {"release", Step::Up, 26, 25, kYellow, kWhite},
        {"press the hover-only part", Step::Down, 55, 25, kGreen, kBlack},
        // Off every window, or off the scene, no part stays lit.
        {"leave the skin", Step::Move, 150, 140, kGreen, kWhite},
        {"press the button again", Step::Down, 25, 25, kRed, kWhite},
        {"held onto the backdrop", Step::MoveHeld, 150, 25, kGreen, kWhite},
        {"released there", Step::Up, 150, 25, kGreen, kWhite},
        {"hover the button again", Step::Move, 25, 25, kYellow, kWhite},
        {"leave the scene", Step::Left, 0, 0, kGreen, kWhite},
        {"back on it", Step::Move, 25, 25, kYellow, kWhite},
        {"right press on the button", Step::RightDown, 25, 25, kRed, kWhite},
        // The right button's release draws the window afresh.
        {"right release", Step::RightUp, 25, 25, kGreen, kWhite},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        switch (s.event) {
            case Step::Move:
                session.PointerMove(s.x, s.y, false);
                break;
            case Step::MoveHeld:
                session.PointerMove(s.x, s.y, true);
                break;
            case Step::Down:
                session.PointerDown(s.x, s.y, false);
                break;
            case Step::Up:
                session.PointerUp(s.x, s.y, false);
                break;
            case Step::RightDown:
                session.PointerDown(s.x, s.y, true);
                break;
            case Step::RightUp:
                session.PointerUp(s.x, s.y, true);
                break;
            case Step::Left:
                session.PointerLeft();
                break;
        }
        EXPECT_EQ(At(25, 25), s.button);
        EXPECT_EQ(At(55, 25), s.hoverOnly);
        EXPECT_EQ(session.DragWindow(), NoWindow);
    }
}

TEST_F(SessionTest, DraggingTable) {
    Load();
    struct Case {
        const char* name;
        int fromX, fromY, toX, toY;
        bool right;
        int window;     // the window dragged, or NoWindow
        int left, top;  // where window `window` (or A) ends
    };
    const Case cases[] = {
        {"A by its frame", 12, 12, 42, 32, false, 0, 40, 30},
        {"B to the front and away", 80, 95, 90, 105, false, 1, 60, 50},
        {"off the left edge", 12, 12, -20, 12, false, 0, -22, 10},
        {"a button never drags", 25, 25, 60, 60, false, NoWindow, 10, 10},
        {"the right button never drags", 12, 12, 60, 60, true, NoWindow, 10, 10},
        {"nothing under the pointer", 190, 5, 60, 60, false, NoWindow, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.ApplySet(9);
        session.PointerDown(c.fromX, c.fromY, c.right);
        EXPECT_EQ(session.DragWindow(), c.window);
        session.PointerMove(c.toX, c.toY, true);
        session.PointerUp(c.toX, c.toY, c.right);
        EXPECT_EQ(session.DragWindow(), NoWindow);
        EXPECT_EQ(session.Drag().DragBackground, nullptr);
        const vWindow& moved = Window(c.window == NoWindow ? 0 : c.window);
        EXPECT_EQ(moved.Left, c.left);
        EXPECT_EQ(moved.Top, c.top);
        if (c.window != NoWindow) {
            // Drawn at its new place, with what lies beneath at the old one.
            EXPECT_EQ(session.Model().WindowOrder.front(), static_cast<unsigned>(c.window));
            if (moved.Left >= 0) {
                EXPECT_NE(At(moved.Left + 2, moved.Top + 2), kFuchsia);
            }
        }
    }
    // After A went to (40, 30), (12, 12) shows the backdrop again.
    session.ApplySet(9);
    session.PointerDown(12, 12, false);
    session.PointerMove(42, 32, true);
    EXPECT_EQ(At(12, 12), kFuchsia);
    EXPECT_EQ(At(42, 32), kBlue);
}

TEST_F(SessionTest, ShowingAndHidingWindows) {
    Load();
    session.ShowWindow(0, false);
    EXPECT_FALSE(Window(0).Visible);
    EXPECT_EQ(At(12, 12), kFuchsia);
    EXPECT_EQ(At(60, 50), kGrey);  // B shows where A was
    session.ShowWindow(0, true);
    EXPECT_EQ(At(60, 50), kBlue);
    session.ShowWindow(7, true);  // no such window: nothing happens
    session.ShowWindow(-1, true);
    EXPECT_EQ(At(12, 12), kBlue);
}

// A new scene size goes back to the plain fuchsia backdrop over the whole new scene, also
// where the old picture did not reach; what a drag or a hidden window uncovers is fuchsia too.
TEST_F(SessionTest, ANewSceneSizeGivesThePlainBackdropEverywhere) {
    Load();
    session.SetBackdropPicture(Bitmap(16, 8, kYellow), "/pictures/tile.jpg");
    session.ApplySet(9);
    EXPECT_EQ(At(190, 140), kYellow);
    session.SetSceneSize(300, 200);
    session.ApplySet(9);
    for (auto [x, y] : {std::pair{190, 140}, std::pair{299, 199}, std::pair{250, 20}}) {
        EXPECT_EQ(At(x, y), kFuchsia) << x << "," << y;
    }
    session.PointerDown(12, 12, false);
    session.PointerMove(212, 112, true);
    EXPECT_EQ(At(12, 12), kFuchsia);
    EXPECT_EQ(At(212, 112), kBlue);
    session.PointerUp(212, 112, false);
    session.ShowWindow(1, false);
    EXPECT_EQ(At(80, 95), kFuchsia);
}

TEST_F(SessionTest, SavingASetIsOneSectionInOneWrite) {
    Load();
    session.PointerDown(12, 12, false);
    session.PointerMove(22, 12, true);
    session.PointerUp(22, 12, false);
    EXPECT_EQ(session.SaveSet(2), SaveSetResult::Saved);
    EXPECT_EQ(test::ReadFile(dir / "quillon.ini"), "[Set3]\r\nA=20,10,1\r\nB=50,40,1\r\n");
    EXPECT_EQ(session.SaveSet(9), SaveSetResult::DefinitionSet);
    EXPECT_EQ(session.SaveSet(10), SaveSetResult::DefinitionSet);

    // A failed write keeps the file as it was.
    {
        test::FileSizeLimit limit(8);
        ASSERT_TRUE(limit.Active());
        EXPECT_EQ(session.SaveSet(4), SaveSetResult::WriteFailed);
    }
    EXPECT_EQ(test::ReadFile(dir / "quillon.ini"), "[Set3]\r\nA=20,10,1\r\nB=50,40,1\r\n");

    // The saved set comes back with the definitions.
    SkinSession again{SessionPaths{dir / "", dir / "setting.txt", dir / "quillon.ini"}, text};
    ASSERT_EQ(again.ReadDefinitionsFile().Result, DefinitionReadResult::Outcome::Ok);
    EXPECT_EQ(again.Model().LayoutSets[2].at("A"), (WindowDataSet{20, 10, true}));
}

TEST_F(SessionTest, LoadOutcomesAndFindings) {
    // A broken line: the definitions are read, the load stops.
    WriteFile(dir / "setting.txt", "//T\n.A=1,2,3\n");
    session.SetSkinFolder(Skin());
    LoadResult result = session.Load();
    EXPECT_EQ(result.Result, LoadResult::Outcome::DefinitionError);
    EXPECT_TRUE(result.DefinitionsRead);
    EXPECT_EQ(result.Definitions.LineIndex, 1);

    // Findings in the order of the check, and the progress of the reading.
    WriteFile(dir / "setting.txt",
              "//T\n-%skin%\nchip,32,8\ngone,5,5\nloose,\nbig,10,10\n@chip\n.A=1,1\n");
    WriteFile(Skin() + "/big.bmp", SolidBmp(12, 10, 0, 8));
    WriteFile(Skin() + "/THUMBS.DB", "x");
    struct Recorder : SessionEvents {
        int steps = 0;
        void ProgressStep() override { ++steps; }
    } recorder;
    session.SetEvents(&recorder);
    result = session.Load();
    session.SetEvents(nullptr);
    ASSERT_EQ(result.Result, LoadResult::Outcome::Loaded);
    EXPECT_TRUE(result.DefinitionsRead);
    // The fixture's seven pictures that these definitions no longer name, and the window
    // line without place, come last.
    std::vector<Finding::Kind> expected = {Finding::Kind::Unreadable, Finding::Kind::Size,
                                           Finding::Kind::Stray};
    expected.insert(expected.end(), 7, Finding::Kind::Unused);
    expected.push_back(Finding::Kind::ShortLine);
    std::vector<Finding::Kind> kinds;
    for (const Finding& f : session.Findings()) kinds.push_back(f.Problem);
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(recorder.steps, 4);
    ASSERT_EQ(session.Findings().size(), 11u);
    EXPECT_EQ(session.Findings()[0].File.Name, "gone");
    EXPECT_EQ(session.Findings()[1].Width, 12);
    EXPECT_EQ(session.Findings()[2].Path, Skin() + "/THUMBS.DB");

    // A reload keeps the definitions already read.
    EXPECT_FALSE(session.Load().DefinitionsRead);

    // A colour chip that names no picture.
    WriteFile(dir / "setting.txt", "//T\n-%skin%\n@BUFFEREXPORT\n");
    SkinSession chipless{SessionPaths{dir / "", dir / "setting.txt", dir / "quillon.ini"}, text};
    chipless.SetSkinFolder(Skin());
    EXPECT_EQ(chipless.Load().Result, LoadResult::Outcome::NoColorChip);
    EXPECT_FALSE(chipless.Model().SkinLoaded);
}

TEST_F(SessionTest, PartsThatCannotBeDrawnNameTheirLine) {
    WriteFile(dir / "setting.txt",
              std::string(kDefinitions) + "chip,0,0,12,NONFILE,NONFILE,0,0,\n");
    Load();
    const std::vector<DrawError> undrawable = session.UndrawableParts();
    ASSERT_EQ(undrawable.size(), 1u);
    EXPECT_EQ(undrawable[0].WindowName, "B");
    EXPECT_EQ(undrawable[0].Line, 20);
    // Drawing meets it too, and the skin is no longer loaded.
    ASSERT_EQ(session.DrawErrors().size(), 1u);
    EXPECT_EQ(session.DrawErrors()[0].Line, 20);
    EXPECT_EQ(session.DrawErrors()[0].Part, 1);
    EXPECT_FALSE(session.Model().SkinLoaded);
}

TEST_F(SessionTest, AReloadDecodesOnlyWhatChangedAndKeepsEveryPlace) {
    // A file written a moment before it is read may change again with the same time: the
    // reload decodes it again. These are old enough to be trusted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Load();
    session.PointerDown(12, 12, false);
    session.PointerMove(112, 12, true);
    session.PointerUp(112, 12, false);
    session.ShowWindow(1, false);

    ReloadResult result = session.ReloadInPlace(9);
    ASSERT_EQ(result.Result, ReloadResult::Outcome::Reloaded);
    EXPECT_EQ(result.Decoded, 0);
    EXPECT_EQ(result.Kept, 8);

    WriteFile(Skin() + "/btn.bmp", SolidBmp(20, 10, kWhite));
    result = session.ReloadInPlace(9);
    ASSERT_EQ(result.Result, ReloadResult::Outcome::Reloaded);
    EXPECT_EQ(result.Decoded, 1);
    EXPECT_EQ(result.Kept, 7);
    EXPECT_EQ(Window(0).Left, 110);
    EXPECT_FALSE(Window(1).Visible);
    EXPECT_EQ(At(125, 25), kWhite);
    EXPECT_EQ(At(12, 12), kFuchsia);

    // A broken line, a picture that no longer reads, a missing declared picture: nothing
    // changes, and each says what failed.
    const std::string good = test::ReadFile(dir / "setting.txt");
    struct Case {
        const char* name;
        std::function<void()> damage;
        ReloadResult::Outcome outcome;
        std::string detail;
    };
    const Case cases[] = {
        {"broken line", [&] { WriteFile(dir / "setting.txt", good + ".C=1,2,3\n"); },
         ReloadResult::Outcome::DefinitionError, ""},
        {"half-written picture", [&] { WriteFile(Skin() + "/ho.bmp", "BM\x10"); },
         ReloadResult::Outcome::PictureFailed, Skin() + "/ho.bmp"},
        {"missing picture", [&] { std::filesystem::remove(Skin() + "/frame_b.bmp"); },
         ReloadResult::Outcome::PictureFailed, Skin() + "/frame_b.bmp"},
        {"unreadable definitions", [&] { std::filesystem::remove(dir / "setting.txt"); },
         ReloadResult::Outcome::DefinitionsUnreadable, ""},
    };
    const std::string ho = test::ReadFile(Skin() + "/ho.bmp");
    const std::string frameB = test::ReadFile(Skin() + "/frame_b.bmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "setting.txt", good);
        WriteFile(Skin() + "/ho.bmp", ho);
        WriteFile(Skin() + "/frame_b.bmp", frameB);
        c.damage();
        result = session.ReloadInPlace(9);
        EXPECT_EQ(result.Result, c.outcome);
        if (!c.detail.empty()) {
            EXPECT_EQ(result.Detail, c.detail);
        }
        EXPECT_TRUE(session.Model().SkinLoaded);
        EXPECT_EQ(Window(0).Left, 110);
        EXPECT_EQ(At(125, 25), kWhite);
        EXPECT_EQ(At(55 + 100, 25), kWhite);  // the hover-only part, moved with A
    }
}

// The scene and its tags, pixel for pixel, against a session that composed the same files
// from scratch with the windows where this one has them.
// With lit, that part is then drawn as the pointer shows it.
struct LitPart {
    int Window = NoWindow;
    int Part = NoPart;
    PartState State = StateHover;
};

void ExpectSameScene(const SkinSession& session, const SessionPaths& paths, const std::string& skin,
                     const LitPart& lit = {}) {
    NoTextRenderer text;
    SkinSession fresh(paths, text);
    fresh.SetSkinFolder(skin);
    ASSERT_EQ(fresh.Load().Result, LoadResult::Outcome::Loaded);
    fresh.SetSceneSize(session.Scene().Width(), session.Scene().Height());
    // Composed as the other is: its windows placed, shown and stacked alike.
    fresh.ComposeLike(session);
    if (lit.Window != NoWindow) fresh.DrawWindow(lit.Window, lit.Part, false, lit.State);
    int differing = 0, tagsDiffering = 0;
    for (int y = 0; y < session.Scene().Height(); ++y) {
        for (int x = 0; x < session.Scene().Width(); ++x) {
            differing +=
                (session.Scene().At(x, y) & 0xFFFFFF) != (fresh.Scene().At(x, y) & 0xFFFFFF);
            const PixelSource a = session.SourceAt(x, y), b = fresh.SourceAt(x, y);
            tagsDiffering += a.Window != b.Window || a.Part != b.Part || a.PictureX != b.PictureX ||
                             a.PictureY != b.PictureY;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(tagsDiffering, 0);
}

TEST_F(SessionTest, AKnownChangedPictureRedrawsOnlyTheWindowsThatShowIt) {
    // Window M shows a marker after its snapshot point: on the scene, not in its bitmap.
    WriteFile(dir / "setting.txt", std::string(kDefinitions) +
                                       ".M=60,60,120,80,1\n*M\n"
                                       "frame_b,0,0,0,NONFILE,NONFILE,0,0,\n"
                                       "ho,5,5,0,NONFILE,BUFFEREXPORT,0,0,\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Load();
    ASSERT_EQ(At(130, 90), kWhite);
    // B dragged in front of A, over the button: the redraw must keep the stacking.
    session.PointerDown(55, 95, false);
    session.PointerMove(35, 75, true);
    session.PointerUp(35, 75, false);
    ASSERT_EQ(Window(1).Left, 30);
    struct Case {
        const char* name;
        std::string file;
        std::string bytes;
        int redrawn;
    };
    const Case cases[] = {
        {"a button of A", "btn.bmp", SolidBmp(20, 10, kWhite), 1},
        {"the frame of B and M", "frame_b.bmp", SolidBmp(60, 60, kBlack), 2},
        {"the colour chip", "chip.bmp", SolidBmp(32, 8, 0x102030), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Skin() + "/" + c.file, c.bytes);
        const std::vector<std::string> changed{Skin() + "/" + c.file, dir / "quillon.ini"};
        const ReloadResult result = session.ReloadInPlace(9, &changed);
        ASSERT_EQ(result.Result, ReloadResult::Outcome::Reloaded);
        EXPECT_EQ(result.Decoded, 1);
        EXPECT_EQ(result.Redrawn, c.redrawn);
        EXPECT_FALSE(result.DefinitionsRead);
        ExpectSameScene(session, session.Paths(), Skin());
    }
    EXPECT_EQ(At(40, 35), kBlack);  // B in front
    EXPECT_EQ(At(25, 25), kWhite);
    EXPECT_EQ(At(130, 90), kWhite);  // M's marker

    // A picture that now fails keeps the last good scene; one of the wrong size is a finding.
    std::vector<std::string> changed{Skin() + "/btn.bmp"};
    WriteFile(Skin() + "/btn.bmp", "BM\x10");
    EXPECT_EQ(session.ReloadInPlace(9, &changed).Result, ReloadResult::Outcome::PictureFailed);
    EXPECT_EQ(At(25, 25), kWhite);
    WriteFile(Skin() + "/btn.bmp", SolidBmp(21, 10, kRed));
    ASSERT_EQ(session.ReloadInPlace(9, &changed).Result, ReloadResult::Outcome::Reloaded);
    ASSERT_EQ(session.Findings().size(), 1u);
    EXPECT_EQ(session.Findings()[0].Problem, Finding::Kind::Size);
    EXPECT_EQ(session.Findings()[0].Line, 5);

    // A new picture file in the folder: the folder's listing is read again.
    WriteFile(Skin() + "/extra.bmp", SolidBmp(2, 2, kRed));
    changed = {Skin() + "/extra.bmp"};
    const ReloadResult listed = session.ReloadInPlace(9, &changed);
    EXPECT_TRUE(listed.DefinitionsRead);
    EXPECT_EQ(session.Findings().back().Problem, Finding::Kind::Unused);
}

// The rectangles of the scene a session tells of, in order.
struct SceneChanges : SessionEvents {
    void SceneChanged(const Rect& area) override { areas.push_back(area); }
    std::vector<Rect> areas;
};

// Every pointer step leaves the scene as one full drawing with the lit part drawn on it, and
// a step that changes nothing there draws nothing and tells of no change.
TEST_F(SessionTest, PointerPathsLeaveTheSceneAsAFullDrawingWithTheLitPart) {
    Load();
    SceneChanges changes;
    session.SetEvents(&changes);
    const LitPart none{}, button{0, 1, StateHover}, pressed{0, 1, StatePressed},
        hoverOnly{0, 2, StateHover};
    const Rect a{10, 10, 110, 90};
    SkinSession& p = session;
    const auto move = [&p](int x, int y) { return [&p, x, y] { p.PointerMove(x, y, false); }; };
    struct Step {
        const char* name;
        std::function<void()> act;
        bool changes;  // told of a change: once, A's rectangle, when the pointer did it
        LitPart lit;
        bool pointer = true;
    };
    const Step steps[] = {
        {"onto the button", move(25, 25), true, button},
        {"within it", move(26, 25), false, button},
        {"within it again", move(30, 27), false, button},
        {"pressed", [&p] { p.PointerDown(30, 27, false); }, true, pressed},
        {"held within it", [&p] { p.PointerMove(31, 27, true); }, false, pressed},
        {"released", [&p] { p.PointerUp(31, 27, false); }, true, button},
        {"to the hover-only part", move(55, 25), true, hoverOnly},
        // Pressed, it shows its hover picture: as it already does.
        {"pressing the hover-only part", [&p] { p.PointerDown(55, 25, false); }, false, hoverOnly},
        {"released over it", [&p] { p.PointerUp(55, 25, false); }, false, hoverOnly},
        {"onto the frame", move(12, 12), true, none},
        {"along the frame", move(13, 12), false, none},
        {"onto B alone", move(80, 95), false, none},
        {"back onto the button", move(25, 25), true, button},
        // A full drawing shows every part in its normal picture: the next step lights
        // the button again.
        {"the scene drawn afresh", [&p] { p.ApplySet(9); }, true, none, false},
        {"within the button", move(26, 25), true, button},
        {"off the scene", [&p] { p.PointerLeft(); }, true, none},
        {"off it again", [&p] { p.PointerLeft(); }, false, none},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        changes.areas.clear();
        s.act();
        EXPECT_EQ(!changes.areas.empty(), s.changes);
        if (s.changes && s.pointer) {
            ASSERT_EQ(changes.areas.size(), 1u);
            EXPECT_EQ(changes.areas[0], a);
        }
        ExpectSameScene(session, session.Paths(), Skin(), s.lit);
    }
}

// A changed picture puts each window that shows it on the scene once, in its place among
// the others, and only those windows' rectangles are told.
TEST_F(SessionTest, AChangedPictureTellsOnlyTheRectanglesOfItsWindows) {
    WriteFile(dir / "setting.txt", std::string(kDefinitions) +
                                       ".M=60,60,120,80,1\n*M\n"
                                       "frame_b,0,0,0,NONFILE,NONFILE,0,0,\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Load();
    SceneChanges changes;
    session.SetEvents(&changes);
    WriteFile(Skin() + "/frame_b.bmp", SolidBmp(60, 60, kBlack));
    const std::vector<std::string> changed{Skin() + "/frame_b.bmp"};
    ASSERT_EQ(session.ReloadInPlace(9, &changed).Result, ReloadResult::Outcome::Reloaded);
    // B and M, as the usual set places them.
    const std::vector<Rect> expected{WindowRect(Window(1)), WindowRect(Window(2))};
    EXPECT_EQ(changes.areas, expected);
    ExpectSameScene(session, session.Paths(), Skin());
}

TEST_F(SessionTest, TheFirstGoodReadingReadsTheStoredSetsWhoeverMakesIt) {
    const std::string good = test::ReadFile(dir / "setting.txt");
    WriteFile(dir / "setting.txt", "//T\n.A=1,2,3\n");
    WriteFile(dir / "quillon.ini", "[Set1]\r\nA=120,70,1\r\n");
    session.SetSkinFolder(Skin());
    ASSERT_EQ(session.Load().Result, LoadResult::Outcome::DefinitionError);
    WriteFile(dir / "setting.txt", good);
    const ReloadResult result = session.ReloadInPlace(9);
    ASSERT_EQ(result.Result, ReloadResult::Outcome::Reloaded);
    EXPECT_TRUE(session.DefinitionsRead());
    session.SetSceneSize(200, 150);
    session.ApplySet(0);
    EXPECT_EQ(Window(0).Left, 120);
    EXPECT_EQ(Window(0).Top, 70);

    // Later readings keep the sets in memory, which the file may lag behind.
    WriteFile(dir / "quillon.ini", "[Set1]\r\nA=5,5,1\r\n");
    ASSERT_EQ(session.ReloadInPlace(9).Result, ReloadResult::Outcome::Reloaded);
    EXPECT_EQ(session.Model().LayoutSets[0].at("A").Left, 120);
}

TEST_F(SessionTest, NoOperationRunsInsideAnother) {
    Load();
    // A listener that breaks its promise and starts an operation while one runs.
    struct Meddler : SessionEvents {
        SkinSession* session = nullptr;
        int refused = 0;
        void SceneChanged(const Rect&) override {
            try {
                session->ReloadInPlace(9);
            } catch (const SessionBusy&) {
                ++refused;
            }
        }
    } meddler;
    meddler.session = &session;
    session.SetEvents(&meddler);
    session.ApplySet(9);
    session.SetEvents(nullptr);
    EXPECT_GT(meddler.refused, 0);
    EXPECT_FALSE(session.Busy());
    EXPECT_EQ(At(25, 25), kGreen);
    // A refused operation leaves the session usable.
    EXPECT_EQ(session.ReloadInPlace(9).Result, ReloadResult::Outcome::Reloaded);
}

TEST_F(SessionTest, WatchedFoldersNameWhatTheSkinReads) {
    Load();
    const std::vector<WatchedFolder> folders = session.WatchedFolders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].Folder, std::string(dir / ""));
    EXPECT_EQ(folders[0].Names, std::vector<std::string>{"setting.txt"});
    EXPECT_FALSE(folders[0].Pictures);
    EXPECT_EQ(folders[1].Folder, Skin() + "/");
    EXPECT_EQ(folders[1].Names,
              (std::vector<std::string>{"btn.bmp", "btn_h.bmp", "btn_p.bmp", "chip.bmp",
                                        "frame_a.bmp", "frame_b.bmp", "ho.bmp", "ho_h.bmp"}));
    EXPECT_TRUE(folders[1].Pictures);
    for (const char* name : {"a.BMP", "b.jpg", "c.jpg.bak", "Thumbs.db", "d.JPEG"}) {
        EXPECT_TRUE(IsPictureFileName(name)) << name;
    }
    for (const char* name : {"quillon.ini", "setting.txt", "a.bmp~", ".goutputstream-X"}) {
        EXPECT_FALSE(IsPictureFileName(name)) << name;
    }
}

TEST(SessionFolders, StoredPathsFromWindowsAreReadAsCp932) {
    const std::string skins = "/home/u/\xE3\x82\xB9\xE3\x82\xAD\xE3\x83\xB3";  // スキン
    EXPECT_EQ(StoredFolderPath("/home/u/skins"), "/home/u/skins");
    EXPECT_EQ(StoredFolderPath(skins), skins);
    EXPECT_EQ(StoredFolderPath("/home/u/\x83\x58\x83\x4C\x83\x93"), skins);
    // Bytes that mean nothing in either stay as they are.
    EXPECT_EQ(StoredFolderPath("/home/u/\xFF\xFF"), "/home/u/\xFF\xFF");
}

TEST(SessionFolders, States) {
    test::TempDir dir;
    WriteFile(dir / "file", "x");
    std::filesystem::create_directory(dir / "folder");
    EXPECT_EQ(SkinSession::CheckFolder(dir / "folder"), FolderState::Ok);
    EXPECT_EQ(SkinSession::CheckFolder(dir / "folder/"), FolderState::Ok);
    EXPECT_EQ(SkinSession::CheckFolder(dir / "none"), FolderState::Missing);
    EXPECT_EQ(SkinSession::CheckFolder(""), FolderState::Missing);
    EXPECT_EQ(SkinSession::CheckFolder(dir / "file"), FolderState::NotAFolder);
}

}  // namespace
}  // namespace quillon
