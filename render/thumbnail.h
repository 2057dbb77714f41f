// Thumbnail pictures: a framed view that fits a model's bounding box into the picture, and the GL
// state one picture changes, put back when it is done.
#pragma once

struct Mesh;
struct ViewerState;

// The framed view: a shift of the viewer's eye space that puts the model's bounding box centre
// on the line of sight at a distance where the box fits, and the depth range around the box.
struct Framing {
    double shift[3] = {0, 0, 0};
    double distance = 0; // of the box centre from the eye
    double nearPlane = 0, farPlane = 0;
};

// False when the model has no finite vertex in a triangle, or its size cannot be framed. Needs
// no GL context, so that a model that cannot be framed is refused before one is made.
bool frameModel(const Mesh& mesh, const ViewerState& state, int width, int height, Framing& framing);

// The framed view's GL state, for the frame drawn next: the projection of the picture's own
// aspect with the shift, a transparent background, the light above, right of and in front of
// the model, and the model's pixels opaque whatever its texture's alpha. Sets state's light angle.
void applyFraming(const Framing& framing, int width, int height, ViewerState& state);
// The framed frame's last step before it is presented (drawFrame's beforePresent): on a context
// whose texture environment cannot keep the texture's alpha out, the model's pixels made opaque.
void opaqueFramedModel();

// The GL state of one picture: every model starts from the state set-up left, as the viewer's
// first frame does, so the matrices, colour, enables and bindings a picture changes are put back
// when it is done.
struct PictureScope {
    PictureScope();
    ~PictureScope();
    PictureScope(const PictureScope&) = delete;
    PictureScope& operator=(const PictureScope&) = delete;
};
