// A current OpenGL context on an offscreen surface for the texture and catalogue tests, made
// the way the viewer makes its own (same pixel format descriptor), with no display.
#pragma once

#include "app/scene.h"
#include "platform/gl_context.h"
#include "platform/message_box_capture.h"
#include "platform/offscreen.h"
#include "platform/offscreen_testing.h"
#include "tests/temp_folder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>

struct GlTestContext {
    plat::HWND window = nullptr;
    plat::HDC dc = nullptr;
    plat::HGLRC context = nullptr;

    // Call from a fixture's SetUp under ASSERT_NO_FATAL_FAILURE.
    void create()
    {
        window = plat::createOffscreenWindow(16, 16);
        ASSERT_NE(window, nullptr);
        dc = plat::getDC(window);
        ASSERT_NE(dc, nullptr);
        // The viewer's descriptor: 40 bytes, version 1, window + OpenGL + double buffer, RGBA, 16/16 bits.
        plat::PixelFormatDescriptor format = viewerPixelFormat();
        const int index = plat::choosePixelFormat(dc, &format);
        ASSERT_NE(index, 0);
        ASSERT_TRUE(plat::setPixelFormat(dc, index, &format));
        context = plat::wglCreateContext(dc);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(plat::wglMakeCurrent(dc, context));
        plat::hideEntryPointForTests(nullptr);
    }

    void destroy()
    {
        plat::hideEntryPointForTests(nullptr);
        plat::wglMakeCurrent(dc, nullptr);
        if (context)
            plat::wglDeleteContext(context);
        if (dc)
            plat::releaseDC(window, dc);
        if (window)
            plat::destroyOffscreenWindow(window);
    }
};

// A test on a fresh context in a temporary working folder, with no box left from an earlier test.
template <class Base = ::testing::Test>
class GlFolderTest : public Base {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(gl.create());
        plat::capturedMessageBoxes().clear();
    }
    void TearDown() override { gl.destroy(); }

    GlTestContext gl;
    TempFolder folder;
};
