// What the viewer is given to show: the command line's options and paths, and the files dropped
// on its window, which replace the list between two frames.
#pragma once

#include "model/given_models.h"
#include "platform/window.h"

#include <cstddef>
#include <cstdint>

#include <string>
#include <vector>

struct ViewerState;

enum class ViewerAction { Show, Help, Version, UsageError };

struct ViewerOptions {
    ViewerAction action = ViewerAction::Show;
    std::vector<std::string> paths; // in the order given; none: the fixed Content folder
    std::string problem;            // for UsageError: what was wrong
};

// The viewer's --help text.
extern const char kViewerUsage[];

// Reads the arguments: -h/--help and --version; "--" ends the options; any other argument that
// starts with '-' is a usage error unless something of that name exists; the rest are paths.
ViewerOptions readViewerOptions(const std::vector<std::string>& arguments);

// Shows the lines of the paths that gave nothing in one box (copied to standard error), saying
// whether the viewer goes on with what it could take (usable) or has nothing to show. Past a dozen
// lines the box says how many more there are, and those go to standard error only.
void reportGivenProblems(const std::vector<std::string>& problems, bool usable, bool dropped);
// Shows the messages of the textures that one opening of given paths or a drop refused in one box,
// a dozen at most (the rest on standard error), as the path problems are shown.
void reportTextureProblems(const std::vector<std::string>& messages);

// True once the list shown came from given paths or a drop: then the keys of stepGivenModels work
// and the title names the shown model; with the fixed Content folder neither changes.
extern bool gShowingGivenModels;
// A key that steps through given models: Shift+Tab, Backspace, Left and Up to the previous one
// (from the first to the last), Right and Down to the next (as Tab), Home and End to the first and
// the last. Changes currentMesh and returns true, or returns false for any other key.
bool stepGivenModels(plat::WPARAM key, bool shiftHeld, ViewerState& state, std::size_t meshCount);
// The title while given models are shown: "cube.m3 (3/200) — Vantorel" for the shown one of the
// list (currentMesh folded as the renderer folds it); "Vantorel" for an empty list.
std::string givenModelsTitle(const MeshList& meshes, std::uint32_t currentMesh);
// Sets the window's title to givenModelsTitle when given models are shown (every frame: the
// window layer leaves an unchanged title alone).
void updateGivenModelsTitle(plat::HWND window);

// Paths dropped on the window since the last frame; the window procedure fills it.
extern std::vector<std::string> gDroppedPaths;
// Replaces the mesh list with what gDroppedPaths stand for, if any of them gave a model: the old
// meshes and textures are released and the first new model is shown; view, zoom and toggles stay.
// Bad paths are reported in one box. Needs the current GL context.
void openDroppedPaths();
