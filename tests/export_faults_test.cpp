// Export faults: what an export meets in "Content\Export\" (a read-only OBJ, a folder, a link
// to elsewhere, a full disk) must not crash, leave a half-written or temporary file, or harm
// the earlier export or anything outside the folder.
#include "export/obj_writer.h"
#include "export/png_writer.h"
#include "platform/fixture_files.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>


namespace {

namespace fs = std::filesystem;

Mesh meshOf(std::size_t vertexCount, const std::string& name)
{
    Mesh mesh;
    mesh.name = name;
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const float f = static_cast<float>(i);
        mesh.vertices.push_back({f / 7, f / 11, 0.5f, 0.25f, -0.5f, f, -f, f * 3});
    }
    for (std::size_t i = 0; i + 2 < vertexCount; ++i)
        mesh.indices.insert(mesh.indices.end(), {std::uint16_t(i), std::uint16_t(i + 1), std::uint16_t(i + 2)});
    mesh.vertexCount = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.indexCount = static_cast<std::uint32_t>(mesh.indices.size());
    return mesh;
}

// The names in a folder other than those given: temporary files an export left behind.
std::vector<std::string> strayEntries(const fs::path& folder, const std::vector<std::string>& expected)
{
    std::vector<std::string> stray;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            stray.push_back(name);
    }
    return stray;
}

// The working directory in a temporary folder with "Content/Export/" and a file outside it.
struct ExportFolder : ::testing::Test {
    TempFolder folder;
    fs::path exports = "Content/Export";
    Mesh mesh = meshOf(4, "model.m3");

    void SetUp() override
    {
        fs::create_directories(exports);
        writeBytes("outside.txt", {'o', 'u', 't', 's', 'i', 'd', 'e'});
    }
};

// Each trap stands where the export would land; the export must go around it or leave it whole.
TEST_F(ExportFolder, ExportsMeetingATrapLeaveItAndTheirSurroundingsWhole)
{
    struct Case {
        const char* what;
        void (*setUp)();
        void (*check)(const std::string& exportText);
    };
    const Case cases[] = {
        {"a read-only earlier export stays as it was",
         [] {
             writeBytes("Content/Export/model.obj", {'o', 'l', 'd'});
             std::filesystem::permissions("Content/Export/model.obj", std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
         },
         [](const std::string&) {
             EXPECT_EQ(readText("Content/Export/model.obj"), "old");
             EXPECT_EQ(fs::status("Content/Export/model.obj").permissions() & fs::perms::all,
                       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
        {"a folder named like the OBJ stays a folder with its contents",
         [] { writeBytes("Content/Export/model.obj/inside.txt", {'x'}); },
         [](const std::string&) {
             EXPECT_TRUE(fs::is_directory("Content/Export/model.obj"));
             EXPECT_EQ(readText("Content/Export/model.obj/inside.txt"), "x");
         }},
        {"a link to a file outside is replaced, not written through",
         [] { fs::create_symlink("../../outside.txt", "Content/Export/model.obj"); },
         [](const std::string& exportText) {
             EXPECT_FALSE(fs::is_symlink("Content/Export/model.obj"));
             EXPECT_EQ(readText("Content/Export/model.obj"), exportText);
             EXPECT_EQ(readText("outside.txt"), "outside");
         }},
        {"a link to a missing file outside does not create that file",
         [] { fs::create_symlink("../../created.txt", "Content/Export/model.obj"); },
         [](const std::string& exportText) {
             EXPECT_FALSE(fs::exists(fs::symlink_status("created.txt")));
             EXPECT_FALSE(fs::is_symlink("Content/Export/model.obj"));
             EXPECT_EQ(readText("Content/Export/model.obj"), exportText);
         }},
    };
    const std::string exportText = formatObj(mesh);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        fs::permissions("Content/Export/model.obj", fs::perms::owner_all, ignored);
        fs::remove_all("Content/Export/model.obj");
        c.setUp();
        mesh.exportMeshAsObj();
        mesh.exportMeshAsObj(); // a second export meets what the first one left
        c.check(exportText);
        EXPECT_EQ(readText("outside.txt"), "outside");
        EXPECT_EQ(strayEntries(exports, {"model.obj"}), std::vector<std::string>{});
    }
}

// A tmpfs of 64 KiB mounted over the export folder: small exports fit, a large one cannot.
struct FullDisk : ExportFolder {
    bool mounted = false;

    void SetUp() override
    {
        ExportFolder::SetUp();
        ASSERT_TRUE(plat::runsAsRoot()) << "the full-disk test mounts a tmpfs and must run as root (CI does)";
        const fs::path target = fs::absolute(exports);
        std::string why;
        ASSERT_TRUE(plat::mountSmallFileSystem(target.c_str(), 64 * 1024, why))
            << "cannot mount a 64 KiB tmpfs on " << target << ": " << why;
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted) {
            std::string why;
            EXPECT_TRUE(plat::unmountFileSystem(fs::absolute(exports).c_str(), why)) << why;
        }
    }
};

TEST_F(FullDisk, AFailedWriteKeepsThePreviousExportAndLeavesNoTemporaryFile)
{
    const plat::FilePath path = plat::programPath("Content\\Export\\model.obj");
    const Mesh small = meshOf(10, "model.m3");
    const Mesh large = meshOf(3000, "model.m3"); // about 250 KiB of OBJ text
    ASSERT_GT(formatObj(large).size(), 64u * 1024);

    ASSERT_EQ(writeObjFile(small, path), plat::WriteStatus::Ok);
    EXPECT_EQ(writeObjFile(large, path), plat::WriteStatus::WriteFailed);
    EXPECT_EQ(readText("Content/Export/model.obj"), formatObj(small));
    EXPECT_EQ(strayEntries(exports, {"model.obj"}), std::vector<std::string>{});
    // A mesh large enough to be written on a second thread while it is formatted fails alike.
    EXPECT_EQ(writeObjFile(meshOf(20000, "model.m3"), path), plat::WriteStatus::WriteFailed);
    EXPECT_EQ(readText("Content/Export/model.obj"), formatObj(small));
    EXPECT_EQ(strayEntries(exports, {"model.obj"}), std::vector<std::string>{});

    // Without an earlier export no file at all is left, and the space is free again afterwards.
    ASSERT_EQ(writeObjFile(large, plat::programPath("Content\\Export\\other.obj")), plat::WriteStatus::WriteFailed);
    EXPECT_EQ(strayEntries(exports, {"model.obj"}), std::vector<std::string>{});
    const Mesh fits = meshOf(300, "other.m3");
    ASSERT_LT(formatObj(fits).size() + formatObj(small).size(), 60u * 1024);
    EXPECT_EQ(writeObjFile(fits, plat::programPath("Content\\Export\\other.obj")), plat::WriteStatus::Ok);
    EXPECT_EQ(readText("Content/Export/other.obj"), formatObj(fits));

    // The viewer's own export path fails the same way, silently.
    large.exportMeshAsObj();
    EXPECT_EQ(readText("Content/Export/model.obj"), formatObj(small));
    EXPECT_EQ(strayEntries(exports, {"model.obj", "other.obj"}), std::vector<std::string>{});
}

// A PNG that does not fit: the write failure's own phrase, not the encoder's, and nothing left.
TEST_F(FullDisk, APngThatDoesNotFitSaysTheWriteFailed)
{
    RgbaImage noise{256, 256, std::vector<std::uint8_t>(256 * 256 * 4)};
    std::uint32_t seed = 1;
    for (std::uint8_t& byte : noise.pixels) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    std::string problem;
    EXPECT_FALSE(writePngFile(noise, PngKind::Texture, plat::programPath("Content\\Export\\noise.png"), problem));
    EXPECT_EQ(problem, "write failed (disk full?)");
    EXPECT_EQ(strayEntries(exports, {}), std::vector<std::string>{});
}

} // namespace
