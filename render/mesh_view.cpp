// The mesh's view transform and drawing: one indexed draw from client memory, normals as lines.
//
// Implemented features:
//  [X] View from the state it is given: 5 units ahead, 1 below the eye, tilt, then turn
//  [X] The same view as a matrix computed without a context, from the same float arguments
//  [X] Texture bound (0 when the mesh has none), interleaved T2F_N3F_V3F array, one indexed draw
//  [X] Normals as blue lines of half their length, opposite to the stored direction
//  [ ] Buffer objects or display lists (drawn from client memory every frame)
// Owns the state it sets: texturing is left off after the normals, lighting on.
#include "model/mesh.h"
#include "render/view_state.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// The view's distance, tilt and turn, as the float arguments the GL calls take.
struct ViewArguments {
    GLfloat distance, tilt, turn; // tilt about x and turn about z in degrees
};

ViewArguments viewArguments(const ViewerState& state)
{
    return {static_cast<GLfloat>(-5.0 - static_cast<double>(state.zoom)),
            static_cast<GLfloat>(-static_cast<double>(state.pitch) - 90.0),
            static_cast<GLfloat>(-static_cast<double>(state.yaw))};
}

} // namespace

void Mesh::applyMeshView(const ViewerState& state) const
{
    const ViewArguments view = viewArguments(state);
    glLoadIdentity();
    glTranslatef(0.0f, -1.0f, view.distance);
    glRotatef(view.tilt, 1.0f, 0.0f, 0.0f);
    glRotatef(view.turn, 0.0f, 0.0f, 1.0f);
}

void Mesh::meshViewMatrix(const ViewerState& state, double matrix[16]) const
{
    const ViewArguments view = viewArguments(state);
    const double radians = 3.14159265358979323846 / 180;
    const double ct = std::cos(view.tilt * radians), st = std::sin(view.tilt * radians);
    const double cz = std::cos(view.turn * radians), sz = std::sin(view.turn * radians);
    // translate(0, -1, distance) * rotateX(tilt) * rotateZ(turn), one column after another.
    const double columns[16] = {cz,  ct * sz, st * sz, 0, //
                                -sz, ct * cz, st * cz, 0, //
                                0,   -st,     ct,      0, //
                                0,   -1,      view.distance, 1};
    for (int i = 0; i < 16; ++i)
        matrix[i] = columns[i];
}

void Mesh::drawMesh(bool showNormals) const
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Every index is below vertexCount (the reader drops triangles that are not), so the draw
    // reads only inside the vertex array.
    glInterleavedArrays(GL_T2F_N3F_V3F, 0, vertices.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, indices.data());
    if (showNormals) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glBegin(GL_LINES);
        for (const VertexRecord& v : vertices) {
            glColor3f(0.0f, 0.0f, 1.0f);
            glVertex3f(v.x, v.y, v.z);
            glColor3f(0.0f, 0.0f, 1.0f);
            glVertex3f(v.x - 0.5f * v.nx, v.y - 0.5f * v.ny, v.z - 0.5f * v.nz);
        }
        glEnd();
        glEnable(GL_LIGHTING);
    }
}
