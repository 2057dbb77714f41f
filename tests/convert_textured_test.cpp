// Tests of vantorel-convert, run as a program: damaged models, and --textured checked with other
// tools (tinyobjloader parses the OBJ and MTL, ImageMagick decodes the PNG and the DDS, assimp
// loads the OBJ).
#include "export/obj_writer.h"
#include "model/mesh.h"
#include "tests/convert_fixture.h"
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <gtest/gtest.h>
#include <tiny_obj_loader.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The picture as ImageMagick decodes it (the first image only), 8-bit RGBA, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const { return rgba.data() + (std::size_t(y) * width + x) * 4; }
};

Picture decodeWithImageMagick(const std::string& file)
{
    Picture picture;
    const CommandResult size = runCommand("identify -format '%w %h' '" + file + "[0]'");
    EXPECT_EQ(size.exitCode, 0) << size.err;
    if (std::sscanf(size.out.c_str(), "%d %d", &picture.width, &picture.height) != 2)
        return picture;
    const CommandResult raw = runCommand("convert '" + file + "[0]' -depth 8 rgba:picture.rgba");
    EXPECT_EQ(raw.exitCode, 0) << raw.err;
    const std::string bytes = readText("picture.rgba");
    picture.rgba.assign(bytes.begin(), bytes.end());
    EXPECT_EQ(picture.rgba.size(), std::size_t(picture.width) * picture.height * 4);
    return picture;
}

// The largest difference of any channel of any pixel; 256 when the sizes differ.
int largestDifference(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size())
        return 256;
    int most = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        most = std::max(most, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return most;
}

struct ParsedObj {
    bool loaded = false;
    std::string warnings;
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::size_t faces() const
    {
        std::size_t count = 0;
        for (const tinyobj::shape_t& shape : shapes)
            count += shape.mesh.num_face_vertices.size();
        return count;
    }
};

ParsedObj parseWithTinyObj(const std::string& file)
{
    ParsedObj parsed;
    std::string errors;
    parsed.loaded = tinyobj::LoadObj(&parsed.attrib, &parsed.shapes, &parsed.materials, &parsed.warnings, &errors,
                                     file.c_str(), (fs::path(file).parent_path().string() + "/").c_str());
    EXPECT_TRUE(errors.empty()) << errors;
    return parsed;
}

constexpr std::uint16_t kRed565 = 0xF800, kGreen565 = 0x07E0, kBlue565 = 0x001F, kWhite565 = 0xFFFF;

// A DXT1 block of one colour (both end colours equal, every index 0).
void appendSolidBlock(std::vector<std::uint8_t>& out, std::uint16_t colour)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(i < 4 ? std::uint8_t(colour >> (i % 2 * 8)) : 0);
}

// 8 x 8 in four blocks, as stored: red top-left (the file's first rows), green top-right,
// blue bottom-left, white bottom-right.
std::vector<std::uint8_t> markedCornerTexture()
{
    DdsFile file;
    file.width = 8;
    file.height = 8;
    for (std::uint16_t colour : {kRed565, kGreen565, kBlue565, kWhite565})
        appendSolidBlock(file.data, colour);
    return file.build();
}

// A square of two triangles whose corners sit at the centres of the four blocks above:
// stored (u, v) of 0.25 and 0.75 (times 2048), so each corner shows one colour.
std::vector<M3SourceVertex> quadVertices()
{
    std::vector<M3SourceVertex> vertices;
    for (int corner = 0; corner < 4; ++corner) {
        M3SourceVertex v;
        v.x = float(corner % 2);
        v.y = float(corner / 2);
        v.nz = 127;
        v.u = corner % 2 ? 1536 : 512;
        v.v = corner / 2 ? 1536 : 512;
        vertices.push_back(v);
    }
    return vertices;
}

std::vector<std::uint8_t> quadModel()
{
    return M3File{{m3VertexBuffer(quadVertices(), false), m3IndexList({0, 1, 2, 2, 1, 3})}}.build();
}

// A 17 x 9 grid (153 vertices, 256 triangles) with short vertices, for counts that are not tiny.
std::vector<std::uint8_t> gridModel()
{
    std::vector<M3SourceVertex> vertices;
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 16; ++i) {
            M3SourceVertex v;
            v.x = float(i), v.y = float(j), v.z = float((i * j) % 3);
            v.ny = 127;
            v.u = std::uint16_t(i * 128), v.v = std::uint16_t(j * 256);
            vertices.push_back(v);
        }
    std::vector<std::uint16_t> indices;
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 16; ++i) {
            const std::uint16_t a = std::uint16_t(j * 17 + i), b = std::uint16_t(a + 1), c = std::uint16_t(a + 17), d = std::uint16_t(a + 18);
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    return M3File{{m3VertexBuffer(vertices, true), m3IndexList(indices)}}.build();
}

class TexturedConvert : public ConvertFolder {
protected:
    // The OBJ text the viewer's export writes for the model, with the given lines before the faces.
    static std::string expectedObj(const std::vector<std::uint8_t>& model, const std::string& beforeFaces)
    {
        Mesh mesh;
        readM3GeometryFromMemory(mesh, model.data(), model.size());
        return formatObj(mesh, ObjExtras{beforeFaces});
    }
};

TEST_F(TexturedConvert, PlainOutputIsTheViewersExportAndTexturedAddsOnlyTheMaterialLines)
{
    const std::vector<std::uint8_t> model = gridModel();
    addModel("grid", model);
    addTexture("grid", soundDdsFile(16, 16, "DXT1", 5).build());

    CommandResult plain = convert("-o out Content/models/grid.m3");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, "out/grid.obj: 153 vertices, 256 triangles\n");
    const std::string plainObj = readText("out/grid.obj");
    EXPECT_EQ(plainObj, expectedObj(model, ""));
    EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 1); // no MTL, no PNG

    CommandResult textured = convert("--textured -o out Content/models/grid.m3");
    ASSERT_EQ(textured.exitCode, 0) << textured.err;
    const std::string texturedObj = readText("out/grid.obj");
    const std::string lines = "mtllib grid.mtl\r\nusemtl grid\r\n";
    EXPECT_EQ(texturedObj, expectedObj(model, lines));
    // The two lines stand right before the first face, after the last normal; cut out, the rest is
    // the plain file byte for byte.
    const std::size_t at = texturedObj.find("mtllib");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(texturedObj.compare(at + lines.size(), 2, "f "), 0);
    const std::size_t previousLine = texturedObj.rfind("\r\n", at - 3) + 2;
    EXPECT_EQ(texturedObj.compare(previousLine, 3, "vn "), 0);
    EXPECT_EQ(texturedObj.substr(0, at) + texturedObj.substr(at + lines.size()), plainObj);
    EXPECT_TRUE(fs::exists("out/grid.mtl"));
    EXPECT_TRUE(fs::exists("out/grid.png"));
}

TEST_F(TexturedConvert, ToolsLoadTheModelWithItsMaterialAndTexture)
{
    addModel("grid", gridModel());
    addTexture("grid", soundDdsFile(32, 16, "DXT5", 6).build());
    CommandResult run = convert("--textured -o out Content/models/grid.m3");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const ParsedObj parsed = parseWithTinyObj("out/grid.obj");
    ASSERT_TRUE(parsed.loaded) << parsed.warnings;
    EXPECT_TRUE(parsed.warnings.empty()) << parsed.warnings;
    EXPECT_EQ(parsed.attrib.vertices.size(), 153u * 3);
    EXPECT_EQ(parsed.attrib.texcoords.size(), 153u * 2);
    EXPECT_EQ(parsed.attrib.normals.size(), 153u * 3);
    EXPECT_EQ(parsed.faces(), 256u);
    ASSERT_EQ(parsed.materials.size(), 1u);
    EXPECT_EQ(parsed.materials[0].name, "grid");
    EXPECT_EQ(parsed.materials[0].diffuse_texname, "grid.png");
    EXPECT_FLOAT_EQ(parsed.materials[0].diffuse[0], 1.0f);
    for (const tinyobj::shape_t& shape : parsed.shapes)
        for (int id : shape.mesh.material_ids)
            ASSERT_EQ(id, 0);

    const CommandResult assimp = runCommand("assimp info out/grid.obj");
    ASSERT_EQ(assimp.exitCode, 0) << assimp.err;
    EXPECT_NE(assimp.out.find("'grid' (prop)"), std::string::npos) << assimp.out;
    EXPECT_NE(assimp.out.find("($tex.file): [0 / 13 | Diffuse]"), std::string::npos) << assimp.out;
    EXPECT_NE(assimp.out.find("Texture Refs:\n    'grid.png'"), std::string::npos) << assimp.out;
}

struct TextureShape {
    const char* fourCC;
    std::uint32_t width, height, mipCount;
};

void PrintTo(const TextureShape& shape, std::ostream* out)
{
    *out << shape.fourCC << " " << shape.width << "x" << shape.height;
}

// Arbitrary block bytes reach every mode of each format (DXT1's transparent colour among them),
// and sides that are no multiple of 4 cut the edge blocks.
class PngMatchesTheDds : public TexturedConvert, public ::testing::WithParamInterface<TextureShape> {};

TEST_P(PngMatchesTheDds, PixelForPixelAsImageMagickDecodesBoth)
{
    const TextureShape& shape = GetParam();
    addModel("grid", gridModel());
    addTexture("grid", soundDdsFile(shape.width, shape.height, shape.fourCC, shape.mipCount).build());
    CommandResult run = convert("--textured -o out Content/models/grid.m3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture png = decodeWithImageMagick("out/grid.png");
    const Picture dds = decodeWithImageMagick("Content/Textures/grid_diffuse.dds");
    ASSERT_EQ(png.width, int(shape.width));
    ASSERT_EQ(png.height, int(shape.height));
    EXPECT_LE(largestDifference(png, dds), 1);
    // The PNG keeps an alpha channel, and the arbitrary blocks give it values other than opaque.
    bool someTransparency = false;
    for (std::size_t i = 3; i < png.rgba.size(); i += 4)
        someTransparency = someTransparency || png.rgba[i] != 255;
    EXPECT_TRUE(someTransparency);
}

INSTANTIATE_TEST_SUITE_P(Formats, PngMatchesTheDds,
                         ::testing::Values(TextureShape{"DXT1", 64, 24, 4}, TextureShape{"DXT3", 64, 24, 4},
                                           TextureShape{"DXT5", 64, 24, 4}, TextureShape{"DXT1", 37, 19, 1},
                                           TextureShape{"DXT5", 37, 19, 1}),
                         [](const ::testing::TestParamInfo<TextureShape>& info) {
                             return std::string(info.param.fourCC) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// A mip-map count of 0 (as nvcompress writes for one level) or with its top bit set (no count
// the viewer's upload can use) still leaves the top level in the file: it is written as the PNG
// of the same file counting one level, with no complaint.
TEST_F(TexturedConvert, TheTopLevelIsWrittenWhateverTheMipMapCount)
{
    DdsFile counted = soundDdsFile(4, 4, "DXT1", 1);
    addModel("counted", quadModel());
    addTexture("counted", counted.build());
    DdsFile none = counted, flagged = counted;
    none.mipCount = 0;
    flagged.mipCount = 0x80000000u;
    addModel("none", quadModel());
    addTexture("none", none.build());
    addModel("flagged", quadModel());
    addTexture("flagged", flagged.build());

    CommandResult run = convert("--textured -o out Content/models/counted.m3 Content/models/none.m3 Content/models/flagged.m3");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const std::string png = readText("out/counted.png");
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(readText("out/none.png"), png);
    EXPECT_EQ(readText("out/flagged.png"), png);
    EXPECT_NE(readText("out/flagged.mtl").find("map_Kd flagged.png\r\n"), std::string::npos);
}

TEST_F(TexturedConvert, MarkedCornerShowsWhereTheViewerShowsIt)
{
    addModel("quad", quadModel());
    addTexture("quad", markedCornerTexture());
    CommandResult run = convert("--textured -o out Content/models/quad.m3");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The PNG is the right way up: the file's first rows (red) at its top, as ImageMagick reads it.
    const Picture png = decodeWithImageMagick("out/quad.png");
    ASSERT_EQ(png.width, 8);
    ASSERT_EQ(png.height, 8);
    const std::uint8_t red[4] = {255, 0, 0, 255};
    EXPECT_TRUE(std::equal(red, red + 4, png.at(0, 0)));
    EXPECT_TRUE(std::equal(red, red + 4, png.at(3, 3)));

    // Each corner, sampled by OBJ's rule (vt (0, 0) at the image's bottom left), shows what the
    // viewer shows there: the DDS pixel at stored (u, v), v = 0 being the file's first row.
    const Picture dds = decodeWithImageMagick("Content/Textures/quad_diffuse.dds");
    const std::vector<M3SourceVertex> stored = quadVertices();
    const ParsedObj parsed = parseWithTinyObj("out/quad.obj");
    ASSERT_TRUE(parsed.loaded);
    ASSERT_EQ(parsed.shapes.size(), 1u);
    ASSERT_EQ(parsed.shapes[0].mesh.indices.size(), 6u);
    for (const tinyobj::index_t& corner : parsed.shapes[0].mesh.indices) {
        const float u = parsed.attrib.texcoords[2 * corner.texcoord_index];
        const float v = parsed.attrib.texcoords[2 * corner.texcoord_index + 1];
        const int pngX = int(std::floor(u * png.width)), pngRowFromTop = int(std::floor((1.0f - v) * png.height));
        const M3SourceVertex& source = stored[corner.vertex_index];
        const int ddsX = source.u * dds.width / 2048, ddsRow = source.v * dds.height / 2048;
        SCOPED_TRACE("vertex " + std::to_string(corner.vertex_index));
        EXPECT_TRUE(std::equal(png.at(pngX, pngRowFromTop), png.at(pngX, pngRowFromTop) + 4, dds.at(ddsX, ddsRow)));
        if (source.u == 512 && source.v == 512) {
            EXPECT_TRUE(std::equal(red, red + 4, png.at(pngX, pngRowFromTop)));
        }
    }
}

TEST_F(TexturedConvert, TexturesFolderOptionReplacesTheFolderBesideTheModels)
{
    addModel("quad", quadModel());
    writeBytes("elsewhere/quad_diffuse.dds", markedCornerTexture());
    CommandResult run = convert("--textured --textures elsewhere -o out Content/models/quad.m3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("out/quad.png: 8x8, from elsewhere/quad_diffuse.dds"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists("out/quad.png"));

    CommandResult withoutTextured = convert("--textures elsewhere -o out Content/models/quad.m3");
    EXPECT_EQ(withoutTextured.exitCode, 2);
    EXPECT_NE(withoutTextured.err.find("--textures works only with --textured"), std::string::npos);
}

TEST_F(TexturedConvert, TheOutputFolderIsMadeWithItsParentsOrTheRunEndsNamingIt)
{
    addModel("quad", quadModel());
    writeBytes("plain-file", {'x'});
    const CommandResult made = convert("-o made/with/parents Content/models/quad.m3");
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.out, "made/with/parents/quad.obj: 4 vertices, 2 triangles\n");
    EXPECT_EQ(readText("made/with/parents/quad.obj"), expectedObj(quadModel(), ""));

    for (const char* folder : {"plain-file", "plain-file/below"}) {
        const CommandResult refused = convert(std::string("--textured -o ") + folder + " Content/models/quad.m3");
        EXPECT_EQ(refused.exitCode, 1) << folder;
        EXPECT_EQ(refused.err, std::string("vantorel-convert: ") + folder +
                                   ": the folder cannot be made: plain-file is there and is not a folder\n");
        EXPECT_EQ(refused.out, "") << folder;
    }
    EXPECT_EQ(readText("plain-file"), "x");
}

TEST_F(TexturedConvert, TheTextureIsFoundInOtherCaseButTypedFoldersStandAsTyped)
{
    // As made on Windows: the Textures folder and the texture's name in other case.
    addModel("quad", quadModel());
    writeBytes("Content/TEXTURES/QUAD_Diffuse.DDS", markedCornerTexture());
    writeBytes("elsewhere/Quad_DIFFUSE.dds", markedCornerTexture());
    struct Case {
        const char* arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"Content/models/quad.m3", 0, "out/quad.png: 8x8, from Content/Textures/quad_diffuse.dds\n"},
        {"--textures elsewhere Content/models/quad.m3", 0, "out/quad.png: 8x8, from elsewhere/quad_diffuse.dds\n"},
        {"--textures ELSEWHERE Content/models/quad.m3", 1,
         "Content/models/quad.m3: texture ELSEWHERE/quad_diffuse.dds cannot be opened: No such file or directory\n"},
        {"CONTENT/models/quad.m3", 1, "CONTENT/models/quad.m3: cannot be opened: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        fs::remove("out/quad.png");
        const CommandResult run = convert(std::string("--textured -o out ") + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << ": " << run.err;
        EXPECT_NE((c.exitCode == 0 ? run.out : run.err).find(c.message), std::string::npos)
            << c.arguments << ": " << run.out << run.err;
        EXPECT_EQ(fs::exists("out/quad.png"), c.exitCode == 0) << c.arguments;
    }
}

// Damaged models give what the viewer shows and exports, with a warning each; a file that holds no
// model (its header cut short) or cannot be read gives nothing. The exit status says that not all
// was well.
TEST_F(TexturedConvert, ADamagedModelIsWrittenAsTheViewerExportsItWithAWarning)
{
    // The second triangle names a vertex the buffer does not hold: the viewer drops it.
    const std::vector<std::uint8_t> missingVertex =
        M3File{{m3VertexBuffer(quadVertices(), false), m3IndexList({0, 1, 2, 2, 1, 9})}}.build();
    addModel("missing_vertex", missingVertex);
    addModel("short", {'4', '3', 'D', 'M', 0, 0});
    const std::string text = "These are notes, not a model.\n";
    addModel("fake", std::vector<std::uint8_t>(text.begin(), text.end()));
    addModel("good", quadModel());

    CommandResult run = convert("-o out Content/models/missing_vertex.m3 Content/models/short.m3 "
                                "Content/models/fake.m3 Content/models/unreadable.m3 Content/models/good.m3");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "vantorel-convert: Content/models/missing_vertex.m3: warning: damaged model: has triangles that "
                       "refer to missing vertices (converted as the viewer shows it)\n"
                       "vantorel-convert: Content/models/short.m3: not an M3 model: it is too short for the M3 "
                       "header\n"
                       "vantorel-convert: Content/models/fake.m3: not an M3 model: its tag index runs past the end "
                       "of the file\n"
                       "vantorel-convert: Content/models/unreadable.m3: cannot be opened: No such file or directory\n");
    EXPECT_EQ(run.out, "out/missing_vertex.obj: 4 vertices, 1 triangles\n"
                       "out/good.obj: 4 vertices, 2 triangles\n");
    EXPECT_EQ(readText("out/missing_vertex.obj"), expectedObj(missingVertex, ""));
    EXPECT_NE(readText("out/missing_vertex.obj").find("f 1/1/1 2/2/2 3/3/3\r\n"), std::string::npos);
    EXPECT_EQ(readText("out/missing_vertex.obj").find("f 3/3/3"), std::string::npos) << "the dropped triangle";
    EXPECT_FALSE(fs::exists("out/short.obj")) << "no file for what is not a model";
    EXPECT_FALSE(fs::exists("out/fake.obj")) << "no file for what is not a model";
    EXPECT_FALSE(fs::exists("out/unreadable.obj"));

    CommandResult sound = convert("-o out Content/models/good.m3");
    EXPECT_EQ(sound.exitCode, 0);
    EXPECT_EQ(sound.err, "");
}

struct BrokenTexture {
    const char* what;
    std::vector<std::uint8_t> bytes; // empty: no texture file at all
    const char* report;              // after "vantorel-convert: <texture path>: "
};

DdsFile withLinearSizeZero()
{
    DdsFile file = soundDdsFile(4, 4, "DXT1", 1);
    file.linearSizeOverride = 0;
    return file;
}

DdsFile cutShort()
{
    DdsFile file = soundDdsFile(16, 16, "DXT3", 1);
    file.data.resize(100);
    return file;
}

void PrintTo(const BrokenTexture& texture, std::ostream* out)
{
    *out << texture.what;
}

class TexturedConvertBadTexture : public TexturedConvert, public ::testing::WithParamInterface<BrokenTexture> {};

// A bad texture is reported and costs the map, never the geometry; the next model is still converted.
TEST_P(TexturedConvertBadTexture, IsReportedAndTheModelIsStillWritten)
{
    const std::vector<std::uint8_t> model = quadModel();
    addModel("bad", model);
    if (!GetParam().bytes.empty())
        addTexture("bad", GetParam().bytes);
    addModel("good", quadModel());
    addTexture("good", markedCornerTexture());

    CommandResult run = convert("--textured -o out Content/models/bad.m3 Content/models/good.m3");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, std::string("vantorel-convert: Content/models/bad.m3: ") + GetParam().report + "\n");
    EXPECT_EQ(readText("out/bad.obj"), expectedObj(model, "mtllib bad.mtl\r\nusemtl bad\r\n"));
    EXPECT_FALSE(fs::exists("out/bad.png"));

    const ParsedObj parsed = parseWithTinyObj("out/bad.obj");
    ASSERT_TRUE(parsed.loaded);
    ASSERT_EQ(parsed.materials.size(), 1u);
    EXPECT_EQ(parsed.materials[0].name, "bad");
    EXPECT_EQ(parsed.materials[0].diffuse_texname, "");
    EXPECT_EQ(readText("out/bad.mtl").find("map_Kd"), std::string::npos);

    EXPECT_EQ(parseWithTinyObj("out/good.obj").materials.at(0).diffuse_texname, "good.png");
    EXPECT_TRUE(fs::exists("out/good.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TexturedConvertBadTexture,
    ::testing::Values(
        BrokenTexture{"Missing", {},
                      "texture Content/Textures/bad_diffuse.dds cannot be opened: No such file or directory "
                      "(--textures DIR reads the textures from another folder)"},
        BrokenTexture{"NotDds", {'P', 'K', 3, 4, 0, 0, 0, 0},
                      "bad texture Content/Textures/bad_diffuse.dds: The file \"Content/Textures/bad_diffuse.dds\" doesn't appear "
                      "to be a valid .dds file!"},
        BrokenTexture{"LinearSizeZero", withLinearSizeZero().build(), "bad texture Content/Textures/bad_diffuse.dds: dwLinearSize is 0!"},
        BrokenTexture{"CutShort", cutShort().build(), "bad texture Content/Textures/bad_diffuse.dds: level 0 needs 256 bytes of data, the file holds 100"}),
    [](const ::testing::TestParamInfo<BrokenTexture>& info) { return std::string(info.param.what); });

TEST(ConvertHelp, NamesTheTexturedMode)
{
    TempFolder folder;
    CommandResult help = convert("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--textured"), std::string::npos);
    EXPECT_NE(help.out.find("--textures DIR"), std::string::npos);
}

} // namespace
