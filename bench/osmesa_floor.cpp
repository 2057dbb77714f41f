// The fixed cost of any offscreen picture here: a program that loads OSMesa, makes one context of
// SIZE x SIZE pixels (depth and stencil as the viewer asks), draws one triangle and ends. The
// thumbnail benchmark runs it beside vantorel-thumb as the floor the driver sets.
#include <GL/osmesa.h>

#include <GL/gl.h>

#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    const int side = argc > 1 ? std::atoi(argv[1]) : 256;
    if (side <= 0 || side > 4096)
        return 2;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(side) * side * 4);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 8, 0, nullptr);
    if (!context || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, side, side))
        return 1;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(0, 1);
    glEnd();
    glFinish();
    const bool drawn = pixels[(static_cast<std::size_t>(side) / 2 * side + side / 2) * 4] != 0;
    OSMesaDestroyContext(context);
    return drawn ? 0 : 1;
}
