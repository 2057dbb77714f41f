# Platform backend tests, with no display: the OSMesa context and the FreeType fonts, and the SDL
# backend's translation of SDL events into Win32 messages (fed SDL_Event structs, SDL never started).
add_executable(platform_offscreen_tests platform_offscreen_test.cpp)
target_link_libraries(platform_offscreen_tests PRIVATE vt_gl_offscreen GTest::gtest_main)
gtest_discover_tests(platform_offscreen_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${VT_LSAN_ENV}")

add_executable(platform_window_sdl_tests platform_window_sdl_test.cpp)
target_link_libraries(platform_window_sdl_tests PRIVATE vt_window_sdl GTest::gtest_main)
gtest_discover_tests(platform_window_sdl_tests DISCOVERY_TIMEOUT 60)
