# Platform backend tests, with no display: the OSMesa context and the FreeType fonts, and the SDL
# backend's translation of SDL events into Win32 messages (fed SDL_Event structs), and its refusal of
# the video drivers that show nothing when there is no display.
add_executable(platform_offscreen_tests platform_offscreen_test.cpp)
target_link_libraries(platform_offscreen_tests PRIVATE vt_gl_offscreen GTest::gtest_main)
gtest_discover_tests(platform_offscreen_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

add_executable(platform_window_sdl_tests platform_window_sdl_test.cpp)
target_link_libraries(platform_window_sdl_tests PRIVATE vt_window_sdl GTest::gtest_main)
gtest_discover_tests(platform_window_sdl_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

# The window backends' shared table, once per backend: the null one headless, the SDL one on an
# Xvfb display of its own (on_xvfb.sh runs the program, its test listing included, which waits for
# ctest so that building needs no Xvfb), together with the SDL backend's GL context on that display.
add_executable(platform_window_null_tests window_backend_test.cpp window_backend_null.cpp)
target_link_libraries(platform_window_null_tests PRIVATE vt_window_null vt_gl_offscreen GTest::gtest_main)
gtest_discover_tests(platform_window_null_tests DISCOVERY_TIMEOUT 60 TEST_PREFIX "Null" PROPERTIES LABELS unit)

add_executable(platform_sdl_display_tests window_backend_test.cpp window_backend_sdl.cpp platform_sdl_gl_test.cpp)
target_link_libraries(platform_sdl_display_tests PRIVATE vt_window_sdl GTest::gtest_main)
set_target_properties(platform_sdl_display_tests PROPERTIES
    CROSSCOMPILING_EMULATOR "bash;${CMAKE_CURRENT_SOURCE_DIR}/on_xvfb.sh")
gtest_discover_tests(platform_sdl_display_tests DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST TEST_PREFIX "Sdl" PROPERTIES LABELS display)

# The process service's POSIX backend: the test program starts copies of itself.
add_executable(process_tests process_test.cpp)
target_link_libraries(process_tests PRIVATE vt_process GTest::gtest)
gtest_discover_tests(process_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

# The Linux message box on an Xvfb display of its own, beside an SDL window with a GL context.
add_executable(platform_message_box_tests message_box_x11_test.cpp)
target_link_libraries(platform_message_box_tests PRIVATE vt_msgbox_x11 OpenGL::GL GTest::gtest_main)
set_target_properties(platform_message_box_tests PROPERTIES
    CROSSCOMPILING_EMULATOR "bash;${CMAKE_CURRENT_SOURCE_DIR}/on_xvfb.sh")
gtest_discover_tests(platform_message_box_tests DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST TEST_PREFIX "Sdl"
    PROPERTIES TIMEOUT 600 LABELS display)
