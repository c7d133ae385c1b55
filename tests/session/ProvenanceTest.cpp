// Where each scene pixel came from: probes on a generated skin through every kind of
// drawing the scene gets, and the rule that every picture pixel named is the one shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "TestSupport.h"
#include "platform/Draw.h"
#include "scene/SceneMath.h"
#include "session/SkinSession.h"

namespace quillon {
namespace {

using test::SolidBmp;
using test::WriteFile;
using Kind = PixelSource::Kind;

// Values are 0xRRGGBB. Fuchsia does two jobs: it marks the see-through corners in the pictures,
// and it is the scene's colour where only the plain backdrop shows.
constexpr std::uint32_t kBlue = 0x0000FF, kGreen = 0x00FF00, kYellow = 0xFFFF00, kRed = 0xFF0000,
                        kFuchsia = 0xFF00FF;

// Draws every text as a square of its pixel height, in its colour.
class SquareText : public TextRenderer {
public:
    // Fixed so that the text's size is known: 9 points at 96 dots per inch give 9 * 96 / 72 = 12
    // pixels, the square that the text probe hits.
    int Dpi() const override { return 96; }
    void DrawText(Bitmap& layer, int x, int y, const AnsiString&, int pixelHeight,
                  const AnsiString&, Color color) override {
        FillRect(layer, Rect{x, y, x + pixelHeight, y + pixelHeight}, ColorToPixel(color));
    }
};

// Window "A" 100 by 80 at (10, 10), in front: a blue frame whose top-left 10 by 10 corner is
// see-through; a button at (10, 10) (green, its own 3 by 3 corner see-through; hover yellow,
// pressed red); a fill of chip colour 0 from (60, 40) to (80, 50); a text at (10, 50), a
// square of 12 pixels. Window "B" 60 by 60 at (50, 40) behind it: grey.
const std::vector<std::string> kDefinitionLines = {
    "//Provenance test",
    "-%skin%",
    "chip,32,8",
    "frame_a,100,80",
    "btn,20,10",
    "btn_h,20,10",
    "btn_p,20,10",
    "frame_b,60,60",
    "@chip",
    ".A=100,80,10,10,1",
    ".B=60,60,50,40,1",
    "*A",
    "frame_a,0,0,0,NONFILE,NONFILE,0,0,",
    "btn,10,10,0,btn_h,btn_p,0,0,",
    "NONFILE,0,0,0,NONFILE,NONFILE,0,0,",
    "NONFILE,60,40,5,0,NONFILE,80,50,",
    "STRING,10,50,9,Tahoma,Hi,0x102030,",
    "*B",
    "frame_b,0,0,0,NONFILE,NONFILE,0,0,",
};

// The definition line (from 1) that starts with text.
int LineOf(const std::string& text) {
    for (std::size_t i = 0; i < kDefinitionLines.size(); ++i) {
        if (kDefinitionLines[i].starts_with(text)) return static_cast<int>(i) + 1;
    }
    return 0;
}

class ProvenanceTest : public testing::Test {
protected:
    // The files must exist before Load reads them, and the scene gets its size before ApplySet
    // draws into it. Set 9 is the layout from the definitions, with A at (10, 10) and B at (50,
    // 40), which the probe coordinates assume.
    ProvenanceTest() {
        std::string definitions;
        for (const std::string& line : kDefinitionLines) definitions += line + "\n";
        WriteFile(dir / "setting.txt", definitions);
        WriteFile(Skin() + "/chip.bmp", SolidBmp(32, 8, 0x336699));
        WriteFile(Skin() + "/frame_a.bmp", SolidBmp(100, 80, kBlue, 24, kFuchsia, 10));
        WriteFile(Skin() + "/btn.bmp", SolidBmp(20, 10, kGreen, 24, kFuchsia, 3));
        WriteFile(Skin() + "/btn_h.bmp", SolidBmp(20, 10, kYellow));
        WriteFile(Skin() + "/btn_p.bmp", SolidBmp(20, 10, kRed));
        // The dark 20 by 20 corner is not in the see-through colour and counts as ordinary
        // picture: once A is hidden, a probe expects pixel (10, 10) of this file.
        WriteFile(Skin() + "/frame_b.bmp", SolidBmp(60, 60, 0x808080, 24, 0x404040, 20));
        session.SetSkinFolder(Skin());
        // Not an ASSERT, because Google Test's fatal checks return from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(session.Load().Result, LoadResult::Outcome::Loaded);
        session.SetSceneSize(200, 150);
        session.SetMascot(true);
        session.ApplySet(9);
    }

    std::string Skin() const { return dir / "skin"; }
    std::string File(const char* name) const { return Skin() + "/" + name; }

    // The picture a source names, as loaded.
    const Bitmap* LoadedPicture(const PixelSource& s) const {
        // Matches by the full path that the source reports. The pointer is borrowed from the
        // model, so it must not be kept across a reload; null means that no loaded file has this
        // path.
        for (const SkinFile& f : session.Model().SkinFiles) {
            if (f.Path == s.File) return f.Bitmap.get();
        }
        return nullptr;
    }

    // Every scene pixel: its reported colour is the scene's, and a picture pixel named is
    // inside its picture and has the colour shown.
    void ExpectEveryPixelTraced() const {
        const Bitmap& scene = session.Scene();
        int pictures = 0;
        for (int y = 0; y < scene.Height(); ++y) {
            for (int x = 0; x < scene.Width(); ++x) {
                const PixelSource s = session.SourceAt(x, y);
                const Color shown = PixelToColor(scene.At(x, y));
                ASSERT_EQ(s.Colour, shown) << x << "," << y;
                ASSERT_NE(s.What, Kind::None) << x << "," << y;
                // Holds only with the plain backdrop, so a test that sets a backdrop picture
                // cannot use this helper.
                if (s.What == Kind::Backdrop) {
                    ASSERT_EQ(shown, kFuchsia) << x << "," << y;
                }
                if (s.What != Kind::Picture) continue;
                ++pictures;
                const Bitmap* picture = LoadedPicture(s);
                ASSERT_NE(picture, nullptr) << s.File;
                ASSERT_TRUE(s.PictureX >= 0 && s.PictureY >= 0 && s.PictureX < picture->Width() &&
                            s.PictureY < picture->Height())
                    << x << "," << y << " " << s.File;
                ASSERT_EQ(PixelToColor(picture->At(s.PictureX, s.PictureY)), shown)
                    << x << "," << y << " " << s.File;
                ASSERT_TRUE(s.PartRect.Left <= x && x < s.PartRect.Right && s.PartRect.Top <= y &&
                            y < s.PartRect.Bottom);
            }
        }
        // Without this, a scene with no picture pixel at all would pass, as the loop would skip
        // the picture checks.
        EXPECT_GT(pictures, 0);
    }

    // Members are built in the order declared, and the session's initialiser uses both dir and
    // text, so it must stay last.
    test::TempDir dir;
    SquareText text;
    SkinSession session{SessionPaths{dir / "", dir / "setting.txt", dir / "quillon.ini"}, text};
};

// x and y are on the scene, pictureX and pictureY in the source picture. Window and part are -1
// where the backdrop shows.
struct Probe {
    const char* name;
    int x, y;
    Kind what;
    int window, part;
    const char* line;  // the start of the part's definition line; null for none
    const char* file;  // null for none
    int pictureX, pictureY;
};

// What happens to the scene before the probes.
enum class Before { Nothing, Hover, Press, Drag, DragHeld, HideA };

TEST_F(ProvenanceTest, ProbeTable) {
    struct Case {
        Before before;
        Probe probe;
    };
    // An expected picture pixel is the scene point less the window's and the part's place: (25,
    // 25) less A's (10, 10) and the button's (10, 10) is (5, 5). Both drags move A by (30, 20) to
    // (40, 30), so its button starts at (50, 40) and the probe at (55, 45) again hits (5, 5),
    // while (45, 35) falls into the see-through corner. On the plain backdrop the picture
    // coordinates are the scene's own.
    const Case cases[] = {
        {Before::Nothing,
         {"plain opaque part", 50, 80, Kind::Picture, 0, 0, "frame_a,0", "frame_a.bmp", 40, 70}},
        {Before::Nothing,
         {"see-through corner shows the backdrop", 12, 12, Kind::Backdrop, -1, -1, nullptr, nullptr,
          12, 12}},
        {Before::Nothing,
         {"part over part", 25, 25, Kind::Picture, 0, 1, "btn,10", "btn.bmp", 5, 5}},
        {Before::Nothing,
         {"upper part's hole shows the part below", 21, 21, Kind::Picture, 0, 0, "frame_a,0",
          "frame_a.bmp", 11, 11}},
        {Before::Nothing,
         {"colour-chip fill", 75, 55, Kind::Fill, 0, 3, "NONFILE,60", nullptr, 0, 0}},
        {Before::Nothing, {"text part", 25, 65, Kind::Text, 0, 4, "STRING", nullptr, 0, 0}},
        {Before::Nothing,
         {"front window over the other", 60, 50, Kind::Picture, 0, 0, "frame_a,0", "frame_a.bmp",
          50, 40}},
        {Before::Nothing,
         {"back window where it shows", 80, 95, Kind::Picture, 1, 0, "frame_b,0", "frame_b.bmp", 30,
          55}},
        {Before::Nothing,
         {"outside every window", 190, 140, Kind::Backdrop, -1, -1, nullptr, nullptr, 190, 140}},
        {Before::Hover,
         {"hovered button", 25, 25, Kind::Picture, 0, 1, "btn,10", "btn_h.bmp", 5, 5}},
        {Before::Hover,
         {"hover picture's corner is opaque", 21, 21, Kind::Picture, 0, 1, "btn,10", "btn_h.bmp", 1,
          1}},
        {Before::Press,
         {"pressed button", 25, 25, Kind::Picture, 0, 1, "btn,10", "btn_p.bmp", 5, 5}},
        {Before::Drag,
         {"the old place shows the backdrop", 12, 12, Kind::Backdrop, -1, -1, nullptr, nullptr, 12,
          12}},
        {Before::Drag,
         {"the dragged window's button", 55, 45, Kind::Picture, 0, 1, "btn,10", "btn.bmp", 5, 5}},
        {Before::Drag,
         {"the dragged window over the other", 80, 95, Kind::Picture, 0, 0, "frame_a,0",
          "frame_a.bmp", 40, 65}},
        {Before::Drag,
         {"the corner at the new place shows the backdrop", 45, 35, Kind::Backdrop, -1, -1, nullptr,
          nullptr, 45, 35}},
        {Before::DragHeld,
         {"held: the old place shows the backdrop", 12, 12, Kind::Backdrop, -1, -1, nullptr,
          nullptr, 12, 12}},
        {Before::DragHeld,
         {"held: the dragged window's button", 55, 45, Kind::Picture, 0, 1, "btn,10", "btn.bmp", 5,
          5}},
        {Before::DragHeld,
         {"held: the see-through corner", 45, 35, Kind::Backdrop, -1, -1, nullptr, nullptr, 45,
          35}},
        {Before::DragHeld,
         {"held: the dragged window over the other", 80, 95, Kind::Picture, 0, 0, "frame_a,0",
          "frame_a.bmp", 40, 65}},
        {Before::HideA,
         {"the back window where A was", 60, 50, Kind::Picture, 1, 0, "frame_b,0", "frame_b.bmp",
          10, 10}},
        {Before::HideA,
         {"A's place shows the backdrop", 25, 25, Kind::Backdrop, -1, -1, nullptr, nullptr, 25,
          25}},
    };
    for (const Case& c : cases) {
        const Probe& p = c.probe;
        SCOPED_TRACE(p.name);
        // Undoes the previous case: the release ends a drag left held, showing A reverses the
        // hiding, and ApplySet puts both windows back at their defined places and redraws them
        // without feedback.
        session.PointerUp(0, 0, false);
        session.ShowWindow(0, true);
        session.ApplySet(9);
        switch (c.before) {
            case Before::Nothing:
                break;
            case Before::Hover:
                session.PointerMove(25, 25, false);
                break;
            case Before::Press:
                session.PointerDown(25, 25, false);
                break;
            case Before::Drag:
                // (50, 80) lies on A's frame and outside the button, since a press on the button
                // would give feedback instead of a drag.
                session.PointerDown(50, 80, false);
                session.PointerMove(80, 100, true);
                session.PointerUp(80, 100, false);
                break;
            case Before::DragHeld:
                // No release follows, so the probes see the scene in mid-drag. The first move puts
                // A at (30, 20), so the second has to clear a place that is not the starting one.
                session.PointerDown(50, 80, false);
                session.PointerMove(70, 90, true);
                session.PointerMove(80, 100, true);
                break;
            case Before::HideA:
                session.ShowWindow(0, false);
                break;
        }
        const PixelSource s = session.SourceAt(p.x, p.y);
        EXPECT_EQ(s.What, p.what);
        EXPECT_EQ(s.Window, p.window);
        EXPECT_EQ(s.WindowName, p.window == 0 ? "A" : p.window == 1 ? "B" : "");
        EXPECT_EQ(s.Part, p.part);
        EXPECT_EQ(s.Line, p.line ? LineOf(p.line) : 0);
        EXPECT_EQ(s.File, p.file ? File(p.file) : "");
        if (p.what == Kind::Picture || p.what == Kind::Backdrop) {
            EXPECT_EQ(s.PictureX, p.pictureX);
            EXPECT_EQ(s.PictureY, p.pictureY);
        }
        EXPECT_EQ(s.Colour, PixelToColor(session.Scene().At(p.x, p.y)));
        // Looks at the whole scene after each case, so a wrong source left behind by a drag or a
        // hide shows up even away from the probed point.
        ExpectEveryPixelTraced();
    }
}

TEST_F(ProvenanceTest, PartRectanglesOnTheScene) {
    // A scene rectangle is the part's place plus A's (10, 10): the 20 by 10 button runs from (20,
    // 20) to (40, 30), and the fill from (60, 40) to (80, 50) becomes (70, 50) to (90, 60).
    EXPECT_EQ(session.SourceAt(25, 25).PartRect, (Rect{20, 20, 40, 30}));   // the button
    EXPECT_EQ(session.SourceAt(50, 80).PartRect, (Rect{10, 10, 110, 90}));  // A's frame
    EXPECT_EQ(session.SourceAt(75, 55).PartRect, (Rect{70, 50, 90, 60}));   // the fill
    EXPECT_TRUE(session.SourceAt(25, 65).PartRect.Empty());                 // text: unknown
}

TEST_F(ProvenanceTest, ATiledBackdropNamesItsPictureAndPixel) {
    Bitmap tile(16, 8, ColorToPixel(0x204060));
    session.SetBackdropPicture(tile, "/pictures/paper.jpg");
    session.ApplySet(9);
    // A point outside both windows. The tiles start at the scene's origin, so the expected pixel
    // is (190 % 16, 141 % 8) = (14, 5).
    const PixelSource s = session.SourceAt(190, 141);
    EXPECT_EQ(s.What, Kind::Backdrop);
    EXPECT_EQ(s.File, "/pictures/paper.jpg");
    EXPECT_EQ(s.PictureX, 190 % 16);
    EXPECT_EQ(s.PictureY, 141 % 8);
    EXPECT_EQ(s.Colour, PixelToColor(session.Scene().At(190, 141)));
}

TEST_F(ProvenanceTest, OffDrawsTheSameSceneAndAnswersNothing) {
    // Hovering makes the comparison cover the feedback drawing as well as the full redraw.
    session.PointerMove(25, 25, false);
    const Bitmap traced = session.Scene();
    session.SetProvenance(false);
    // Repeats the full redraw and the hover, so that the two scenes differ only in whether sources
    // are recorded.
    session.ApplySet(9);
    session.PointerMove(25, 25, false);
    const Bitmap untraced = session.Scene();
    ASSERT_EQ(traced.Width(), untraced.Width());
    for (int y = 0; y < traced.Height(); ++y) {
        for (int x = 0; x < traced.Width(); ++x) {
            ASSERT_EQ(traced.At(x, y), untraced.At(x, y)) << x << "," << y;
        }
    }
    const PixelSource off = session.SourceAt(25, 25);
    // With tracing off the colour is still answered, here the yellow of the hover picture.
    EXPECT_EQ(off.What, Kind::None);
    EXPECT_EQ(off.Colour, PixelToColor(kYellow));
    // On again, the next full redraw traces the scene anew.
    session.SetProvenance(true);
    session.ApplySet(9);
    EXPECT_EQ(session.SourceAt(25, 25).What, Kind::Picture);
    ExpectEveryPixelTraced();
}

TEST_F(ProvenanceTest, OutsideTheSceneIsNothing) {
    // One point just beyond each side: on a 200 by 150 scene the last valid column is 199 and the
    // last valid row 149.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {200, 0}, {0, 150}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const PixelSource s = session.SourceAt(x, y);
        EXPECT_EQ(s.What, Kind::None);
        EXPECT_EQ(s.Window, -1);
    }
}

}  // namespace
}  // namespace quillon
