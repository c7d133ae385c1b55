// The command line against careless and hostile input: outputs that are not regular files,
// settings and skin folders that cannot be read, file names that would forge report lines,
// definitions and sheets beyond the memory a load may take. Each case runs the real program
// in a child process, under an address-space limit where memory is the point.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BmpBuilder.h"
#include "HostileFiles.h"
#include "TestSupport.h"
#include "definition/Messages.h"
#include "platform/CodePage.h"
#include "platform/TextEscape.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = QUILLON_PROGRAM;
// Tests that change a skin work on a copy from CopySample, never on this folder.
const std::string kSample = std::string(QUILLON_SOURCE_DIR) + "/data/sample-skin";

struct Options {
    std::string program = kProgram;  // the program to run: the build's, or a copy
    std::string cwd;
    rlim_t addressSpace = RLIM_INFINITY;
    std::optional<uid_t> user;  // run as this user (and its group)
    // A window keeps running: it is ended after these seconds, which is no failure.
    std::optional<int> windowSeconds;
};

Options In(const std::string& cwd) {
    Options options;
    options.cwd = cwd;
    return options;
}

Options WithAddressLimit(rlim_t bytes) {
    Options options;
    options.addressSpace = bytes;
    return options;
}

// Permissions do not bind the superuser: as root, the program runs as nobody.
Options AsUser() {
    // The files a test prepares belong to the test's own user, so their folder must be opened to
    // others before a run with these options; otherwise the refusal would come from the folder and
    // not from the file under test.
    Options options;
    if (::geteuid() == 0) options.user = 65534;
    return options;
}

struct Result {
    int status = -1;
    std::string out, err;
    int ErrLines() const { return static_cast<int>(std::count(err.begin(), err.end(), '\n')); }
};

// Runs the program with args, its output in files, for at most a minute (a window for its
// seconds).
Result Quillon(const std::vector<std::string>& args, const Options& options = {}) {
    // The captured output has a folder of its own, so a test can search its own folder for files
    // left behind.
    test::TempDir capture;
    const std::string outPath = capture / "out", errPath = capture / "err";
    std::vector<std::string> all{options.program};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers lead into the strings of all, so they are taken only once it is complete; a
    // later insertion could move the strings.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // The output files are opened before the working folder, the memory limit and the user
        // change, so none of these can keep the child from its output.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // The codes 120 to 124 tell which step failed ahead of the program, apart from the 0, 1
        // and 2 that the tests expect of it. _exit leaves the exit handlers and buffers of the
        // forked test process alone.
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(120);
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(121);
        const rlimit limit{options.addressSpace, options.addressSpace};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(122);
        // The group goes first: once the user is no longer root, changing the group would be
        // refused. The limit and the user stay in force across execv.
        if (options.user && (::setgid(*options.user) != 0 || ::setuid(*options.user) != 0)) {
            ::_exit(123);
        }
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execv(options.program.c_str(), argv.data());
        ::_exit(124);
    }
    Result result;
    int status = 0;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.windowSeconds.value_or(60));
    // With WNOHANG, waitpid gives 0 while the child runs, so the loop ends soon after the child
    // does and looks at the clock between its short sleeps.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            if (!options.windowSeconds) ADD_FAILURE() << "still running after 60 s";
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child ended by a signal gets a number that no case expects: 139 for a segmentation fault,
    // signal 11, and 137 for the SIGKILL above, signal 9.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = test::ReadFile(outPath);
    result.err = test::ReadFile(errPath);
    return result;
}

// symlink_status looks at the link itself. Following it would report the type of its target, and a
// link replaced by a regular file would go unnoticed.
fs::file_type TypeOf(const std::string& path) { return fs::symlink_status(path).type(); }

bool IsPng(const std::string& path) { return test::ReadFile(path).starts_with("\x89PNG"); }

TEST(HostileCli, OutputsReplaceOnlyRegularFiles) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;  // false: not possible here
        int status;
        fs::file_type after;
        std::string png;     // the regular file that must now hold the picture
        std::string reason;  // in the one line of a failure
    };
    // Each case prepares one kind of path and names what must be there afterwards: links stay
    // links while the picture goes to their target, and a FIFO, folder or device is left as it
    // was.
    const Case cases[] = {
        {"link",
         [&](const std::string& p) {
             test::WriteFile(dir / "target.png", "old");
             fs::create_symlink("target.png", p);
             return true;
         },
         0, fs::file_type::symlink, "target.png", ""},
        {"dangling",
         [&](const std::string& p) {
             fs::create_symlink("made.png", p);
             return true;
         },
         0, fs::file_type::symlink, "made.png", ""},
        {"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, 2,
         fs::file_type::fifo, "", "a FIFO that no program reads"},
        {"folder", [](const std::string& p) { return fs::create_directory(p); }, 2,
         fs::file_type::directory, "", std::strerror(EISDIR)},
        {"null",
         [](const std::string& p) {
             fs::create_symlink("/dev/null", p);
             return true;
         },
         0, fs::file_type::symlink, "", ""},
        {"full",
         [](const std::string& p) {
             // Making a device node takes privileges; without them make returns false and the case
             // is passed over. This node can be opened, but writing to it fails for want of space,
             // so the error comes from the write.
             return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
         },
         2, fs::file_type::character, "", std::strerror(ENOSPC)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir / c.name;
        if (!c.make(out)) continue;
        const Result r = Quillon({"--render", kSample, "-o", out});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(TypeOf(out), c.after);
        if (!c.png.empty()) {
            EXPECT_TRUE(IsPng(dir / c.png));
        }
        if (c.status != 0) {
            EXPECT_EQ(r.ErrLines(), 1) << r.err;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        }
    }
    // The null case reached this device through a link. A program that put a finished file in
    // place of the link's target would have taken away the system's own device.
    EXPECT_EQ(TypeOf("/dev/null"), fs::file_type::character);
    // Nothing was left beside the outputs.
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
    }
}

TEST(HostileCli, SavedSetsNeedASettingsFileThatCanBeRead) {
    test::TempDir dir;
    const std::string out = dir / "scene.png";
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"missing", [](const std::string&) {}},
        {"folder", [](const std::string& p) { fs::create_directory(p); }},
        {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }},
        {"unreadable",
         [](const std::string& p) {
             // The file holds a proper Set1, so only its permissions are left as a reason for the
             // refusal.
             test::WriteFile(p, "[Set1]\r\nChat=0,0,1\r\n");
             fs::permissions(p, fs::perms::none);
         }},
    };
    // Nothing writes to the FIFO, so a program that opened it and waited for a writer would run
    // into the minute that Quillon allows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string settings = dir / c.name;
        c.make(settings);
        // AsUser may run the program as another user, who has to get into the folder and could
        // write the picture there. A missing picture then means that the program refused, not that
        // it was kept out.
        fs::permissions(dir.Path(), fs::perms::all);
        const Result r = Quillon(
            {"--render", kSample, "-o", out, "--set", "1", "--settings", settings}, AsUser());
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.ErrLines(), 1) << r.err;
        EXPECT_NE(r.err.find("layout sets"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
    // The sets of the definitions need no settings file.
    EXPECT_EQ(
        Quillon({"--render", kSample, "-o", out, "--set", "noodles", "--settings", dir / "missing"})
            .status,
        0);
}

// A copy of the sample skin, whose files a test may change.
std::string CopySample(const std::string& to) {
    // Only the parent is made here, as the copy creates the last folder itself. The files must not
    // be there yet, since fs::copy throws on one that exists.
    fs::create_directories(fs::path(to).parent_path());
    fs::copy(kSample, to, fs::copy_options::recursive);
    return to;
}

TEST(HostileCli, SkinFoldersAreTakenAsTheSystemTakesThem) {
    test::TempDir dir;
    CopySample(dir / "skins/sample");
    CopySample(dir / "elsewhere/sample");
    fs::create_directory(dir / "elsewhere/deep");
    fs::create_directory_symlink("../elsewhere/deep", dir / "skins/lnk");
    // Only the folder the system opens has its basic_interface folder.
    fs::remove_all(dir / "skins/sample/basic_interface");

    const Result relative =
        Quillon({"--render", "../skins/sample", "-o", dir / "relative.png"}, In(dir / "skins"));
    const Result absolute = Quillon({"--render", dir / "skins/sample", "-o", dir / "absolute.png"});
    EXPECT_EQ(relative.status, 0) << relative.err;
    EXPECT_EQ(test::ReadFile(dir / "relative.png"), test::ReadFile(dir / "absolute.png"));
    EXPECT_EQ(Quillon({"--check", "../skins/sample"}, In(dir / "skins")).out,
              Quillon({"--check", dir / "skins/sample"}).out);

    // The system follows lnk to elsewhere/deep and takes .. from there, which gives
    // elsewhere/sample, the whole copy. Shortening the text to skins/sample would reach the copy
    // without basic_interface; the empty report shows which one was opened.
    const Result throughLink = Quillon({"--check", "skins/lnk/../sample"}, In(dir.Path()));
    EXPECT_EQ(throughLink.status, 0) << throughLink.out;
    EXPECT_EQ(throughLink.out, "");

    test::WriteFile(dir / "file", "not a skin");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const char* name : {"file", "fifo"}) {
        SCOPED_TRACE(name);
        const Result r = Quillon({"--render", dir / name, "-o", dir / "x.png"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("is not a folder"), std::string::npos) << r.err;
    }
}

// A folder that can be listed but not searched: none of its pictures can be opened.
TEST(HostileCli, AFolderThatCannotBeSearchedIsNoEmptyScene) {
    test::TempDir dir;
    const std::string skin = CopySample(dir / "skin");
    fs::permissions(dir.Path(), fs::perms::all);
    // A program that took each picture it could not open for a missing one would write a blank
    // scene and succeed; the checks want a refusal and no file. The permissions change only after
    // the copy is complete.
    fs::permissions(skin, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const Result r = Quillon({"--render", skin, "-o", dir / "scene.png"}, AsUser());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "scene.png"));
}

TEST(HostileCli, CheckOutputOfStrangeNamesStaysItsOwn) {
    test::TempDir dir;
    // The byte 0xff occurs in no UTF-8 text, so the path cannot be printed as it is, yet both
    // outputs must be UTF-8.
    const std::string folder = dir.Path() + "/sk\xff";
    const std::string skin = CopySample(folder);
    // The first name holds a tab and a line end, the separators of the report, so printed raw it
    // would read as a line of its own. The second would change the terminal's colour.
    const std::string forged = "fake\tunreadable\nx.bmp", escape = "esc\x1b[31mred.bmp";
    fs::copy_file(skin + "/owl.bmp", skin + "/" + forged);
    fs::copy_file(skin + "/owl.bmp", skin + "/" + escape);

    const Result text = Quillon({"--check", skin});
    EXPECT_EQ(text.status, 1);
    // One line for each of the two copies, which the definitions do not use; a raw line end in a
    // name would make a third.
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 2) << text.out;
    EXPECT_EQ(text.out.find('\x1b'), std::string::npos);
    EXPECT_TRUE(IsUtf8(text.out));
    EXPECT_NE(text.out.find(EscapeForTerminal(forged) + "\tunused\t"), std::string::npos)
        << text.out;

    const Result json = Quillon({"--check", skin, "--json"});
    EXPECT_EQ(json.status, 1);
    EXPECT_TRUE(IsUtf8(json.out));
    EXPECT_EQ(json.out.find('\x1b'), std::string::npos);
    // The exact bytes of each path, to find the file with.
    for (const std::string& name : {forged, escape}) {
        const std::string path = skin + "/" + name;
        std::string hex;
        // The type must be unsigned: as a negative char, 0xff would index before the table. Here
        // it gives "ff", and 0x1b gives "1b".
        for (unsigned char c : path) {
            static constexpr char kDigits[] = "0123456789abcdef";
            hex += kDigits[c >> 4];
            hex += kDigits[c & 15];
        }
        EXPECT_NE(json.out.find("\"pathHex\": \"" + hex + "\""), std::string::npos) << json.out;
    }
}

// The same for --diff as users run it: a forged name stays one field of one line, and a
// marked picture for a FIFO that no program reads is refused at once, with the reason.
TEST(HostileCli, DiffOutputOfStrangeNamesStaysItsOwn) {
    test::TempDir dir;
    const std::string old = CopySample(dir / "old"), now = CopySample(dir / "new\x1b[31m");
    // The name imitates a whole line about a moved window, tabs included. The full output is
    // compared below, down to a line number in the definitions, so lines added above that place in
    // setting.txt change the expected text.
    const std::string forged = "x\nwindow\tFORGED\tmoved\tpixels=1 box=1x1+0+0.bmp";
    fs::copy_file(now + "/owl.bmp", now + "/" + forged);
    const Result r = Quillon({"--diff", old, now});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out,
              "picture\t" + EscapeForTerminal(forged) + "\tadded\tunused line=setting.txt:28\n");

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const Result fifo = Quillon({"--diff", old, now, "-o", dir / "fifo"});
    EXPECT_EQ(fifo.status, 2);
    EXPECT_EQ(fifo.err, "quillon: The picture cannot be written: " + (dir / "fifo") +
                            " (a FIFO that no program reads)\n");
}

// Definitions and sheets that would take gigabytes are refused in one line, far below
// the limit; text files of countless empty lines take the memory of their bytes.
TEST(HostileCli, MemoryStaysWithinTheLoadBudget) {
    if (test::AddressSanitized) GTEST_SKIP() << "address space limits do not work with ASan";
    test::TempDir dir;
    const std::string setting =
        test::ReadFile(std::string(QUILLON_SOURCE_DIR) + "/data/setting.txt");
    // The start of the first line that begins with ".-----": the + 1 steps over the line end that
    // is part of the search. The windows are put in ahead of that line, which has to exist.
    const std::size_t menu = setting.find("\n.-----") + 1;
    auto withWindows = [&](const std::string& name, const std::string& windows) {
        test::WriteFile(dir / name, setting.substr(0, menu) + windows + setting.substr(menu));
        return dir / name;
    };
    std::string twenty;
    // At 4 bytes a pixel, one such window takes 16384 * 16384 * 4 bytes = 1 GiB, twice the limit
    // set below, and twenty take 20 GiB.
    for (int i = 0; i < 20; ++i) twenty += ".Huge" + std::to_string(i) + "=16384,16384,0,0,1\n";
    const std::string huge = withWindows("huge.txt", ".Huge=16384,16384,0,0,1\n");
    const std::string many = withWindows("many.txt", twenty);

    // One 16 MiB picture as every state of twenty buttons on a window of its size.
    const std::string skin = CopySample(dir / "skin");
    test::WriteFile(skin + "/big.bmp", test::SolidBmp(2048, 2048, 0x336699));
    std::string sheet = setting;
    // The text searched for is 9 characters long, so + 9 is the start of the line after it. The
    // next search runs in sheet and not in setting, because this insertion has moved what follows.
    sheet.insert(setting.find("\n-%skin%\n") + 9, "big,\n");
    sheet.insert(sheet.find("\n.-----") + 1, ".Big=2100,2100,0,0,1\n");
    sheet += "\n*Big\n";
    for (int i = 0; i < 20; ++i) sheet += "big, 0, 0, 0, big, big, 0, 0\n";
    test::WriteFile(dir / "sheet.txt", sheet);

    // The file ends 16 bytes short of 64 MiB, nearly all of it line ends. Keeping even 32 bytes
    // for each line would take about 2 GiB, four times the limit.
    test::WriteFile(dir / "empty.txt",
                    setting + std::string((64u << 20) - setting.size() - 16, '\n'));
    test::WriteFile(dir / "lf.ini", "[Set1]\n" + std::string(50'000'000, '\n'));

    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {"a window of the largest side, checked",
         {"--check", kSample, "--definitions", huge},
         2,
         "The windows are too large (Huge 16384x16384"},
        {"a window of the largest side, drawn",
         {"--render", kSample, "-o", dir / "huge.png", "--definitions", huge},
         2,
         "The windows are too large"},
        {"twenty such windows",
         {"--check", kSample, "--definitions", many},
         2,
         "The windows are too large (Huge0"},
        {"a sheet of twenty big buttons",
         {"--sheet", skin, "--definitions", dir / "sheet.txt", "-o", dir / "sheet.png"},
         2,
         "The button sheet is too large"},
        {"64 MiB of empty definition lines",
         {"--check", kSample, "--definitions", dir / "empty.txt"},
         0,
         ""},
        {"50 MB of empty settings lines",
         {"--render", kSample, "-o", dir / "lf.png", "--set", "1", "--settings", dir / "lf.ini"},
         0,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 512 MiB cover the whole address space, the program's code included. Where the status
        // is 0, says is empty and is found in any text, so the line count of 0 is the check that
        // counts.
        const Result r = Quillon(c.args, WithAddressLimit(512ull << 20));
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.ErrLines(), c.status ? 1 : 0) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "huge.png"));
    EXPECT_FALSE(fs::exists(dir / "sheet.png"));
}

TEST(HostileCli, ABrokenLineIsQuotedShort) {
    test::TempDir dir;
    const std::string setting =
        test::ReadFile(std::string(QUILLON_SOURCE_DIR) + "/data/setting.txt");
    // The line is 10 MiB long with an escape character near its start, so the message has to cut
    // it as well as escape it.
    test::WriteFile(dir / "broken.txt",
                    setting + ".Broken\x1b" + std::string(10 << 20, 'x') + "\n");
    const Result r = Quillon({"--check", kSample, "--definitions", dir / "broken.txt"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.ErrLines(), 1);
    EXPECT_LT(r.err.size(), 600u) << r.err.size();
    EXPECT_NE(r.err.find(".Broken\\x1Bxxx"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("x\xe2\x80\xa6\n"), std::string::npos) << r.err;  // ends in "…"
}

// language.txt beside the program that is a FIFO is no missing file: the program says
// what it is and does not wait on it.
TEST(HostileCli, ALanguageFileThatIsNoRegularFile) {
    test::TempDir dir;
    const std::string program = dir / "quillon";
    // The copy looks for language.txt in its own folder, not in the build's. The definitions go
    // along so that the language file is the only thing wrong.
    fs::copy_file(kProgram, program);
    fs::copy_file(fs::path(kProgram).parent_path() / "setting.txt", dir / "setting.txt");
    ASSERT_EQ(::mkfifo((dir / "language.txt").c_str(), 0600), 0);
    test::TempDir capture;
    const pid_t child = ::fork();
    if (child == 0) {
        const int err = ::open((capture / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int out = ::open("/dev/null", O_WRONLY);
        ::dup2(err, 2);
        ::dup2(out, 1);
        ::execl(program.c_str(), program.c_str(), "--check", kSample.c_str(), "--language",
                "Japanese", static_cast<char*>(nullptr));
        ::_exit(124);
    }
    int status = 0;
    // This waitpid blocks until the child ends, so it runs under a limit of 30 seconds: a program
    // waiting for a writer on the FIFO would not end by itself.
    const int done = test::WithinSeconds(
        30, [&] { return ::waitpid(child, &status, 0); }, dir / "language.txt");
    EXPECT_EQ(done, child);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string err = test::ReadFile(capture / "err");
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
}

// A language section with fewer texts than the table says what it lacks in the designed
// words, never in empty ones.
TEST(HostileCli, AShortLanguageSectionKeepsTheDesignedWords) {
    test::TempDir dir;
    Options copy;
    copy.program = dir / "quillon";
    fs::copy_file(kProgram, copy.program);
    test::WriteFile(dir / "setting.txt", "//T\n.Bad\n");
    test::WriteFile(dir / "language.txt", "#Short\nQuillon\n&File\n&Open...\n");
    const Messages designed = Messages::Designed();
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--check", kSample, "--language", "Short"},
         Cp932ToUtf8(designed[Message::DefinitionsError]) + ": 2"},
        {{"--render", dir / "none", "-o", dir / "x.png", "--language", "Short"},
         Cp932ToUtf8(designed[MoreText::FolderMissing])},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const Result r = Quillon(c.args, copy);
        EXPECT_EQ(r.status, 2);
        // A result of 0 means that the output starts with the program's name and the designed
        // text. An empty text between two colons would show as the ": :" looked for next.
        EXPECT_EQ(r.err.find("quillon: " + c.said), 0u) << r.err;
        EXPECT_EQ(r.err.find(": :"), std::string::npos) << r.err;
    }
}

// The window program's word about a skin folder that is none escapes the name it was given.
TEST(HostileCli, TheWindowSaysAStrangeNameEscaped) {
    test::TempDir dir;
    const std::string file = dir / "x\nquillon: FORGED\x1b[2J";
    test::WriteFile(file, "x");
    Options window;
    // A window still open after this time is killed and gives no useful status, so the test looks
    // at the message alone.
    window.windowSeconds = 3;
    const Result r = Quillon({file}, window);
    // The expected text has a backslash and an n in place of the line end, and \x1B spelled out in
    // place of the escape character, so the forged part stays inside the one line.
    EXPECT_EQ(r.err.find("quillon: " + (dir / "x\\nquillon: FORGED\\x1B[2J") + ": not a folder"),
              0u)
        << r.err;
    EXPECT_EQ(r.err.find("\nquillon: FORGED"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
}

}  // namespace
}  // namespace quillon
