// What the viewer is given to show: the command line's options and paths, and the files dropped
// on its window, which replace the list between two frames.
#pragma once

#include "model/given_models.h"

#include <string>
#include <vector>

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

// Paths dropped on the window since the last frame; the window procedure fills it.
extern std::vector<std::string> gDroppedPaths;
// Replaces the mesh list with what gDroppedPaths stand for, if any of them gave a model: the old
// meshes and textures are released and the first new model is shown; view, zoom and toggles stay.
// Bad paths are reported in one box. Needs the current GL context.
void openDroppedPaths();
