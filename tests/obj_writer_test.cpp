// The OBJ writer: exact bytes of each block, face numbering, and the export path.
#include "export/obj_writer.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

// Every expectation here compares against this in-memory text, so the file tests below only show
// that the file's bytes equal it.
std::string formatted(const Mesh& mesh, const ObjExtras& extras = {})
{
    return formatObj(mesh, extras);
}

// The same file written line by line with printf, as the C library formats it.
std::string printfReference(const Mesh& mesh)
{
    // Floats are widened to double by the varargs call, and `1.0 - v` is computed in double, as
    // the writer is expected to do. Extras are not written, so this only matches meshes formatted
    // without extras.
    std::string out;
    // 1024 bytes is far more than a line needs: three "%f" of ±FLT_MAX take about 47 characters
    // each.
    char line[1024];
    // snprintf returns the length it wrote, excluding the terminator, so only the line's
    // characters are appended.
    auto add = [&](int n) { out.append(line, static_cast<std::size_t>(n)); };
    for (const VertexRecord& v : mesh.vertices)
        add(std::snprintf(line, sizeof line, "v %f %f %f\r\n", v.x, v.y, v.z));
    for (const VertexRecord& v : mesh.vertices)
        add(std::snprintf(line, sizeof line, "vt %f %f\r\n", v.u, 1.0 - v.v));
    for (const VertexRecord& v : mesh.vertices)
        add(std::snprintf(line, sizeof line, "vn %f %f %f\r\n", v.nx, v.ny, v.nz));
    // Written as `i + 2 < size` rather than `i < size - 2`, so sizes 0 and 1 do not wrap around.
    // With 7 indices, i takes 0 and 3, and the seventh index gives no face.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        // The uint16 indices are promoted to int before adding one, so 65535 prints as 65536
        // instead of wrapping to 0. Each corner repeats one number for v, vt and vn.
        int a = mesh.indices[i] + 1, b = mesh.indices[i + 1] + 1, c = mesh.indices[i + 2] + 1;
        add(std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d\r\n", a, a, a, b, b, b, c, c, c));
    }
    return out;
}

// Keeps vertexCount and indexCount equal to the sizes of the two vectors.
Mesh meshWith(std::vector<VertexRecord> vertices, std::vector<std::uint16_t> indices)
{
    Mesh mesh;
    mesh.vertices.assign(vertices.begin(), vertices.end());
    mesh.indices.assign(indices.begin(), indices.end());
    mesh.vertexCount = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.indexCount = static_cast<std::uint32_t>(mesh.indices.size());
    return mesh;
}

TEST(ObjWriter, OneTriangleGivesTheFourBlocks)
{
    // Fields run u, v, nx, ny, nz, x, y, z. The first vertex's v of 0.25 therefore becomes "vt
    // 0.000000 0.750000".
    Mesh mesh = meshWith({{0.0f, 0.25f, 0.5f, -0.25f, 0.0f, 1.5f, -2.0f, 3.0f},
                          {1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
                          {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.0f, 1e-7f, 100.0f}},
                         {0, 1, 2});
    // Blocks come in the order v, vt, vn, then f. An x of -0.0 keeps its sign, while a y of 1e-7
    // rounds to "0.000000".
    EXPECT_EQ(formatted(mesh), "v 1.500000 -2.000000 3.000000\r\n"
                               "v 0.000000 0.000000 0.000000\r\n"
                               "v -0.000000 0.000000 100.000000\r\n"
                               "vt 0.000000 0.750000\r\n"
                               "vt 1.000000 0.000000\r\n"
                               "vt 0.500000 1.000000\r\n"
                               "vn 0.500000 -0.250000 0.000000\r\n"
                               "vn 0.000000 0.000000 1.000000\r\n"
                               "vn 0.000000 0.000000 0.000000\r\n"
                               "f 1/1/1 2/2/2 3/3/3\r\n");
}

TEST(ObjWriter, FaceLinesCountOnlyCompleteTriples)
{
    std::vector<VertexRecord> vertices(3);
    struct Case {
        std::vector<std::uint16_t> indices;
        std::string faces;
    };
    // Seven indices give two faces; the seventh index is left over and dropped.
    const Case cases[] = {
        {{}, ""},
        {{0, 1}, ""},
        {{0, 1, 2, 2, 1, 0, 1}, "f 1/1/1 2/2/2 3/3/3\r\nf 3/3/3 2/2/2 1/1/1\r\n"},
    };
    for (const Case& c : cases) {
        std::string text = formatted(meshWith(vertices, c.indices));
        // No v, vt or vn line of zeroed vertices contains "f ", so the first match starts the face
        // lines. When there is no match, the expected face text is empty.
        std::size_t faces = text.find("f ");
        EXPECT_EQ(faces == std::string::npos ? "" : text.substr(faces), c.faces);
    }
}

TEST(ObjWriter, IndicesPrintAsUnsigned16BitPlusOne)
{
    // With 65536 vertices, index 65535 names a real vertex; its "65536" shows the +1 is not done
    // in 16 bits.
    Mesh mesh = meshWith(std::vector<VertexRecord>(65536), {65535, 0, 9999});
    std::string text = formatted(mesh);
    EXPECT_EQ(text.substr(text.find("f ")), "f 65536/65536/65536 1/1/1 10000/10000/10000\r\n");
}

TEST(ObjWriter, EmptyMeshWritesNothing)
{
    // An empty mesh produces no blocks and no separators of any kind.
    EXPECT_EQ(formatted(Mesh{}), "");
}

TEST(ObjWriter, MatchesALineByLinePrintfWriter)
{
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> anywhere(-1000.0f, 1000.0f);
    std::vector<VertexRecord> vertices(2000);
    for (VertexRecord& v : vertices)
        v = {anywhere(random), static_cast<float>((random() & 0xFFFF) / 2048.0), anywhere(random) / 1000,
             anywhere(random) / 1000, anywhere(random) / 1000, anywhere(random), anywhere(random), anywhere(random)};
    // 6001 indices make 2000 faces plus one trailing index that must be ignored.
    std::vector<std::uint16_t> indices(6001);
    for (std::uint16_t& index : indices)
        index = static_cast<std::uint16_t>(random() % vertices.size());
    Mesh mesh = meshWith(vertices, indices);
    EXPECT_EQ(formatted(mesh), printfReference(mesh));
}

TEST(ObjWriter, ALargeMeshsFileHoldsExactlyItsText)
{
    // Large enough for its blocks to be written on a second thread while the next are formatted.
    std::mt19937 random(7);
    std::vector<VertexRecord> vertices(30000);
    for (VertexRecord& v : vertices)
        v = {float(random() % 2048) / 2048, float(random() % 2048) / 2048, 0.5f, -0.25f, 1, float(random() % 1000),
             -float(random() % 1000) / 3, 1e-3f * float(random() % 1000)};
    // 300001 indices make 100000 faces and one leftover. Every index is below 30000, so it fits in
    // uint16.
    std::vector<std::uint16_t> indices(300001);
    for (std::uint16_t& index : indices)
        index = static_cast<std::uint16_t>(random() % vertices.size());
    const Mesh mesh = meshWith(vertices, indices);
    const ObjExtras extras{"mtllib m.mtl\r\nusemtl m\r\n"};
    TempFolder folder;
    ASSERT_EQ(writeObjFile(mesh, plat::nativePath("large.obj"), extras), plat::WriteStatus::Ok);
    const std::string text = readText("large.obj");
    // Comparing sizes first gives a short failure message; EXPECT_TRUE on the strings keeps gtest
    // from printing megabytes of text.
    EXPECT_EQ(text.size(), formatted(mesh, extras).size());
    EXPECT_TRUE(text == formatted(mesh, extras)) << "the file's blocks differ from the text or its order";
}

TEST(ObjWriter, ExtrasStandBeforeTheFaces)
{
    Mesh mesh = meshWith(std::vector<VertexRecord>(3), {0, 1, 2});
    std::string text = formatted(mesh, {"usemtl a\r\n"});
    // The extras text sits right after the last vn line and right before the first f line.
    EXPECT_NE(text.find("vn 0.000000 0.000000 0.000000\r\nusemtl a\r\nf 1/1/1"), std::string::npos);
}

TEST(ObjWriter, ExportPathDropsTheLastThreeCharacters)
{
    // Three characters are cut whatever their case, then ".obj" is added. ".m3" is left with
    // nothing but ".obj", and the folder is always joined with backslashes.
    EXPECT_EQ(objExportPath("x.m3"), "Content\\Export\\x.obj");
    EXPECT_EQ(objExportPath("ROCK.M3"), "Content\\Export\\ROCK.obj");
    EXPECT_EQ(objExportPath(".m3"), "Content\\Export\\.obj");
}

TEST(ObjWriter, ExportWritesIntoTheExportFolder)
{
    TempFolder folder;
    Mesh mesh = meshWith({{0, 0.25f, 0, 0, 0, 1, 2, 3}}, {});
    mesh.name = "thing.m3";
    // With no exportPath set, the export goes to the fixed Content/Export folder. When that folder
    // is absent, the call writes nothing and returns an empty string.
    EXPECT_EQ(mesh.exportMeshAsObj(), "") << "no export folder: nothing is written, nothing said";
    EXPECT_FALSE(std::filesystem::exists("Content/Export/thing.obj"));
    std::filesystem::create_directories("Content/Export");
    mesh.exportMeshAsObj();
    EXPECT_EQ(readText("Content/Export/thing.obj"), formatted(mesh));
    mesh.vertices[0].x = 7;
    mesh.exportMeshAsObj(); // an existing file is overwritten
    EXPECT_EQ(readText("Content/Export/thing.obj"), formatted(mesh));
    // The rewrite replaces the file in place, leaving exactly one entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("Content/Export"), {}), 1);
}

// A given model's export: into the Export folder its path names, made when missing, found in any
// case when there; a failure comes back naming the file and the reason.
TEST(ObjWriter, AGivenModelsExportMakesItsFolderAndSaysWhatFailed)
{
    // exportPath uses the native separator, while the case paths use '/' for std::filesystem.
    const char sep = plat::kNativeFolderSeparators[0];
    const std::string exportPath = std::string("art") + sep + "Export" + sep + "thing.obj";
    struct Case {
        const char* what;
        std::vector<const char*> folders; // made before the export
        const char* fileInTheWay;         // a file made before the export, or null
        const char* written;              // where the bytes are afterwards, or null
        const char* reason;               // what follows the file's name when it is not written
    };
    const Case cases[] = {
        {"the folder is made", {"art"}, nullptr, "art/Export/thing.obj", ""},
        {"the folder there in other case is used", {"art/EXPORT"}, nullptr, "art/EXPORT/thing.obj", ""},
        {"a file where the folder goes", {"art"}, "art/Export", nullptr, "cannot create a file in the output folder"},
        {"a folder where the file goes", {"art/Export/thing.obj"}, nullptr, nullptr, "cannot replace the existing file"},
    };
    // Each case runs in a fresh TempFolder, so folders and files from one case never reach the
    // next.
    for (const Case& c : cases) {
        TempFolder folder;
        for (const char* made : c.folders)
            std::filesystem::create_directories(made);
        if (c.fileInTheWay)
            writeBytes(c.fileInTheWay, {'x'});
        // Three zero indices give one face whose corners are all vertex 1.
        Mesh mesh = meshWith({{0, 0.25f, 0, 0, 0, 1, 2, 3}}, {0, 0, 0});
        mesh.name = "thing.m3";
        mesh.exportPath = exportPath;
        const std::string problem = mesh.exportMeshAsObj();
        if (c.written) {
            EXPECT_EQ(problem, "") << c.what;
            EXPECT_EQ(readText(c.written), formatted(mesh)) << c.what;
            // One entry under "art" shows that a differently cased EXPORT folder was reused
            // instead of a second folder being made beside it.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator("art"), {}), 1) << c.what << ": one folder";
        } else {
            // A failure reads as the export path, ": ", then the reason.
            EXPECT_EQ(problem, exportPath + ": " + c.reason) << c.what;
        }
        // When a model names its own export path, the fixed Content folder is never created.
        EXPECT_FALSE(std::filesystem::exists("Content")) << c.what << ": the fixed folder is not touched";
    }
}

} // namespace
