/*
 * Tests how files are read and cut into lines, from the raw bytes up to lists of lines in CP932.
 * Splitting is checked on strings held in memory, through both SplitLines and LineList, which have
 * to agree. The file tests then run several readers over the same bad paths and compare the
 * problem carried by the FileReadError, so that the readers fail alike. Limits on size and memory
 * and the treatment of the two text encodings are covered too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HostileFiles.h"
#include "TestSupport.h"
#include "platform/Errors.h"
#include "platform/LineList.h"

namespace quillon {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitLines, SplitsAtEveryLineEndKind) {
    struct Case {
        std::string text;
        Lines lines;
    };
    // A line end closes a line rather than separating two, so "a\n" is one line and a lone "\r\n"
    // is one empty line. "\r\n" counts once but "\n\r" twice: in "a\n\r" the first closes "a" and
    // the second an empty line. The text with a NUL is given its length, as the literal would
    // otherwise stop after "x".
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const Case& c : cases) {
        // Prints control characters as escapes, without which the cases would look alike in a
        // failure message.
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(SplitLines(c.text), c.lines);
        // The list held as text gives the same lines.
        Lines listed;
        for (std::string_view line : LineList(c.text)) listed.emplace_back(line);
        EXPECT_EQ(listed, c.lines);
        EXPECT_EQ(LineList(c.text).empty(), c.lines.empty());
    }
}

// 16 MiB of line ends, as many lines as bytes, load within a small multiple of their size
// (as strings they would take half a gigabyte).
TEST(LoadLineList, MemoryFollowsTheBytesNotTheLines) {
    if (test::AddressSanitized) GTEST_SKIP() << "address space limits do not work with ASan";
    test::TempDir dir;
    const std::string path = dir / "setting.txt";
    constexpr std::size_t kLines = 16u << 20;
    // "last" has no line end of its own and still counts, which makes kLines + 1 lines.
    test::WriteFile(path, std::string(kLines, '\n') + "last");
    // The limit is 16 times the 16 MiB of text, yet half of what one string per line would need.
    // The result comes back as a status, 0 for the right count and last line.
    const int status = test::RunWithAddressLimit(256ull << 20, [&] {
        const LineList lines = LoadLineList(path, TextEncoding::Definition);
        std::size_t count = 0;
        std::string_view last;
        for (std::string_view line : lines) {
            ++count;
            last = line;
        }
        return count == kLines + 1 && last == "last" ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

TEST(LoadLines, MissingFileAndFolderAreErrorsTheCallerCanCatch) {
    test::TempDir dir;
    EXPECT_THROW(LoadLines(dir / "missing.txt", TextEncoding::Cp932), FileReadError);
    EXPECT_THROW(LoadLines(dir.Path(), TextEncoding::Cp932), FileReadError);
}

// What each reader makes of a path; the problem of the FileReadError it throws.
struct Reader {
    const char* name;
    std::function<void(const std::string&)> read;
};

// The order matters: EachFailureSaysWhy picks LoadLines as kReaders[2].
const Reader kReaders[] = {
    {"ReadFileBytes", [](const std::string& path) { ReadFileBytes(path); }},
    {"ReadFileInto",
     [](const std::string& path) {
         std::vector<std::uint8_t> buffer;
         ReadFileInto(path, buffer);
     }},
    {"LoadLines", [](const std::string& path) { LoadLines(path, TextEncoding::Definition); }},
};

// Gives the problem of the error thrown, or nullopt when the read went through, which then fails
// the caller's comparison. The read runs under a limit of 10 seconds so that a path that blocks
// becomes a failure instead of a hang.
std::optional<FileProblem> ProblemReading(const Reader& reader, const std::string& path) {
    return test::WithinSeconds(
        10,
        [&]() -> std::optional<FileProblem> {
            try {
                reader.read(path);
            } catch (const FileReadError& e) {
                // The message has to name the path, but what() is a C string and ends at a NUL, so
                // only the part before one is looked for. Without a NUL, find gives npos and
                // substr keeps the whole path.
                EXPECT_NE(std::string(e.what()).find(path.substr(0, path.find('\0'))),
                          std::string::npos)
                    << e.what();
                return e.Problem();
            }
            return std::nullopt;
        },
        path);
}

TEST(ReadFile, WhatIsNotARegularFileIsRefusedAtOnce) {
    for (test::Hostile kind : test::AllHostile) {
        test::TempDir dir;
        const std::string path = dir / "setting.txt";
        if (!test::MakeHostile(kind, path)) {
            ADD_FAILURE() << "cannot make a " << test::HostileName(kind);
            continue;
        }
        for (const Reader& reader : kReaders) {
            SCOPED_TRACE(std::string(test::HostileName(kind)) + " " + reader.name);
            EXPECT_EQ(ProblemReading(reader, path), FileProblem::NotRegularFile);
        }
    }
}

TEST(ReadFile, EachFailureSaysWhy) {
    test::TempDir dir;
    test::WriteFile(dir / "real.txt", "abc");
    test::WriteFile(dir / "file", "not a folder");
    // Sparse: three gigabytes on no disk space.
    test::WriteFile(dir / "huge.txt", "");
    // 3 << 30 does not fit a 32-bit int, hence the long long.
    ASSERT_EQ(::truncate((dir / "huge.txt").c_str(), 3ll << 30), 0);
    struct Case {
        std::string path;
        FileProblem problem;
    };
    // A path that leads through a plain file counts as missing, just like a name that is not
    // there.
    const Case cases[] = {
        {dir / "missing.txt", FileProblem::Missing},
        {dir / "file/inside.txt", FileProblem::Missing},
        // Cut at the NUL, the name would open real.txt.
        {dir / test::Bytes("real.txt\0.bmp"), FileProblem::NameUnreachable},
        {dir / (std::string(5000, 'n') + ".txt"), FileProblem::NameUnreachable},
    };
    for (const Case& c : cases) {
        for (const Reader& reader : kReaders) {
            // Cut to 80 characters because one of the names is 5000 long.
            SCOPED_TRACE(c.path.substr(0, 80) + " " + reader.name);
            EXPECT_EQ(ProblemReading(reader, c.path), c.problem);
        }
    }
    // Text files have a limit; the others have the one their caller gives.
    EXPECT_EQ(ProblemReading(kReaders[2], dir / "huge.txt"), FileProblem::TooLarge);
    // real.txt holds three bytes: a limit of 2 refuses it and a limit of 3 lets it through, so the
    // limit itself is still allowed.
    EXPECT_THROW(ReadFileBytes(dir / "real.txt", 2), FileReadError);
    EXPECT_EQ(ReadFileBytes(dir / "real.txt", 3), "abc");
    std::vector<std::uint8_t> buffer;
    try {
        ReadFileInto(dir / "huge.txt", buffer, 1 << 20);
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const FileReadError& e) {
        EXPECT_EQ(e.Problem(), FileProblem::TooLarge);
    }
    // The file is refused before a buffer near the limit is set aside for it; reading up to the
    // limit first would leave a capacity of 1 MiB or more.
    EXPECT_LT(buffer.capacity(), 1u << 20);
}

TEST(LoadLines, DefinitionFilesInUtf8BecomeCp932) {
    test::TempDir dir;
    // "行目" in UTF-8 with a byte-order mark, and the same text in CP932.
    test::WriteFile(dir / "utf8.txt", "\xEF\xBB\xBF\xE8\xA1\x8C\xE7\x9B\xAE\r\nabc");
    test::WriteFile(dir / "sjis.txt", "\x8D\x73\x96\xDA\nabc");
    // The mark is gone from the first line, and both files give the same bytes whichever encoding
    // they were saved in.
    const Lines expected = {"\x8D\x73\x96\xDA", "abc"};
    EXPECT_EQ(LoadLines(dir / "utf8.txt", TextEncoding::Definition), expected);
    EXPECT_EQ(LoadLines(dir / "sjis.txt", TextEncoding::Definition), expected);
    // The settings file is taken as it stands.
    EXPECT_EQ(LoadLines(dir / "utf8.txt", TextEncoding::Cp932)[0],
              "\xEF\xBB\xBF\xE8\xA1\x8C\xE7\x9B\xAE");
}

}  // namespace
}  // namespace quillon
