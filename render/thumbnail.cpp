// Thumbnail pictures: the framing of a model's bounding box in the picture, and one picture's GL
// state saved and put back.
//
// Implemented features:
//  [X] Bounding box, as seen through the viewer's own view transform, of the triangles' finite corners
//  [X] The distance at which every corner fits 92 % of the picture, with its own aspect
//  [X] Projection, light place and texture combination of the framed view
//  [X] The model opaque on contexts without the combine mode (Windows' own OpenGL 1.1): a pass over alpha alone
//  [X] Every attribute, client attribute and both matrices saved and restored around a picture
//  [ ] The picture's texture (made and deleted by the texture loader, texture/dds.h)
//  [ ] Framing a model without triangles (no picture: there is nothing to frame)
// Owns the state it sets for one picture; PictureScope puts it back.
#include "render/thumbnail.h"

#include "model/mesh.h"
#include "platform/gl_extensions.h"
#include "render/view_state.h"

#include <GL/gl.h>
#include <GL/glext.h> // the texture environment's combine mode (GL 1.3), which Windows' gl.h lacks

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHalfFieldOfView = 22.5 * 3.14159265358979323846 / 180; // the viewer's 45 degrees
constexpr double kFramedShare = 0.92; // of the picture's width or height the framed box spans

// Whether the texture environment has the combine mode: GL 1.3, or its extension before that.
bool contextCombinesTextures()
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return plat::versionAtLeast(reinterpret_cast<const char*>(glGetString(GL_VERSION)), 1, 3) ||
           plat::hasExtension(extensions, "GL_ARB_texture_env_combine") ||
           plat::hasExtension(extensions, "GL_EXT_texture_env_combine");
}

} // namespace

bool frameModel(const Mesh& mesh, const ViewerState& state, int width, int height, Framing& framing)
{
    // The bounding box as seen: of the corners turned by the viewer's own view transform, so that
    // a turned model is framed by its own outline and not by its turned box's.
    double m[16];
    mesh.meshViewMatrix(state, m);
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::uint32_t i = 0; i < mesh.indexCount; ++i) {
        const VertexRecord& v = mesh.vertices[mesh.indices[i]];
        const double p[3] = {v.x, v.y, v.z};
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        for (int r = 0; r < 3; ++r) {
            const double e = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
            low[r] = std::min(low[r], e), high[r] = std::max(high[r], e);
        }
    }
    if (low[0] > high[0])
        return false;
    const double eyeCentre[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};

    // Each corner relative to the centre; the distance d must keep every corner inside the
    // picture: |x| * f / aspect <= share * (d - z), and the same for y without the aspect.
    const double f = 1 / std::tan(kHalfFieldOfView), aspect = static_cast<double>(width) / height;
    double corners[8][3], extent = 0;
    for (int c = 0; c < 8; ++c) {
        corners[c][0] = c & 1 ? high[0] : low[0];
        corners[c][1] = c & 2 ? high[1] : low[1];
        corners[c][2] = c & 4 ? high[2] : low[2];
        for (int k = 0; k < 3; ++k) {
            corners[c][k] -= eyeCentre[k];
            extent = std::max(extent, std::fabs(corners[c][k]));
        }
    }
    if (extent == 0)
        extent = 1; // a single point: any distance shows it
    double distance = 0;
    for (const double* q : corners)
        distance = std::max({distance, q[2] + std::fabs(q[0]) * f / (aspect * kFramedShare),
                             q[2] + std::fabs(q[1]) * f / kFramedShare, q[2] + 0.1 * extent});
    double nearest = HUGE_VAL, farthest = 0;
    for (const double* q : corners)
        nearest = std::min(nearest, distance - q[2]), farthest = std::max(farthest, distance - q[2]);
    framing.shift[0] = -eyeCentre[0];
    framing.shift[1] = -eyeCentre[1];
    framing.shift[2] = -distance - eyeCentre[2];
    framing.distance = distance;
    framing.nearPlane = nearest / 2;
    framing.farPlane = farthest * 2;
    // The matrices are single precision in GL: a box near FLT_MAX cannot be framed.
    const double most = 1e30;
    return std::isfinite(distance) && distance < most && std::fabs(eyeCentre[0]) < most &&
           std::fabs(eyeCentre[1]) < most && std::fabs(eyeCentre[2]) < most && framing.nearPlane > 0 &&
           framing.farPlane > framing.nearPlane;
}

void applyFraming(const Framing& framing, int width, int height, ViewerState& state)
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double top = framing.nearPlane * std::tan(kHalfFieldOfView), right = top * width / height;
    glFrustum(-right, right, -top, top, framing.nearPlane, framing.farPlane);
    glTranslated(framing.shift[0], framing.shift[1], framing.shift[2]);

    // The frame places the light through the model-view matrix it finds, at 16 units in the
    // direction of its angle: this matrix scales that to twice the model's distance, lifts it
    // 35 degrees and takes it into the framed eye space.
    const double scale = framing.distance / 8;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(-framing.shift[0], -framing.shift[1], -framing.shift[2]);
    glScaled(scale, scale, scale);
    glRotated(-35, 1, 0, 0);
    state.lightAngle = static_cast<float>(3.14159265358979323846 / 3); // right and in front

    // The texture's colour times the lit colour, the lit colour's alpha: a texture's alpha (a
    // mask, often) does not make holes in the model. Without the combine mode the texture's
    // alpha is modulated in, and opaqueFramedModel makes the model's pixels opaque again.
    if (!contextCombinesTextures())
        return;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
}

void opaqueFramedModel()
{
    if (contextCombinesTextures())
        return;
    // Alpha 1 wherever something nearer than the far plane was drawn: a quad on the far plane
    // passes the depth test GREATER only there, and writes alpha alone.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex3f(-1.0f, -1.0f, 1.0f);
    glVertex3f(1.0f, -1.0f, 1.0f);
    glVertex3f(1.0f, 1.0f, 1.0f);
    glVertex3f(-1.0f, 1.0f, 1.0f);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

PictureScope::PictureScope()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix(); // the framing replaces the projection
}

PictureScope::~PictureScope()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}
