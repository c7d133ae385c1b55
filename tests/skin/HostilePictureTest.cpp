// Picture files made to hurt: named like a picture but not a regular file, sparse giants,
// and tiny files that claim huge pictures. Each must end at once in its stated reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "BmpBuilder.h"
#include "HostileFiles.h"
#include "JpegBuilder.h"
#include "TestSupport.h"
#include "platform/Errors.h"
#include "scene/Backdrop.h"
#include "skin/LoadImageFile.h"

namespace quillon::test {
namespace {

// The reason LoadImageFile gives, or nothing when the picture loaded; fails the test
// when it takes seconds.
std::optional<LoadFailure> LoadReason(const std::string& path,
                                      std::uint64_t budget = SkinPixelBudget) {
    // The load gets its own slot and its own budget, so one call can't affect the next. The path
    // goes to LoadImageFile as given, and the test's files therefore carry ".bmp" on disk while
    // the path passed here leaves it off, unless it holds ".jpg".
    return WithinSeconds(
        10,
        [&]() -> std::optional<LoadFailure> {
            SkinFile slot;
            PixelBudget left{budget};
            try {
                LoadImageFile(slot, path, 0, 0, nullptr, &left);
            } catch (const BMPFileError& e) {
                // A refused load must leave an empty bitmap in the slot, not a null pointer, and
                // must give back or never take its pixels. Both are checked here for every refusal
                // that passes through this helper.
                EXPECT_TRUE(slot.Bitmap && slot.Bitmap->Empty());
                EXPECT_EQ(left.Left, budget);
                return e.Reason;
            } catch (const LoadFindings&) {
            }
            // Findings end up here too, because a picture with findings is in the slot and counts
            // as loaded. The scan bombs that are expected to load rely on this, since their
            // missing data is reported as damage.
            return std::nullopt;
        },
        path + ".bmp");
}

// The bytes this process has read from files so far, or nothing without /proc.
std::optional<long long> BytesRead() {
    // Each line of /proc/self/io is a name and a number, so the loop reads pairs until rchar turns
    // up. That counter covers bytes returned by read calls even when they come from the page
    // cache, which makes it fit for comparing two moments.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return std::nullopt;
}

// The first loop covers files that are not regular files, the second covers regular files whose
// size or contents are the trouble. The expected reason matters as much as the refusal: a bomb
// reported as Damaged would mean that decoding had already begun to fail.
TEST(HostilePictures, EachEndsInItsReasonAtOnce) {
    TempDir dir;
    for (Hostile kind : AllHostile) {
        SCOPED_TRACE(HostileName(kind));
        const std::string name = dir / HostileName(kind);
        ASSERT_TRUE(MakeHostile(kind, name + ".bmp"));
        // The file on disk is name + ".bmp", but the loader gets the bare name and appends the
        // extension itself.
        EXPECT_EQ(LoadReason(name), LoadFailure::NotRegularFile);
    }

    // The name serves as trace text and as file name, so it must not contain a slash. The cases
    // come in pairs around a limit: 500 scans are refused at 2400 x 2400, which is 2,880,000,000
    // pixel visits, and pass at 256 x 256, which is 32,768,000.
    struct Case {
        const char* name;  // a path that holds ".jpg" is a JPEG
        std::string bytes;
        long long sparseSize;  // when not 0, the file is then grown to this size
        std::optional<LoadFailure> reason;
    };
    const std::string progressiveBomb = ScanBombJpeg(8192, 8192, 500);
    // The sparse size is written with ll because 3 << 30 is 3,221,225,472 and does not fit an int.
    // Both sparse files start with a valid small picture, so only their length can get them
    // refused.
    const Case cases[] = {
        {"sparse 3 GB bitmap", SolidBmp(64, 64, 0x112233), 3ll << 30, LoadFailure::TooLarge},
        {"sparse 3 GB JPEG.jpg", ScanBombJpeg(8, 8, 1), 3ll << 30, LoadFailure::TooLarge},
        {"600-byte run-length bitmap of 8192 x 8192", RleBombBmp(8192, 8192), 0,
         LoadFailure::TooCostly},
        {"run-length bitmap of 16384 x 16384", RleBombBmp(16384, 16384), 0, LoadFailure::TooLarge},
        {"16 kB progressive JPEG of 500 scans at 8192 x 8192.jpg", progressiveBomb, 0,
         LoadFailure::TooCostly},
        {"progressive JPEG of 600 scans at 16 x 16.jpg", ScanBombJpeg(16, 16, 600), 0,
         LoadFailure::TooCostly},
        // Within the ratio, but 500 passes over the picture are not.
        {"progressive JPEG of 500 scans at 2400 x 2400.jpg", ScanBombJpeg(2400, 2400, 500), 0,
         LoadFailure::TooCostly},
        {"progressive JPEG of 500 scans at 256 x 256.jpg", ScanBombJpeg(256, 256, 500), 0,
         std::nullopt},
        {"run-length bitmap of 2048 x 2048", RleBombBmp(2048, 2048), 0, std::nullopt},
        {"bitmap whose header is junk", std::string(100, 'B'), 0, LoadFailure::Damaged},
        {"empty JPEG.jpg", "", 0, LoadFailure::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This must agree with the loader's own choice between JPEG and bitmap. Otherwise the file
        // would be written under one name and looked for under another, and the case would end in
        // Missing.
        const bool jpeg = std::string(c.name).ends_with(".jpg");
        const std::string path = dir / c.name;
        const std::string file = jpeg ? path : path + ".bmp";
        WriteFile(file, c.bytes);
        if (c.sparseSize) {
            // Growing a file with truncate leaves a hole that reads as zeros and takes up no disk
            // space, so a 3 GB file costs the test nothing.
            ASSERT_EQ(::truncate(file.c_str(), c.sparseSize), 0);
        }
        EXPECT_EQ(LoadReason(path), c.reason);
    }
    EXPECT_EQ(LoadReason(dir / "missing"), LoadFailure::Missing);
}

// Both kinds of picture are 20 x 20, so each costs 400 pixels. The first part finds the exact
// edge, the second follows one budget through several loads.
TEST(HostilePictures, TheBudgetOfALoadIsCheckedBeforeDecoding) {
    TempDir dir;
    WriteFile(dir / "square.bmp", SolidBmp(20, 20, 0x336699));
    WriteFile(dir / "square.jpg", ScanBombJpeg(20, 20, 3));
    for (const char* name : {"square", "square.jpg"}) {
        SCOPED_TRACE(name);
        // A budget of 399 is one pixel short and 400 is just enough, so a picture may use up the
        // budget completely.
        EXPECT_EQ(LoadReason(dir / name, 399), LoadFailure::OverBudget);
        EXPECT_EQ(LoadReason(dir / name, 400), std::nullopt);
    }
    SkinFile slot;
    PixelBudget budget{1000};
    LoadImageFile(slot, dir / "square", 20, 20, nullptr, &budget);
    // The load takes its 400 pixels from the caller's budget: 1000 - 400 = 600.
    EXPECT_EQ(budget.Left, 600u);
    // Its scans hold the data of a smaller picture: it loads, and is damaged.
    try {
        LoadImageFile(slot, dir / "square.jpg", 20, 20, nullptr, &budget);
        ADD_FAILURE() << "the scans' missing data went unnoticed";
    } catch (const LoadFindings& findings) {
        EXPECT_EQ(findings.Value, FindingDamaged);
    }
    // A damaged picture that still loads is charged like a sound one: 600 - 400 = 200.
    EXPECT_EQ(budget.Left, 200u);
    try {
        LoadImageFile(slot, dir / "square", 20, 20, nullptr, &budget);
        ADD_FAILURE() << "loaded over the budget";
    } catch (const BMPFileError& e) {
        EXPECT_EQ(e.Reason, LoadFailure::OverBudget);
    }
    // The refused load needed 400 of the remaining 200 and took nothing, so a smaller picture
    // could still be loaded afterwards.
    EXPECT_EQ(budget.Left, 200u);
}

// The backdrop reader reports failure as a PlatformError with text instead of a LoadFailure, so
// the reason can only be checked through its wording. Rewording one of those messages means
// changing the parts listed here.
TEST(HostilePictures, TheBackdropPictureSaysWhyItCannotBeRead) {
    TempDir dir;
    ASSERT_TRUE(MakeHostile(Hostile::Fifo, dir / "fifo.jpg"));
    WriteFile(dir / "bomb.jpg", ScanBombJpeg(8192, 8192, 500));
    WriteFile(dir / "huge.jpg", "");
    ASSERT_EQ(::truncate((dir / "huge.jpg").c_str(), 3ll << 30), 0);
    struct Case {
        const char* name;
        std::string message;  // a part of it
    };
    const Case cases[] = {
        {"fifo.jpg", "not a regular file"},
        {"huge.jpg", "bytes such a file may have"},
        {"bomb.jpg", "(too costly to decode)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        // The message is returned from the lambda so that the checks run outside the time limit. A
        // picture that loads gives "read", which contains none of the expected parts and so fails
        // the case.
        const std::string message = WithinSeconds(
            10,
            [&]() -> std::string {
                try {
                    ReadBackdropPicture(path);
                } catch (const PlatformError& e) {
                    return e.what();
                }
                return "read";
            },
            path);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_NE(message.find(path), std::string::npos) << message;
    }
}

// The same picture is loaded with and without a long tail. Equal pixels show that the tail does no
// harm, and the byte counter shows that it was not read.
TEST(HostilePictures, ABitmapIsReadOnlyAsFarAsItsHeaderSays) {
    TempDir dir;
    const std::string small = SolidBmp(64, 64, 0x336699, 24, 0xFF00FF, 8);
    WriteFile(dir / "plain.bmp", small);
    WriteFile(dir / "tail.bmp", small);
    // A sparse tail of 200 MB, within the size any picture file may have.
    ASSERT_EQ(::truncate((dir / "tail.bmp").c_str(), 200ll << 20), 0);
    SkinFile plain;
    LoadImageFile(plain, dir / "plain", 64, 64);
    // The count starts after the plain picture is loaded, so only the load of the file with the
    // tail falls between the two readings.
    const std::optional<long long> before = BytesRead();
    SkinFile slot;
    LoadImageFile(slot, dir / "tail", 64, 64);
    EXPECT_EQ(slot.Bounds, (Rect{0, 0, 64, 64}));
    // Steps of 7 from 0 end exactly at 63, so the sample includes the last row and the last
    // column.
    for (int y = 0; y < 64; y += 7) {
        for (int x = 0; x < 64; x += 7) EXPECT_EQ(slot.Bitmap->At(x, y), plain.Bitmap->At(x, y));
    }
    const std::optional<long long> after = BytesRead();
    // Skipping comes after the pixel checks, so a system without the counter still tests the
    // decoding.
    if (!before || !after) GTEST_SKIP() << "no /proc/self/io to count the bytes read";
    // Rows of 192 bytes times 64 make 12,288 bytes of pixels, far below the 1 MB allowed here,
    // while reading the tail would add some 200 MB. The margin leaves room for buffering and for
    // reading the counter itself.
    EXPECT_LT(*after - *before, 1 << 20);
}

// The length must pass so that the pixel budget gives the reason. At 24 bits the claimed bitmap
// needs 8192 * 8192 * 3 = 201,326,592 bytes, which fits in the 209,715,200 bytes the file is grown
// to.
TEST(HostilePictures, AFileOverTheLimitsIsNotReadPastItsHeader) {
    TempDir dir;
    // Headers of 8192 x 8192 pictures, then sparse data up to 200 MB.
    BmpDescription header;
    header.Width = 8192;
    header.Height = 8192;
    header.Pixels.assign(16, 0);
    WriteFile(dir / "big.bmp", BuildBmp(header));
    WriteFile(dir / "big.jpg", ScanBombJpeg(8192, 8192, 1));
    for (const char* name : {"big.bmp", "big.jpg"}) {
        ASSERT_EQ(::truncate((dir / name).c_str(), 200ll << 20), 0);
    }
    for (const char* name : {"big", "big.jpg"}) {
        SCOPED_TRACE(name);
        const std::optional<long long> before = BytesRead();
        // The headers claim 67,108,864 pixels against a budget of 1000, so the header alone is
        // enough to refuse.
        EXPECT_EQ(LoadReason(dir / name, 1000), LoadFailure::OverBudget);
        const std::optional<long long> after = BytesRead();
        // Without the counter the reason is still checked; only the limit on bytes read is left
        // out.
        if (before && after) {
            EXPECT_LT(*after - *before, 1 << 20);
        }
    }
}

// BmpBytesUsed sees just the head of a file and says how many bytes decoding can need. UINT64_MAX
// stands for a head that gives no such number, so a caller must limit the result to the file's
// size before using it as a length.
TEST(HostilePictures, BmpBytesUsedCoversEveryPixelRow) {
    struct Case {
        const char* name;
        std::string file;
        std::uint64_t used;
    };
    const std::string rgb = SolidBmp(3, 2, 0x010203);  // rows of 9 bytes padded to 12
    const std::string rle = RleBombBmp(10, 4, 100);
    // The 24-bit case gives 54 + 24 = 78. The run-length case counts 10 pixels plus one for the
    // row end, over 4 rows at 4 bytes each, which is 176, and comes to 240 with the headers, the
    // palette and the last 2 bytes.
    const Case cases[] = {
        {"24-bit rows with padding", rgb, 54 + 12 * 2},
        {"run-length: four bytes a pixel and row", rle, 14 + 40 + 8 + 4 * 11 * 4 + 2},
        {"too short to tell", rgb.substr(0, 20), UINT64_MAX},
        {"not a bitmap header", std::string(200, 'x'), UINT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taking more bytes than a span holds is undefined, so files shorter than BmpHeadBytes are
        // passed whole.
        EXPECT_EQ(BmpBytesUsed(AsBytes(c.file).first(std::min(c.file.size(), BmpHeadBytes))),
                  c.used);
    }
    // What it reports is enough to decode exactly as from the whole file.
    const std::string junkTail = rgb + std::string(1000, '\x7F');
    // The cut falls at byte 78, where the junk starts. Pixel (2, 1) is the last column of the last
    // row, so a cut that is too short in either direction would show.
    const auto cut = AsBytes(junkTail).first(BmpBytesUsed(AsBytes(junkTail).first(BmpHeadBytes)));
    EXPECT_EQ(DecodeBmp(cut)->At(2, 1), DecodeBmp(AsBytes(junkTail))->At(2, 1));
}

}  // namespace
}  // namespace quillon::test
