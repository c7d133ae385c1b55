/*
 * Checks files held in memory through the same calls that read the disk: InputFile for bytes,
 * CaseInsensitiveLookup for names. One folder is made, filled, looked up, read, changed and
 * removed, in that order, and each later check leans on what the earlier steps put there. Two
 * helpers turn a read into either its bytes or the problem it failed with.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/InputFile.h"
#include "platform/MemoryFiles.h"
#include "platform/Paths.h"

namespace quillon {
namespace {

// Cut to the count Read returns, so a short read gives a shorter string. The 'x' fill shows up any
// byte that is counted but not written, which zeros would hide in big.bmp.
std::string ReadAll(const std::string& path, std::uint64_t maxSize = UINT64_MAX) {
    InputFile file(path, maxSize);
    std::string bytes(file.Size(), 'x');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return bytes;
}

// A read that succeeds fails the test; CannotRead is returned only to return something, and no
// caller here expects it.
FileProblem ProblemReading(const std::string& path, std::uint64_t maxSize = UINT64_MAX) {
    try {
        ReadAll(path, maxSize);
    } catch (const FileReadError& e) {
        return e.Problem();
    }
    ADD_FAILURE() << path << " was read";
    return FileProblem::CannotRead;
}

// A memory folder is found, listed and read as a folder on disk is, and is never one.
TEST(MemoryFiles, AFolderInMemoryReadsAsOnDisk) {
    const std::string root = MakeMemoryFolder();
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_TRUE(InMemoryFolder(root));
    EXPECT_TRUE(InMemoryFolder(root + "/anything"));
    EXPECT_FALSE(InMemoryFolder("/tmp"));
    PutMemoryFile(root + "/Skin/Parts/Seal.bmp", "BM seal", 7, 1577836800);
    PutMemoryFile(root + "/Skin/a.bmp", "a", 1);
    PutMemoryFile(root + "/Skin/a/x.bmp", "x", 1);
    PutMemoryFile(root + "/Skin/a0.bmp", "0", 1);
    // Known by its size alone: zeros past its bytes.
    PutMemoryFile(root + "/Skin/big.bmp", "BM", 6);

    CaseInsensitiveLookup lookup;
    EXPECT_EQ(lookup.Resolve(root + "/skin/PARTS/seal.BMP"), root + "/Skin/Parts/Seal.bmp");
    EXPECT_TRUE(lookup.IsFile(root + "/skin/parts/seal.bmp"));
    EXPECT_FALSE(lookup.IsFile(root + "/Skin/Parts"));
    EXPECT_EQ(lookup.Resolve(root + "/skin/parts/"), root + "/Skin/Parts/");
    EXPECT_FALSE(lookup.IsFile(root + "/Skin/gone.bmp"));
    // Folders are listed beside files, under their bare names. "a" comes before "a.bmp", though as
    // whole paths "a.bmp" sorts before "a/x.bmp", since '.' is below '/'.
    EXPECT_EQ(MemoryFolderNames(root + "/Skin/"),
              (std::vector<std::string>{"Parts", "a", "a.bmp", "a0.bmp", "big.bmp"}));
    EXPECT_EQ(FindMemoryEntry(root + "/Skin/Parts/Seal.bmp")->Modified, 1577836800);

    EXPECT_EQ(ReadAll(root + "/Skin/Parts/Seal.bmp"), "BM seal");
    EXPECT_EQ(ReadAll(root + "/Skin/big.bmp"), std::string("BM\0\0\0\0", 6));
    // The limit is held against the stated size, 6, not the two bytes given.
    EXPECT_EQ(ProblemReading(root + "/Skin/big.bmp", 5), FileProblem::TooLarge);
    EXPECT_EQ(ProblemReading(root + "/Skin/Parts"), FileProblem::NotRegularFile);
    EXPECT_EQ(ProblemReading(root + "/Skin/gone.bmp"), FileProblem::Missing);

    // A file replaced while open is read as it was; a new version stamps it.
    const std::uint64_t before = FindMemoryEntry(root + "/Skin/a.bmp")->Version;
    InputFile open(root + "/Skin/a.bmp");
    PutMemoryFile(root + "/Skin/a.bmp", "new", 3);
    // Room for either version, so the count tells them apart: 1 for the old, 3 for the new.
    char got[4] = {};
    EXPECT_EQ(open.Read(got, sizeof got), 1u);
    EXPECT_EQ(got[0], 'a');
    EXPECT_NE(FindMemoryEntry(root + "/Skin/a.bmp")->Version, before);

    RemoveMemoryFile(root + "/Skin/a/x.bmp");
    // x.bmp was the only file in it, so the folder goes too.
    EXPECT_FALSE(FindMemoryEntry(root + "/Skin/a"));
    RemoveMemoryFolder(root);
    EXPECT_FALSE(InMemoryFolder(root));
    EXPECT_EQ(ProblemReading(root + "/Skin/Parts/Seal.bmp"), FileProblem::Missing);
    // Another folder is another path: nothing of the old one is found there.
    const std::string next = MakeMemoryFolder();
    EXPECT_NE(next, root);
    EXPECT_TRUE(MemoryFolderNames(next).empty());
    RemoveMemoryFolder(next);
}

}  // namespace
}  // namespace quillon
