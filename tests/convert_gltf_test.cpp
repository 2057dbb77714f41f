// Tests of vantorel-convert --gltf, run as a program: what it prints and writes, its texture the
// textured mode's PNG, bad textures and bad models reported as the other modes report them.
#include "tests/convert_fixture.h"
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

namespace {

// A 9 x 5 grid (45 vertices, 64 triangles) with 36-byte vertices, facing +z.
std::vector<std::uint8_t> gridModel()
{
    // Rows hold 9 vertices, for j = 0 to 4. u steps by 256 and v by 512, so both reach 2048 at the
    // last column and row.
    std::vector<M3SourceVertex> vertices;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 9; ++i)
            vertices.push_back({float(i), float(j), 0, 0, 0, 127, std::uint16_t(i * 256), std::uint16_t(j * 512)});
    std::vector<std::uint16_t> indices;
    // The grid has 8 x 4 cells of two triangles each: 64 triangles.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 8; ++i) {
            // a is a cell's lower-left vertex, b the one to its right, c the one a row above (9
            // further on) and d the one diagonally across.
            const std::uint16_t a = std::uint16_t(j * 9 + i), b = std::uint16_t(a + 1), c = std::uint16_t(a + 9), d = std::uint16_t(a + 10);
            // Each cell is split along a-d into (a, b, d) and (a, d, c).
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    return M3File{{m3VertexBuffer(vertices, true), m3IndexList(indices)}}.build();
}

// One triangle whose first vertex is at (x, 0, 0); the tests pass a NaN there.
std::vector<std::uint8_t> modelWithPosition(float x)
{
    return M3File{{m3VertexBuffer({{x, 0, 0, 0, 0, 127, 0, 0}, {1, 0, 0, 0, 0, 127, 0, 0}, {0, 1, 0, 0, 0, 127, 0, 0}}, false),
                   m3IndexList({0, 1, 2})}}.build();
}

// Holds the result of reading a .glb with tinygltf. Warnings are appended to errors, so one empty
// check covers both.
struct Glb {
    bool loaded = false;
    std::string errors;
    tinygltf::Model model;
    bool textured() const
    {
        // True only when material 0's base colour uses texture 0 and the first primitive has a
        // TEXCOORD_0 attribute. An empty materials list gives false before the rest is looked at.
        return !model.materials.empty() && model.materials[0].pbrMetallicRoughness.baseColorTexture.index == 0 &&
               model.meshes.at(0).primitives.at(0).attributes.count("TEXCOORD_0") == 1;
    }
    // The bytes of image 0 as the file holds them.
    std::string imageBytes() const
    {
        // The image lives in a buffer view of buffer 0; the view's byte offset and length cut the
        // image's bytes out of that buffer.
        const tinygltf::BufferView& view = model.bufferViews.at(model.images.at(0).bufferView);
        const auto first = model.buffers.at(0).data.begin() + static_cast<std::ptrdiff_t>(view.byteOffset);
        return std::string(first, first + static_cast<std::ptrdiff_t>(view.byteLength));
    }
};

Glb loadGlb(const std::string& file)
{
    Glb glb;
    tinygltf::TinyGLTF reader;
    std::string warnings;
    // loaded is false when tinygltf cannot read the file, and its reasons are then in errors.
    glb.loaded = reader.LoadBinaryFromFile(&glb.model, &glb.errors, &warnings, file);
    glb.errors += warnings;
    return glb;
}

// Reuses ConvertFolder's working folder, with Content/models, Content/Textures and out/.
class GltfConvert : public ConvertFolder {};

TEST_F(GltfConvert, WritesOneFileWithTheTexturedModesPngInside)
{
    addModel("grid", gridModel());
    // The texture is a 16 x 8 DXT5 with five levels; the printed size is that of the top level.
    addTexture("grid", soundDdsFile(16, 8, "DXT5", 5).build());

    const CommandResult run = convert("--gltf -o out Content/models/grid.m3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "out/grid.glb: 45 vertices, 64 triangles, texture 16x8 from Content/Textures/grid_diffuse.dds\n");
    EXPECT_EQ(run.err, "");
    // Written through a temporary file that was renamed: only the model's file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 1);
    const Glb glb = loadGlb("out/grid.glb");
    ASSERT_TRUE(glb.loaded) << glb.errors;
    EXPECT_EQ(glb.errors, "");
    EXPECT_TRUE(glb.textured());
    // Accessor 0 holds one element per vertex of the grid: 45.
    EXPECT_EQ(glb.model.accessors.at(0).count, 45u);

    fs::create_directories("textured");
    const CommandResult textured = convert("--textured -o textured Content/models/grid.m3");
    ASSERT_EQ(textured.exitCode, 0) << textured.err;
    // The image stored in the .glb must equal, byte for byte, the PNG that --textured writes for
    // the same texture.
    EXPECT_EQ(glb.imageBytes(), readText("textured/grid.png"));
}

TEST_F(GltfConvert, TexturesFolderOptionReplacesTheFolderBesideTheModels)
{
    addModel("grid", gridModel());
    // The only texture is outside Content/Textures, so success shows that --textures was followed.
    writeBytes("elsewhere/grid_diffuse.dds", soundDdsFile(8, 8, "DXT1", 1).build());
    const CommandResult run = convert("--gltf --textures elsewhere -o out Content/models/grid.m3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "out/grid.glb: 45 vertices, 64 triangles, texture 8x8 from elsewhere/grid_diffuse.dds\n");
    EXPECT_TRUE(loadGlb("out/grid.glb").textured());
}

// Describes one way a texture can fail, with the exact report expected on standard error.
struct BrokenTexture {
    const char* what;
    std::vector<std::uint8_t> bytes; // empty: no texture file at all
    const char* report;              // after "vantorel-convert: <texture path>: ", as --textured says it
};

// Gives gtest the case's name when it prints a failing parameter.
void PrintTo(const BrokenTexture& texture, std::ostream* out)
{
    *out << texture.what;
}

class GltfConvertBadTexture : public GltfConvert, public ::testing::WithParamInterface<BrokenTexture> {};

// A bad texture costs the texture, never the model; the next model is still converted.
TEST_P(GltfConvertBadTexture, IsReportedAndTheModelWrittenWithoutIt)
{
    addModel("bad", gridModel());
    // An empty byte list leaves no texture file at all, which is the Missing case.
    if (!GetParam().bytes.empty())
        addTexture("bad", GetParam().bytes);
    addModel("good", gridModel());
    addTexture("good", soundDdsFile(8, 8, "DXT1", 1).build());

    // bad comes first, so good being written shows that the run went on after the report.
    const CommandResult run = convert("--gltf -o out Content/models/bad.m3 Content/models/good.m3");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, std::string("vantorel-convert: Content/models/bad.m3: ") + GetParam().report + "\n");
    // The line is searched for rather than compared, since the good model's line is in the output
    // too.
    EXPECT_NE(run.out.find("out/bad.glb: 45 vertices, 64 triangles, no texture\n"), std::string::npos) << run.out;
    const Glb bad = loadGlb("out/bad.glb");
    ASSERT_TRUE(bad.loaded) << bad.errors;
    EXPECT_FALSE(bad.textured());
    // The bad file still has one material but no image.
    EXPECT_EQ(bad.model.materials.size(), 1u);
    EXPECT_TRUE(bad.model.images.empty());
    EXPECT_TRUE(loadGlb("out/good.glb").textured());
}

// Test names are taken from each case's what.
INSTANTIATE_TEST_SUITE_P(
    Cases, GltfConvertBadTexture,
    ::testing::Values(
        BrokenTexture{"Missing", {},
                      "texture Content/Textures/bad_diffuse.dds cannot be opened: No such file or directory "
                      "(--textures DIR reads the textures from another folder)"},
        BrokenTexture{"NotDds", {'P', 'K', 3, 4, 0, 0, 0, 0},
                      "bad texture Content/Textures/bad_diffuse.dds: The file \"Content/Textures/bad_diffuse.dds\" doesn't appear "
                      "to be a valid .dds file!"}),
    [](const ::testing::TestParamInfo<BrokenTexture>& info) { return std::string(info.param.what); });

// As in the other modes: a damaged model is converted as the viewer shows it, with a warning; a
// file that cannot be read gives nothing; a model glTF cannot hold is refused. The exit status
// says that not all was well, and the others are still converted.
TEST_F(GltfConvert, DamagedModelsAreConvertedWithAWarningAndBadOnesReportedByName)
{
    // Six bytes, too short for an M3 header, so the file is reported as not a model and nothing is
    // written.
    addModel("cut", {'4', '3', 'D', 'M', 16, 0});
    // The second triangle names a vertex the buffer does not hold: the viewer drops it.
    addModel("missing_vertex", M3File{{m3VertexBuffer({{0, 0, 0, 0, 0, 127, 0, 0}, {1, 0, 0, 0, 0, 127, 0, 0},
                                                        {0, 1, 0, 0, 0, 127, 0, 0}}, false),
                                       m3IndexList({0, 1, 2, 2, 1, 9})}}.build());
    // A vertex position that is not finite, which the glTF conversion refuses.
    addModel("nan", modelWithPosition(std::numeric_limits<float>::quiet_NaN()));
    addModel("good", gridModel());
    for (const char* name : {"cut", "missing_vertex", "nan", "good"})
        addTexture(name, soundDdsFile(8, 8, "DXT1", 1).build());
    // An earlier out/nan.glb holding the bytes "old"; the refusal must leave it unchanged.
    writeBytes("out/nan.glb", {'o', 'l', 'd'}); // a refused model leaves an earlier file alone

    // missing.m3 is never made, which gives the cannot-be-opened case. The inputs stand in the
    // order their messages must appear in.
    const CommandResult run = convert("--gltf -o out Content/models/missing.m3 Content/models/cut.m3 "
                                      "Content/models/missing_vertex.m3 Content/models/nan.m3 Content/models/good.m3");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "vantorel-convert: Content/models/missing.m3: cannot be opened: No such file or directory\n"
                       "vantorel-convert: Content/models/cut.m3: not an M3 model: it is too short for the M3 "
                       "header\n"
                       "vantorel-convert: Content/models/missing_vertex.m3: warning: damaged model: has triangles "
                       "that refer to missing vertices (converted as the viewer shows it)\n"
                       "vantorel-convert: Content/models/nan.m3: cannot be converted to glTF: it has a vertex position "
                       "that is not a finite number\n");
    // Only the models actually written are listed; missing_vertex counts its three vertices and
    // its one whole triangle.
    EXPECT_EQ(run.out, "out/missing_vertex.glb: 3 vertices, 1 triangles, texture 8x8 from "
                       "Content/Textures/missing_vertex_diffuse.dds\n"
                       "out/good.glb: 45 vertices, 64 triangles, texture 8x8 from Content/Textures/good_diffuse.dds\n");
    EXPECT_FALSE(fs::exists("out/missing.glb"));
    EXPECT_FALSE(fs::exists("out/cut.glb")) << "no file for what is not a model";
    const Glb missingVertex = loadGlb("out/missing_vertex.glb");
    ASSERT_TRUE(missingVertex.loaded) << missingVertex.errors;
    const tinygltf::Primitive& primitive = missingVertex.model.meshes.at(0).primitives.at(0);
    // Three indices make one triangle: the triangle naming vertex 9 was dropped.
    EXPECT_EQ(missingVertex.model.accessors.at(primitive.indices).count, 3u) << "only the whole triangle";
    EXPECT_TRUE(missingVertex.textured());
    EXPECT_EQ(readText("out/nan.glb"), "old");
    EXPECT_TRUE(loadGlb("out/good.glb").loaded);

    // good alone exits with 0 and no message, so the status 1 above came from the other inputs.
    const CommandResult sound = convert("--gltf -o out Content/models/good.m3");
    EXPECT_EQ(sound.exitCode, 0);
    EXPECT_EQ(sound.err, "");

    // An output that cannot be written (a folder stands at its name): its path and what went wrong.
    fs::create_directories("blocked/good.glb");
    // A folder stands at the output's name. Only the message's prefix is checked, since the rest
    // is the system's reason.
    const CommandResult blocked = convert("--gltf -o blocked Content/models/good.m3");
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_EQ(blocked.err.rfind("vantorel-convert: blocked/good.glb: ", 0), 0u) << blocked.err;
}

TEST_F(GltfConvert, EmptyAndPointOnlyModelsMakeValidFiles)
{
    // An M3 with no parts at all. Its line must say "no texture" even though a texture file is
    // present.
    addModel("empty", M3File{}.build());
    // Two vertices and no index list, so no triangle.
    addModel("points", M3File{{m3VertexBuffer({{0, 0, 0, 0, 0, 127, 0, 0}, {1, 2, 3, 0, 0, 127, 0, 0}}, false)}}.build());
    for (const char* name : {"empty", "points"})
        addTexture(name, soundDdsFile(8, 8, "DXT1", 1).build());
    const CommandResult run = convert("--gltf -o out Content/models/empty.m3 Content/models/points.m3");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "out/empty.glb: 0 vertices, 0 triangles, no texture\n"
                       "out/points.glb: 2 vertices, 0 triangles, texture 8x8 from Content/Textures/points_diffuse.dds\n");
    const Glb empty = loadGlb("out/empty.glb");
    ASSERT_TRUE(empty.loaded) << empty.errors;
    // The empty model still gives a file that loads, with no nodes.
    EXPECT_TRUE(empty.model.nodes.empty());
    const Glb points = loadGlb("out/points.glb");
    ASSERT_TRUE(points.loaded) << points.errors;
    // Vertices without triangles are written as a points primitive.
    EXPECT_EQ(points.model.meshes.at(0).primitives.at(0).mode, TINYGLTF_MODE_POINTS);
}

TEST(GltfConvertOptions, HelpNamesTheModeAndTexturedCannotBeCombined)
{
    // This test has no fixture, so the working folder is made by hand.
    TempFolder folder;
    const CommandResult help = convert("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--gltf [-o DIR] [--textures DIR]"), std::string::npos) << help.out;
    // x.m3 does not exist; the clash of options is refused with usage status 2, and its message
    // leads standard error.
    const CommandResult both = convert("--gltf --textured x.m3");
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_EQ(both.err.rfind("vantorel-convert: --textured and --gltf cannot be combined\n", 0), 0u) << both.err;
}

} // namespace
