// The program's --web as users run it: stopped midway, killed, or run twice at once into
// one folder, it leaves the earlier export or the new one, whole, and nothing beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BmpBuilder.h"
#include "SceneSkin.h"

extern char** environ;

namespace quillon {
namespace {

using namespace test;
namespace fs = std::filesystem;

// What a folder holds, never read through a link.
std::map<std::string, std::string> Tree(const std::string& folder) {
    std::map<std::string, std::string> tree;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().lexically_relative(folder).generic_string();
        tree[name] = fs::is_regular_file(it->symlink_status()) ? ReadFile(it->path().string())
                                                               : "not a file";
    }
    return tree;
}

std::vector<std::string> Leftovers(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(fs::path(folder).parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("." + fs::path(folder).filename().string() + ".quillon-"))
            found.push_back(name);
    }
    return found;
}

// A copy of the program with a page built beside it, and two skins in one folder, each
// with pictures of its own: a few, and many, which take a while to export.
struct StagedExport {
    StagedExport() {
        fs::copy_file(QUILLON_PROGRAM, f.ExePath());
        WriteWebPage(f.dir.Path());
        Definitions("few", 10);
        Definitions("many", kMany);
    }
    // NAME.txt: the scene skin's definitions and count pictures of their own in NAME/.
    void Definitions(const std::string& name, int count) {
        std::string definitions = ReadFile(f.dir / "setting.txt");
        std::string lines = "-%skin%" + name + "\n";
        for (int i = 0; i < count; ++i) {
            const std::string picture = "p" + std::to_string(i);
            lines += picture + ",4,4\n";
            WriteFile(f.SkinPath() + "/" + name + "/" + picture + ".bmp",
                      SolidBmp(4, 4, static_cast<std::uint32_t>(i) * 2654435761u & 0xFFFFFF));
        }
        definitions.insert(definitions.find("@chip"), lines);
        WriteFile(f.dir / (name + ".txt"), definitions);
    }
    // The program started on one of the skins, writing into out.
    pid_t Start(bool many, const std::string& out) const {
        std::vector<std::string> args = {f.ExePath(),
                                         "--web",
                                         f.SkinPath(),
                                         "-o",
                                         out,
                                         "--definitions",
                                         f.dir / (many ? "many.txt" : "few.txt")};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    static int Wait(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }
    void Export(bool many, const std::string& out) const {
        const int status = Wait(Start(many, out));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    static constexpr int kMany = 3000;
    SceneSkin f;
};

TEST(WebExportProgram, AStopLeavesTheEarlierExportOrTheNewOneWhole) {
    const StagedExport staged;
    const std::string out = staged.f.dir / "page";
    staged.Export(false, staged.f.dir / "small");
    staged.Export(true, staged.f.dir / "many");
    const auto small = Tree(staged.f.dir / "small"), many = Tree(staged.f.dir / "many");
    int stopped = 0;
    for (const int ms : {0, 10, 30, 60, 100, 150, 200, 300, 450, 700}) {
        SCOPED_TRACE(ms);
        staged.Export(false, out);
        const pid_t pid = staged.Start(true, out);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ::kill(pid, SIGTERM);
        const int status = StagedExport::Wait(pid);
        // Stopped, it ends by the signal, as a program that did not catch it.
        EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
                    (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM))
            << status;
        stopped += WIFSIGNALED(status);
        const auto now = Tree(out);
        EXPECT_TRUE(now == small || now == many) << now.size() << " files";
        EXPECT_EQ(Leftovers(out), std::vector<std::string>());
    }
    EXPECT_GT(stopped, 0);

    // Killed outright, it leaves its folder under its own name; the next export removes it.
    staged.Export(false, out);
    const pid_t pid = staged.Start(true, out);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ::kill(pid, SIGKILL);
    StagedExport::Wait(pid);
    EXPECT_TRUE(Tree(out) == small);
    staged.Export(false, staged.f.dir / "other");
    staged.Export(false, out);
    EXPECT_EQ(Leftovers(out), std::vector<std::string>());
}

TEST(WebExportProgram, TwoExportsAtOnceLeaveOneOfThemWhole) {
    const StagedExport staged;
    const std::string out = staged.f.dir / "page";
    staged.Export(false, staged.f.dir / "small");
    staged.Export(true, staged.f.dir / "many");
    const auto small = Tree(staged.f.dir / "small"), many = Tree(staged.f.dir / "many");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const pid_t first = staged.Start(round % 2 == 0, out);
        const pid_t second = staged.Start(round % 2 != 0, out);
        for (const pid_t pid : {first, second}) {
            const int status = StagedExport::Wait(pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        const auto now = Tree(out);
        EXPECT_TRUE(now == small || now == many) << now.size() << " files";
        EXPECT_EQ(Leftovers(out), std::vector<std::string>());
    }
}

}  // namespace
}  // namespace quillon
