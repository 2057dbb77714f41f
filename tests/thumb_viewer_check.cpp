// Helper of tests/thumb_matches_viewer.sh: writes the quadrant-wall content folder, tells when a
// screenshot shows the viewer's frame, and compares the viewer's frame with the thumbnail.
//
//   thumb_viewer_check content DIR            DIR/Content/{models,Textures,Export} with wall.m3
//   thumb_viewer_check drawn SHOT.png         exit 0 once the screenshot shows the wall
//   thumb_viewer_check compare SHOT.png THUMB.png
#include "tests/thumb_fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The viewer's four help lines (raster y -0.25 to -0.34 on the z = -1 plane, 18-pixel letters)
// lie in this box; the thumbnail has no help lines, so it is left out of the comparison.
constexpr int kHelpLeft = 30, kHelpTop = 455, kHelpRight = 500, kHelpBottom = 560;
// The name (raster (-0.5, 0.35)), drawn by both: the viewer always, the thumbnailer with --label.
constexpr int kNameLeft = 30, kNameTop = 25, kNameRight = 200, kNameBottom = 55;

bool inHelp(int x, int y)
{
    return x >= kHelpLeft && x < kHelpRight && y >= kHelpTop && y < kHelpBottom;
}

// Which line of the wall's outline or of its quadrant borders a pixel centre lies within two
// pixels of (where edges and texel blends may round differently); -1 for none.
int edgeOf(const WallOnScreen& wall, int x, int y)
{
    const double cx = x + 0.5, cy = y + 0.5, near = 2.0;
    const bool acrossRows = cy > wall.top - near && cy < wall.bottom + near;
    const bool acrossColumns = cx > wall.left - near && cx < wall.right + near;
    if (acrossRows && std::abs(cx - wall.left) <= near)
        return 0;
    if (acrossRows && std::abs(cx - wall.right) <= near)
        return 1;
    if (acrossColumns && std::abs(cy - wall.top) <= near)
        return 2;
    if (acrossColumns && std::abs(cy - wall.bottom) <= near)
        return 3;
    if (acrossRows && std::abs(cx - wall.middleX) <= near)
        return 4;
    if (acrossColumns && std::abs(cy - wall.middleY) <= near)
        return 5;
    return -1;
}
const char* const kEdgeNames[6] = {"left edge", "right edge", "top edge", "bottom edge", "vertical quadrant border",
                                   "horizontal quadrant border"};

bool load(const char* path, Picture& picture)
{
    if (!readPng(path, picture)) {
        std::fprintf(stderr, "%s: not a readable PNG file\n", path);
        return false;
    }
    if (picture.width != kWidth || picture.height != kHeight) {
        std::fprintf(stderr, "%s: %d x %d, not %d x %d\n", path, picture.width, picture.height, kWidth, kHeight);
        return false;
    }
    return true;
}

// Each quadrant's middle (a 60 x 60 block) in its own solid colour.
bool quadrantsShown(const Picture& picture, const char* what, bool quiet)
{
    const WallOnScreen wall = wallOnScreen();
    bool shown = true;
    for (int q = 0; q < 4; ++q) {
        int x = 0, y = 0;
        quadrantCentre(wall, q, x, y);
        const int exact = picture.count(x - 30, y - 30, x + 30, y + 30, kQuadrantRgb[q]);
        if (exact != 3600) {
            shown = false;
            if (!quiet) {
                const Rgb seen = picture.at(x, y);
                std::fprintf(stderr, "%s: quadrant %d around (%d, %d): %d of 3600 pixels in its colour; centre is %d,%d,%d\n",
                             what, q, x, y, exact, seen.r, seen.g, seen.b);
            }
        }
    }
    return shown;
}

int compare(const char* shotPath, const char* thumbPath)
{
    Picture shot, thumb;
    if (!load(shotPath, shot) || !load(thumbPath, thumb))
        return 1;
    const bool shotShown = quadrantsShown(shot, "viewer", false);
    const bool thumbShown = quadrantsShown(thumb, "thumbnail", false);
    bool good = shotShown && thumbShown;
    const Rgb white{255, 255, 255};
    const int helpText = shot.count(kHelpLeft, kHelpTop, kHelpRight, kHelpBottom, white);
    const int nameInShot = shot.count(kNameLeft, kNameTop, kNameRight, kNameBottom, white);
    const int nameInThumb = thumb.count(kNameLeft, kNameTop, kNameRight, kNameBottom, white);
    if (helpText < 400 || nameInShot < 20 || nameInThumb < 20) {
        std::fprintf(stderr, "text missing: %d white pixels of help lines in the viewer, name %d (viewer) and %d (thumbnail)\n",
                     helpText, nameInShot, nameInThumb);
        good = false;
    }

    const WallOnScreen wall = wallOnScreen();
    int differing = 0, elsewhere = 0;
    int byEdge[6] = {};
    int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (inHelp(x, y) || shot.at(x, y) == thumb.at(x, y))
                continue;
            ++differing;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            const int edge = edgeOf(wall, x, y);
            if (edge < 0) {
                if (elsewhere++ < 10) {
                    const Rgb a = shot.at(x, y), b = thumb.at(x, y);
                    std::fprintf(stderr, "differs away from the edges at (%d, %d): viewer %d,%d,%d, thumbnail %d,%d,%d\n", x,
                                 y, a.r, a.g, a.b, b.r, b.g, b.b);
                }
            } else {
                ++byEdge[edge];
            }
        }
    std::printf("compared %d pixels (help lines left out): %d differ, %d of them away from the wall's edges\n",
                kWidth * kHeight - (kHelpRight - kHelpLeft) * (kHelpBottom - kHelpTop), differing, elsewhere);
    for (int e = 0; e < 6; ++e)
        if (byEdge[e])
            std::printf("  %d on the %s\n", byEdge[e], kEdgeNames[e]);
    if (differing)
        std::printf("  all within x %d..%d, y %d..%d\n", x0, x1, y0, y1);
    return good && elsewhere == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "content" && argc == 3) {
        const std::string folder = argv[2];
        writeQuadrantWall(folder, "wall");
        std::filesystem::create_directories(folder + "/Content/Export");
        return 0;
    }
    if (command == "drawn" && argc == 3) {
        Picture shot;
        return readPng(argv[2], shot) && shot.width == kWidth && shot.height == kHeight &&
                       quadrantsShown(shot, argv[2], true)
                   ? 0
                   : 1;
    }
    if (command == "compare" && argc == 4)
        return compare(argv[2], argv[3]);
    std::fputs("usage: thumb_viewer_check content DIR | drawn SHOT.png | compare SHOT.png THUMB.png\n", stderr);
    return 2;
}
