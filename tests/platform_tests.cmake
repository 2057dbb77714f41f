# Platform backend tests, with no display: the OSMesa context and the FreeType fonts, and the SDL
# backend's translation of SDL events into Win32 messages (fed SDL_Event structs, SDL never started).
add_executable(platform_offscreen_tests platform_offscreen_test.cpp)
target_link_libraries(platform_offscreen_tests PRIVATE vt_gl_offscreen GTest::gtest_main)
gtest_discover_tests(platform_offscreen_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${VT_LSAN_ENV}")

add_executable(platform_window_sdl_tests platform_window_sdl_test.cpp)
target_link_libraries(platform_window_sdl_tests PRIVATE vt_window_sdl GTest::gtest_main)
gtest_discover_tests(platform_window_sdl_tests DISCOVERY_TIMEOUT 60)

# The window backends' shared table, once per backend: the null one headless, the SDL one on an
# Xvfb display of its own (on_xvfb.sh runs the program, its test listing included, which waits for
# ctest so that building needs no Xvfb), together with the SDL backend's GL context on that display.
add_executable(platform_window_null_tests window_backend_test.cpp window_backend_null.cpp)
target_link_libraries(platform_window_null_tests PRIVATE vt_window_null vt_gl_offscreen GTest::gtest_main)
gtest_discover_tests(platform_window_null_tests DISCOVERY_TIMEOUT 60 TEST_PREFIX "Null" PROPERTIES ENVIRONMENT "${VT_LSAN_ENV}")

add_executable(platform_sdl_display_tests window_backend_test.cpp window_backend_sdl.cpp platform_sdl_gl_test.cpp)
target_link_libraries(platform_sdl_display_tests PRIVATE vt_window_sdl GTest::gtest_main)
set_target_properties(platform_sdl_display_tests PROPERTIES
    CROSSCOMPILING_EMULATOR "bash;${CMAKE_CURRENT_SOURCE_DIR}/on_xvfb.sh")
gtest_discover_tests(platform_sdl_display_tests DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST TEST_PREFIX "Sdl" PROPERTIES ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/e2e/lsan_suppressions.txt:print_suppressions=0")

# The process service's POSIX backend: the test program starts copies of itself.
add_executable(process_tests process_test.cpp)
target_link_libraries(process_tests PRIVATE vt_process GTest::gtest)
gtest_discover_tests(process_tests DISCOVERY_TIMEOUT 60)
