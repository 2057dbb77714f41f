// The viewer's options and given paths: help, version, usage errors, the box for paths that gave
// nothing, and the list replaced by a drop between two frames.
#include "app/given_paths.h"

#include "app/viewer_state.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "texture/dds.h"

#include <cstdio>
#include <string>

const char kViewerUsage[] =
    "Usage: vantorel [PATH...]\n"
    "Shows M3 models with their textures; Tab steps through them, Space writes the shown one as OBJ.\n"
    "\n"
    "  PATH         a model file (*.m3); a folder, for its *.m3 files; or a folder holding a\n"
    "               Content folder, or a Content folder itself (holding models), opened as the\n"
    "               viewer started beside it opens it\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Without a PATH the viewer shows Content/models/*.m3 of the current folder, with their textures\n"
    "from Content/Textures, and Space writes to Content/Export (which must exist). A given model's\n"
    "texture is NAME_diffuse.dds in the Textures folder beside the model's folder, and Space writes\n"
    "NAME.obj into the Export folder beside it, made if missing. Files and folders dropped on the\n"
    "window replace the models shown. Paths that cannot be opened are reported in a message box;\n"
    "the exit status is 1 when none of the paths gave a model, 2 for a usage error, else 0.\n";

std::vector<std::string> gDroppedPaths;

ViewerOptions readViewerOptions(const std::vector<std::string>& arguments)
{
    ViewerOptions options;
    bool optionsDone = false;
    for (const std::string& argument : arguments) {
        switch (plat::argumentKind(argument, optionsDone)) {
        case plat::ArgumentKind::EndOfOptions:
            optionsDone = true;
            break;
        case plat::ArgumentKind::Help:
            options.action = ViewerAction::Help;
            return options;
        case plat::ArgumentKind::Version:
            options.action = ViewerAction::Version;
            return options;
        case plat::ArgumentKind::Option:
            if (plat::pathKind(plat::nativePath(argument)) == plat::PathKind::Missing) {
                options.action = ViewerAction::UsageError;
                options.problem = "unknown option " + argument;
                return options;
            }
            options.paths.push_back(argument); // something of that name exists
            break;
        case plat::ArgumentKind::Operand:
            options.paths.push_back(argument);
            break;
        }
    }
    return options;
}

void reportGivenProblems(const std::vector<std::string>& problems, bool usable, bool dropped)
{
    if (problems.empty())
        return;
    // A box of a few lines stays on the screen; the lines past those go to standard error alone.
    constexpr std::size_t kLinesInTheBox = 12;
    std::string text = dropped ? "Vantorel cannot open what was dropped:" : "Vantorel cannot open:";
    for (std::size_t i = 0; i < problems.size() && i < kLinesInTheBox; ++i)
        text += "\n" + problems[i];
    if (problems.size() > kLinesInTheBox) {
        for (std::size_t i = kLinesInTheBox; i < problems.size(); ++i)
            std::fprintf(stderr, "vantorel: %s\n", problems[i].c_str());
        text += "\n... and " + std::to_string(problems.size() - kLinesInTheBox) + " more (on standard error)";
    }
    if (!usable)
        text += dropped ? "\nThe models shown stay." : "\nThere is nothing to show.";
    plat::messageBox(nullptr, text.c_str(), "ERROR", plat::MB_OK | plat::MB_ICONEXCLAMATION);
}

void openDroppedPaths()
{
    std::vector<std::string> paths;
    paths.swap(gDroppedPaths);
    GivenModels given = readGivenModels(paths);
    reportGivenProblems(given.problems, !given.meshes.empty(), true);
    if (given.meshes.empty())
        return;
    for (Mesh& mesh : gMeshList)
        deleteDdsTexture(mesh.texture);
    gMeshList = std::move(given.meshes);
    attachGivenTextures(gMeshList, given.textures);
    gViewerState.currentMesh = 0;
}
