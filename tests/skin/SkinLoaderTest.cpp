/*
 * Runs the skin loader against real files in a temporary folder and checks what it leaves in the
 * model and tells its host. The loading tests fill FolderList and FileLists, write bitmaps that
 * match the declarations or deliberately differ, call LoadSkinPictures, then compare SkinFiles and
 * the host's records. SkinFiles is one flat list over the folders, so expected indices follow from
 * the order of declaration. Other tests cover folder templates, failure texts and chip colours
 * without loading a file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "BmpBuilder.h"
#include "HostileFiles.h"
#include "TestSupport.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "skin/LoadImageFile.h"
#include "skin/SkinLoader.h"

namespace quillon {
namespace {

using test::SolidBmp;

// Keeps the loader's callbacks for later checks. Failures and findings share reports in call
// order, but only failures add to reasons, so an index fits both lists only while no findings have
// come in.
struct RecordingHost : SkinLoadHost {
    int maximum = -1;
    int steps = 0;
    std::vector<std::string> reports;
    void ProgressStart(int m) override { maximum = m; }
    void ProgressStep() override { ++steps; }
    void OpenFailure(const FileNameSize& f, LoadFailure reason) override {
        reports.push_back("open " + f.Name);
        reasons.push_back(reason);
    }
    std::vector<LoadFailure> reasons;
    void Findings(const FileNameSize& f, int findings) override {
        reports.push_back("findings " + f.Name + " " + std::to_string(findings));
    }
};

TEST(FolderTemplates, ResolveAsTheLoaderCombinesThem) {
    struct Case {
        const char* folderTemplate;
        const char* skinDir;
        const char* start;
        const char* expected;
    };
    // A placeholder discards whatever precedes it, so "x%skin%data" gives /s/Blue/data/ and in
    // "%skin%x%execdir%img" the last one wins. Without a placeholder the working folder keeps its
    // earlier value, here /kept/.
    const Case cases[] = {
        {"%skin%", "/s/Blue/", "", "/s/Blue/"},
        {"%skin%basic_interface", "/s/Blue/", "", "/s/Blue/basic_interface/"},
        {"x%skin%data", "/s/Blue/", "", "/s/Blue/data/"},
        {"%execdir%img", "/s/Blue/", "", "/opt/q/img/"},
        {"%skin%a\\b", "/s/Blue/", "", "/s/Blue/a/b/"},
        {"%skin%../other", "/s/Blue/", "", "/s/other/"},
        {"%skin%basic_interface", "", "", "/basic_interface/"},
        {"%skin%x%execdir%img", "/s/Blue/", "", "/opt/q/img/"},
        {"plain", "/s/Blue/", "/kept/", "/kept/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folderTemplate);
        std::string working = c.start;
        ResolveFolderTemplate(c.folderTemplate, c.skinDir, "/opt/q/", working);
        EXPECT_EQ(working, c.expected);
    }
}

TEST(SkinLoader, LoadsInFileIndexOrderWithOneStepPerFile) {
    test::TempDir dir;
    SkinModel model;
    model.SkinDir = dir.Path() + "/";
    model.FolderList = {"%skin%a", "%skin%b", "%skin%c"};
    // Widths of 1 to 10 make each picture recognisable: a width of 10 at index 9 shows that f9
    // landed there.
    for (int i = 0; i < 10; ++i) {
        model.FileLists[0].push_back({"f" + std::to_string(i), i + 1, 1});
        test::WriteFile(dir / ("a/f" + std::to_string(i) + ".bmp"), SolidBmp(i + 1, 1, 0));
    }
    model.FileLists[1];  // a folder without files
    for (int i = 0; i < 5; ++i) {
        model.FileLists[2].push_back({"g" + std::to_string(i), 20 + i, 2});
        test::WriteFile(dir / ("c/G" + std::to_string(i) + ".BMP"), SolidBmp(20 + i, 2, 0));
    }
    RecordingHost host;
    CaseInsensitiveLookup lookup;
    LoadSkinPictures(model, host, lookup);
    EXPECT_EQ(host.maximum, 15);
    EXPECT_EQ(host.steps, 15);
    EXPECT_TRUE(host.reports.empty());
    ASSERT_EQ(model.SkinFiles.size(), 15u);
    EXPECT_EQ(model.SkinFiles[9].Bounds, (Rect{0, 0, 10, 1}));
    // Entry 10 is the first file of the third folder, found without regard to case.
    EXPECT_EQ(model.SkinFiles[10].Bounds, (Rect{0, 0, 20, 2}));
}

TEST(SkinLoader, FailuresAndFindingsGoToTheHostAndLoadingGoesOn) {
    test::TempDir dir;
    SkinModel model;
    model.SkinDir = dir.Path() + "/";
    model.FolderList = {"%skin%"};
    model.FileLists[0] = {{"missing", 10, 10}, {"wrong", 10, 10}, {"deep", 0, 0}, {"ok", 4, 4}};
    // The picture is 12 by 10 with 4 bits per pixel against a declared 10 by 10. Despite its
    // findings it is kept, with its real size in Bounds.
    test::WriteFile(dir / "wrong.bmp", SolidBmp(12, 10, 0, 4));
    test::WriteFile(dir / "deep.bmp", SolidBmp(3, 3, 0, 32));
    test::WriteFile(dir / "ok.bmp", SolidBmp(4, 4, 0x123456));
    RecordingHost host;
    CaseInsensitiveLookup lookup;
    LoadSkinPictures(model, host, lookup);
    EXPECT_EQ(host.reports,
              (std::vector<std::string>{"open missing", "findings wrong 3", "findings deep 1"}));
    ASSERT_EQ(model.SkinFiles.size(), 4u);
    // A file that cannot be opened keeps its slot, with an empty bitmap rather than a null
    // pointer, so the indices of later files do not shift.
    EXPECT_TRUE(model.SkinFiles[0].Bitmap->Empty());
    EXPECT_EQ(model.SkinFiles[0].Bounds, (Rect{}));
    EXPECT_EQ(model.SkinFiles[1].Bounds, (Rect{0, 0, 12, 10}));
    EXPECT_EQ(host.steps, 4);
}

TEST(SkinLoader, EachFailureSaysWhy) {
    test::TempDir dir;
    SkinModel model;
    model.SkinDir = dir.Path() + "/";
    model.FolderList = {"%skin%"};
    struct Case {
        AnsiString declared;
        std::optional<LoadFailure> reason;  // nothing: loads
    };
    const Case cases[] = {
        {"gone", LoadFailure::Missing},
        {"pipe", LoadFailure::NotRegularFile},
        {"folder", LoadFailure::NotRegularFile},
        {"huge", LoadFailure::TooLarge},
        {"junk", LoadFailure::Damaged},
        {"bomb", LoadFailure::TooCostly},
        // Cut at its NUL byte, the name would open real.bmp.
        {test::Bytes("real.bmp\0x"), LoadFailure::NameUnreachable},
        {std::string(300, 'n'), LoadFailure::NameUnreachable},
        // On disk as one name with its "\" kept, as some unzip tools leave it.
        {"sub\\pic", LoadFailure::NameUnreachable},
        {"sub\\gone", LoadFailure::Missing},
        // On disk in raw CP932 bytes: 表 and タイトル, the latter in other case.
        {"\x95\x5C", std::nullopt},
        {"Title\x83\x5E\x83\x43\x83\x67\x83\x8B", std::nullopt},
        {"real", std::nullopt},
    };
    // Opening a pipe for reading normally blocks until a writer appears, which is why the load
    // below runs under a time limit.
    ASSERT_TRUE(test::MakeHostile(test::Hostile::Fifo, dir / "pipe.bmp"));
    ASSERT_TRUE(test::MakeHostile(test::Hostile::Folder, dir / "folder.bmp"));
    test::WriteFile(dir / "huge.bmp", SolidBmp(4, 4, 0));
    // Extends a valid bitmap to 3 GiB without writing that much data, so its length is the only
    // reason to refuse it.
    ASSERT_EQ(::truncate((dir / "huge.bmp").c_str(), 3ll << 30), 0);
    test::WriteFile(dir / "junk.bmp", std::string(100, 'B'));
    // The 8192 by 8192 pixels also exceed the budget of 1000, yet TooCostly is expected, so that
    // refusal has to come before OverBudget.
    test::WriteFile(dir / "bomb.bmp", test::RleBombBmp(8192, 8192));
    test::WriteFile(dir / "real.bmp", SolidBmp(4, 4, 0));
    test::WriteFile(dir / "sub\\pic.bmp", SolidBmp(4, 4, 0));
    // The second byte of this character is 0x5C, the code of a backslash, so splitting the name
    // bytewise at backslashes would miss the file.
    test::WriteFile(dir / "\x95\x5C.bmp", SolidBmp(4, 4, 0));
    test::WriteFile(dir / "TITLE\x83\x5E\x83\x43\x83\x67\x83\x8B.BMP", SolidBmp(4, 4, 0));
    // Two pictures of 400 pixels fit a budget of 1000; the third does not.
    model.FileLists[0] = {{"first", 20, 20}, {"second", 20, 20}, {"third", 20, 20}};
    for (const char* name : {"first", "second", "third"}) {
        test::WriteFile(dir / (std::string(name) + ".bmp"), SolidBmp(20, 20, 0));
    }
    // The refused third picture must not be charged: the three loadable cases add 16 pixels each,
    // and 800 + 48 = 848 fits only if its 400 are left out.
    for (const Case& c : cases) model.FileLists[0].push_back({c.declared, 4, 4});

    RecordingHost host;
    CaseInsensitiveLookup lookup;
    test::WithinSeconds(
        10, [&] { LoadSkinPictures(model, host, lookup, 1000); }, dir / "pipe.bmp");
    ASSERT_EQ(model.SkinFiles.size(), std::size(cases) + 3);
    ASSERT_FALSE(host.reasons.empty());
    EXPECT_EQ(host.reports[0], "open third");
    EXPECT_EQ(host.reasons[0], LoadFailure::OverBudget);
    EXPECT_FALSE(model.SkinFiles[1].Bitmap->Empty());
    // Failure 0 is the over-budget "third", so those of the cases start at 1, while their slots
    // start at 3. Both lists are walked side by side, so the cases must stay in loading order.
    std::size_t failure = 1;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::PrintToString(c.declared));
        const SkinFile& slot = model.SkinFiles[i + 3];
        if (!c.reason) {
            EXPECT_FALSE(slot.Bitmap->Empty());
            continue;
        }
        EXPECT_TRUE(slot.Bitmap->Empty());
        ASSERT_LT(failure, host.reasons.size());
        EXPECT_EQ(host.reports[failure], "open " + c.declared);
        EXPECT_EQ(host.reasons[failure], *c.reason) << LoadFailureText(host.reasons[failure]);
        ++failure;
    }
    EXPECT_EQ(host.reasons.size(), failure);
}

TEST(SkinLoader, ReasonsHaveTheirShortTexts) {
    const std::pair<LoadFailure, const char*> cases[] = {
        {LoadFailure::Missing, "missing"},
        {LoadFailure::NotRegularFile, "not a regular file"},
        {LoadFailure::CannotRead, "cannot be read"},
        {LoadFailure::TooLarge, "too large"},
        {LoadFailure::OverBudget, "over the load's picture budget"},
        {LoadFailure::TooCostly, "too costly to decode"},
        {LoadFailure::Damaged, "damaged"},
        {LoadFailure::NameUnreachable, "name cannot be reached"},
    };
    for (const auto& [reason, text] : cases) EXPECT_STREQ(LoadFailureText(reason), text);
}

TEST(SkinLoader, FirstTemplateWithoutPlaceholderLooksInTheSkinFolder) {
    test::TempDir dir;
    SkinModel model;
    model.SkinDir = dir.Path() + "/";
    // Without a placeholder "img" changes nothing, and the folder in force before the first
    // template is the skin folder. So a.bmp is found there, not in an img subfolder.
    model.FolderList = {"img"};
    model.FileLists[0] = {{"a", 0, 0}};
    test::WriteFile(dir / "a.bmp", SolidBmp(2, 2, 0));
    RecordingHost host;
    CaseInsensitiveLookup lookup;
    LoadSkinPictures(model, host, lookup);
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(model.SkinFiles[0].Bounds, (Rect{0, 0, 2, 2}));
}

TEST(ChipColors, SampledFromTheCellsAndBlackOutsideThePicture) {
    SkinModel model;
    model.SkinFiles.resize(2);
    // The chip has two rows of eight cells, 4 by 4 pixels each, and a colour is read at offset (2,
    // 2) in its cell. Entry 9 is column 1 of row 1, so it comes from (6, 6).
    auto chip = std::make_unique<Bitmap>(32, 8);
    for (int k = 0; k < 16; ++k) {
        const int x = (k % 8) * 4, y = (k / 8) * 4;
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx)
                chip->Row(y + dy)[x + dx] = static_cast<Pixel>(0x010203 * (k + 1));
    }
    // Only the sampled pixel of cell 0 changes, so reading any other pixel of that cell would give
    // 0x030201 instead of red.
    chip->Row(2)[2] = 0x00FF0000;  // pixel word: red
    model.SkinFiles[1].Bitmap = std::move(chip);
    model.ColorChipIndex = 1;
    SampleChipColors(model);
    EXPECT_EQ(model.ChipColors[0], 0x0000FF);  // as a colour value: red in the low byte
    EXPECT_EQ(model.ChipColors[9], static_cast<int>(PixelToColor(0x010203 * 10)));

    // The model still holds the first sampling, so entries that now fall outside must be set back
    // to 0, not left alone.
    model.SkinFiles[1].Bitmap = std::make_unique<Bitmap>(7, 7, 0x00FFFFFF);
    SampleChipColors(model);
    EXPECT_EQ(model.ChipColors[0], 0xFFFFFF);
    EXPECT_EQ(model.ChipColors[1], 0xFFFFFF);
    EXPECT_EQ(model.ChipColors[2], 0);         // x = 10 lies outside
    EXPECT_EQ(model.ChipColors[8], 0xFFFFFF);  // (2, 6) lies inside
    EXPECT_EQ(model.ChipColors[15], 0);        // (30, 6) lies outside
}

TEST(ChipColors, AChipIndexNamingNoPictureFails) {
    SkinModel model;
    model.SkinFiles.resize(1);
    // The list holds only index 0, so 1 is the first index past its end.
    for (int chip : {-2, -4, 1}) {
        model.ColorChipIndex = chip;
        EXPECT_THROW(SampleChipColors(model), PlatformError);
    }
}

}  // namespace
}  // namespace quillon
