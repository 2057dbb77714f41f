// Models given by their paths, on an offscreen GL context: what a file, a folder of models and a
// content folder stand for, in which order, where each one's texture and export are, what is said
// about paths that give nothing, and the textures found in any case.
#include "model/given_models.h"
#include "platform/message_box_capture.h"
#include "tests/gl_test_context.h"
#include "tests/temp_folder.h"
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

void addModel(const std::filesystem::path& file)
{
    // Three default vertices and one triangle (0, 1, 2) in a long-stride vertex buffer: every
    // model read from here must report an index count of 3.
    std::vector<M3SourceVertex> vertices(3);
    writeBytes(file, M3File({m3VertexBuffer(vertices, false), m3IndexList({0, 1, 2})}).build());
}

// The layout is relative to the working folder, which each case of the first test resets to the
// temporary folder. Only rock has a texture file, so Bush's listed texture is missing and is
// refused later.
class GivenModelsTest : public GlFolderTest<> {
protected:
    void SetUp() override
    {
        GlFolderTest<>::SetUp();
        addModel("art/models/rock.m3");
        // The upper-case extension still counts as a model, and its name keeps the case it has on
        // disk.
        addModel("art/models/Bush.M3");
        std::filesystem::create_directories("art/models/folder.m3"); // a folder is not a model
        writeBytes("art/models/notes.txt", {'n'});
        writeBytes("art/Textures/rock_diffuse.dds", soundDdsFile(8, 8, "DXT1", 1).build());
        addModel("project/content/MODELS/tree.m3"); // as copied from Windows
        // This folder gives nothing on its own, and it is also the working folder for the case
        // given from another folder.
        std::filesystem::create_directories("empty");
    }
};

TEST_F(GivenModelsTest, EachPathStandsForItsModelsInTheOrderGiven)
{
    // The five lists are compared whole, so order matters: meshes follow the order of the paths,
    // and inside a folder they follow folder-search order.
    struct Case {
        const char* what;
        std::vector<std::string> paths;
        std::vector<std::string> names;
        std::vector<std::string> textures;
        std::vector<std::string> exports;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"a model file",
         {"art/models/rock.m3"},
         {"rock.m3"},
         {"art/Textures/rock_diffuse.dds"},
         {"art/Export/rock.obj"},
         {}},
        {"a model given from another working folder",
         {"../art/models/Bush.M3"},
         {"Bush.M3"},
         {"../art/Textures/Bush_diffuse.dds"},
         {"../art/Export/Bush.obj"},
         {}},
        {"a folder of models, in folder-search order, files only",
         {"art/models/"},
         {"Bush.M3", "rock.m3"},
         {"art/Textures/Bush_diffuse.dds", "art/Textures/rock_diffuse.dds"},
         {"art/Export/Bush.obj", "art/Export/rock.obj"},
         {}},
        {"a folder holding Content, names in other case",
         {"project"},
         {"tree.m3"},
         {"project/content/Textures/tree_diffuse.dds"},
         {"project/content/Export/tree.obj"},
         {}},
        {"a Content folder itself, and a folder holding models",
         {"project/content", "art"},
         {"tree.m3", "Bush.M3", "rock.m3"},
         {"project/content/Textures/tree_diffuse.dds", "art/Textures/Bush_diffuse.dds", "art/Textures/rock_diffuse.dds"},
         {"project/content/Export/tree.obj", "art/Export/Bush.obj", "art/Export/rock.obj"},
         {}},
        {"paths that give nothing, among one that does",
         {"missing.m3", "art/models/notes.txt", "empty", "art/models/folder.m3", "art/models/rock.m3", "nowhere/x.m3"},
         {"rock.m3"},
         {"art/Textures/rock_diffuse.dds"},
         {"art/Export/rock.obj"},
         {"missing.m3: does not exist", "art/models/notes.txt: is not a model file (its name does not end in .m3)",
          "empty: holds no models (no *.m3 file in empty)",
          "art/models/folder.m3: holds no models (no *.m3 file in art/models/folder.m3)",
          "nowhere/x.m3: does not exist"}},
    };
    // The working folder is reset for every case because a case may have moved into "empty" and
    // left it there.
    for (const Case& c : cases) {
        std::filesystem::current_path(folder.path);
        // This is a starts-with test. For example, "../art/models/Bush.M3" read from "empty"
        // reaches the fixture's Bush.M3, and its texture and export paths keep the "../" prefix.
        if (c.paths[0].rfind("../", 0) == 0)
            std::filesystem::current_path("empty");
        const GivenModels given = readGivenModels(c.paths);
        std::vector<std::string> names, exports;
        for (const Mesh& mesh : given.meshes) {
            names.push_back(mesh.name);
            exports.push_back(mesh.exportPath);
            EXPECT_EQ(mesh.indexCount, 3u) << c.what << ": " << mesh.name;
        }
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(given.textures, c.textures) << c.what;
        EXPECT_EQ(exports, c.exports) << c.what;
        EXPECT_EQ(given.problems, c.problems) << c.what;
    }
    std::filesystem::current_path(folder.path);
}

TEST_F(GivenModelsTest, SomethingElseThanAFileOrAFolderIsSaidSo)
{
    // A named pipe with a model's extension is neither a regular file nor a folder. The test
    // asserts the pipe was created, because it would prove nothing without it.
    ASSERT_EQ(::mkfifo("pipe.m3", 0600), 0);
    const GivenModels given = readGivenModels({"pipe.m3"});
    EXPECT_TRUE(given.meshes.empty());
    EXPECT_EQ(given.problems, (std::vector<std::string>{"pipe.m3: is neither a model file nor a folder"}));
}

TEST_F(GivenModelsTest, TexturesAreFoundInAnyCaseAndARefusedOneIsSaidOnce)
{
    // The texture sits in a lower-case "textures" folder under an upper-case name, while the
    // listed path is "project/content/Textures/tree_diffuse.dds". Finding it shows the lookup
    // ignores case.
    writeBytes("project/content/textures/TREE_DIFFUSE.DDS", soundDdsFile(8, 8, "DXT5", 1).build());
    // The meshes follow the order of the paths, so meshes[0] is tree.m3 and meshes[1] is Bush.M3.
    GivenModels given = readGivenModels({"project", "art/models/Bush.M3"});
    ASSERT_EQ(given.meshes.size(), 2u);
    // Clearing the captured boxes means any box raised by the attach step would show up in the
    // check that follows.
    plat::capturedMessageBoxes().clear();
    const std::vector<std::string> messages = attachGivenTextures(given.meshes, given.textures);
    // A nonzero value is the loaded texture's GL name, which needs the current context the fixture
    // made.
    EXPECT_NE(given.meshes[0].texture, 0u) << "project/content/textures/TREE_DIFFUSE.DDS";
    EXPECT_EQ(given.meshes[1].texture, 0u);
    EXPECT_TRUE(plat::capturedMessageBoxes().empty()) << "the caller shows the messages";
    // Bush's missing texture leaves its mesh at 0 and yields exactly one returned message, and no
    // box is shown.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "loadDDSTextureFile couldn't find, or failed to load \"art/Textures/Bush_diffuse.dds\""}));
}

} // namespace
