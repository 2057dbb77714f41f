// The M3 reader on POSIX file types that Windows has not: a FIFO among the models.
#include "model/mesh.h"
#include "platform/fixture_files.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(M3Reader, AFifoGivesAnEmptyMeshWithoutBlocking)
{
    TempFolder folder;
    std::filesystem::create_directories("Content/models");
    ASSERT_TRUE(plat::makeNamedPipe("Content/models/pipe.m3"));
    Mesh mesh;
    M3ReadReport report = mesh.readM3Geometry("Content\\models\\pipe.m3"); // must not block here
    EXPECT_NE(report.problem(), nullptr);
    EXPECT_EQ(mesh.vertexCount, 0u);
    EXPECT_EQ(mesh.indexCount, 0u);
}

} // namespace
