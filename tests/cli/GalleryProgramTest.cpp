// The program's --gallery as users run it, over generated skins: folders and archives, one
// broken, one under two names; again after one skin changed; and in two shards merged.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "PngReader.h"
#include "SceneSkin.h"
#include "ZipBuilder.h"
#include "cli/GalleryJson.h"

namespace quillon {
namespace {

using namespace test;
namespace fs = std::filesystem;
using gallery::Json;

// The scene skin's pictures with colours of its own: the frame of window A in frame, the
// button in button.
std::map<std::string, std::string> SkinFiles(std::uint32_t frame, std::uint32_t button) {
    // Two of the eight pictures take their colour from the arguments and the other six stay the
    // same, so equal arguments give equal names and bytes. That lets a folder and an archive count
    // as one skin below.
    return {{"chip.bmp", SolidBmp(32, 8, 0x336699)},
            {"frame_a.bmp", SolidBmp(100, 80, frame, 24, kFuchsia, 5)},
            {"btn.bmp", SolidBmp(20, 10, button)},
            {"btn_h.bmp", SolidBmp(20, 10, kYellow)},
            {"btn_p.bmp", SolidBmp(20, 10, kRed)},
            {"ho.bmp", SolidBmp(20, 10, kWhite)},
            {"ho_h.bmp", SolidBmp(20, 10, kBlack)},
            {"frame_b.bmp", SolidBmp(60, 60, 0x808080, 8)}};
}

void WriteFolder(const std::string& folder, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) WriteFile(folder + "/" + name, bytes);
}

void WriteArchive(const std::string& path, const std::map<std::string, std::string>& files) {
    std::vector<ZipMember> members;
    for (const auto& [name, bytes] : files) members.push_back(ZipMember{name, bytes});
    WriteFile(path, BuildZip(members));
}

struct Ran {
    int Status = -1;
    std::string Err;
};

// A copy of the program with its definitions and a page beside it, and a folder of skins.
struct StagedGallery {
    // Each test builds a stage of its own, so it may change a skin without touching another test.
    // Five sources stand in the skins folder but hold four contents, as the two blue ones are
    // alike; the counts 5 and 4 in the tests come from here.
    StagedGallery() {
        fs::copy_file(QUILLON_PROGRAM, dir / "quillon");
        WriteFile(dir / "setting.txt", kSceneDefinitions);
        WriteWebPage(dir.Path());
        WriteFolder(Skins() + "/blue", SkinFiles(kBlue, kGreen));
        WriteFolder(Skins() + "/grey", SkinFiles(kGrey, kGreen));
        WriteArchive(Skins() + "/red.zip", SkinFiles(kRed, kWhite));
        // The blue skin again, under another name.
        WriteArchive(Skins() + "/blue-again.zip", SkinFiles(kBlue, kGreen));
        // The signature of a ZIP member opens the file, but no member or directory follows, so it
        // has an archive's name and start and nothing to read.
        WriteFile(Skins() + "/broken.zip", "PK\3\4 not an archive");
    }
    std::string Skins() const { return dir / "skins"; }
    // args reaches the shell as it is, so the caller puts the quotes around each path. Each run
    // overwrites err.txt, which is why its text is read at once and returned.
    Ran Quillon(const std::string& args) const {
        const std::string errFile = dir / "err.txt";
        const std::string line = "'" + (dir / "quillon") + "' " + args + " 2>'" + errFile + "'";
        const int status = std::system(line.c_str());
        return Ran{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(errFile)};
    }
    // more comes last and unquoted, so it may hold an option with its value, such as "--shard
    // 1/2". Calling this twice with one site makes the second run over a site that exists.
    Ran Gallery(const std::string& site, const std::string& more = "") const {
        return Quillon("--gallery '" + Skins() + "' -o '" + site + "' -j 2 " + more);
    }
    TempDir dir;
};

// A file that does not parse is recorded as a failure and gives an empty Json, so the test goes
// on. ASSERT_TRUE cannot stand here, since it needs a function that returns void.
Json ReadJson(const std::string& path) {
    const std::optional<Json> json = gallery::ParseJson(ReadFile(path));
    EXPECT_TRUE(json.has_value()) << path;
    return json.value_or(Json{});
}

// The entry that has the name.
const Json* EntryNamed(const Json& index, const std::string& name) {
    // An entry has several names when several sources hold the same skin. The result points into
    // index, which must outlive it, and is null when no entry matches; two equal pointers mean
    // that two names share one entry.
    for (const Json& e : index["entries"].Items) {
        for (const Json& n : e["names"].Items) {
            if (n.Str() == name) return &e;
        }
    }
    return nullptr;
}

std::vector<std::string> Strings(const Json& list) {
    std::vector<std::string> out;
    for (const Json& item : list.Items) out.push_back(item.Str());
    return out;
}

// Each pixel the rounded mean of a square of four, channel by channel.
Bitmap Halved(const Bitmap& scene) {
    Bitmap half((scene.Width() + 1) / 2, (scene.Height() + 1) / 2);
    for (int y = 0; y < half.Height(); ++y) {
        for (int x = 0; x < half.Width(); ++x) {
            // At an odd edge the second column or row is held inside: with width 5, the last x is
            // 2 and the columns are 4 and min(5, 4) = 4, so the last one counts twice and nothing
            // beyond the picture is read.
            const int xs[2] = {2 * x, std::min(2 * x + 1, scene.Width() - 1)};
            const int ys[2] = {2 * y, std::min(2 * y + 1, scene.Height() - 1)};
            Pixel out = 0;
            for (int channel = 0; channel < 3; ++channel) {
                unsigned sum = 0;
                for (const int sy : ys) {
                    for (const int sx : xs) sum += scene.At(sx, sy) >> (8 * channel) & 0xFF;
                }
                // Adding 2 before the division rounds to the nearest, halves up: 10, 10, 11 and 11
                // sum to 42, and 44 / 4 is 11. The largest case is 1022 / 4 = 255, so a channel
                // never spills into the next.
                out |= static_cast<Pixel>((sum + 2) / 4) << (8 * channel);
            }
            half.Row(y)[x] = out;
        }
    }
    return half;
}

// The top byte is left out because Halved keeps it zero, whatever a picture read from a file has
// there. Sizes are compared first, so At stays within both pictures.
bool SameColours(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if ((a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF)) return false;
        }
    }
    return true;
}

// What a site holds beside the pages' own random nonces: each file's bytes, index.html and
// the skins' pages by their size alone.
std::map<std::string, std::string> SiteTree(const std::string& site) {
    std::map<std::string, std::string> tree;
    // Names are relative to the site, so that sites in two folders can compare equal, and the map
    // sorts them, as the iterator promises no order.
    for (const auto& entry : fs::recursive_directory_iterator(site)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().lexically_relative(site).string();
        tree[name] = name.ends_with(".html") ? std::to_string(entry.file_size())
                                             : ReadFile(entry.path().string());
    }
    return tree;
}

TEST(GalleryProgram, ListsEachSkinOnceWithItsFacetsAndTheBrokenOneAsFailed) {
    const StagedGallery staged;
    const std::string site = staged.dir / "site";
    const Ran run = staged.Gallery(site);
    // One failed skin makes the status 1 although the site is written; a refused run gives 2, as
    // the last test shows.
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_NE(run.Err.find("broken.zip"), std::string::npos) << run.Err;
    // Not on a terminal, the progress comes as plain lines.
    EXPECT_NE(run.Err.find("quillon: 5/5 skins, "), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find('\r'), std::string::npos) << run.Err;
    const Json index = ReadJson(site + "/index.json");
    // blue and blue-again.zip share one entry; grey, red.zip and broken.zip have one each, so a
    // skin that failed is listed too.
    ASSERT_EQ(index["entries"].Items.size(), 4u);
    EXPECT_EQ(index["failed"].Int(), 1);
    EXPECT_EQ(Strings(index["facets"]["windows"]), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Strings(index["facets"]["forms"]), (std::vector<std::string>{"archive", "folder"}));

    const Json* blue = EntryNamed(index, "blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue, EntryNamed(index, "blue-again.zip"));
    EXPECT_EQ(Strings((*blue)["forms"]), (std::vector<std::string>{"archive", "folder"}));
    EXPECT_EQ((*blue)["status"].Str(), "ok");
    EXPECT_EQ(Strings((*blue)["windows"]), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ((*blue)["buttons"].Int(), 2);
    EXPECT_FALSE((*blue)["mascot"].True());
    EXPECT_EQ((*blue)["caption"].Str(), "Scene test");
    const std::string hash = (*blue)["hash"].Str();
    EXPECT_EQ((*blue)["page"].Str(), "skin/" + hash + "/index.html");
    EXPECT_TRUE(fs::is_regular_file(site + "/skin/" + hash + "/index.html"));
    EXPECT_TRUE(fs::is_regular_file(site + "/skin/" + hash + "/findings.json"));
    // The page's files lie once in the site, not with each skin's page.
    EXPECT_TRUE(fs::is_regular_file(site + "/assets/page.js"));
    EXPECT_TRUE(fs::is_regular_file(site + "/assets/fonts/DejaVuSans.ttf.js"));
    EXPECT_FALSE(fs::exists(site + "/skin/" + hash + "/page.js"));
    const Bitmap card = ReadPng(site + "/" + (*blue)["card"].Str());
    EXPECT_EQ(card.Width(), 1200);
    EXPECT_EQ(card.Height(), 630);
    EXPECT_NE(ReadFile(site + "/index.js").find("window.QuillonGallery = {"), std::string::npos);

    const Json* red = EntryNamed(index, "red.zip");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(Strings((*red)["forms"]), (std::vector<std::string>{"archive"}));
    EXPECT_NE((*red)["hash"].Str(), hash);
    const Json* broken = EntryNamed(index, "broken.zip");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ((*broken)["status"].Str(), "failed");
    EXPECT_NE((*broken)["failure"].Str().find("broken.zip"), std::string::npos)
        << (*broken)["failure"].Str();
}

TEST(GalleryProgram, EachThumbnailIsTheRenderHalved) {
    const StagedGallery staged;
    const std::string site = staged.dir / "site";
    staged.Gallery(site);
    const Json index = ReadJson(site + "/index.json");
    for (const char* name : {"blue", "grey", "red.zip"}) {
        SCOPED_TRACE(name);
        const Json* entry = EntryNamed(index, name);
        ASSERT_NE(entry, nullptr);
        const std::string rendered = staged.dir / "rendered.png";
        // The program's own full-size render is the reference, and Halved works out the expected
        // picture apart from the program. The render is asked for with the mascot, so the
        // thumbnail has to match the scene drawn that way.
        ASSERT_EQ(staged
                      .Quillon("--render '" + staged.Skins() + "/" + name + "' -o '" + rendered +
                               "' --mascot")
                      .Status,
                  0);
        const Bitmap scene = ReadPng(rendered);
        const Bitmap thumbnail = ReadPng(site + "/" + (*entry)["thumbnail"].Str());
        ASSERT_FALSE(scene.Empty());
        // This division rounds down while Halved rounds up, so both checks can hold only for a
        // scene of even width.
        EXPECT_EQ(thumbnail.Width(), scene.Width() / 2);
        EXPECT_TRUE(SameColours(thumbnail, Halved(scene)));
    }
}

TEST(GalleryProgram, ASecondRunRebuildsOnlyTheSkinThatChanged) {
    const StagedGallery staged;
    const std::string site = staged.dir / "site";
    staged.Gallery(site);
    const Json before = ReadJson(site + "/index.json");
    const std::string blue = (*EntryNamed(before, "blue"))["hash"].Str();
    const std::string grey = (*EntryNamed(before, "grey"))["hash"].Str();
    // A page written anew would get a later time, so comparing it after the second run shows that
    // grey's page was left alone.
    const auto greyTime = fs::last_write_time(site + "/skin/" + grey + "/index.html");

    // Only the folder changes. blue-again.zip keeps the green button and the old hash, while the
    // folder gets a new hash, so the shared entry parts in two and the site has five.
    WriteFile(staged.Skins() + "/blue/btn.bmp", SolidBmp(20, 10, kWhite));
    const Ran run = staged.Gallery(site);
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_NE(run.Err.find(", 1 built now,"), std::string::npos) << run.Err;
    const Json after = ReadJson(site + "/index.json");
    ASSERT_EQ(after["entries"].Items.size(), 5u);
    const Json* changed = EntryNamed(after, "blue");
    ASSERT_NE(changed, nullptr);
    EXPECT_NE((*changed)["hash"].Str(), blue);
    EXPECT_NE(changed, EntryNamed(after, "blue-again.zip"));
    EXPECT_EQ((*EntryNamed(after, "blue-again.zip"))["hash"].Str(), blue);
    EXPECT_EQ(fs::last_write_time(site + "/skin/" + grey + "/index.html"), greyTime);

    // Nothing changed: nothing is built.
    const Ran again = staged.Gallery(site);
    EXPECT_NE(again.Err.find(", 0 built now,"), std::string::npos) << again.Err;
}

TEST(GalleryProgram, TwoShardsMergedAreTheSiteOfOneRun) {
    const StagedGallery staged;
    const std::string whole = staged.dir / "whole", merged = staged.dir / "merged";
    staged.Gallery(whole);
    const Ran first = staged.Gallery(staged.dir / "part1", "--shard 1/2");
    const Ran second = staged.Gallery(staged.dir / "part2", "--shard 2/2");
    // Sources of equal content must fall in the same shard: with blue in one part and
    // blue-again.zip in the other, both parts would list that skin and the sum would be 5.
    const std::size_t firstCount =
        ReadJson(staged.dir / "part1/index.json")["entries"].Items.size();
    const std::size_t secondCount =
        ReadJson(staged.dir / "part2/index.json")["entries"].Items.size();
    EXPECT_EQ(firstCount + secondCount, 4u) << first.Err << second.Err;
    const Ran merge = staged.Quillon("--gallery-merge '" + (staged.dir / "part1") + "' '" +
                                     (staged.dir / "part2") + "' -o '" + merged + "'");
    EXPECT_EQ(merge.Status, 1) << merge.Err;
    // The two sites lie in different folders and come from different runs, so the files compared
    // by their bytes may not depend on place, time or the order in which skins were done.
    EXPECT_EQ(SiteTree(merged), SiteTree(whole));
}

// With the site's address, each page's embed names the address of that page.
TEST(GalleryProgram, ABaseUrlGivesEachPageItsOwnAddress) {
    const StagedGallery staged;
    const std::string site = staged.dir / "site";
    staged.Gallery(site, "--base-url https://example.org/museum");
    const Json index = ReadJson(site + "/index.json");
    for (const char* name : {"blue", "red.zip"}) {
        const std::string hash = (*EntryNamed(index, name))["hash"].Str();
        EXPECT_NE(ReadFile(site + "/skin/" + hash + "/embed.html")
                      .find("\"https://example.org/museum/skin/" + hash + "/index.html#embed\""),
                  std::string::npos)
            << name;
    }
}

// A site among the skins is not taken for one of them, in the first run or the next.
TEST(GalleryProgram, TheSiteAmongTheSkinsIsNoSkin) {
    const StagedGallery staged;
    const std::string site = staged.Skins() + "/site";
    // In the first run the site comes into being inside the folder that is being read; in the next
    // it is there from the start, with its pages in it. The checks after both want the same four
    // entries as for a site elsewhere.
    staged.Gallery(site);
    const Ran again = staged.Gallery(site);
    EXPECT_EQ(ReadJson(site + "/index.json")["entries"].Items.size(), 4u) << again.Err;
    EXPECT_EQ(EntryNamed(ReadJson(site + "/index.json"), "site"), nullptr);
}

TEST(GalleryProgram, RefusesAFolderThatIsNoSite) {
    const StagedGallery staged;
    // The folder holds something, but no site. The run must refuse before it writes: the note
    // stays as it was and no index.json appears beside it.
    WriteFile(staged.dir / "busy/notes.txt", "mine");
    const Ran run = staged.Gallery(staged.dir / "busy");
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(ReadFile(staged.dir / "busy/notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(staged.dir / "busy/index.json"));
}

}  // namespace
}  // namespace quillon
