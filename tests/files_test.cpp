// The files service: path mapping, names in other case, safe replacement of a file, and the
// folder search.
#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/fixture_files.h"
#include "tests/folder_search.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>


namespace {

TEST(Files, ProgramPathsUseBackslashesNativePathsStandAsGiven)
{
    // On POSIX a program path turns each backslash into '/', while a native path keeps its text
    // byte for byte.
    EXPECT_EQ(plat::programPath("Content\\models\\x.m3").native, "Content/models/x.m3");
    EXPECT_EQ(plat::nativePath("odd\\name.m3").native, "odd\\name.m3");
    EXPECT_EQ(plat::fileNameOf("Content/models/x.m3"), "x.m3");
    EXPECT_EQ(plat::fileNameOf("odd\\name.m3"), "odd\\name.m3") << "a backslash is part of a POSIX name";
    // A trailing slash leaves an empty file name.
    EXPECT_EQ(plat::fileNameOf("folder/"), "");
}

TEST(Files, SearchMatchesWithoutRegardToCaseInAStableOrder)
{
    TempFolder folder;
    // Besides the true matches, the folder holds near misses: "x.m3d" and "m3" lack the ".m3"
    // ending. "back\slash.m3" is a single POSIX name containing a backslash, and the expected list
    // below leaves it out.
    for (const char* name : {"b.m3", "ROCK.M3", "a.M3", "Apple.m3", "notes.txt", "x.m3d", "m3", ".m3", "back\\slash.m3"})
        writeBytes(std::filesystem::path("Content/models") / name, {1});
    std::filesystem::create_directories("Content/models/dir.m3");
    // Matching ignores case and includes folders. The order also compares without case, so ".m3"
    // leads, and "a.M3" comes before "Apple.m3" because '.' sorts before 'p'.
    EXPECT_EQ(search("Content\\models\\*.m3"),
              (std::vector<std::string>{".m3", "a.M3", "Apple.m3", "b.m3", "dir.m3", "ROCK.M3"}));
    EXPECT_TRUE(search("Content\\nothing\\*.m3").empty());
    EXPECT_TRUE(search("Content\\models\\*.obj").empty());
}

TEST(Files, NamesEqualButForCaseSortTheSameFromAnyStartingOrder)
{
    // Four spellings of "rock.m3" tie when case is ignored. The expected list breaks the tie by
    // byte order, uppercase first, so there is only one right answer whatever the input order.
    std::vector<std::string> names = {"b.m3", "Rock.m3", "ROCK.m3", "a.m3", "rock.m3", "ROCK.M3"};
    const std::vector<std::string> expected = {"a.m3", "b.m3", "ROCK.M3", "ROCK.m3", "Rock.m3", "rock.m3"};
    // next_permutation visits every ordering only when it starts from the sorted one; here that is
    // all 720 orders of the six names.
    std::sort(names.begin(), names.end());
    do {
        std::vector<std::string> sorted = names;
        plat::sortNamesIgnoringCase(sorted);
        ASSERT_EQ(sorted, expected);
    } while (std::next_permutation(names.begin(), names.end()));
}

// Content made on Windows: every folder and file named in another case than the program names it.
void makeContentInOtherCase()
{
    // EXACT.m3 as a file and Exact.m3 as a folder differ only in case, so a lookup has to prefer
    // the exact spelling over a case-blind match.
    writeBytes("content/Models/ROCK.M3", {'r', 'o', 'c', 'k'});
    writeBytes("content/Models/EXACT.m3", {'f', 'i', 'l', 'e'});
    std::filesystem::create_directories("content/Models/Exact.m3");
    writeBytes("content/TEXTURES/rock_DIFFUSE.DDS", {'t', 'e', 'x'});
    // These three names are equal but for case. A case-blind lookup must pick the first in byte
    // order, NAME.m3.
    writeBytes("content/Twins/NAME.m3", {'u', 'p'});
    writeBytes("content/Twins/name.m3", {'l', 'o', 'w'});
    writeBytes("content/Twins/Name.M3", {'m', 'i', 'x'});
    // Written at the top of the temporary folder, this name holds a backslash as an ordinary
    // character.
    writeBytes("back\\slash.m3", {'b', 's'});
    // The link's target is read relative to the link's own folder, so content/Linked leads to
    // content/Models.
    std::filesystem::create_directory_symlink("Models", "content/Linked");
    writeBytes("content/export/Rock.OBJ", {'o', 'l', 'd'});
    writeBytes("content/export/Locked.obj", {'k', 'e', 'e', 'p'});
    std::filesystem::permissions("content/export/Locked.obj", std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    writeBytes("elsewhere.txt", {'o', 't', 'h', 'e', 'r'});
    // "../../" climbs from content/export to the top of the temporary folder, where elsewhere.txt
    // lies outside the content.
    std::filesystem::create_symlink("../../elsewhere.txt", "content/export/Link.obj");
}

TEST(Files, ProgramNamesAreFoundWithoutRegardToCaseWhereTheSpellingIsMissing)
{
    TempFolder folder;
    makeContentInOtherCase();
    struct Case {
        const char* what;
        plat::FilePath path;
        plat::ReadStatus status;
        const char* contents;
    };
    // nativePathWithProgramNames looks up only the last N names without regard to case. Everything
    // before them must match as typed, as the "content"/"Content" pairs and the count of 1 show.
    const Case cases[] = {
        {"folders", plat::programPath("Content\\models\\ROCK.M3"), plat::ReadStatus::Ok, "rock"},
        {"model", plat::programPath("Content\\models\\rock.m3"), plat::ReadStatus::Ok, "rock"},
        {"texture", plat::programPath("Content\\Textures\\ROCK_diffuse.dds"), plat::ReadStatus::Ok, "tex"},
        {"an exact name wins, whatever it is", plat::programPath("Content\\models\\Exact.m3"), plat::ReadStatus::NotRegularFile, ""},
        {"of names equal but for case, the first in search order", plat::programPath("Content\\twins\\nAmE.m3"), plat::ReadStatus::Ok, "up"},
        {"an exact name among them", plat::programPath("Content\\twins\\name.m3"), plat::ReadStatus::Ok, "low"},
        {"a link is one name, followed as the system follows it", plat::programPath("Content\\LINKED\\rock.m3"), plat::ReadStatus::Ok, "rock"},
        {"a name holding a backslash is never one name", plat::programPath("BACK\\SLASH.m3"), plat::ReadStatus::CannotOpen, ""},
        {"nor found in other case", plat::nativePathWithProgramNames("BACK\\slash.m3", 1), plat::ReadStatus::CannotOpen, ""},
        {"but opens as spelled", plat::nativePathWithProgramNames("back\\slash.m3", 1), plat::ReadStatus::Ok, "bs"},
        {"missing in every case", plat::programPath("Content\\models\\stone.m3"), plat::ReadStatus::CannotOpen, ""},
        {"a typed path stands as typed", plat::nativePath("Content/models/ROCK.M3"), plat::ReadStatus::CannotOpen, ""},
        {"program names after a typed folder", plat::nativePathWithProgramNames("content/Textures/ROCK_diffuse.dds", 2), plat::ReadStatus::Ok, "tex"},
        {"the typed folder before them", plat::nativePathWithProgramNames("Content/Textures/ROCK_diffuse.dds", 2), plat::ReadStatus::CannotOpen, ""},
        {"only as many names as the program added", plat::nativePathWithProgramNames("content/Textures/ROCK_diffuse.dds", 1), plat::ReadStatus::CannotOpen, ""},
        {"through a typed \"..\"", plat::nativePathWithProgramNames("content/Models/../Textures/ROCK_diffuse.dds", 2), plat::ReadStatus::Ok, "tex"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes;
        // Each case reads into a fresh buffer; the failing cases expect it to stay empty, hence
        // their "" contents.
        EXPECT_EQ(plat::readWholeFile(c.path, bytes), c.status) << c.what;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.contents) << c.what;
    }
    // The models folder is found through its other-case name. EXACT.m3 and Exact.m3 both appear,
    // tied without case and then ordered by byte, 'X' before 'x'.
    EXPECT_EQ(search("Content\\models\\*.m3"), (std::vector<std::string>{"EXACT.m3", "Exact.m3", "ROCK.M3"}));
    // The search also passes through the directory link, and "r*.M3" matches "ROCK.M3" regardless
    // of case.
    EXPECT_EQ(search("Content\\LINKED\\r*.M3"), (std::vector<std::string>{"ROCK.M3"}));
}

TEST(Files, AnExportReplacesTheFileANameInOtherCaseFinds)
{
    TempFolder folder;
    makeContentInOtherCase();
    struct Case {
        const char* what;
        plat::FilePath path;
        plat::WriteStatus status;
    };
    // A name found in another case is replaced under the spelling already on disk. A new file
    // takes the program's spelling inside the existing folder, which here is spelled "export".
    const Case cases[] = {
        {"existing OBJ in other case", plat::programPath("Content\\Export\\ROCK.obj"), plat::WriteStatus::Ok},
        {"new OBJ in a folder in other case", plat::programPath("Content\\Export\\tree.obj"), plat::WriteStatus::Ok},
        {"a link in other case is replaced, not written through", plat::programPath("Content\\Export\\LINK.OBJ"), plat::WriteStatus::Ok},
        {"a read-only file in other case stays", plat::programPath("Content\\Export\\LOCKED.obj"), plat::WriteStatus::TargetReadOnly},
        {"a folder missing in every case", plat::programPath("Content\\Exports\\rock.obj"), plat::WriteStatus::CannotCreateTemporary},
        {"a typed folder stands as typed", plat::nativePath("Content/Export/rock.obj"), plat::WriteStatus::CannotCreateTemporary},
    };
    // Each call writes the three bytes "new"; the failing cases must leave their targets as they
    // were.
    for (const Case& c : cases)
        EXPECT_EQ(plat::replaceFileContents(c.path, "new", 3), c.status) << c.what;

    // The listing shows no second spelling of Rock.OBJ and no temporary file left by any case,
    // failing or not.
    EXPECT_EQ(folderEntries("content/export"), (std::vector<std::string>{"Link.obj", "Locked.obj", "Rock.OBJ", "tree.obj"}));
    EXPECT_EQ(readText("content/export/Rock.OBJ"), "new");
    EXPECT_EQ(readText("content/export/tree.obj"), "new");
    EXPECT_FALSE(std::filesystem::is_symlink("content/export/Link.obj"));
    EXPECT_EQ(readText("content/export/Link.obj"), "new");
    // The link itself became a file, so the file it pointed to keeps its old text.
    EXPECT_EQ(readText("elsewhere.txt"), "other");
    EXPECT_EQ(readText("content/export/Locked.obj"), "keep");
}

TEST(Files, FoldersAreMadeWithTheirParentsAndWhatStandsInTheWayIsNamed)
{
    TempFolder folder;
    writeBytes("plain", {'x'});
    std::filesystem::create_directory("there");
    // linked leads to a real folder, so a folder made under it lands inside there. dangling points
    // at nothing and so stands in the way.
    std::filesystem::create_directory_symlink("there", "linked");
    std::filesystem::create_symlink("nowhere", "dangling");
    struct Case {
        std::string path;
        const char* problem; // empty when the folder is made (or was there)
    };
    // Making the same path twice checks that a folder already there counts as made. The problem
    // text names the part of the path that stands in the way, "plain" for "plain/inside". A
    // 300-byte name yields the system's own error text.
    const Case cases[] = {
        {"made/with/parents", ""},
        {"made/with/parents", ""},
        {"made/trailing/", ""},
        {"linked/inside", ""},
        {std::filesystem::absolute("from/root").string(), ""},
        {"plain", "plain is there and is not a folder"},
        {"plain/inside", "plain is there and is not a folder"},
        {"dangling/inside", "dangling is there and is not a folder"},
        {"made/" + std::string(300, 'n'), "File name too long"},
    };
    for (const Case& c : cases) {
        std::string problem;
        const bool made = plat::makeFolders(plat::nativePath(c.path), problem);
        // Success and an empty problem must always go together.
        EXPECT_EQ(made, problem.empty()) << c.path;
        EXPECT_EQ(problem, c.problem) << c.path;
        std::error_code unreadable;
        // The error_code overload keeps is_directory from throwing on the over-long name, which
        // must simply read as no folder.
        EXPECT_EQ(std::filesystem::is_directory(c.path, unreadable), made) << c.path;
    }
    // The folder made through linked must end up inside there.
    EXPECT_TRUE(std::filesystem::is_directory("there/inside"));
    EXPECT_EQ(readText("plain"), "x");
}

TEST(Files, ReadRefusesAnythingButRegularFiles)
{
    TempFolder folder;
    writeBytes("data.bin", {1, 2, 3});
    std::filesystem::create_directory("folder");
    ASSERT_TRUE(plat::makeNamedPipe("pipe"));
    std::vector<std::uint8_t> bytes = {9, 9, 9, 9, 9}; // a reused buffer holding a longer file
    EXPECT_EQ(plat::readWholeFile(plat::nativePath("data.bin"), bytes), plat::ReadStatus::Ok);
    // The three-byte read must shrink the buffer, not leave the old tail of nines behind.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    // A file larger than the buffer's storage, across several 2 MiB blocks: the buffer is
    // replaced, and holds that file alone.
    std::vector<std::uint8_t> large(5 * 1024 * 1024 + 17);
    // Adding i/4096 shifts the pattern every 4 KiB, so a misplaced block shows up. Byte 4096 is
    // (28672+1) mod 256 = 1, where i*7 alone would give 0.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
    writeBytes("large.bin", large);
    EXPECT_EQ(plat::readWholeFile(plat::nativePath("large.bin"), bytes), plat::ReadStatus::Ok);
    // EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing two 5 MiB vectors.
    EXPECT_TRUE(bytes == large);
    const std::pair<const char*, plat::ReadStatus> refused[] = {
        {"missing", plat::ReadStatus::CannotOpen},
        {"folder", plat::ReadStatus::NotRegularFile},
        {"pipe", plat::ReadStatus::NotRegularFile},
    };
    for (const auto& [path, status] : refused) {
        // The buffer is refilled before each refused read, so an empty result proves that read
        // cleared it.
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
    std::filesystem::permissions("out/readonly.obj", std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    std::filesystem::create_directory("out/folder.obj");
    std::filesystem::create_symlink("../elsewhere.txt", "out/link.obj");
    // Only three bytes are written, without the string's terminator.
    const char fresh[] = "new";

    struct Case {
        const char* path;
        plat::WriteStatus status;
    };
    // A missing folder fails with CannotCreateTemporary, while a folder standing at the target
    // gives ReplaceFailed.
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
    // Only the four expected names remain, so none of the failed cases left a temporary file.
    EXPECT_EQ(folderEntries("out"), (std::vector<std::string>{"folder.obj", "link.obj", "plain.obj", "readonly.obj"}));
}

} // namespace
