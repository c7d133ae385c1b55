// A skin archive in the window: dropped, it opens as its folder would; saved again, the
// scene follows it in place.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "ZipBuilder.h"

namespace quillon {
namespace {

using namespace test;
namespace fs = std::filesystem;

// The scene skin's files as members of a wrapper folder; replaced gives other bytes to one.
std::string ZippedSkin(const std::string& folder, const std::string& name = {},
                       const std::string& bytes = {}) {
    std::vector<ZipMember> members;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string file = entry.path().filename().string();
        members.push_back({.Name = "Scene/" + file,
                           .Data = file == name ? bytes : ReadFile(entry.path()),
                           .Deflate = true});
    }
    return BuildZip(members);
}

TEST(ArchiveWindow, ADroppedArchiveOpensAndIsFollowed) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    ASSERT_EQ(f.At(25, 25), kGreen);
    const std::string archive = f.dir / "skin.zip";
    WriteFile(archive, ZippedSkin(f.SkinPath()));
    // The folder goes: everything the scene shows now comes from the archive.
    fs::remove_all(f.SkinPath());
    form.DropPaths({QString::fromStdString(archive)});
    EXPECT_TRUE(f.dialogs->History.empty());
    EXPECT_EQ(f.At(25, 25), kGreen);
    EXPECT_EQ(form.Label2->text().toStdString(), "skin.zip");
    ASSERT_NE(form.Session().Archive(), nullptr);
    const std::string privateFolder = form.Session().Archive()->Private();
    EXPECT_TRUE(fs::is_directory(privateFolder));

    // Saved again with another button picture, replaced by a rename as editors save.
    const int before = form.LiveReloads;
    WriteFile(f.dir / "skin.new",
              ZippedSkin(privateFolder + "/Scene", "btn.bmp", SolidBmp(20, 10, kWhite)));
    fs::rename(f.dir / "skin.new", archive);
    EXPECT_TRUE(Eventually([&] { return f.At(25, 25) == kWhite; }));
    EXPECT_GT(form.LiveReloads, before);
    EXPECT_TRUE(f.dialogs->History.empty());

    // Another skin: the private folder goes.
    fs::create_directory(f.dir / "other");
    form.DropPaths({QString::fromStdString(f.dir / "other")});
    EXPECT_FALSE(fs::exists(privateFolder));
}

}  // namespace
}  // namespace quillon
