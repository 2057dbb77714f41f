// Test content for the thumbnailer: a wall with a four-colour quadrant texture, where the viewer's
// first frame puts it on screen, and PNG pictures read back as RGB.
#pragma once

#include "tests/temp_folder.h"
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <png.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The quadrant colours, top left, top right, bottom left, bottom right as the texture is seen:
// pure RGB 565 colours, which both 16- and 24-bit framebuffers show exactly.
inline constexpr std::uint16_t kQuadrant565[4] = {0xF800, 0x07E0, 0x001F, 0xFFE0};
inline constexpr Rgb kQuadrantRgb[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};

// A 512 x 512 DXT1 texture, one solid colour per quadrant: every 4 x 4 block has both end
// colours equal and all indices 0. Rows run top first, as the file stores them (v = 0 on top).
inline std::vector<std::uint8_t> quadrantTexture()
{
    constexpr int kBlocks = 128;
    DdsFile file;
    file.width = file.height = 4 * kBlocks;
    for (int by = 0; by < kBlocks; ++by)
        for (int bx = 0; bx < kBlocks; ++bx) {
            const std::uint16_t c = kQuadrant565[(by >= kBlocks / 2 ? 2 : 0) + (bx >= kBlocks / 2 ? 1 : 0)];
            const auto lo = static_cast<std::uint8_t>(c), hi = static_cast<std::uint8_t>(c >> 8);
            file.data.insert(file.data.end(), {lo, hi, lo, hi, 0, 0, 0, 0});
        }
    return file.build();
}

// The wall: x from -2 to 2 and z (up) from -0.5 to 2.5 in the model's y = 0 plane, facing the
// viewer (-y), texture top left at its top left corner.
inline std::vector<std::uint8_t> quadrantWallModel()
{
    const std::vector<M3SourceVertex> corners = {{-2, 0, 2.5f, 0, -127, 0, 0, 0},
                                                 {2, 0, 2.5f, 0, -127, 0, 2048, 0},
                                                 {2, 0, -0.5f, 0, -127, 0, 2048, 2048},
                                                 {-2, 0, -0.5f, 0, -127, 0, 0, 2048}};
    return M3File{{m3VertexBuffer(corners, false), m3IndexList({0, 1, 2, 0, 2, 3})}}.build();
}

// Writes folder/Content/models/NAME.m3 and, unless told not to, its texture in Content/Textures.
inline void writeQuadrantWall(const std::string& folder, const std::string& name, bool withTexture = true)
{
    writeBytes(folder + "/Content/models/" + name + ".m3", quadrantWallModel());
    if (withTexture)
        writeBytes(folder + "/Content/Textures/" + name + "_diffuse.dds", quadrantTexture());
}

// Where the unturned wall lies in a width x height first frame: eye (x, z - 1, -5 - zoom)
// through the 45 degree, 4:3 perspective stretched over the picture, in pixels from the top left.
struct WallOnScreen {
    double left, right, top, bottom, middleX, middleY;
};
inline WallOnScreen wallOnScreen(int width = 800, int height = 600, int zoom = 0)
{
    const double f = 1.0 / std::tan(22.5 * M_PI / 180.0), distance = 5.0 + zoom;
    auto px = [&](double x) { return (1.0 + f / (4.0 / 3.0) * x / distance) * width / 2.0; };
    auto py = [&](double z) { return (1.0 - f * (z - 1.0) / distance) * height / 2.0; };
    return {px(-2), px(2), py(2.5), py(-0.5), px(0), py(1)};
}

// The centre of quadrant q (0 top left .. 3 bottom right) of the wall on screen.
inline void quadrantCentre(const WallOnScreen& wall, int q, int& x, int& y)
{
    x = static_cast<int>((q % 2 ? wall.middleX + wall.right : wall.left + wall.middleX) / 2);
    y = static_cast<int>((q / 2 ? wall.middleY + wall.bottom : wall.top + wall.middleY) / 2);
}

// A picture read back as 8-bit RGB and alpha (255 where the file has none), top row first.
struct Picture {
    int width = 0;
    int height = 0;
    bool hasAlpha = false; // the file has an alpha channel
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint8_t> alpha;
    int alphaAt(int x, int y) const { return alpha[static_cast<std::size_t>(y) * width + x]; }
    Rgb at(int x, int y) const
    {
        const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // How many pixels of [x0, x1) x [y0, y1) have exactly this colour.
    int count(int x0, int y0, int x1, int y1, Rgb colour) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += at(x, y) == colour;
        return n;
    }
};

// False when the file is missing or not a PNG that libpng reads.
inline bool readPng(const std::string& path, Picture& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.rgb.resize(rgba.size() / 4 * 3);
    out.alpha.resize(rgba.size() / 4);
    for (std::size_t p = 0; p < out.alpha.size(); ++p) {
        out.rgb[3 * p] = rgba[4 * p];
        out.rgb[3 * p + 1] = rgba[4 * p + 1];
        out.rgb[3 * p + 2] = rgba[4 * p + 2];
        out.alpha[p] = rgba[4 * p + 3];
    }
    return true;
}
