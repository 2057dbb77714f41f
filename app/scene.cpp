// The viewer's scene set-up: the context and fixed state, then the models, then the overlay font.
#include "app/scene.h"

#include "model/catalogue.h"
#include "model/given_models.h"
#include "render/overlay.h"

SceneStatus setUpScene(plat::HWND window, GivenModels* given, std::vector<std::string>* textureProblems)
{
    const SceneStatus status = createSceneContext(window);
    if (status != SceneStatus::Ready)
        return status;
    setUpSceneState();
    // Textures need the context (and ask it how to send their levels), so the models come after it.
    if (given) {
        gMeshList = std::move(given->meshes);
        std::vector<std::string> refused = attachGivenTextures(gMeshList, given->textures);
        if (textureProblems)
            *textureProblems = std::move(refused);
    } else {
        scanModelFolder();
    }
    buildOverlayFont(gDeviceContext);
    return SceneStatus::Ready;
}
