// The offscreen GL backend and the FreeType fonts, with no display: contexts made with the
// viewer's pixel format, pixels read back the right way up, entry points, glyph display lists.
#include "app/scene.h"
#include "platform/gl_context.h"
#include "platform/offscreen.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 64; // not square, so swapped rows and columns show
constexpr int kHeight = 40;

struct Rgba {
    int r, g, b, a;
};

Rgba pixelAt(const std::vector<std::uint8_t>& pixels, int column, int rowFromTop)
{
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(rowFromTop) * kWidth + column) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool isWhite(const std::vector<std::uint8_t>& pixels, int column, int rowFromTop)
{
    Rgba p = pixelAt(pixels, column, rowFromTop);
    return p.r == 255 && p.g == 255 && p.b == 255;
}

// The rows and columns that white pixels span, rows counted from the top.
struct InkBox {
    int count = 0;
    int top = kHeight, bottom = -1, left = kWidth, right = -1;
};

InkBox inkBox(const std::vector<std::uint8_t>& pixels)
{
    InkBox box;
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            if (!isWhite(pixels, column, row))
                continue;
            ++box.count;
            box.top = std::min(box.top, row);
            box.bottom = std::max(box.bottom, row);
            box.left = std::min(box.left, column);
            box.right = std::max(box.right, column);
        }
    }
    return box;
}

// Fills one pixel, given in GL window coordinates (origin bottom left), with a colour.
void fillPixel(int x, int y, float r, float g, float b)
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, 1, 1);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void clearTo(float r, float g, float b)
{
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

class OffscreenContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = plat::createOffscreenWindow(kWidth, kHeight);
        ASSERT_NE(window, nullptr);
        dc = plat::getDC(window);
        ASSERT_NE(dc, nullptr);
        plat::PixelFormatDescriptor format = viewerPixelFormat();
        int index = plat::choosePixelFormat(dc, &format);
        ASSERT_NE(index, 0);
        ASSERT_TRUE(plat::setPixelFormat(dc, index, &format));
        context = plat::wglCreateContext(dc);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(plat::wglMakeCurrent(dc, context));
        // Pixel coordinates with the origin at the bottom left, as the viewer's overlay uses them.
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    void TearDown() override
    {
        for (plat::HFONT font : fonts)
            plat::deleteObject(font);
        plat::wglMakeCurrent(dc, nullptr);
        if (context)
            plat::wglDeleteContext(context);
        if (dc)
            plat::releaseDC(window, dc);
        if (window)
            plat::destroyOffscreenWindow(window);
    }

    plat::HFONT makeFont(int height, int weight)
    {
        plat::HFONT font = plat::createFont(height, 0, 0, 0, weight, 0, 0, 0, plat::ANSI_CHARSET, plat::OUT_TT_PRECIS,
                                            plat::CLIP_DEFAULT_PRECIS, plat::ANTIALIASED_QUALITY,
                                            plat::FF_DONTCARE | plat::DEFAULT_PITCH, "Courier New");
        if (font)
            fonts.push_back(font);
        return font;
    }

    // Builds the lists 32..127 from the selected font; returns the list of code 32.
    GLuint buildFontLists()
    {
        GLuint base = glGenLists(96);
        EXPECT_NE(base, 0u);
        EXPECT_TRUE(plat::wglUseFontBitmaps(dc, 32, 96, base));
        return base;
    }

    // How far one character's list moves the raster position.
    float advanceOf(GLuint base, char c)
    {
        glRasterPos2i(5, 5);
        GLfloat before[4], after[4];
        glGetFloatv(GL_CURRENT_RASTER_POSITION, before);
        glCallList(base + static_cast<GLuint>(c - 32));
        glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
        EXPECT_EQ(after[1], before[1]) << "the raster position moved vertically for '" << c << "'";
        return after[0] - before[0];
    }

    // Draws text in white on black at (x, y) and returns the presented picture.
    std::vector<std::uint8_t> drawText(GLuint base, const char* text, int x, int y)
    {
        clearTo(0, 0, 0);
        glColor3f(1, 1, 1);
        glRasterPos2i(x, y);
        glListBase(base - 32);
        glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
        EXPECT_TRUE(plat::swapBuffers(dc));
        return plat::readOffscreenPixels(window);
    }

    plat::HWND window = nullptr;
    plat::HDC dc = nullptr;
    plat::HGLRC context = nullptr;
    std::vector<plat::HFONT> fonts;
};

TEST_F(OffscreenContext, CornerPixelsReadBackInPlace)
{
    clearTo(0, 0, 0);
    fillPixel(0, kHeight - 1, 1, 0, 0); // top left in GL's bottom-up coordinates
    fillPixel(kWidth - 1, 0, 0, 1, 0);  // bottom right
    ASSERT_TRUE(plat::swapBuffers(dc));
    std::vector<std::uint8_t> pixels = plat::readOffscreenPixels(window);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth) * kHeight * 4);

    Rgba topLeft = pixelAt(pixels, 0, 0);
    EXPECT_EQ(topLeft.r, 255);
    EXPECT_EQ(topLeft.g, 0);
    Rgba bottomRight = pixelAt(pixels, kWidth - 1, kHeight - 1);
    EXPECT_EQ(bottomRight.g, 255);
    EXPECT_EQ(bottomRight.r, 0);
    Rgba topRight = pixelAt(pixels, kWidth - 1, 0);
    Rgba bottomLeft = pixelAt(pixels, 0, kHeight - 1);
    EXPECT_EQ(topRight.r + topRight.g + topRight.b, 0);
    EXPECT_EQ(bottomLeft.r + bottomLeft.g + bottomLeft.b, 0);
}

TEST_F(OffscreenContext, ReadBackShowsTheLastSwappedPicture)
{
    clearTo(0, 0, 1);
    EXPECT_EQ(pixelAt(plat::readOffscreenPixels(window), 3, 3).b, 255) << "before any swap: the drawing so far";

    clearTo(1, 0, 0);
    ASSERT_TRUE(plat::swapBuffers(dc));
    clearTo(0, 1, 0); // the next frame, not yet presented
    Rgba shown = pixelAt(plat::readOffscreenPixels(window), 3, 3);
    EXPECT_EQ(shown.r, 255);
    EXPECT_EQ(shown.g, 0);

    ASSERT_TRUE(plat::swapBuffers(dc));
    EXPECT_EQ(pixelAt(plat::readOffscreenPixels(window), 3, 3).g, 255);
}

// The pictures keep alpha (a framed thumbnail's background is transparent), although the viewer's
// pixel format asks for no alpha bits.
TEST_F(OffscreenContext, AlphaReadsBackAsDrawn)
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(5, 5, 1, 1);
    glClearColor(1, 1, 1, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ASSERT_TRUE(plat::swapBuffers(dc));
    const std::vector<std::uint8_t> pixels = plat::readOffscreenPixels(window);
    EXPECT_EQ(pixelAt(pixels, 20, 20).a, 0);
    const Rgba half = pixelAt(pixels, 5, kHeight - 1 - 5);
    EXPECT_EQ(half.r, 255);
    EXPECT_NEAR(half.a, 128, 1);
}

TEST_F(OffscreenContext, DepthBufferHasTheBitsAskedFor)
{
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);

    // A nearer quad drawn first keeps a farther one drawn later out.
    glEnable(GL_DEPTH_TEST);
    clearTo(0, 0, 0);
    auto quad = [](float z, float r, float g) {
        glColor3f(r, g, 0);
        glBegin(GL_QUADS);
        glVertex3f(0, 0, z);
        glVertex3f(kWidth, 0, z);
        glVertex3f(kWidth, kHeight, z);
        glVertex3f(0, kHeight, z);
        glEnd();
    };
    quad(0.5f, 1, 0);  // glOrtho(-1, 1) puts z = 0.5 nearer than z = -0.5
    quad(-0.5f, 0, 1);
    glDisable(GL_DEPTH_TEST);
    ASSERT_TRUE(plat::swapBuffers(dc));
    Rgba centre = pixelAt(plat::readOffscreenPixels(window), kWidth / 2, kHeight / 2);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
}

TEST_F(OffscreenContext, EntryPointsOnlyWhenTheContextOffersThem)
{
    struct Case {
        const char* name;
        bool offered;
    };
    const Case cases[] = {
        {"glCompressedTexImage2DARB", true}, // GL_ARB_texture_compression
        {"glCompressedTexImage2D", true},    // core since 1.3
        {"glMadeUpFunctionARB", false},
        {"glMadeUpFunction", false},
        {"wglSwapIntervalEXT", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::wglGetProcAddress(c.name) != nullptr, c.offered) << c.name;

    // The pointer is the real function: a DXT1 block uploads without error.
    using CompressedTexImage2D = void (*)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*);
    auto upload = reinterpret_cast<CompressedTexImage2D>(plat::wglGetProcAddress("glCompressedTexImage2DARB"));
    ASSERT_NE(upload, nullptr);
    const GLenum dxt1 = 0x83F0; // GL_COMPRESSED_RGB_S3TC_DXT1_EXT
    const std::uint8_t block[8] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    while (glGetError() != GL_NO_ERROR) {
    }
    upload(GL_TEXTURE_2D, 0, dxt1, 4, 4, 0, sizeof block, block);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint compressed = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    EXPECT_EQ(compressed, GL_TRUE);
    glDeleteTextures(1, &texture);

    plat::wglMakeCurrent(dc, nullptr);
    EXPECT_EQ(plat::wglGetProcAddress("glCompressedTexImage2DARB"), nullptr) << "no context is current";
}

TEST_F(OffscreenContext, FontListsExistAndAdvanceTheRasterPosition)
{
    plat::HFONT font = makeFont(-18, plat::FW_BOLD);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(plat::selectObject(dc, font), nullptr);
    GLuint base = buildFontLists();
    for (GLuint code = 32; code < 128; ++code)
        EXPECT_TRUE(glIsList(base + code - 32)) << "code " << code;

    // An 18-pixel em of a monospace face: every glyph advances about 0.6 em, the space too.
    float advanceM = advanceOf(base, 'M');
    EXPECT_GE(advanceM, 10.0f);
    EXPECT_LE(advanceM, 12.0f);
    EXPECT_EQ(advanceOf(base, ' '), advanceM);
    EXPECT_EQ(advanceOf(base, 'i'), advanceM);
}

TEST_F(OffscreenContext, TextIsDrawnOnTheBaselineTheRightWayRound)
{
    ASSERT_NE(makeFont(-18, plat::FW_BOLD), nullptr);
    plat::selectObject(dc, fonts.back());
    GLuint base = buildFontLists();
    const int x = 4, baseline = 10;
    const int baselineRow = kHeight - 1 - baseline; // the row of GL y = baseline, counted from the top

    InkBox hi = inkBox(drawText(base, "Hi", x, baseline));
    EXPECT_GT(hi.count, 40);
    EXPECT_EQ(hi.bottom, baselineRow) << "\"Hi\" stands on the baseline";
    EXPECT_GE(baselineRow - hi.top, 10) << "capital height of an 18-pixel em";
    EXPECT_LE(baselineRow - hi.top, 16);
    EXPECT_GE(hi.left, x) << "ink left of the raster position";
    EXPECT_LT(hi.right, x + 2 * 12) << "ink beyond two advances";

    InkBox g = inkBox(drawText(base, "g", x, baseline));
    EXPECT_GE(g.bottom - baselineRow, 3) << "the descender of 'g' hangs below the baseline";
    EXPECT_GT(g.top, hi.top) << "'g' is lower than a capital";

    // 'L': its foot is wider than its top, and its stem, on the left, taller than its right end.
    std::vector<std::uint8_t> pixels = drawText(base, "L", x, baseline);
    InkBox l = inkBox(pixels);
    ASSERT_GT(l.count, 0) << "'L' drew nothing";
    EXPECT_EQ(l.bottom, baselineRow);
    auto runLength = [&](bool alongRow, int at) {
        int count = 0;
        for (int i = 0; i < (alongRow ? kWidth : kHeight); ++i)
            count += alongRow ? isWhite(pixels, i, at) : isWhite(pixels, at, i);
        return count;
    };
    EXPECT_GT(runLength(true, l.bottom), runLength(true, l.top) + 3);
    EXPECT_GT(runLength(false, l.left), runLength(false, l.right) + 3);
}

TEST_F(OffscreenContext, WeightAndHeightChangeTheGlyphs)
{
    // The advance of 'M' and its ink (white pixels): bold has more ink; a cell height of 18 is a smaller em.
    auto measure = [&](int height, int weight, int& ink) {
        plat::HFONT font = makeFont(height, weight);
        EXPECT_NE(font, nullptr);
        plat::selectObject(dc, font);
        GLuint base = buildFontLists();
        float advance = advanceOf(base, 'M');
        ink = inkBox(drawText(base, "M", 4, 10)).count;
        glDeleteLists(base, 96);
        return advance;
    };
    // At 18 pixels both weights hint to 2-pixel stems; at 32 bold stems are a pixel wider.
    int boldInk = 0, regularInk = 0, ink = 0;
    measure(-32, plat::FW_BOLD, boldInk);
    measure(-32, 400, regularInk);
    EXPECT_GT(boldInk, regularInk + 20);
    float emAdvance = measure(-18, plat::FW_BOLD, ink);
    float cellAdvance = measure(18, plat::FW_BOLD, ink);
    EXPECT_LT(cellAdvance, emAdvance);
    EXPECT_GT(cellAdvance, 0.0f);
}

TEST_F(OffscreenContext, WithoutASelectedFontTheMonospaceFaceIsUsed)
{
    GLuint base = buildFontLists();
    EXPECT_GT(advanceOf(base, 'M'), 0.0f);
    EXPECT_GT(advanceOf(base, ' '), 0.0f);

    // A font deleted while selected is not used any more.
    plat::HFONT font = makeFont(-18, plat::FW_BOLD);
    ASSERT_NE(font, nullptr);
    plat::selectObject(dc, font);
    EXPECT_EQ(plat::selectObject(dc, nullptr), font) << "selecting returns the font selected before";
    plat::selectObject(dc, font);
    ASSERT_TRUE(plat::deleteObject(font));
    fonts.clear();
    EXPECT_FALSE(plat::deleteObject(font));
    GLuint again = glGenLists(96);
    EXPECT_TRUE(plat::wglUseFontBitmaps(dc, 32, 96, again));
    EXPECT_GT(advanceOf(again, 'M'), 0.0f);
}

TEST(OffscreenSurface, RefusesWhatItCannotGive)
{
    EXPECT_EQ(plat::createOffscreenWindow(0, 10), nullptr);
    EXPECT_EQ(plat::createOffscreenWindow(10, -1), nullptr);

    plat::HWND window = plat::createOffscreenWindow(8, 8);
    ASSERT_NE(window, nullptr);
    plat::HDC dc = plat::getDC(window);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(plat::getDC(window), dc) << "one device context per window";
    plat::PixelFormatDescriptor colourIndex = viewerPixelFormat();
    colourIndex.iPixelType = 1; // PFD_TYPE_COLORINDEX
    EXPECT_EQ(plat::choosePixelFormat(dc, &colourIndex), 0);
    EXPECT_EQ(plat::wglCreateContext(dc), nullptr) << "no pixel format set yet";

    plat::PixelFormatDescriptor format = viewerPixelFormat();
    ASSERT_TRUE(plat::setPixelFormat(dc, 1, &format));
    plat::HGLRC context = plat::wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(plat::wglMakeCurrent(dc, context));

    // Destroying the surface while current leaves nothing drawing into it.
    plat::destroyOffscreenWindow(window);
    EXPECT_TRUE(plat::readOffscreenPixels(window).empty());
    EXPECT_EQ(plat::getDC(window), nullptr);
    EXPECT_FALSE(plat::swapBuffers(dc));
    EXPECT_FALSE(plat::wglMakeCurrent(dc, context));
    EXPECT_EQ(plat::releaseDC(window, dc), 1);
    EXPECT_TRUE(plat::wglDeleteContext(context));
    EXPECT_FALSE(plat::wglDeleteContext(context));
}

} // namespace
