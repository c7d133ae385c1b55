// The program's --web as a page that travels: its title, heading and description from the
// skin's name and caption, the card picture its tags name, absolute with --base-url, and
// the snippet that embeds it; a base address that could break out of its tag is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PngReader.h"
#include "SceneSkin.h"
#include "ZipBuilder.h"

// Runs the built program as a child process in a temporary directory, then reads back the HTML and
// PNG files it wrote. StagedProgram sets up that directory and hands back the exit status and the
// error text of a run. MetaContent and Between cut single values out of a page by plain text
// search, so they see attribute values still escaped. One test compares good runs with a table of
// expected values; the other checks that a refused address leaves no output behind.
extern char** environ;

namespace quillon {
namespace {

using namespace test;
namespace fs = std::filesystem;

// A copy of the program with the page's own index.html beside it.
struct StagedProgram {
    StagedProgram() {
        fs::copy_file(QUILLON_PROGRAM, dir / "quillon");
        WriteWebPage(dir.Path());
        WriteFile(dir / "web/index.html", ReadFile(SourcePath("src/web/page/index.html")));
    }
    // The status of the program run with args; what it said goes to said.
    int Run(std::vector<std::string> args, std::string& said) const {
        // The program's path becomes argv[0] and is also the path posix_spawn executes; callers
        // pass only their own options.
        args.insert(args.begin(), dir / "quillon");
        args.insert(args.end(), {"--definitions", SourcePath("data/setting.txt")});
        std::vector<char*> argv;
        // These pointers lead into the strings of args, so args must not change after this loop
        // until the spawn.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string err = dir / "err.txt";
        // Only descriptor 2 is redirected. O_TRUNC empties the file for each run, so said never
        // holds a message from an earlier one.
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        // The child must have ended before err.txt is read, or the message could be incomplete.
        waitpid(pid, &status, 0);
        said = ReadFile(err);
        // A child killed by a signal gives -1, which no exit status (0 to 255) can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    TempDir dir;
};

// The content of the first <meta> whose property or name is key; "none" without one.
std::string MetaContent(const std::string& page, const std::string& key) {
    for (const char* kind : {"property", "name"}) {
        // The match is exact: one space between attributes, and content directly after the key.
        const std::string tag = "<meta " + std::string(kind) + "=\"" + key + "\" content=\"";
        if (const std::size_t at = page.find(tag); at != std::string::npos) {
            const std::size_t from = at + tag.size();
            return page.substr(from, page.find('"', from) - from);
        }
    }
    return "none";
}

// The search for close starts after open, so an earlier close is ignored: "a]b[c]" with "[" and
// "]" gives "c".
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    const std::size_t at = text.find(open);
    if (at == std::string::npos) return "none";
    const std::size_t from = at + open.size();
    return text.substr(from, text.find(close, from) - from);
}

TEST(WebShareProgram, ThePageNamesTheSkinAndItsCard) {
    StagedProgram program;
    const std::string sample = SourcePath("data/sample-skin");
    // The sample skin as an archive too, whose name without its extension is the skin's.
    std::vector<ZipMember> members;
    for (const auto& entry : fs::recursive_directory_iterator(sample)) {
        // Directories are skipped; files go under a Meadow folder, so a title taken from that
        // folder would differ from the expected "meadow-1.2".
        if (entry.is_regular_file())
            members.push_back({.Name = "Meadow/" + fs::relative(entry.path(), sample).string(),
                               .Data = ReadFile(entry.path().string())});
    }
    WriteFile(program.dir / "meadow-1.2.zip", BuildZip(members));

    // Heading is compared as a prefix only, the other expectations in full. A Url of "none" means
    // the page must carry no og:url.
    struct Case {
        const char* Label;
        std::string Skin;
        std::vector<std::string> Options;
        std::string Title, Heading, Card, Url, Embed;
    };
    const std::string caption = "Quillon sample skin";
    // The last case has markup and quotes in its name, which must arrive escaped, and a base
    // address without a final slash, which must gain one before card.png.
    const std::vector<Case> cases = {
        {"a folder",
         sample,
         {},
         "sample-skin - " + caption,
         "sample-skin <small>" + caption + "</small>",
         "card.png",
         "none",
         "index.html#embed"},
        {"an archive",
         program.dir / "meadow-1.2.zip",
         {"--size", "400x300"},
         "meadow-1.2 - " + caption,
         "meadow-1.2 <small>",
         "card.png",
         "none",
         "index.html#embed"},
        {"a name and an address",
         sample,
         {"--name", "Tom's <b>\"Owl\"</b> & co", "--base-url", "https://example.org/skins/owl"},
         "Tom&#39;s &lt;b&gt;&quot;Owl&quot;&lt;/b&gt; &amp; co - " + caption,
         "Tom&#39;s &lt;b&gt;",
         "https://example.org/skins/owl/card.png",
         "https://example.org/skins/owl/",
         "https://example.org/skins/owl/index.html#embed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // The cases share this directory, so each later run has to write over the pages of the one
        // before.
        const std::string out = program.dir / "page";
        std::vector<std::string> args = {"--web", c.Skin, "-o", out};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        std::string said;
        // A failed run ends the test here, since the files read below could be left from the
        // previous case.
        ASSERT_EQ(program.Run(args, said), 0) << said;
        const std::string page = ReadFile(out + "/index.html");
        EXPECT_EQ(Between(page, "<title>", "</title>"), c.Title);
        EXPECT_TRUE(Between(page, "<h1 id=\"skin-heading\">", "</h1>").starts_with(c.Heading))
            << page.substr(0, 3000);
        EXPECT_EQ(MetaContent(page, "og:title"), c.Title);
        EXPECT_EQ(MetaContent(page, "twitter:title"), c.Title);
        // The description names the skin, as the title does.
        const std::string description = MetaContent(page, "description");
        // The part of the title before " - " must stand at position 0 of the description, in its
        // escaped form.
        EXPECT_EQ(description.find(c.Title.substr(0, c.Title.find(" - "))), 0u) << description;
        EXPECT_EQ(MetaContent(page, "og:description"), description);
        EXPECT_EQ(MetaContent(page, "og:image"), c.Card);
        EXPECT_EQ(MetaContent(page, "twitter:image"), c.Card);
        EXPECT_EQ(MetaContent(page, "twitter:card"), "summary_large_image");
        EXPECT_EQ(MetaContent(page, "og:image:width"), "1200");
        EXPECT_EQ(MetaContent(page, "og:image:height"), "630");
        EXPECT_EQ(MetaContent(page, "og:url"), c.Url);
        // The picture itself is measured, so the sizes stated in the tags are held to the real
        // file.
        const Bitmap card = ReadPng(out + "/card.png");
        EXPECT_EQ(card.Width(), 1200);
        EXPECT_EQ(card.Height(), 630);
        const std::string embed = ReadFile(out + "/embed.html");
        EXPECT_EQ(Between(embed, "<iframe src=\"", "\""), c.Embed);
        const Bitmap scene = ReadPng(out + "/scene.png");
        // The frame's width follows the scene picture actually written, whatever --size asked for.
        EXPECT_EQ(Between(embed, "width=\"", "\""), std::to_string(scene.Width())) << embed;
    }
}

TEST(WebShareProgram, RefusesABaseAddressThatIsNoPlainWebAddress) {
    StagedProgram program;
    // Each address differs in what rules it out: scheme, quote, space, empty host, query or angle
    // brackets.
    for (const char* url : {"javascript:alert(1)", "https://example.org/a\"onload=\"x",
                            "https://example.org/a b", "ftp://example.org/", "https:///x",
                            "https://example.org/?q=1", "https://example.org/<x>"}) {
        SCOPED_TRACE(url);
        std::string said;
        EXPECT_EQ(program.Run({"--web", SourcePath("data/sample-skin"), "-o", program.dir / "p",
                               "--base-url", url},
                              said),
                  64);
        EXPECT_NE(said.find("--base-url takes"), std::string::npos) << said;
        // The directory is shared by the whole loop, so a single accepted address would leave it
        // behind for later rounds too.
        EXPECT_FALSE(fs::exists(program.dir / "p"));
    }
}

}  // namespace
}  // namespace quillon
