// The files service on Windows: backslash paths as they stand, reads of regular files only,
// replacement over an existing file, read-only targets, and the sorted folder search.
#include "platform/files.h"
#include "tests/folder_search.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <windows.h>

namespace {

TEST(FilesWin32, ProgramAndNativePathsStandAsGiven)
{
    // On Windows a program path keeps its backslashes, and a native path keeps its mixed
    // separators.
    EXPECT_EQ(plat::programPath("Content\\models\\x.m3").native, "Content\\models\\x.m3");
    EXPECT_EQ(plat::nativePath("odd/mixed\\name.m3").native, "odd/mixed\\name.m3");
    // The name starts after the last '/' or '\', or after a drive's colon as in "C:name.m3".
    EXPECT_EQ(plat::fileNameOf("odd/mixed\\name.m3"), "name.m3");
    EXPECT_EQ(plat::fileNameOf("C:name.m3"), "name.m3");
}

TEST(FilesWin32, SearchDeliversEveryMatchOnceSortedWithoutRegardToCase)
{
    TempFolder folder;
    // This is the POSIX search fixture without the backslash name, since a Windows file name
    // cannot contain one.
    for (const char* name : {"b.m3", "ROCK.M3", "a.M3", "Apple.m3", "notes.txt", "x.m3d", "m3", ".m3"})
        writeBytes(std::filesystem::path("Content/models") / name, {1});
    std::filesystem::create_directories("Content/models/dir.m3");
    // The order the POSIX backend gives, whatever order the file system keeps.
    EXPECT_EQ(search("Content\\models\\*.m3"),
              (std::vector<std::string>{".m3", "a.M3", "Apple.m3", "b.m3", "dir.m3", "ROCK.M3"}));
    // "*" matches every entry: eight files plus the folder dir.m3 make nine. The "." and ".."
    // entries a Windows listing reports must not appear.
    std::vector<std::string> all = search("Content\\models\\*");
    EXPECT_EQ(std::count(all.begin(), all.end(), "."), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), ".."), 0);
    EXPECT_EQ(all.size(), 9u);
    EXPECT_TRUE(search("Content\\nothing\\*.m3").empty());
    EXPECT_TRUE(search("Content\\models\\*.obj").empty());
}

TEST(FilesWin32, NamesInOtherCaseAreFoundByTheSystem)
{
    // What the POSIX backend does itself: a read and an export of content named in other case.
    TempFolder folder;
    writeBytes("content/Models/ROCK.M3", {'r', 'o', 'c', 'k'});
    writeBytes("content/export/Rock.OBJ", {'o', 'l', 'd'});
    std::vector<std::uint8_t> bytes;
    // The lowercase program path must still open ROCK.M3, since the system compares names without
    // case.
    EXPECT_EQ(plat::readWholeFile(plat::programPath("Content\\models\\rock.m3"), bytes), plat::ReadStatus::Ok);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'r', 'o', 'c', 'k'}));
    EXPECT_EQ(plat::replaceFileContents(plat::programPath("Content\\Export\\ROCK.obj"), "new", 3), plat::WriteStatus::Ok);
    // A single entry shows the old file was replaced rather than joined by a second spelling. The
    // test reads it back under whatever name it kept.
    const std::vector<std::string> exported = folderEntries("content/export");
    ASSERT_EQ(exported.size(), 1u) << "one file, replaced";
    EXPECT_EQ(readText("content/export/" + exported[0]), "new");
}

TEST(FilesWin32, FoldersAreMadeWithTheirParentsAndWhatStandsInTheWayIsNamed)
{
    TempFolder folder;
    writeBytes("plain", {'x'});
    struct Case {
        std::string path;
        const char* problem; // empty when the folder is made (or was there)
    };
    // The paths mix '\' and '/'. The repeated path checks that a folder already there counts as
    // made.
    const Case cases[] = {
        {"made\\with/parents", ""},
        {"made\\with/parents", ""},
        {std::filesystem::absolute("from/root").string(), ""},
        {"plain", "plain is there and is not a folder"},
        {"plain\\inside", "plain is there and is not a folder"},
    };
    for (const Case& c : cases) {
        std::string problem;
        const bool made = plat::makeFolders(plat::nativePath(c.path), problem);
        EXPECT_EQ(made, problem.empty()) << c.path;
        EXPECT_EQ(problem, c.problem) << c.path;
        std::error_code unreadable;
        // The error_code overload lets a path that is not there read as false without throwing.
        EXPECT_EQ(std::filesystem::is_directory(c.path, unreadable), made) << c.path;
    }
}

TEST(FilesWin32, ReadRefusesFoldersAndDevices)
{
    TempFolder folder;
    writeBytes("data.bin", {1, 0, 13, 10, 26, 3}); // CR LF and Ctrl-Z come through a binary read unchanged
    std::filesystem::create_directory("folder");
    // Nine bytes of 9 are longer than the six-byte file, so a correct read must shrink the buffer.
    std::vector<std::uint8_t> bytes(9, 9); // a reused buffer holding a longer file
    EXPECT_EQ(plat::readWholeFile(plat::programPath("data.bin"), bytes), plat::ReadStatus::Ok);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 0, 13, 10, 26, 3}));
    // A missing file is refused and empties the buffer.
    EXPECT_EQ(plat::readWholeFile(plat::programPath("missing"), bytes), plat::ReadStatus::CannotOpen);
    EXPECT_TRUE(bytes.empty());
    bytes = {1, 2, 3};
    EXPECT_EQ(plat::readWholeFile(plat::programPath("folder"), bytes), plat::ReadStatus::NotRegularFile);
    EXPECT_TRUE(bytes.empty());
    bytes = {1, 2, 3};
    // NUL is a device, not a regular file, and is refused just like a folder.
    EXPECT_EQ(plat::readWholeFile(plat::nativePath("NUL"), bytes), plat::ReadStatus::NotRegularFile);
    EXPECT_TRUE(bytes.empty());
}

TEST(FilesWin32, ReplacementOverwritesAnExistingFileAndLeavesTheOldOneOnFailure)
{
    TempFolder folder;
    std::filesystem::create_directory("out");
    writeBytes("out/existing.obj", {'o', 'l', 'd', ' ', 'a', 'n', 'd', ' ', 'l', 'o', 'n', 'g'});
    writeBytes("out/readonly.obj", {'k', 'e', 'e', 'p'});
    ASSERT_TRUE(::SetFileAttributesA("out\\readonly.obj", FILE_ATTRIBUTE_READONLY));
    std::filesystem::create_directory("out/folder.obj");
    // Five bytes including CR LF are written; the checks below expect the same five bytes back.
    const char fresh[] = "new\r\n";

    struct Case {
        const char* path;
        plat::WriteStatus status;
    };
    // Both spellings of existing.obj replace the same file. The read-only attribute gives
    // TargetReadOnly, a folder gives ReplaceFailed, and a missing folder gives
    // CannotCreateTemporary.
    const Case cases[] = {
        {"out\\plain.obj", plat::WriteStatus::Ok},
        {"out\\existing.obj", plat::WriteStatus::Ok}, // where a plain rename would fail
        {"out/existing.obj", plat::WriteStatus::Ok},  // forward slashes, as a user may type them
        {"out\\readonly.obj", plat::WriteStatus::TargetReadOnly},
        {"out\\folder.obj", plat::WriteStatus::ReplaceFailed},
        {"missing\\x.obj", plat::WriteStatus::CannotCreateTemporary},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::replaceFileContents(plat::programPath(c.path), fresh, 5), c.status) << c.path;

    EXPECT_EQ(readText("out/plain.obj"), "new\r\n");
    EXPECT_EQ(readText("out/existing.obj"), "new\r\n");
    EXPECT_EQ(readText("out/readonly.obj"), "keep");
    EXPECT_TRUE(std::filesystem::is_directory("out/folder.obj"));
    // Only the four expected names remain: no temporary file is left from the failed cases.
    EXPECT_EQ(folderEntries("out"), (std::vector<std::string>{"existing.obj", "folder.obj", "plain.obj", "readonly.obj"}));
    ::SetFileAttributesA("out\\readonly.obj", FILE_ATTRIBUTE_NORMAL); // so that the folder can go
}

TEST(FilesWin32, AbandonedOrFailedPiecewiseReplacementChangesNothing)
{
    TempFolder folder;
    writeBytes("target.obj", {'o', 'l', 'd'});
    // Starting from WriteFailed shows that beginReplacement itself writes Ok into status.
    plat::WriteStatus status = plat::WriteStatus::WriteFailed;
    plat::Replacement* replacement = plat::beginReplacement(plat::programPath("target.obj"), &status);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(status, plat::WriteStatus::Ok);
    EXPECT_TRUE(plat::writeReplacement(replacement, "new", 3));
    EXPECT_EQ(readText("target.obj"), "old"); // nothing changes before the commit
    // Abandoning discards the written bytes, and the listing shows it leaves no file beside the
    // target.
    plat::abandonReplacement(replacement);
    EXPECT_EQ(readText("target.obj"), "old");
    EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"target.obj"}));

    // The second round commits the same three bytes, replacing the old text with nothing left
    // beside it.
    replacement = plat::beginReplacement(plat::programPath("target.obj"), &status);
    ASSERT_NE(replacement, nullptr);
    EXPECT_TRUE(plat::writeReplacement(replacement, "new", 3));
    EXPECT_EQ(plat::commitReplacement(replacement), plat::WriteStatus::Ok);
    EXPECT_EQ(readText("target.obj"), "new");
    EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"target.obj"}));
}

} // namespace
