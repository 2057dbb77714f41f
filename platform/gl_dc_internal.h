// Private to the GL backends (SDL, OSMesa) and the FreeType fonts they share: the device context,
// and which extension entry points a context really offers.
//
// Implemented features:
//  [X] Device context holding the selected font, its window and the pixel format set on it
//  [X] Pixel formats both backends accept
//  [X] Entry points checked against the context's extension string or GL version
//  [ ] Entry points outside the table below (add a line when the program needs one)
#pragma once

#include "platform/gl_context.h"
#include "platform/gl_extensions.h"

#include <GL/gl.h>
#include <cstring>

namespace plat {

struct DeviceContext {
    Font* selectedFont = nullptr; // what selectObject put in; null for the default font
    HWND window = nullptr;        // null once the offscreen surface is gone
    int pixelFormat = 0;          // 1 once setPixelFormat applied format
    PixelFormatDescriptor format{};
};

namespace gl_internal {

// Whether a descriptor asks for what both backends can give: an RGBA OpenGL format of at most
// 32 colour bits and 32 depth bits (fewer than 16 colour bits get 16 or more).
inline bool pixelFormatSupported(const PixelFormatDescriptor* wanted)
{
    return wanted && wanted->iPixelType == PFD_TYPE_RGBA && (wanted->dwFlags & PFD_SUPPORT_OPENGL) &&
           wanted->cColorBits <= 32 && wanted->cDepthBits <= 32;
}

// An entry point and what a context must offer for it: an extension, or a core GL version.
struct EntryPoint {
    const char* name;
    const char* extension; // null: core from version major.minor
    int major, minor;
};

inline constexpr EntryPoint kEntryPoints[] = {
    {"glCompressedTexImage1DARB", "GL_ARB_texture_compression", 0, 0},
    {"glCompressedTexImage2DARB", "GL_ARB_texture_compression", 0, 0},
    {"glCompressedTexImage3DARB", "GL_ARB_texture_compression", 0, 0},
    {"glCompressedTexSubImage1DARB", "GL_ARB_texture_compression", 0, 0},
    {"glCompressedTexSubImage2DARB", "GL_ARB_texture_compression", 0, 0},
    {"glCompressedTexSubImage3DARB", "GL_ARB_texture_compression", 0, 0},
    {"glGetCompressedTexImageARB", "GL_ARB_texture_compression", 0, 0},
    {"glActiveTextureARB", "GL_ARB_multitexture", 0, 0},
    {"glClientActiveTextureARB", "GL_ARB_multitexture", 0, 0},
    {"glMultiTexCoord2fARB", "GL_ARB_multitexture", 0, 0},
    {"glMultiTexCoord2fvARB", "GL_ARB_multitexture", 0, 0},
    {"glGenBuffersARB", "GL_ARB_vertex_buffer_object", 0, 0},
    {"glBindBufferARB", "GL_ARB_vertex_buffer_object", 0, 0},
    {"glBufferDataARB", "GL_ARB_vertex_buffer_object", 0, 0},
    {"glBufferSubDataARB", "GL_ARB_vertex_buffer_object", 0, 0},
    {"glDeleteBuffersARB", "GL_ARB_vertex_buffer_object", 0, 0},
    {"glWindowPos2iARB", "GL_ARB_window_pos", 0, 0},
    {"glWindowPos2fARB", "GL_ARB_window_pos", 0, 0},
    {"glGenerateMipmapEXT", "GL_EXT_framebuffer_object", 0, 0},
    {"glLockArraysEXT", "GL_EXT_compiled_vertex_array", 0, 0},
    {"glUnlockArraysEXT", "GL_EXT_compiled_vertex_array", 0, 0},
    {"glDrawRangeElementsEXT", "GL_EXT_draw_range_elements", 0, 0},
    {"glDrawRangeElements", nullptr, 1, 2},
    {"glCompressedTexImage2D", nullptr, 1, 3},
    {"glCompressedTexSubImage2D", nullptr, 1, 3},
    {"glGetCompressedTexImage", nullptr, 1, 3},
    {"glActiveTexture", nullptr, 1, 3},
    {"glClientActiveTexture", nullptr, 1, 3},
    {"glMultiTexCoord2f", nullptr, 1, 3},
    {"glWindowPos2i", nullptr, 1, 4},
    {"glWindowPos2f", nullptr, 1, 4},
    {"glGenBuffers", nullptr, 1, 5},
    {"glBindBuffer", nullptr, 1, 5},
    {"glBufferData", nullptr, 1, 5},
    {"glBufferSubData", nullptr, 1, 5},
    {"glDeleteBuffers", nullptr, 1, 5},
    {"glGenerateMipmap", nullptr, 3, 0},
};

// Whether the current context offers the entry point. Needs a current context; GLX and OSMesa
// hand out pointers for any name, so this decides instead of their lookup.
inline bool entryPointOffered(const char* name)
{
    if (!name)
        return false;
    for (const EntryPoint& entry : kEntryPoints) {
        if (std::strcmp(entry.name, name) != 0)
            continue;
        if (entry.extension)
            return hasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), entry.extension);
        return versionAtLeast(reinterpret_cast<const char*>(glGetString(GL_VERSION)), entry.major, entry.minor);
    }
    return false;
}

} // namespace gl_internal
} // namespace plat
