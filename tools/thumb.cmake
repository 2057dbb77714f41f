# vantorel-thumb draws with the viewer's own scene and frame code into an OSMesa context: it
# links the offscreen backend, and neither SDL nor libGL.
add_executable(vantorel-thumb tools/thumb.cpp)
target_link_libraries(vantorel-thumb PRIVATE vt_viewer vt_gl_offscreen vt_msgbox_stderr vt_png vt_process vt_tool_common)
