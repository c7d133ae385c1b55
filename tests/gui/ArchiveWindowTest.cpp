// A skin archive in the window: dropped, it opens as its folder would; saved again, the
// scene follows it in place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "ZipBuilder.h"
#include "platform/CodePage.h"
#include "platform/MemoryFiles.h"
#include "ui/CheckReport.h"
#include "ui/QtText.h"

namespace quillon {
namespace {

using namespace test;
using Kind = ScriptedDialogs::Kind;
namespace fs = std::filesystem;

// The scene skin's files as members of a wrapper folder; replaced gives other bytes to one.
std::string ZippedSkin(const std::string& folder, const std::string& name = {},
                       const std::string& bytes = {}, std::vector<ZipMember> members = {}) {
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
    const std::string skin = f.dir / "skin.copy";
    fs::rename(f.SkinPath(), skin);
    form.DropPaths({QString::fromStdString(archive)});
    EXPECT_TRUE(f.dialogs->History.empty());
    EXPECT_EQ(f.At(25, 25), kGreen);
    EXPECT_EQ(form.Label2->text().toStdString(), "skin.zip");
    ASSERT_NE(form.Session().Archive(), nullptr);
    // Its members are in memory, not on disk.
    const std::string privateFolder = form.Session().Archive()->Private();
    EXPECT_TRUE(InMemoryFolder(privateFolder));
    EXPECT_FALSE(fs::exists(privateFolder));

    // Saved again with another button picture, replaced by a rename as editors save.
    const int before = form.LiveReloads;
    WriteFile(f.dir / "skin.new", ZippedSkin(skin, "btn.bmp", SolidBmp(20, 10, kWhite)));
    fs::rename(f.dir / "skin.new", archive);
    EXPECT_TRUE(Eventually([&] { return f.At(25, 25) == kWhite; }));
    EXPECT_GT(form.LiveReloads, before);
    EXPECT_TRUE(f.dialogs->History.empty());

    // Another skin: the members held go.
    fs::create_directory(f.dir / "other");
    form.DropPaths({QString::fromStdString(f.dir / "other")});
    EXPECT_FALSE(InMemoryFolder(privateFolder));
}

// The window names a file of the archive as a member of it: in the inspector's line, in the
// check report, and in the strip when a replaced archive holds a picture that no longer
// reads.
TEST(ArchiveWindow, TheInspectorTheReportAndAFailedReloadNameTheMember) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    const std::string archive = f.dir / "skin.zip";
    WriteFile(archive, ZippedSkin(f.SkinPath(), {}, {}, {{.Name = "../evil.bmp", .Data = "out"}}));
    const std::string skin = f.dir / "skin.copy";
    fs::rename(f.SkinPath(), skin);
    form.DropPaths({QString::fromStdString(archive)});
    ASSERT_NE(form.Session().Archive(), nullptr);

    form.Z1->trigger();
    f.Move(60, 50);
    const std::string dot = " \u00B7 ";
    EXPECT_NE(f.zoom->SourceLine->text().toStdString().find(
                  dot + "skin.zip:Scene/frame_a.bmp (50, 40)" + dot),
              std::string::npos)
        << f.zoom->SourceLine->text().toStdString();

    form.Report1->trigger();
    ASSERT_NE(form.CheckReport, nullptr);
    const QTableWidget& table = *form.CheckReport->Table;
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.item(0, 0)->text(), QString::fromUtf8("危険なメンバー"));
    EXPECT_EQ(table.item(0, 1)->text().toStdString(), archive + ":evil.bmp");
    EXPECT_EQ(table.item(0, 3)->text().toStdString(),
              "path=" + archive + ":evil.bmp risk=climbs-out");

    // Replaced with a button picture cut short: the last good scene stays, and the strip
    // names the member.
    const std::string button = SolidBmp(20, 10, kWhite);
    WriteFile(f.dir / "skin.new", ZippedSkin(skin, "btn.bmp", button.substr(0, 30)));
    fs::rename(f.dir / "skin.new", archive);
    ASSERT_TRUE(
        Eventually([&] { return form.Notice().What == FollowNotice::Kind::PictureUnreadable; }));
    const std::string said = form.ReloadMessage->text().toStdString();
    EXPECT_NE(said.find(archive + ":Scene/btn.bmp"), std::string::npos) << said;
    EXPECT_EQ(said.find("quillon-skin-"), std::string::npos) << said;
    EXPECT_EQ(f.At(25, 25), kGreen);
}

// The scene skin's files as members under wrapper, one of them (name) with other bytes.
std::vector<ZipMember> SkinMembers(const std::string& folder, const std::string& wrapper,
                                   const std::string& name = {}, const std::string& bytes = {}) {
    std::vector<ZipMember> members;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string file = entry.path().filename().string();
        members.push_back({.Name = wrapper + file,
                           .Data = file == name ? bytes : ReadFile(entry.path()),
                           .Deflate = true});
    }
    return members;
}

// File > Open archive takes an archive through a file dialog that starts where the last one
// was found; an archive of several skins asks which one; Compare with archive takes one too.
TEST(ArchiveWindow, TheFileMenuOpensAndComparesArchives) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    std::vector<ZipMember> two = SkinMembers(f.SkinPath(), "Red/");
    for (ZipMember& member :
         SkinMembers(f.SkinPath(), "Blue/", "btn.bmp", SolidBmp(20, 10, kWhite)))
        two.push_back(std::move(member));
    fs::create_directory(f.dir / "archives");
    const std::string twoZip = f.dir / "archives/two.zip";
    WriteFile(twoZip, BuildZip(two));
    const std::string oldZip = f.dir / "archives/old.zip";
    WriteFile(oldZip, BuildZip(SkinMembers(f.SkinPath(), "Old/")));

    // Cancelled: nothing changes.
    form.OpenArchive1->trigger();
    EXPECT_EQ(f.At(25, 25), kGreen);
    f.dialogs->FileAnswers = {twoZip};
    f.dialogs->ChoiceAnswers = {std::optional<int>()};
    form.OpenArchive1->trigger();
    ASSERT_EQ(f.dialogs->Texts(Kind::File).size(), 2u);
    EXPECT_NE(f.dialogs->Texts(Kind::File)[1].find("*.zip;*.lzh;*.lha;*.7z;*.rar"),
              std::string::npos);
    const ScriptedDialogs::Shown choice = f.dialogs->History.back();
    EXPECT_EQ(choice.kind, Kind::Choice);
    EXPECT_EQ(choice.detail, "Blue\nRed\n");
    EXPECT_TRUE(f.dialogs->Texts(Kind::Message).empty());

    // The archive's folder is where the dialog starts next; the skin chosen opens.
    f.dialogs->FileAnswers = {twoZip};
    f.dialogs->ChoiceAnswers = {0};
    form.OpenArchive1->trigger();
    const std::vector<ScriptedDialogs::Shown>& shown = f.dialogs->History;
    const auto fileDialog = std::find_if(shown.rbegin(), shown.rend(),
                                         [](const auto& s) { return s.kind == Kind::File; });
    ASSERT_NE(fileDialog, shown.rend());
    EXPECT_TRUE(fileDialog->detail.ends_with("\n" + std::string(f.dir / "archives")))
        << fileDialog->detail;
    EXPECT_EQ(f.At(25, 25), kWhite);
    EXPECT_EQ(form.Label2->text().toStdString(), "two.zip::Blue");
    EXPECT_TRUE(f.dialogs->Texts(Kind::Message).empty());

    // Compared with an archive: its old side shows the green button.
    ASSERT_TRUE(form.CompareArchive1->isEnabled());
    f.dialogs->FileAnswers = {oldZip};
    form.CompareArchive1->trigger();
    ASSERT_NE(form.Comparison(), nullptr);
    EXPECT_TRUE(f.dialogs->Texts(Kind::Message).empty());
    form.Flip1->trigger();
    EXPECT_EQ(form.ImageBack->Shown().At(25, 25) & 0xFFFFFF, kGreen);
    form.Flip1->trigger();
    EXPECT_EQ(form.ImageBack->Shown().At(25, 25) & 0xFFFFFF, kWhite);

    // The other skin of the same archive as the old side, chosen as for opening.
    f.dialogs->FileAnswers = {twoZip};
    f.dialogs->ChoiceAnswers = {1};
    form.CompareArchive1->trigger();
    EXPECT_EQ(f.dialogs->History.back().kind, Kind::Choice);
    ASSERT_NE(form.Comparison(), nullptr);
    EXPECT_TRUE(f.dialogs->Texts(Kind::Message).empty());
    form.Flip1->trigger();
    EXPECT_EQ(form.ImageBack->Shown().At(25, 25) & 0xFFFFFF, kGreen);
}

// A skin read from an archive has no picture file to edit: the item says why and stays off,
// and a Ctrl+click says the same instead of opening an editor; a folder turns it on again.
TEST(ArchiveWindow, APictureOfAnArchiveIsNotEdited) {
    SceneFixture f;
    TQuillonForm& form = f.StartLoaded();
    const std::string archive = f.dir / "skin.zip";
    WriteFile(archive, ZippedSkin(f.SkinPath()));
    const std::string skin = f.dir / "skin.copy";
    fs::rename(f.SkinPath(), skin);
    form.DropPaths({QString::fromStdString(archive)});
    ASSERT_NE(form.Session().Archive(), nullptr);
    const QString why = ToQString(form.Texts()[MoreText::EditPictureInArchive]);

    f.Move(80, 95);
    QTest::qWait(TQuillonForm::RestMilliseconds + 100);
    emit form.O1->aboutToShow();
    EXPECT_FALSE(form.EditPicture1->isEnabled());
    EXPECT_EQ(form.EditPicture1->toolTip(), why);
    EXPECT_EQ(form.EditPicture1->statusTip(), why);
    form.EditPicture1->trigger();
    const QPointF at(80, 95);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, form.ImageBack->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::ControlModifier);
        QApplication::sendEvent(form.ImageBack, &event);
    }
    EXPECT_TRUE(f.dialogs->Texts(Kind::OpenFile).empty());
    EXPECT_EQ(
        f.dialogs->Texts(Kind::Message),
        (std::vector<std::string>{Cp932ToUtf8(form.Texts()[MoreText::EditPictureInArchive])}));

    form.DropPaths({QString::fromStdString(skin)});
    ASSERT_EQ(form.Session().Archive(), nullptr);
    f.Move(80, 96);
    QTest::qWait(TQuillonForm::RestMilliseconds + 100);
    emit form.O1->aboutToShow();
    EXPECT_TRUE(form.EditPicture1->isEnabled());
    EXPECT_NE(form.EditPicture1->toolTip(), why);
    EXPECT_TRUE(form.EditPicture1->statusTip().isEmpty());
    EXPECT_TRUE(form.EditPicture1->text().endsWith(QStringLiteral(": frame_b.bmp")))
        << form.EditPicture1->text().toStdString();
    form.EditPicture1->trigger();
    EXPECT_EQ(f.dialogs->Texts(Kind::OpenFile), (std::vector<std::string>{skin + "/frame_b.bmp"}));
}

}  // namespace
}  // namespace quillon
