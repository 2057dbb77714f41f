// The viewer state itself, apart from the window procedure, so that the renderer links without window services.
#include "app/viewer_state.h"

ViewerState gViewerState;
