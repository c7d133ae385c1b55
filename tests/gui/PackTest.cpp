// File > Pack for handing out in the window: the archive the command line's --pack makes,
// asked for first when the check has findings, and said in the strip.
#include <gtest/gtest.h>

#include <QLabel>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "FormFixture.h"
#include "cli/CommandLine.h"
#include "cli/PackMode.h"

namespace quillon {
namespace {

using namespace test;
using Kind = ScriptedDialogs::Kind;

// The program with the shipped definitions and languages, and a copy of the sample skin.
struct PackFixture : FormFixture {
    PackFixture() {
        CopyProgramFiles(dir.Path());
        CopySampleSkin(SkinPath());
        ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    }
    ~PackFixture() { ::unsetenv("SOURCE_DATE_EPOCH"); }
    std::string SkinPath() const { return dir / "MySkin"; }

    TQuillonForm& StartLoaded() {
        TQuillonForm& window = Start();
        window.Guard([&] { window.DropPaths({QString::fromStdString(SkinPath())}); });
        return window;
    }
    // File > Pack for handing out..., saved as `path`.
    void Pack(const std::string& path) {
        dialogs->SaveAnswers.push_back(path);
        form->Pack1->trigger();
    }
    // How often the window asked whether to pack despite findings.
    std::size_t PackQuestions() const {
        std::size_t asked = 0;
        for (const std::string& text : dialogs->Texts(Kind::Confirm)) {
            asked += text.find("Pack it for handing out anyway?") != std::string::npos;
        }
        return asked;
    }
};

TEST(Pack, TheWindowWritesWhatTheCommandLineWrites) {
    PackFixture f;
    TQuillonForm& form = f.Start();
    // Nothing to pack before a skin is shown.
    EXPECT_FALSE(form.Pack1->isEnabled());
    form.Guard([&] { form.DropPaths({QString::fromStdString(f.SkinPath())}); });
    ASSERT_TRUE(form.Pack1->isEnabled());
    EXPECT_EQ(form.Pack1->text().toStdString(), "Pack for h&anding out...");

    f.Pack(f.dir / "window.zip");
    const std::vector<std::string> saves = f.dialogs->Texts(Kind::SaveFile);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0], "Save the archive for handing out");
    EXPECT_EQ(f.dialogs->History.back().detail, f.SkinPath() + ".zip");
    EXPECT_EQ(f.PackQuestions(), 0u);
    ASSERT_TRUE(std::filesystem::exists(f.dir / "window.zip"));

    std::ostringstream out, err;
    const CommandLine command = ParseCommandLine({"--pack", f.SkinPath(), "-o", f.dir / "cli.zip"});
    ASSERT_EQ(RunPack(command, f.ExePath(), out, err), ExitOk) << err.str();
    EXPECT_EQ(ReadFile(f.dir / "window.zip"), ReadFile(f.dir / "cli.zip"));
    // The strip says what was packed (every picture of the sample), and where.
    EXPECT_EQ(form.Notice().What, FollowNotice::Kind::Packed);
    const std::string said = form.ReloadMessage->text().toStdString();
    EXPECT_NE(said.find("Packed 46 files into " + (f.dir / "window.zip")), std::string::npos)
        << said;
    // Cancelling the dialog writes nothing.
    form.Pack1->trigger();
    EXPECT_EQ(f.dialogs->Texts(Kind::SaveFile).size(), 2u);
}

TEST(Pack, FindingsAreAskedAboutFirst) {
    PackFixture f;
    WriteFile(f.SkinPath() + "/Thumbs.db", "thumbnails");
    TQuillonForm& form = f.StartLoaded();
    ASSERT_TRUE(form.Pack1->isEnabled());
    const std::string zip = f.dir / "out.zip";
    // No: no dialog, no file.
    f.dialogs->ConfirmAnswers.clear();
    f.dialogs->ConfirmAnswers.push_back(false);
    f.Pack(zip);
    ASSERT_EQ(f.PackQuestions(), 1u);
    EXPECT_NE(f.dialogs->Texts(Kind::Confirm).back().find("has 1 findings"), std::string::npos)
        << f.dialogs->Texts(Kind::Confirm).back();
    EXPECT_TRUE(f.dialogs->Texts(Kind::SaveFile).empty());
    EXPECT_FALSE(std::filesystem::exists(zip));
    // Yes: the archive, without the stray.
    f.dialogs->SaveAnswers.clear();
    f.dialogs->ConfirmAnswers.push_back(true);
    f.Pack(zip);
    EXPECT_EQ(f.PackQuestions(), 2u);
    ASSERT_TRUE(std::filesystem::exists(zip));
    const std::string bytes = ReadFile(zip);
    EXPECT_EQ(bytes.find("Thumbs.db"), std::string::npos);
    EXPECT_NE(bytes.find("MySkin/colorchip.bmp"), std::string::npos);
    // An archive saved over a file it packs is refused, and the file stays.
    const std::string chip = ReadFile(f.SkinPath() + "/owl.bmp");
    f.dialogs->ConfirmAnswers.push_back(true);
    f.Pack(f.SkinPath() + "/owl.bmp");
    EXPECT_EQ(ReadFile(f.SkinPath() + "/owl.bmp"), chip);
    EXPECT_NE(f.dialogs->Texts(Kind::Message).back().find("would replace a file it packs"),
              std::string::npos);
}

}  // namespace
}  // namespace quillon
