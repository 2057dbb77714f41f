// The files service: path mapping, safe replacement of a file, and the folder search.
#include "platform/files.h"
#include "tests/folder_search.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(Files, ProgramPathsUseBackslashesNativePathsStandAsGiven)
{
    EXPECT_EQ(plat::programPath("Content\\models\\x.m3").native, "Content/models/x.m3");
    EXPECT_EQ(plat::nativePath("odd\\name.m3").native, "odd\\name.m3");
    EXPECT_EQ(plat::fileNameOf("Content/models/x.m3"), "x.m3");
    EXPECT_EQ(plat::fileNameOf("odd\\name.m3"), "odd\\name.m3") << "a backslash is part of a POSIX name";
    EXPECT_EQ(plat::fileNameOf("folder/"), "");
}

TEST(Files, SearchMatchesWithoutRegardToCaseInAStableOrder)
{
    TempFolder folder;
    for (const char* name : {"b.m3", "ROCK.M3", "a.M3", "Apple.m3", "notes.txt", "x.m3d", "m3", ".m3", "back\\slash.m3"})
        writeBytes(std::filesystem::path("Content/models") / name, {1});
    std::filesystem::create_directories("Content/models/dir.m3");
    EXPECT_EQ(search("Content\\models\\*.m3"),
              (std::vector<std::string>{".m3", "a.M3", "Apple.m3", "b.m3", "dir.m3", "ROCK.M3"}));
    EXPECT_TRUE(search("Content\\nothing\\*.m3").empty());
    EXPECT_TRUE(search("Content\\models\\*.obj").empty());
}

TEST(Files, ReadRefusesAnythingButRegularFiles)
{
    TempFolder folder;
    writeBytes("data.bin", {1, 2, 3});
    std::filesystem::create_directory("folder");
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    std::vector<std::uint8_t> bytes = {9, 9, 9, 9, 9}; // a reused buffer holding a longer file
    EXPECT_EQ(plat::readWholeFile(plat::nativePath("data.bin"), bytes), plat::ReadStatus::Ok);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    const std::pair<const char*, plat::ReadStatus> refused[] = {
        {"missing", plat::ReadStatus::CannotOpen},
        {"folder", plat::ReadStatus::NotRegularFile},
        {"pipe", plat::ReadStatus::NotRegularFile},
    };
    for (const auto& [path, status] : refused) {
        bytes = {1, 2, 3};
        EXPECT_EQ(plat::readWholeFile(plat::nativePath(path), bytes), status) << path;
        EXPECT_TRUE(bytes.empty()) << path << ": a refused read leaves nothing of the earlier file";
    }
}

TEST(Files, ReplacementLeavesTheOldFileOnFailureAndNoTemporaryBehind)
{
    TempFolder folder;
    std::filesystem::create_directory("out");
    writeBytes("elsewhere.txt", {'o', 'l', 'd'});
    writeBytes("out/readonly.obj", {'k', 'e', 'e', 'p'});
    ::chmod("out/readonly.obj", 0444);
    std::filesystem::create_directory("out/folder.obj");
    std::filesystem::create_symlink("../elsewhere.txt", "out/link.obj");
    const char fresh[] = "new";

    struct Case {
        const char* path;
        plat::WriteStatus status;
    };
    const Case cases[] = {
        {"out/plain.obj", plat::WriteStatus::Ok},
        {"out/link.obj", plat::WriteStatus::Ok}, // the link itself is replaced
        {"out/readonly.obj", plat::WriteStatus::TargetReadOnly},
        {"out/folder.obj", plat::WriteStatus::ReplaceFailed},
        {"missing/x.obj", plat::WriteStatus::CannotCreateTemporary},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::replaceFileContents(plat::nativePath(c.path), fresh, 3), c.status) << c.path;

    EXPECT_EQ(readText("out/plain.obj"), "new");
    EXPECT_FALSE(std::filesystem::is_symlink("out/link.obj"));
    EXPECT_EQ(readText("out/link.obj"), "new");
    EXPECT_EQ(readText("elsewhere.txt"), "old");
    EXPECT_EQ(readText("out/readonly.obj"), "keep");
    EXPECT_TRUE(std::filesystem::is_directory("out/folder.obj"));
    EXPECT_EQ(folderEntries("out"), (std::vector<std::string>{"folder.obj", "link.obj", "plain.obj", "readonly.obj"}));
}

} // namespace
