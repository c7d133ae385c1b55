// Which files a load reads, told from the folder's names alone, against what the load
// itself then reads from the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "TestSupport.h"
#include "platform/NameList.h"
#include "platform/Paths.h"
#include "session/LoadReads.h"
#include "session/SkinSession.h"

namespace quillon {
namespace {

using test::SolidBmp;
using test::WriteFile;

TEST(LoadReadsTest, NamesAloneTellTheFilesTheLoadReads) {
    test::TempDir dir;
    const std::string skin = dir / "skin";
    WriteFile(skin + "/chip.bmp", SolidBmp(32, 8, 0x336699));
    WriteFile(skin + "/frame.bmp", SolidBmp(20, 10, 0x0000FF));
    WriteFile(skin + "/Pic.BMP", SolidBmp(4, 4, 0));  // declared as "pic": any case
    // Declared as "sub\pic": missing as a path, there as a name.
    WriteFile(skin + "/sub\\pic.bmp", SolidBmp(4, 4, 0));
    WriteFile(skin + "/unused.bmp", SolidBmp(4, 4, 0));
    WriteFile(skin + "/README.txt", "hello");
    WriteFile(skin + "/basic_interface/Thumbs.db", "cache");
    WriteFile(
        dir / "setting.txt",
        "//T\n-%skin%\nchip,32,8\nframe,20,10\npic,4,4\nsub\\pic,4,4\n@chip\n.A=20,10,0,0,1\n*A\n"
        "frame,0,0,0,NONFILE,NONFILE,0,0,\n");

    NoTextRenderer text;
    SkinSession session(SessionPaths{dir / "", dir / "setting.txt", dir / "quillon.ini"}, text);
    session.SetSkinFolder(skin);
    ASSERT_EQ(session.ReadDefinitionsFile().Result, DefinitionReadResult::Outcome::Ok);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(skin)) {
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    }
    NameList names(files);
    CaseInsensitiveLookup lookup(&names);
    const LoadReads reads = FilesALoadReads(session.Model(), lookup);
    EXPECT_EQ(reads.Read, (std::vector<std::string>{skin + "/chip.bmp", skin + "/frame.bmp",
                                                    skin + "/Pic.BMP"}));
    EXPECT_EQ(reads.Looked, (std::vector<std::string>{skin + "/sub\\pic.bmp",
                                                      skin + "/basic_interface/Thumbs.db"}));

    // The load reads those very files, and finds the stray one and the name "\" holds.
    ASSERT_EQ(session.Load().Result, LoadResult::Outcome::Loaded);
    std::vector<std::string> loaded;
    for (const SkinFile& file : session.Model().SkinFiles) {
        if (file.Bitmap && !file.Bitmap->Empty()) loaded.push_back(file.Path);
    }
    EXPECT_EQ(loaded, reads.Read);
    bool stray = false, unreachable = false;
    for (const Finding& f : session.Findings()) {
        stray = stray || f.Problem == Finding::Kind::Stray;
        unreachable = unreachable || (f.Problem == Finding::Kind::Unreadable &&
                                      f.Reason == LoadFailure::NameUnreachable);
    }
    EXPECT_TRUE(stray);
    EXPECT_TRUE(unreachable);
}

}  // namespace
}  // namespace quillon
