// The SDL backend's GL context on a real window (Xvfb): the window's pixel format, and the swap
// interval, which the backend leaves alone and the wglSwapIntervalEXT entry point sets.
#include "app/scene.h"
#include "platform/gl_context.h"
#include "platform/win_constants.h"
#include "platform/window.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

// SDL's swap-interval call, recorded. Xvfb's GL has no swap control to ask afterwards, so this
// program's definition takes the place of SDL's for the backend's calls.
namespace {
std::vector<int> swapIntervalsAsked;
int swapIntervalAnswer = 0; // SDL's result: 0 done, -1 refused
} // namespace

extern "C" int SDL_GL_SetSwapInterval(int interval)
{
    swapIntervalsAsked.push_back(interval);
    return swapIntervalAnswer;
}

namespace {

using namespace plat;

LRESULT passOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return defWindowProc(window, message, wParam, lParam);
}

// A window of the backend with a rendering context made current on it the viewer's way.
class GlContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        swapIntervalsAsked.clear();
        swapIntervalAnswer = 0;
        WindowClass windowClass;
        windowClass.style = CS_OWNDC | CS_DBLCLKS;
        windowClass.lpfnWndProc = passOn;
        windowClass.hInstance = getModuleHandle();
        windowClass.lpszClassName = "VantorelGl";
        ASSERT_TRUE(registerClassEx(windowClass));
        window = createWindowEx(0, "VantorelGl", "Vantorel GL test", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 0, 160,
                                120, nullptr, nullptr, getModuleHandle(), nullptr);
        ASSERT_NE(window, nullptr);
        dc = getDC(window);
        ASSERT_NE(dc, nullptr);
        PixelFormatDescriptor format = viewerPixelFormat();
        const int chosen = choosePixelFormat(dc, &format);
        ASSERT_NE(chosen, 0);
        ASSERT_TRUE(setPixelFormat(dc, chosen, &format));
        context = makeContext();
    }
    void TearDown() override
    {
        wglMakeCurrent(nullptr, nullptr);
        for (HGLRC c : {context, second})
            if (c)
                wglDeleteContext(c);
        if (dc)
            releaseDC(window, dc);
        destroyWindow(window);
        EXPECT_TRUE(unregisterClass("VantorelGl", getModuleHandle()));
    }
    HGLRC makeContext()
    {
        HGLRC made = wglCreateContext(dc);
        EXPECT_NE(made, nullptr);
        EXPECT_TRUE(wglMakeCurrent(dc, made));
        return made;
    }
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
    HGLRC second = nullptr;
};

TEST_F(GlContext, TheWindowsFormatIsDoubleBufferedWithColourAndDepth)
{
    GLint depthBits = 0, redBits = 0, greenBits = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_RED_BITS, &redBits);
    glGetIntegerv(GL_GREEN_BITS, &greenBits);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_GE(depthBits, 16);
    EXPECT_GE(redBits, 5);
    EXPECT_GE(greenBits, 6);
    EXPECT_TRUE(doubleBuffered);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(swapBuffers(dc));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlContext, TheSwapIntervalIsLeftAtTheDriversDefault)
{
    glClear(GL_COLOR_BUFFER_BIT);
    swapBuffers(dc);
    second = makeContext(); // a context made current for the first time on the same window
    swapBuffers(dc);
    EXPECT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_TRUE(swapIntervalsAsked.empty()) << "the backend set a swap interval of " << swapIntervalsAsked.front();
}

TEST_F(GlContext, TheSwapIntervalEntryPointSetsIt)
{
    auto setSwapInterval = reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(wglGetProcAddress("wglSwapIntervalEXT"));
    ASSERT_NE(setSwapInterval, nullptr);
    EXPECT_EQ(setSwapInterval(0), 1);
    EXPECT_EQ(setSwapInterval(1), 1);
    swapIntervalAnswer = -1; // a display whose GL has no swap control
    EXPECT_EQ(setSwapInterval(2), 0);
    EXPECT_EQ(swapIntervalsAsked, (std::vector<int>{0, 1, 2}));

    wglMakeCurrent(nullptr, nullptr);
    EXPECT_EQ(wglGetProcAddress("wglSwapIntervalEXT"), nullptr) << "no context is current";
}

} // namespace
