// Files an author should not hand out: the rule over a path, and the session's check of a
// skin folder that holds them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "TestSupport.h"
#include "session/Shipping.h"
#include "session/SkinSession.h"

namespace quillon {
namespace {

using Kind = Finding::Kind;

// Each row is judged from the path string alone, with no file on disk. The rows pair near misses
// with hits: "frame.psd" is a design source, while "psd" and "frame.psd.bmp" are not.
TEST(Shipping, PathsAreJudgedByTheirNames) {
    const struct {
        const char* Path;
        // Empty means the path may be shipped; the row's Culprit is then never compared.
        std::optional<Kind> Problem;
        // The part of the path to blame, counted from its start. For a file it is the whole path;
        // for a folder it stops after the folder's slash, so "skin/__MACOSX/parts/x.bmp" gives
        // "skin/__MACOSX/".
        const char* Culprit;
    } cases[] = {
        {"status_frame.bmp", std::nullopt, ""},
        {"parts/seal.bmp", std::nullopt, ""},
        {"README.txt", std::nullopt, ""},
        {"design/frame.psd", Kind::DesignSource, "design/frame.psd"},
        {"frame.PSD", Kind::DesignSource, "frame.PSD"},
        {"frame.xcf", Kind::DesignSource, "frame.xcf"},
        {"frame.kra", Kind::DesignSource, "frame.kra"},
        {"sprites.ase", Kind::DesignSource, "sprites.ase"},
        // The designed question covers these two; every other Thumbs.db is litter.
        {"Thumbs.db", std::nullopt, ""},
        {"basic_interface/THUMBS.DB", std::nullopt, ""},
        {"parts/Thumbs.db", Kind::SystemFile, "parts/Thumbs.db"},
        {"basic_interface/more/Thumbs.db", Kind::SystemFile, "basic_interface/more/Thumbs.db"},
        {"desktop.ini", Kind::SystemFile, "desktop.ini"},
        {"parts/.DS_Store", Kind::SystemFile, "parts/.DS_Store"},
        {"__MACOSX/._frame.bmp", Kind::SystemFile, "__MACOSX/"},
        {"skin/__MACOSX/parts/x.bmp", Kind::SystemFile, "skin/__MACOSX/"},
        {".hidden.bmp", Kind::HiddenFile, ".hidden.bmp"},
        {".git/config", Kind::HiddenFile, ".git/"},
        {"parts/.cache/x.bmp", Kind::HiddenFile, "parts/.cache/"},
        {"frame.bmp~", Kind::BackupFile, "frame.bmp~"},
        {"setting.txt.BAK", Kind::BackupFile, "setting.txt.BAK"},
        // The check's own configuration belongs to the project.
        {"quillon-check.ini", std::nullopt, ""},
        {"parts/quillon-check.ini", std::nullopt, ""},
        // Only a whole ending counts.
        {"psd", std::nullopt, ""},
        {"frame.psd.bmp", std::nullopt, ""},
        {"bak", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        const std::optional<ShippingFault> fault = ShippingFaultOf(c.Path);
        // Must be an ASSERT: past this line both optionals are either set or empty together, which
        // the dereferences below rely on.
        ASSERT_EQ(fault.has_value(), c.Problem.has_value());
        if (!fault) continue;
        EXPECT_EQ(fault->Problem, *c.Problem);
        EXPECT_EQ(fault->Culprit, c.Culprit);
    }
}

// Builds a real skin folder with one file of several kinds, loads it through a session and
// compares the full list of findings, then loads the same folder as a scene alone.
TEST(Shipping, TheSessionFindsThemOncePerCulpritAndFollowsNoLink) {
    test::TempDir dir;
    const std::string skin = dir / "skin";
    // 32 by 8 matches the size that setting.txt declares for chip below.
    test::WriteFile(skin + "/chip.bmp", test::SolidBmp(32, 8, 0x336699));
    test::WriteFile(skin + "/Thumbs.db", "x");  // the designed question, not a new finding
    test::WriteFile(skin + "/design/frame.psd", "x");
    test::WriteFile(skin + "/__MACOSX/._chip.bmp", "x");
    // A second file under __MACOSX, deeper and ending in .psd. It must add neither another
    // "__MACOSX/" nor a DesignSource finding.
    test::WriteFile(skin + "/__MACOSX/design/._frame.psd", "x");
    test::WriteFile(skin + "/notes.txt~", "x");
    // Lies outside the skin and is reachable only through the link made next, so a finding for it
    // would show that the link was followed.
    test::WriteFile(dir / "elsewhere/secret.psd", "x");
    ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (skin + "/linked").c_str()), 0);
    test::WriteFile(dir / "setting.txt", "-%skin%\nchip,32,8\n@chip\n");
    NoTextRenderer text;
    SkinSession session(SessionPaths{dir / "", dir / "setting.txt", dir / "quillon.ini"}, text);
    session.SetSkinFolder(skin);
    ASSERT_EQ(session.Load().Result, LoadResult::Outcome::Loaded);
    std::vector<std::pair<Kind, std::string>> found;
    for (const Finding& f : session.Findings()) {
        // Drops everything up to and including "/skin/", which is 6 characters long, so the
        // temporary folder's name doesn't enter the comparison.
        found.emplace_back(f.Problem, f.Path.substr(f.Path.find("/skin/") + 6));
    }
    // Order counts as well as content. The paths stand in byte order: 'T', '_', 'd', 'n'.
    const std::vector<std::pair<Kind, std::string>> expected = {
        {Kind::Stray, "Thumbs.db"},
        {Kind::SystemFile, "__MACOSX/"},
        {Kind::DesignSource, "design/frame.psd"},
        {Kind::BackupFile, "notes.txt~"},
    };
    EXPECT_EQ(found, expected);
    // The folder is named as a folder.
    EXPECT_EQ(FindingFileName(session.Findings()[1]), "__MACOSX/");
    // A scene alone asks for no check.
    SkinSession scene(SessionPaths{dir / "", dir / "setting.txt", dir / "quillon.ini"}, text);
    // Set before Load. The folder is unchanged, so the empty list comes from this setting and not
    // from different files.
    scene.SetSceneOnly(true);
    scene.SetSkinFolder(skin);
    ASSERT_EQ(scene.Load().Result, LoadResult::Outcome::Loaded);
    EXPECT_TRUE(scene.Findings().empty());
}

}  // namespace
}  // namespace quillon
