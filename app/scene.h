// The viewer's scene: the context on the main window, its fixed state, the models and the font.
#pragma once

#include "render/scene.h"

#include <string>
#include <vector>

struct GivenModels;

// Context, fixed state (light 1, projection), the models with their textures, the overlay font:
// createSceneContext, setUpSceneState, scanModelFolder and buildOverlayFont, in that order. Stops
// before the state when there is no context; nothing is then kept. A context without compressed
// textures gets the textures decoded (texture/dds.h). With given models (read already), those
// become the list and get their textures in the scan's place, the refused textures' messages in
// textureProblems (shown by the caller) instead of a box each.
SceneStatus setUpScene(plat::HWND window, GivenModels* given = nullptr,
                       std::vector<std::string>* textureProblems = nullptr);
