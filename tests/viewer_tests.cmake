# Viewer tests without a display: the null window backend feeds messages, OSMesa draws.
add_executable(viewer_tests window_proc_test.cpp renderer_gl_test.cpp)
target_link_libraries(viewer_tests PRIVATE vt_viewer vt_window_null vt_gl_offscreen vt_msgbox_capture GTest::gtest_main)
target_link_libraries(viewer_tests PRIVATE vt_writers)
gtest_discover_tests(viewer_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
