# vantorel-thumb draws with the renderer's scene and frame code offscreen: on Linux into an
# OSMesa context (the offscreen backend, neither SDL nor libGL), on Windows with WGL on a hidden
# window of its own (the Win32 backend's offscreen surfaces), as a console program.
add_executable(vantorel-thumb tools/thumb.cpp)
if(WIN32)
    target_link_libraries(vantorel-thumb PRIVATE vt_render vt_texture vt_window_win32 vt_msgbox_stderr vt_export vt_process vt_tools vt_command_line)
else()
    target_link_libraries(vantorel-thumb PRIVATE vt_render vt_texture vt_gl_offscreen vt_msgbox_stderr vt_export vt_process vt_tools vt_command_line)
endif()
vt_link_allocator(vantorel-thumb)
