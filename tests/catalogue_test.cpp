// The model catalogue on an offscreen GL context: what the folder scan finds, in which order,
// how meshes are named, which texture each looks for, and the messages when textures fail.
#include "model/catalogue.h"
#include "platform/message_box_capture.h"
#include "tests/gl_test_context.h"
#include "tests/temp_folder.h"
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A model of n vertices in a fan of n - 2 triangles, so each file's mesh can be told apart.
std::vector<std::uint8_t> modelWithVertices(std::uint32_t n)
{
    // Vertex i sits at x = i, and every other field keeps its default, so a model's vertex count
    // is what tells one file's mesh from another's.
    std::vector<M3SourceVertex> vertices(n);
    std::vector<std::uint16_t> indices;
    for (std::uint32_t i = 0; i < n; ++i)
        vertices[i].x = static_cast<float>(i);
    // Triangles (0, i, i + 1) fan out from vertex 0. For n = 5 they are (0,1,2), (0,2,3) and
    // (0,3,4): nine indices, the 3 * (n - 2) the tests expect. For n below 3 no triangle is made.
    for (std::uint32_t i = 1; i + 1 < n; ++i) {
        // One at a time: g++ 12 takes an insert of the three into the empty vector for an overflow.
        indices.push_back(0);
        indices.push_back(static_cast<std::uint16_t>(i));
        indices.push_back(static_cast<std::uint16_t>(i + 1));
    }
    return M3File({m3VertexBuffer(vertices, false), m3IndexList(indices)}).build();
}

// Paths are relative to the working directory, where the scan looks for Content/models and
// Content/Textures.
void addModel(const std::string& fileName, std::uint32_t vertices)
{
    writeBytes(std::filesystem::path("Content/models") / fileName, modelWithVertices(vertices));
}

// By default the texture is an 8 x 8 DXT1 with one level; tests that must tell textures apart pass
// their own size or format.
void addTexture(const std::string& fileName, const DdsFile& file = soundDdsFile(8, 8, "DXT1", 1))
{
    writeBytes(std::filesystem::path("Content/Textures") / fileName, file.build());
}

// This is the text the loader shows when a texture cannot be found or loaded, with the path in the
// backslash form the messages use.
std::string cannotLoad(const std::string& texturePath)
{
    return "loadDDSTextureFile couldn't find, or failed to load \"" + texturePath + "\"";
}

// Names come back in list order, so one comparison checks both which files were found and how they
// were sorted.
std::vector<std::string> meshNames(const MeshList& meshes)
{
    std::vector<std::string> names;
    for (const Mesh& mesh : meshes)
        names.push_back(mesh.name);
    return names;
}

// Every captured box must carry the caption ERROR. The texts keep the order they were shown in, so
// a test can check one message per failure and their sequence.
std::vector<std::string> messageTexts()
{
    std::vector<std::string> texts;
    for (const plat::CapturedMessageBox& box : plat::capturedMessageBoxes()) {
        EXPECT_EQ(box.caption, "ERROR");
        texts.push_back(box.text);
    }
    return texts;
}

// Each test gets its own meshes list; tests that scan twice clear it first so the second result is
// judged alone.
class Catalogue : public GlFolderTest<> {
protected:
    MeshList meshes; // the scan's list: the program-wide one is filled the same way
};

TEST_F(Catalogue, NoModelsGiveAnEmptyListAndNoMessage)
{
    // A path ending in '/' is made as a folder; any other path becomes a three-byte file that is
    // not a model.
    struct Case {
        const char* what;
        std::vector<std::string> files; // created under the working directory
    } cases[] = {
        {"no Content folder", {}},
        {"Content without models", {"Content/Textures/a_diffuse.dds"}},
        {"empty models folder", {"Content/models/"}},
        {"only other files", {"Content/models/a.obj", "Content/models/a.m3d", "Content/models/m3", "Content/models/a.m"}},
    };
    // Each case gets its own TempFolder, so the files of one case are not seen by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder inner;
        for (const std::string& file : c.files) {
            // The trailing slash is what marks a folder entry.
            if (file.back() == '/')
                std::filesystem::create_directories(file);
            else
                writeBytes(file, {1, 2, 3});
        }
        // The list is cleared per case so one case's meshes cannot hide another's; none of these
        // layouts may yield a mesh or a message box.
        meshes.clear();
        scanModelFolder(meshes);
        EXPECT_TRUE(meshes.empty());
        EXPECT_TRUE(plat::capturedMessageBoxes().empty());
    }
}

TEST_F(Catalogue, EachModelBecomesOneMeshWithItsOwnGeometryAndTexture)
{
    // Models are written out of order, c before a and b, so the list's order must come from the
    // scan's sort, not from creation.
    addModel("c.m3", 5);
    addModel("a.m3", 3);
    addModel("b.m3", 4);
    // Each texture has its own width (4, 8, 16) and format, which lets the loop check that every
    // mesh bound the texture named after its model.
    addTexture("a_diffuse.dds", soundDdsFile(4, 4, "DXT1", 1));
    addTexture("b_diffuse.dds", soundDdsFile(8, 8, "DXT3", 1));
    addTexture("c_diffuse.dds", soundDdsFile(16, 16, "DXT5", 1));
    scanModelFolder(meshes);
    ASSERT_EQ(meshNames(meshes), (std::vector<std::string>{"a.m3", "b.m3", "c.m3"}));
    const std::uint32_t vertices[] = {3, 4, 5};
    const GLint widths[] = {4, 8, 16};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(meshes[i].name);
        EXPECT_EQ(meshes[i].vertexCount, vertices[i]);
        // A fan of n vertices has n - 2 triangles: 3, 6 and 9 indices for 3, 4 and 5 vertices.
        EXPECT_EQ(meshes[i].indexCount, 3 * (vertices[i] - 2));
        ASSERT_NE(meshes[i].texture, 0u);
        // The texture is the one named after this model (told apart by its width).
        glBindTexture(GL_TEXTURE_2D, meshes[i].texture);
        GLint width = 0;
        // This reads the width of level 0 of the texture bound just above.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(width, widths[i]);
    }
    // Neighbouring meshes having different texture names shows that no texture object was shared.
    EXPECT_NE(meshes[0].texture, meshes[1].texture);
    EXPECT_NE(meshes[1].texture, meshes[2].texture);
    EXPECT_TRUE(plat::capturedMessageBoxes().empty());
}

TEST_F(Catalogue, SearchIgnoresCaseSortsWithoutRegardToCaseAndSkipsBackslashNames)
{
    // Upper-case suffixes still match. The backslash name, notes.txt and x.m3d do not. v1.2.m3 has
    // a dot inside its stem.
    for (const char* name : {"ROCK.M3", "zed.m3", "Apple.m3", "b.M3", "v1.2.m3", "back\\slash.m3", "notes.txt", "x.m3d"})
        addModel(name, 3);
    for (const char* name : {"ROCK_diffuse.dds", "zed_diffuse.dds", "Apple_diffuse.dds", "b_diffuse.dds", "v1.2_diffuse.dds"})
        addTexture(name);
    scanModelFolder(meshes);
    // The order is as if all names were lower case (apple, b, rock, v1.2, zed); plain byte order
    // would put ROCK and Apple first.
    EXPECT_EQ(meshNames(meshes), (std::vector<std::string>{"Apple.m3", "b.M3", "ROCK.M3", "v1.2.m3", "zed.m3"}));
    // Names are kept as the folder gives them; the texture name drops the last three characters.
    for (const Mesh& mesh : meshes) {
        SCOPED_TRACE(mesh.name);
        EXPECT_NE(mesh.texture, 0u);
        EXPECT_EQ(mesh.vertexCount, 3u);
    }
    EXPECT_TRUE(plat::capturedMessageBoxes().empty());
}

TEST_F(Catalogue, AModelNamedOnlyBySuffixLooksForUnderscoreDiffuse)
{
    // Dropping the three characters of .m3 leaves an empty stem, so the texture looked for is
    // _diffuse.dds.
    addModel(".m3", 3);
    scanModelFolder(meshes);
    ASSERT_EQ(meshNames(meshes), (std::vector<std::string>{".m3"}));
    EXPECT_EQ(meshes[0].vertexCount, 3u);
    EXPECT_EQ(meshes[0].texture, 0u);
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{cannotLoad("Content\\Textures\\_diffuse.dds")}));

    // With that texture present the same model gets it.
    meshes.clear();
    // Both the list and the captured messages are emptied, so the second scan is judged on its
    // own.
    plat::capturedMessageBoxes().clear();
    addTexture("_diffuse.dds");
    scanModelFolder(meshes);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_NE(meshes[0].texture, 0u);
    EXPECT_TRUE(plat::capturedMessageBoxes().empty());
}

TEST_F(Catalogue, AModelWithoutTextureStaysAfterOneMessage)
{
    addModel("a.m3", 4);
    scanModelFolder(meshes);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].name, "a.m3");
    EXPECT_EQ(meshes[0].vertexCount, 4u);
    EXPECT_EQ(meshes[0].texture, 0u);
    ASSERT_EQ(plat::capturedMessageBoxes().size(), 1u);
    const plat::CapturedMessageBox& box = plat::capturedMessageBoxes()[0];
    EXPECT_EQ(box.text, cannotLoad("Content\\Textures\\a_diffuse.dds"));
    EXPECT_EQ(box.caption, "ERROR");
    EXPECT_EQ(box.type, 0x30u);
    // The box is shown with no owner window.
    EXPECT_FALSE(box.hadOwner);
}

TEST_F(Catalogue, AFolderNamedLikeAModelGivesAnEmptyMesh)
{
    // A folder named x.m3 still matches the model search. Its mesh is listed with no geometry, yet
    // its texture is found and loaded.
    std::filesystem::create_directories("Content/models/x.m3");
    addTexture("x_diffuse.dds");
    scanModelFolder(meshes);
    ASSERT_EQ(meshNames(meshes), (std::vector<std::string>{"x.m3"}));
    EXPECT_EQ(meshes[0].vertexCount, 0u);
    EXPECT_EQ(meshes[0].indexCount, 0u);
    EXPECT_TRUE(meshes[0].vertices.empty());
    EXPECT_TRUE(meshes[0].indices.empty());
    EXPECT_NE(meshes[0].texture, 0u);
    EXPECT_TRUE(plat::capturedMessageBoxes().empty());
}

// Models are numbered so that the sorted order is the order of the files below. Each failing
// texture must give exactly one message, in that order.
TEST_F(Catalogue, EachFailingTextureGetsOneMessageAndLoadingGoesOn)
{
    // Each variant changes one header field of a sound file: the magic, the compression code or
    // the linear size.
    DdsFile notDds = soundDdsFile(8, 8, "DXT1", 1);
    notDds.magic = "JUNK";
    DdsFile notDxt = soundDdsFile(8, 8, "DXT1", 1);
    notDxt.fourCC = "BC7 ";
    DdsFile zeroLinear = soundDdsFile(8, 8, "DXT1", 1);
    zeroLinear.linearSizeOverride = 0;
    addModel("1-good.m3", 3);
    addModel("2-missing.m3", 4);
    addModel("3-notdds.m3", 5);
    addModel("4-good.m3", 6);
    addModel("5-notdxt.m3", 7);
    addModel("6-zerolinear.m3", 8);
    addTexture("1-good_diffuse.dds");
    addTexture("3-notdds_diffuse.dds", notDds);
    addTexture("4-good_diffuse.dds");
    addTexture("5-notdxt_diffuse.dds", notDxt);
    addTexture("6-zerolinear_diffuse.dds", zeroLinear);
    scanModelFolder(meshes);
    ASSERT_EQ(meshes.size(), 6u);
    // Vertex counts 3 to 8 show that every model was loaded, whatever became of its texture.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(meshes[i].vertexCount, i + 3) << meshes[i].name;
    EXPECT_NE(meshes[0].texture, 0u);
    EXPECT_EQ(meshes[1].texture, 0u);
    EXPECT_EQ(meshes[2].texture, 0u);
    EXPECT_NE(meshes[3].texture, 0u);
    EXPECT_EQ(meshes[4].texture, 0u);
    EXPECT_NE(meshes[5].texture, 0u); // a zero linear size still makes a texture, with no level
    // There is one message each for the missing, not-DDS and non-DXT textures and for the zero
    // linear size, in file order; the two good textures give none.
    EXPECT_EQ(messageTexts(),
              (std::vector<std::string>{
                  cannotLoad("Content\\Textures\\2-missing_diffuse.dds"),
                  "The file \"Content\\Textures\\3-notdds_diffuse.dds\" doesn't appear to be a valid .dds file!",
                  "The file \"Content\\Textures\\5-notdxt_diffuse.dds\" doesn't appear to be compressed using DXT1, "
                  "DXT3, or DXT5!",
                  "dwLinearSize is 0!",
              }));
}

} // namespace
