// The viewer's entry point in the browser, beside app/main.cpp: the page's canvas is the main
// window, frames come on the browser's schedule, and the exports are offered as downloads. The
// page has no fixed Content folder: it shows what is dropped or picked (a drop, as on the desktop).
#include "app/frame.h"
#include "app/given_paths.h"
#include "app/main_window.h"
#include "app/scene.h"
#include "app/viewer_state.h"
#include "export/gltf_writer.h"
#include "export/png_writer.h"
#include "model/catalogue.h"
#include "platform/message_box.h"
#include "platform/web_page.h"
#include "platform/win_constants.h"
#include "render/renderer.h"
#include "texture/dds.h"
#include "texture/dxt_decode.h"

#include <string>
#include <vector>

namespace {

// Messages first, all that wait; then the dropped paths, the title and one frame, as the desktop's
// loop does when nothing waits. Space's OBJ, once written, goes to the browser as a download.
void frame()
{
    plat::Msg message;
    while (plat::peekMessage(&message, nullptr, 0, 0, plat::PM_REMOVE)) {
        plat::translateMessage(&message);
        plat::dispatchMessage(&message);
    }
    if (!gDroppedPaths.empty()) {
        openDroppedPaths();
        plat::web::forgetClientArrays(); // the list may hold other arrays now
    }
    updateGivenModelsTitle(gMainWindow);
    const bool exporting = gViewerState.exportRequested && !gMeshList.empty();
    renderFrame();
    if (exporting)
        plat::web::offerDownload(gMeshList[gViewerState.currentMesh].exportPath);
}

// The texture a shown mesh was given: Textures beside the folder its Export folder is in.
std::string textureOfShownMesh(const Mesh& mesh)
{
    const std::string& exported = mesh.exportPath; // FOLDER/Export/NAME.obj
    const std::size_t file = exported.find_last_of('/');
    const std::size_t exportFolder = file == std::string::npos ? file : exported.find_last_of('/', file - 1);
    const std::string folder = exportFolder == std::string::npos ? "" : exported.substr(0, exportFolder + 1);
    return folder + "Textures/" + textureFileName(mesh.name);
}

} // namespace

// The GLB of the shown mesh, with the converter's bytes (vantorel-convert --gltf), offered as a
// download beside the OBJ's name; a problem is said on the page as the desktop says an export's.
extern "C" void vtPageExportGlb()
{
    if (gMeshList.empty())
        return;
    const Mesh& mesh = gMeshList[gViewerState.currentMesh < gMeshList.size() ? gViewerState.currentMesh : 0];
    const std::string texture = textureOfShownMesh(mesh);
    std::vector<std::uint8_t>& bytes = plat::threadLoadBuffer();
    RgbaImage image;
    std::vector<std::string> problems;
    std::vector<std::uint8_t> png;
    std::string error;
    bool textured = plat::readWholeFile(plat::nativePathWithProgramNames(texture, 2), bytes) == plat::ReadStatus::Ok;
    if (textured) {
        DdsRead read = readDdsTextureInPlace(texture, bytes);
        textured = decodeDdsTopLevel(read, image, problems) && encodePng(image, PngKind::Texture, png, error);
        if (read.image)
            bytes.swap(read.image->pixels); // the storage serves the next load
    }
    std::string output = mesh.exportPath;
    output.replace(output.size() - 4, 4, ".glb");
    std::string folderProblem;
    plat::makeFolders(plat::nativePath(output.substr(0, output.find_last_of('/'))), folderProblem);
    const GlbWriteResult result = writeGlbFile(mesh, textured ? &png : nullptr, plat::nativePath(output));
    if (result.contents.problem || result.written != plat::WriteStatus::Ok) {
        const std::string text = "Vantorel cannot export " + output + ": " +
                                 (result.contents.problem ? std::string("it ") + result.contents.problem
                                                          : std::string(plat::describeWriteStatus(result.written)));
        plat::messageBox(nullptr, text.c_str(), "ERROR", plat::MB_OK | plat::MB_ICONEXCLAMATION);
        return;
    }
    plat::web::offerDownload(output);
}

int main()
{
    createMainWindow();
    GivenModels none;
    const SceneStatus scene = gMainWindow ? setUpScene(gMainWindow, &none) : SceneStatus::NoDeviceContext;
    if (scene != SceneStatus::Ready) {
        const std::string text = std::string("Vantorel cannot draw: ") + describeSceneStatus(scene);
        plat::messageBox(nullptr, text.c_str(), "ERROR", plat::MB_OK | plat::MB_ICONEXCLAMATION);
        return 1;
    }
    plat::web::runEachFrame(frame);
}
