# Window, GL context and font backends of the platform layer, included by the top-level
# CMakeLists.txt after it has found OpenGL and the pkg-config targets SDL2, FREETYPE, FONTCONFIG, OSMESA.
#
# vt_window_sdl: a real window and GL context through SDL2 (needs a display at run time).
# vt_gl_offscreen: GL contexts drawing into memory through OSMesa (no display). Links OSMesa and not
# libGL: libOSMesa exports the GL entry points itself, and libGL's would dispatch to no context.
# The two define the same functions: an executable links one of them.
set(VT_PLATFORM_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(vt_window_sdl OBJECT
    ${VT_PLATFORM_DIR}/window_sdl.cpp
    ${VT_PLATFORM_DIR}/gl_sdl.cpp
    ${VT_PLATFORM_DIR}/font_freetype.cpp
)
target_link_libraries(vt_window_sdl PUBLIC PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::FONTCONFIG OpenGL::GL)

add_library(vt_gl_offscreen OBJECT
    ${VT_PLATFORM_DIR}/gl_osmesa.cpp
    ${VT_PLATFORM_DIR}/font_freetype.cpp
)
target_link_libraries(vt_gl_offscreen PUBLIC PkgConfig::OSMESA PkgConfig::FREETYPE PkgConfig::FONTCONFIG)
