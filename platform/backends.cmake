# Window, GL context and font backends of the platform layer, included by the top-level
# CMakeLists.txt after it has found OpenGL and the pkg-config targets SDL2, FREETYPE, FONTCONFIG, OSMESA
# (on Linux; a Windows build takes the Win32 backends of the first block instead).
#
# vt_window_sdl: a real window and GL context through SDL2 (needs a display at run time).
# vt_gl_offscreen: GL contexts drawing into memory through OSMesa (no display). Links OSMesa and not
# libGL: libOSMesa exports the GL entry points itself, and libGL's would dispatch to no context.
# The two define the same functions: an executable links one of them.
# vt_window_null: windows and messages without a display, for tests; its windows are offscreen
# surfaces, so an executable links it together with vt_gl_offscreen.
set(VT_PLATFORM_DIR ${CMAKE_CURRENT_LIST_DIR})

if(WIN32)
    # vt_window_win32: the real Win32 window and message calls, GDI and WGL through opengl32.dll,
    # and offscreen surfaces on hidden windows of its own (the thumbnailer's).
    # vt_msgbox_win32: MessageBoxA. Neither needs anything but the system's own DLLs.
    add_library(vt_window_win32 OBJECT
        ${VT_PLATFORM_DIR}/window_win32.cpp
        ${VT_PLATFORM_DIR}/gl_wgl.cpp
        ${VT_PLATFORM_DIR}/offscreen_win32.cpp
    )
    target_link_libraries(vt_window_win32 PUBLIC opengl32 gdi32 user32 shell32)
    add_library(vt_msgbox_win32 OBJECT ${VT_PLATFORM_DIR}/message_box_win32.cpp)
    target_link_libraries(vt_msgbox_win32 PUBLIC user32)
    return()
endif()

add_library(vt_window_sdl OBJECT
    ${VT_PLATFORM_DIR}/window_sdl.cpp
    ${VT_PLATFORM_DIR}/drop_list.cpp
    ${VT_PLATFORM_DIR}/gl_sdl.cpp
    ${VT_PLATFORM_DIR}/font_freetype.cpp
)
target_link_libraries(vt_window_sdl PUBLIC PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::FONTCONFIG OpenGL::GL X11::X11)

add_library(vt_gl_offscreen OBJECT
    ${VT_PLATFORM_DIR}/gl_osmesa.cpp
    ${VT_PLATFORM_DIR}/font_freetype.cpp
)
target_link_libraries(vt_gl_offscreen PUBLIC PkgConfig::OSMESA PkgConfig::FREETYPE PkgConfig::FONTCONFIG)

add_library(vt_window_null OBJECT ${VT_PLATFORM_DIR}/window_null.cpp ${VT_PLATFORM_DIR}/drop_list.cpp)
