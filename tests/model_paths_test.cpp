// The names a model's file gives: where its texture is, for the viewer's own paths and for the
// paths the tools are given.
#include "model/mesh.h"

#include <gtest/gtest.h>

namespace {

TEST(ModelPaths, TheTextureIsInTheTexturesFolderBesideTheModelsFolder)
{
    struct Case {
        const char* model;
        const char* separators;
        const char* texture;
    };
    const Case cases[] = {
        {"Content\\models\\rock.m3", "\\", "Content\\Textures\\rock_diffuse.dds"},
        {"Content\\models\\.m3", "\\", "Content\\Textures\\_diffuse.dds"},
        {"Content\\models\\ROCK.M3", "\\", "Content\\Textures\\ROCK_diffuse.dds"},
        {"Content/models/rock.m3", "/", "Content/Textures/rock_diffuse.dds"},
        {"rock.m3", "/", "../Textures/rock_diffuse.dds"},
        {"./rock.m3", "/", "../Textures/rock_diffuse.dds"},
        {"../rock.m3", "/", "../../Textures/rock_diffuse.dds"},
        {"a/../rock.m3", "/", "../Textures/rock_diffuse.dds"},
        {"a//b/./rock.m3", "/", "a/Textures/rock_diffuse.dds"},
        {"/srv/models/rock.m3", "/", "/srv/Textures/rock_diffuse.dds"},
        {"/rock.m3", "/", "/Textures/rock_diffuse.dds"},
        {"odd\\name/models/x.m3", "/", "odd\\name/Textures/x_diffuse.dds"},
        {"C:\\art/models\\x.m3", "\\/", "C:\\art\\Textures\\x_diffuse.dds"},
        {"C:\\x.m3", "\\/", "C:\\Textures\\x_diffuse.dds"},
        {"C:\\..\\..\\x.m3", "\\/", "C:\\Textures\\x_diffuse.dds"},
        {"C:/x.m3", "/", "Textures/x_diffuse.dds"}, // on POSIX "C:" is a folder's name
    };
    for (const Case& c : cases)
        EXPECT_EQ(texturePathBeside(c.model, c.separators), c.texture) << c.model;
}

// The export of a model given by its path goes beside its folder as its texture is read from
// beside it, the name less its last three characters: never into a folder the model's path does
// not lead to.
TEST(ModelPaths, TheExportIsInTheExportFolderBesideTheModelsFolder)
{
    struct Case {
        const char* model;
        const char* separators;
        const char* obj;
    };
    const Case cases[] = {
        {"Content/models/rock.m3", "/", "Content/Export/rock.obj"},
        {"rock.M3", "/", "../Export/rock.obj"},
        {"/rock.m3", "/", "/Export/rock.obj"},
        {"/../../srv/m/.m3", "/", "/srv/Export/.obj"},
        {"C:\\models\\rock.m3", "\\/", "C:\\Export\\rock.obj"},
        {"C:\\rock.m3", "\\/", "C:\\Export\\rock.obj"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportPathBeside(c.model, c.separators), c.obj) << c.model;
}

} // namespace
