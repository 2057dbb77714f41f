// Writes OUTDIR/Content/models/quadrant.m3 and its four-colour texture (tests/thumb_fixture.h),
// for the end-to-end test of the installed thumbnailer.
#include "tests/thumb_fixture.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("Usage: write_quadrant_wall OUTDIR\n", stderr);
        return 2;
    }
    writeQuadrantWall(argv[1], "quadrant");
    return 0;
}
