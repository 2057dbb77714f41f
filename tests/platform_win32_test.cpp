// The Win32 window and WGL backends on a real display (wine on Xvfb in the test command): the
// trampoline window procedure, the message round trip, the GL context and the font lists.
#include "platform/gl_context.h"
#include "platform/win32_window_internal.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>
#include <GL/gl.h>

#undef wglUseFontBitmaps // <windows.h> renames the service's function to the ANSI one

namespace {

struct Seen {
    plat::HWND window;
    UINT message;
    WPARAM wParam;
};
std::vector<Seen> seen;

plat::LRESULT recordingProc(plat::HWND window, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    seen.push_back({window, message, wParam});
    return plat::defWindowProc(window, message, wParam, lParam);
}

bool sawMessage(plat::HWND window, UINT message, WPARAM wParam = ~WPARAM{0})
{
    for (const Seen& s : seen)
        if (s.window == window && s.message == message && (wParam == ~WPARAM{0} || s.wParam == wParam))
            return true;
    return false;
}

// A window of the viewer's class style, registered and unregistered around each test.
class Win32Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        seen.clear();
        plat::WindowClass windowClass;
        windowClass.style = CS_OWNDC | CS_DBLCLKS;
        windowClass.lpfnWndProc = recordingProc;
        windowClass.hInstance = plat::getModuleHandle();
        windowClass.hIcon = plat::loadIcon(nullptr, 32515);   // IDI_EXCLAMATION
        windowClass.hCursor = plat::loadCursor(nullptr, 32649); // IDC_HAND
        windowClass.lpszClassName = "VantorelTest";
        ASSERT_NE(windowClass.hIcon, nullptr);
        ASSERT_NE(windowClass.hCursor, nullptr);
        ASSERT_TRUE(plat::registerClassEx(windowClass));
        window = plat::createWindowEx(0, "VantorelTest", "Vantorel test", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 0,
                                      800, 600, nullptr, nullptr, plat::getModuleHandle(), nullptr);
        ASSERT_NE(window, nullptr);
        plat::showWindow(window, SW_SHOW);
        plat::updateWindow(window);
    }
    void TearDown() override
    {
        plat::destroyWindow(window);
        EXPECT_TRUE(plat::unregisterClass("VantorelTest", plat::getModuleHandle()));
    }
    // Takes and dispatches every waiting message, as the viewer's frame loop does.
    void pump()
    {
        plat::Msg message;
        while (plat::peekMessage(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT) {
            plat::translateMessage(&message);
            plat::dispatchMessage(&message);
        }
    }
    plat::HWND window = nullptr;
};

TEST_F(Win32Window, TheClassProcedureGetsOurHandleFromCreationOn)
{
    EXPECT_TRUE(sawMessage(window, WM_CREATE));
    RECT client;
    ASSERT_TRUE(::GetClientRect(static_cast<::HWND>(plat::win32_internal::nativeWindowOf(window)), &client));
    EXPECT_LT(client.right, 800); // the outer size is 800 x 600, the frame comes off the client area
    EXPECT_LT(client.bottom, 600);
    EXPECT_GT(client.right, 700);
    EXPECT_GT(client.bottom, 500);
    // A second class of the same name is refused, and so is unregistering while a window lives.
    plat::WindowClass again;
    again.lpfnWndProc = recordingProc;
    again.lpszClassName = "VANTORELTEST";
    EXPECT_FALSE(plat::registerClassEx(again));
    EXPECT_FALSE(plat::unregisterClass("VantorelTest", plat::getModuleHandle()));
}

TEST_F(Win32Window, AKeyGoesThroughPeekTranslateAndDispatchAsTheProgramsMessages)
{
    auto native = static_cast<::HWND>(plat::win32_internal::nativeWindowOf(window));
    pump();
    seen.clear();
    ASSERT_TRUE(::PostMessageA(native, WM_KEYDOWN, VK_TAB, 1));
    ASSERT_TRUE(::PostMessageA(native, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 200)));
    pump();
    EXPECT_TRUE(sawMessage(window, WM_KEYDOWN, VK_TAB));
    EXPECT_TRUE(sawMessage(window, WM_CHAR, '\t')); // translateMessage made the character
    EXPECT_TRUE(sawMessage(window, WM_LBUTTONDOWN, MK_LBUTTON));

    plat::postQuitMessage(3);
    plat::Msg message;
    bool quit = false;
    while (!quit && plat::peekMessage(&message, nullptr, 0, 0, PM_REMOVE))
        quit = message.message == WM_QUIT;
    ASSERT_TRUE(quit);
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(Win32Window, ClosingThroughTheDefaultProcedureDestroysTheWindow)
{
    pump();
    seen.clear();
    plat::defWindowProc(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(sawMessage(window, WM_DESTROY));
    // The handle is dead now: the services refuse it instead of touching freed memory.
    EXPECT_EQ(plat::win32_internal::nativeWindowOf(window), nullptr);
    EXPECT_FALSE(plat::showWindow(window, SW_SHOW));
    EXPECT_EQ(plat::getDC(window), nullptr);
    EXPECT_FALSE(plat::destroyWindow(window));
}

// The viewer's context: the pixel format it asks for, a current context, its font lists. (The
// values are <windows.h>'s macros here, which are the platform header's numbers.)
class Win32Gl : public Win32Window {
protected:
    void SetUp() override
    {
        Win32Window::SetUp();
        ASSERT_NE(window, nullptr);
        dc = plat::getDC(window);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(plat::getDC(window), dc); // one record per window until released
        plat::PixelFormatDescriptor format{};
        format.nSize = sizeof format;
        format.nVersion = 1;
        format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        format.iPixelType = PFD_TYPE_RGBA;
        format.cColorBits = 16;
        format.cDepthBits = 16;
        int chosen = plat::choosePixelFormat(dc, &format);
        ASSERT_GT(chosen, 0);
        ASSERT_TRUE(plat::setPixelFormat(dc, chosen, &format));
        context = plat::wglCreateContext(dc);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(plat::wglMakeCurrent(dc, context));
    }
    void TearDown() override
    {
        EXPECT_TRUE(plat::wglMakeCurrent(nullptr, nullptr));
        EXPECT_TRUE(plat::wglDeleteContext(context));
        EXPECT_EQ(plat::releaseDC(window, dc), 1);
        EXPECT_EQ(plat::releaseDC(window, dc), 0); // the record is gone
        Win32Window::TearDown();
    }
    // How far the raster position moves while the text's lists are called, in pixels.
    float advanceOf(const std::string& text)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRasterPos2f(-0.9f, 0.0f);
        GLfloat before[4], after[4];
        glGetFloatv(GL_CURRENT_RASTER_POSITION, before);
        glListBase(listBase - 32);
        glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
        glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
        return after[0] - before[0];
    }
    plat::HDC dc = nullptr;
    plat::HGLRC context = nullptr;
    GLuint listBase = 0;
};

TEST_F(Win32Gl, TheContextIsDoubleBufferedWithDepthAndOffersCompressedTextures)
{
    GLint depthBits = 0, redBits = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_RED_BITS, &redBits);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_GE(depthBits, 16);
    EXPECT_GE(redBits, 5);
    EXPECT_TRUE(doubleBuffered);
    EXPECT_NE(plat::wglGetProcAddress("glCompressedTexImage2DARB"), nullptr);
    EXPECT_EQ(plat::wglGetProcAddress("glNoSuchEntryPointARB"), nullptr);
    EXPECT_EQ(plat::wglGetProcAddress(nullptr), nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(plat::swapBuffers(dc));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Win32Gl, EveryFontListAdvancesTheSpaceIncluded)
{
    listBase = glGenLists(96);
    ASSERT_NE(listBase, 0u);
    plat::HFONT font = plat::createFont(-18, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                                        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                        FF_DONTCARE | DEFAULT_PITCH, "Courier New");
    ASSERT_NE(font, nullptr);
    plat::HGDIOBJ previous = plat::selectObject(dc, font);
    EXPECT_NE(previous, nullptr);
    EXPECT_TRUE(plat::wglUseFontBitmaps(dc, 32, 96, listBase));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); // nothing left over from a refused list

    INT spaceWidth = 0;
    ASSERT_TRUE(::GetCharWidth32A(::wglGetCurrentDC(), ' ', ' ', &spaceWidth));
    EXPECT_GT(spaceWidth, 0);
    EXPECT_EQ(advanceOf(" "), static_cast<float>(spaceWidth));
    EXPECT_EQ(advanceOf("a b"), advanceOf("ab") + static_cast<float>(spaceWidth));
    for (int c = 33; c < 127; ++c)
        EXPECT_GT(advanceOf(std::string(1, static_cast<char>(c))), 0.0f) << "character " << c;

    EXPECT_EQ(plat::selectObject(dc, previous), static_cast<plat::HGDIOBJ>(font));
    EXPECT_TRUE(plat::deleteObject(font));
}

} // namespace
