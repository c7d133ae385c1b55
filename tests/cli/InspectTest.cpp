// --inspect, and the rule that a pixel's named picture pixel is the pixel --render draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "PngReader.h"
#include "TestSupport.h"
#include "UsageCases.h"
#include "cli/CommandLine.h"
#include "cli/HeadlessModes.h"
#include "session/SkinSession.h"
#include "skin/LoadImageFile.h"
#include "text/MonoTextRenderer.h"

namespace quillon {
namespace {

using namespace test;

// Without ".." in it: the skin folder takes the place of "%skin%" as it is written.
const std::filesystem::path kData = std::filesystem::weakly_canonical(test::SourcePath("data"));

// The bundled sample, rendered and inspected with the shipped definitions and languages.
struct SampleRun {
    // Stands in for the program's own folder: ExePath points into it, and the scene picture is
    // written here too.
    TempDir dir;
    MonoTextRenderer text;
    // The language file has to lie beside the path that ExePath returns before a run starts, so it
    // is copied in the constructor.
    SampleRun() { std::filesystem::copy_file(kData / "language.txt", dir / "language.txt"); }
    std::string ExePath() const { return dir / "quillon"; }
    std::string Skin() const { return (kData / "sample-skin").string(); }
    // Shared by Render and Inspect, so that both describe the same scene. The settings path names
    // a file that no test here creates, which leaves the user's own settings out of the result.
    std::vector<std::string> Options() const {
        return {"--definitions", (kData / "setting.txt").string(), "--settings", dir / "none.ini",
                "--mascot"};
    }
    // Runs the render mode and reads the picture back from disk, so later comparisons are with the
    // file a user would get. The status is checked with EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    Bitmap Render() {
        std::vector<std::string> args = {"--render", Skin(), "-o", dir / "scene.png"};
        for (const std::string& o : Options()) args.push_back(o);
        std::ostringstream err;
        EXPECT_EQ(RunRender(ParseCommandLine(args), ExePath(), text, err), ExitOk) << err.str();
        return ReadPng(dir / "scene.png");
    }
    // Adds the caller's extra options after the shared ones and returns the exit status. Both
    // strings are overwritten, not appended to, so one pair can serve several calls in a test.
    int Inspect(int x, int y, std::vector<std::string> more, std::string& out, std::string& err) {
        std::vector<std::string> args = {"--inspect", Skin(),
                                         std::to_string(x) + "," + std::to_string(y)};
        for (const std::string& o : Options()) args.push_back(o);
        for (const std::string& o : more) args.push_back(o);
        std::ostringstream o, e;
        const int status = RunInspect(ParseCommandLine(args), ExePath(), text, o, e);
        out = o.str();
        err = e.str();
        return status;
    }
};

// Pictures as the program loads them (16-bit precision), each read once.
class Pictures {
public:
    // Gives null for a picture that could not be loaded. The map keeps ownership, and since no
    // entry is removed, the pointer stays good as long as this object lives.
    const Bitmap* Get(const std::string& path) {
        auto it = loaded_.find(path);
        if (it == loaded_.end()) {
            SkinFile slot;
            // The path names the file itself; the loader adds ".bmp" to a bitmap's name.
            const std::string name =
                path.ends_with(".bmp") ? path.substr(0, path.size() - 4) : path;
            // Findings are swallowed and whatever bitmap the slot then holds is kept. A bitmap
            // file error drops the bitmap, which the tests then see as null.
            try {
                LoadImageFile(slot, name, 0, 0);
            } catch (const LoadFindings&) {
            } catch (const BMPFileError&) {
                slot.Bitmap.reset();
            }
            // A null result is stored as well, so a file that failed is not read again for the
            // next pixel that names it.
            it = loaded_.emplace(path, std::move(slot.Bitmap)).first;
        }
        return it->second.get();
    }

private:
    // Keyed by the full path as the source reports it, extension included, not by the shortened
    // name passed to the loader.
    std::map<std::string, std::shared_ptr<Bitmap>> loaded_;
};

// The mask drops the top byte, so a difference above the 24 colour bits cannot make equal colours
// compare unequal.
std::uint32_t Rgb(Color c) { return ColorToPixel(c) & 0xFFFFFF; }

// Every pixel of the sample that a picture made: the picture's file exists, and its pixel
// at the place named has the colour of --render's picture there.
TEST(Inspect, EverySamplePicturePixelIsTheRenderedPixel) {
    SampleRun run;
    const Bitmap rendered = run.Render();
    // The loops below run over these literal sizes, so a picture of another size must stop the
    // test before any pixel is fetched.
    ASSERT_EQ(rendered.Width(), 848);
    ASSERT_EQ(rendered.Height(), 564);

    // The steps of --render, in a session of our own.
    SkinSession session(
        SessionPaths{run.dir / "", (kData / "setting.txt").string(), run.dir / "none.ini"},
        run.text);
    session.SetSkinFolder(run.Skin());
    ASSERT_EQ(session.Load().Result, LoadResult::Outcome::Loaded);
    session.SetSceneSize(848, 564);
    session.SetMascot(true);
    // Options passes no --set, so the default of --render has to agree with set 9 for the pixels
    // to match. Set 9 is one of the two sets the definition reader fills.
    session.ApplySet(9);

    Pictures pictures;
    // A kind that was not met reads as 0 through operator[], which is what the check for None
    // relies on.
    std::map<PixelSource::Kind, int> kinds;
    for (int y = 0; y < 564; ++y) {
        for (int x = 0; x < 848; ++x) {
            const PixelSource s = session.SourceAt(x, y);
            const std::uint32_t shown = rendered.At(x, y) & 0xFFFFFF;
            // Checked for fills, text and backdrop too, before the kind is looked at. ASSERT ends
            // the test at the first mismatch; otherwise up to 848 * 564 = 478272 pixels could each
            // print a failure.
            ASSERT_EQ(Rgb(s.Colour), shown) << x << "," << y;
            ++kinds[s.What];
            // The other kinds have no picture pixel to compare.
            if (s.What != PixelSource::Kind::Picture) continue;
            ASSERT_TRUE(std::filesystem::is_regular_file(s.File)) << s.File;
            const Bitmap* picture = pictures.Get(s.File);
            ASSERT_NE(picture, nullptr) << s.File;
            // The place must lie inside the picture before At is called with it below.
            ASSERT_TRUE(s.PictureX >= 0 && s.PictureY >= 0 && s.PictureX < picture->Width() &&
                        s.PictureY < picture->Height())
                << x << "," << y << " " << s.File;
            ASSERT_EQ(picture->At(s.PictureX, s.PictureY) & 0xFFFFFF, shown)
                << x << "," << y << " " << s.File << " (" << s.PictureX << ", " << s.PictureY
                << ")";
        }
    }
    EXPECT_EQ(kinds[PixelSource::Kind::None], 0);
    // These lower bounds keep the test from passing without having compared anything: the sample
    // must yield many picture pixels and at least one pixel of each other kind.
    EXPECT_GT(kinds[PixelSource::Kind::Picture], 100000);
    EXPECT_GT(kinds[PixelSource::Kind::Backdrop], 0);
    EXPECT_GT(kinds[PixelSource::Kind::Fill], 0);
    EXPECT_GT(kinds[PixelSource::Kind::Text], 0);
}

// Probes through the command line itself: the JSON names the file and the pixel, which has
// the rendered colour.
TEST(Inspect, CommandLineProbesOfTheSample) {
    SampleRun run;
    const Bitmap rendered = run.Render();
    Pictures pictures;
    // The groups are kind, file, X, Y and colour, in that order. The optional minus lets the
    // pattern match coordinates below zero, so an answer of another kind need not carry a valid
    // place.
    const std::regex fields(
        R"re("kind": "([a-z]+)".*"file": "([^"]*)", "pictureX": (-?\d+), "pictureY": (-?\d+), "colour": "#([0-9A-F]{6})")re");
    int pictureProbes = 0;
    // Rows 17 to 505 and columns 23 to 799 give 9 * 9 = 81 probes, few enough to run the whole
    // command for each.
    for (int y = 17; y < 564; y += 61) {
        for (int x = 23; x < 848; x += 97) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            std::string out, err;
            ASSERT_EQ(run.Inspect(x, y, {"--json"}, out, err), ExitOk) << err;
            std::smatch m;
            ASSERT_TRUE(std::regex_search(out, m, fields)) << out;
            const std::uint32_t shown = rendered.At(x, y) & 0xFFFFFF;
            // Six hexadecimal digits hold 24 bits, the same range as the masked pixel.
            EXPECT_EQ(std::stoul(m[5].str(), nullptr, 16), shown);
            if (m[1] != "picture") continue;
            ++pictureProbes;
            const Bitmap* picture = pictures.Get(m[2].str());
            ASSERT_NE(picture, nullptr) << m[2].str();
            EXPECT_EQ(picture->At(std::stoi(m[3].str()), std::stoi(m[4].str())) & 0xFFFFFF, shown);
        }
    }
    // Guards against a grid that hits hardly any pictures, where the file comparison above would
    // be skipped nearly everywhere.
    EXPECT_GT(pictureProbes, 10);
}

TEST(Inspect, LinesLanguagesAndExitStatus) {
    SampleRun run;
    std::string out, err;
    ASSERT_EQ(run.Inspect(120, 90, {}, out, err), ExitOk) << err;
    // regex_match has to cover the whole output, so exactly one line with its line end is
    // accepted. The file pattern has no slash in it: the plain form gives the picture's bare name,
    // unlike the JSON.
    EXPECT_TRUE(std::regex_match(
        out, std::regex("Status \u00B7 part \\d+ \\(setting\\.txt:\\d+\\) \u00B7 [a-z_]+\\.bmp "
                        "\\(\\d+, \\d+\\) \u00B7 #[0-9A-F]{6}\n")))
        << out;
    ASSERT_EQ(run.Inspect(120, 90, {"--language", "Japanese"}, out, err), ExitOk) << err;
    EXPECT_NE(out.find("Status \u00B7 パーツ "), std::string::npos) << out;
    // The backdrop, plain and as a picture.
    ASSERT_EQ(run.Inspect(847, 563, {"--set", "noodles"}, out, err), ExitOk) << err;
    // (847, 563) is the last pixel of an 848 by 564 scene, since coordinates count from 0.
    EXPECT_EQ(out, "backdrop \u00B7 (847, 563) \u00B7 #FF00FF\n");

    // One refused call: the probe, its extra options, the exit status and a piece of text the
    // error output must contain.
    struct Failure {
        int x, y;
        std::vector<std::string> more;
        int status;
        const char* says;
    };
    // Column 848 is one past the last. In the second row y = 120 would fit the default scene but
    // not one 100 high, so the limit must follow --size. A missing backdrop file counts as
    // unreadable, an unknown language as wrong usage.
    const Failure failures[] = {
        {848, 10, {}, ExitUsage, "outside the scene"},
        {10, 120, {"--size", "200x100"}, ExitUsage, "outside the scene"},
        {10, 10, {"--backdrop", run.dir / "gone.jpg"}, ExitUnreadable, "backdrop"},
        {10, 10, {"--language", "Klingon"}, ExitUsage, "Klingon"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.says);
        EXPECT_EQ(run.Inspect(f.x, f.y, f.more, out, err), f.status);
        // A failed probe must leave standard output empty, so a script reading it gets no half
        // answer.
        EXPECT_EQ(out, "");
        EXPECT_NE(err.find(f.says), std::string::npos) << err;
    }
    // Called directly because the helper passes the sample skin each time, and here the skin
    // folder itself is missing.
    std::ostringstream o, e;
    EXPECT_EQ(RunInspect(ParseCommandLine({"--inspect", run.dir / "gone", "1,1"}), run.ExePath(),
                         run.text, o, e),
              ExitUnreadable);
}

TEST(Inspect, Usage) {
    // True marks a list the parser must refuse. Parsing alone is tested: the names stand for no
    // real files, and the accepted lists still pass.
    test::ExpectUsage({
        {{"--inspect", "s", "3,4"}, false},
        {{"--inspect", "s", "0,0", "--json", "--set", "noodles", "--mascot", "--size", "9x9",
          "--backdrop", "b.jpg", "--settings", "i.ini", "--definitions", "d.txt", "--language",
          "Japanese"},
         false},
        {{"--inspect", "s"}, true},
        {{"--inspect", "s", "3"}, true},
        {{"--inspect", "s", "-1,2"}, true},
        {{"--inspect", "s", "1,x"}, true},
        {{"--inspect", "s", "1,2", "-o", "x.png"}, true},
        {{"--inspect", "s", "1,2", "--render", "t"}, true},
        {{"--render", "s", "-o", "x.png", "--json"}, true},
    });
    // Two different numbers, so that swapped coordinates would show.
    const CommandLine inspect = ParseCommandLine({"--inspect", "s", "12,34"});
    EXPECT_EQ(inspect.RunMode, CommandLine::Mode::Inspect);
    EXPECT_EQ(inspect.SkinFolder, "s");
    EXPECT_EQ(inspect.InspectX, 12);
    EXPECT_EQ(inspect.InspectY, 34);
}

}  // namespace
}  // namespace quillon
