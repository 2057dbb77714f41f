// The viewer's options and given paths: help, version, usage errors, the box for paths that gave
// nothing, and the list replaced by a drop between two frames.
#include "app/given_paths.h"

#include "app/viewer_state.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/win_constants.h"
#include "texture/dds.h"

#include <cstdio>
#include <string>

// Printed whole to standard output by runViewer for -h/--help; the exit statuses it names (1 when
// no path gave a model, 2 for a usage error) are the ones runViewer returns.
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
    "Keys: Tab the next model; 1 light on/off; 2 normals on/off; Space save the shown model as OBJ;\n"
    "Escape quit. Drag with the left button to turn the model, the wheel moves the camera in and out.\n"
    "With given paths or drops also: Shift+Tab, Backspace, Left or Up the previous model; Right or\n"
    "Down the next; Home and End the first and the last. The title says which one is shown.\n"
    "\n"
    "Without a PATH the viewer shows Content/models/*.m3 of the current folder, with their textures\n"
    "from Content/Textures, and Space writes to Content/Export (which must exist). A given model's\n"
    "texture is NAME_diffuse.dds in the Textures folder beside the model's folder, and Space writes\n"
    "NAME.obj into the Export folder beside it, made if missing. Files and folders dropped on the\n"
    "window replace the models shown. Paths that cannot be opened are reported in a message box;\n"
    "the exit status is 1 when none of the paths gave a model, 2 for a usage error, else 0.\n";

// windowProc clears and refills this on each drop, so only the last drop before a frame is opened;
// openDroppedPaths empties it.
std::vector<std::string> gDroppedPaths;
bool gShowingGivenModels = false;

ViewerOptions readViewerOptions(const std::vector<std::string>& arguments)
{
    ViewerOptions options;
    // Once "--" is seen this stays true and is passed to argumentKind for every later argument.
    bool optionsDone = false;
    for (const std::string& argument : arguments) {
        switch (plat::argumentKind(argument, optionsDone)) {
        case plat::ArgumentKind::EndOfOptions:
            optionsDone = true;
            break;
        // Help and Version return at once, so later arguments are never looked at: "vantorel
        // --help --bogus" prints the help and exits with 0.
        case plat::ArgumentKind::Help:
            options.action = ViewerAction::Help;
            return options;
        case plat::ArgumentKind::Version:
            options.action = ViewerAction::Version;
            return options;
        case plat::ArgumentKind::Option:
            // An option-looking argument that names something existing is taken as a path, so a
            // file called "-cube.m3" opens; otherwise reading stops with, for "-x", the problem
            // "unknown option -x".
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

namespace {

// One box: the heading, the first dozen lines, the ending; the lines past those go to standard
// error alone, so a box of a few lines stays on the screen.
void showLinesInOneBox(std::string text, const std::vector<std::string>& lines, const char* ending)
{
    constexpr std::size_t kLinesInTheBox = 12;
    for (std::size_t i = 0; i < lines.size() && i < kLinesInTheBox; ++i)
        text += "\n" + lines[i];
    if (lines.size() > kLinesInTheBox) {
        for (std::size_t i = kLinesInTheBox; i < lines.size(); ++i)
            std::fprintf(stderr, "vantorel: %s\n", lines[i].c_str());
        text += "\n... and " + std::to_string(lines.size() - kLinesInTheBox) + " more (on standard error)";
    }
    text += ending;
    plat::messageBox(nullptr, text.c_str(), "ERROR", plat::MB_OK | plat::MB_ICONEXCLAMATION);
}

} // namespace

void reportGivenProblems(const std::vector<std::string>& problems, bool usable, bool dropped)
{
    // No problems means no box, even when nothing was usable.
    if (problems.empty())
        return;
    // Ending: none when something is usable; after a failed drop, the old list stays; at start-up,
    // runViewer returns 1 after this box.
    showLinesInOneBox(dropped ? "Vantorel cannot open what was dropped:" : "Vantorel cannot open:", problems,
                      usable ? "" : dropped ? "\nThe models shown stay." : "\nThere is nothing to show.");
}

void reportTextureProblems(const std::vector<std::string>& messages)
{
    if (!messages.empty())
        showLinesInOneBox("Vantorel shows these models without their textures:", messages, "");
}

bool stepGivenModels(plat::WPARAM key, bool shiftHeld, ViewerState& state, std::size_t meshCount)
{
    if (meshCount == 0)
        return false;
    // meshCount is at least 1 here, so this cannot wrap below zero.
    const std::uint32_t last = static_cast<std::uint32_t>(meshCount - 1);
    // Folds an out-of-range index to 0, as viewerFrame does, so the step starts from the model
    // actually drawn: with 5 meshes and currentMesh 7, Left gives 4.
    const std::uint32_t shown = state.currentMesh > last ? 0 : state.currentMesh;
    const bool back = key == plat::VK_BACK || key == plat::VK_LEFT || key == plat::VK_UP ||
                      (key == plat::VK_TAB && shiftHeld);
    // Back from the first model wraps to the last: shown 0 of 5 gives 4.
    if (back)
        state.currentMesh = shown == 0 ? last : shown - 1;
    else if (key == plat::VK_RIGHT || key == plat::VK_DOWN)
        state.currentMesh = shown + 1; // folded to 0 past the end, as Tab
    else if (key == plat::VK_HOME)
        state.currentMesh = 0;
    else if (key == plat::VK_END)
        state.currentMesh = last;
    else
        return false;
    return true;
}

std::string givenModelsTitle(const MeshList& meshes, std::uint32_t currentMesh)
{
    if (meshes.empty())
        return "Vantorel";
    // With 200 meshes and currentMesh 2, this reads "NAME (3/200) — Vantorel".
    const std::size_t shown = currentMesh >= meshes.size() ? 0 : currentMesh;
    return meshes[shown].name + " (" + std::to_string(shown + 1) + "/" + std::to_string(meshes.size()) + ") " +
           plat::emDash() + " Vantorel";
}

void updateGivenModelsTitle(plat::HWND window)
{
    // With the Content folder the title is left as the window was created, "Vantorel".
    if (gShowingGivenModels)
        plat::setWindowText(window, givenModelsTitle(gMeshList, gViewerState.currentMesh).c_str());
}

void openDroppedPaths()
{
    std::vector<std::string> paths;
    // The swap both takes the paths and empties gDroppedPaths, so the frame loop's non-empty check
    // does not open them again.
    paths.swap(gDroppedPaths);
    GivenModels given = readGivenModels(paths);
    reportGivenProblems(given.problems, !given.meshes.empty(), true);
    // A drop that gave no model leaves the list, its textures and currentMesh as they were.
    if (given.meshes.empty())
        return;
    // The old textures are released while their meshes still exist, before the move assignment
    // drops them.
    for (Mesh& mesh : gMeshList)
        deleteDdsTexture(mesh.texture);
    gMeshList = std::move(given.meshes);
    // Textures are attached only once the new meshes are in gMeshList.
    reportTextureProblems(attachGivenTextures(gMeshList, given.textures));
    // The old index could point past the new list, so the first new model is shown.
    gViewerState.currentMesh = 0;
    gShowingGivenModels = true;
}
