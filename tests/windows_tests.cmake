# The Windows build's tests, run under wine: unit_tests above (the toolchain file runs every test
# program through scripts/wine-run), the Win32 window and WGL backends on an Xvfb display of their
# own (with the window backends' shared table), and the viewer and converter of the Windows zip end
# to end.
set(VT_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run)
set(VT_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)

add_executable(platform_win32_tests platform_win32_test.cpp)
target_link_libraries(platform_win32_tests PRIVATE vt_window_win32 GTest::gtest_main)
set_target_properties(platform_win32_tests PROPERTIES
    CROSSCOMPILING_EMULATOR "${VT_WINE_RUN};--prefix;${VT_WINE_PREFIX};--xvfb")
gtest_discover_tests(platform_win32_tests DISCOVERY_TIMEOUT 120 PROPERTIES RUN_SERIAL ON)

# The window backends' shared table (platform_tests.cmake runs it against the null and SDL ones).
add_executable(platform_window_win32_tests window_backend_test.cpp window_backend_win32.cpp)
target_link_libraries(platform_window_win32_tests PRIVATE vt_window_win32 GTest::gtest_main)
set_target_properties(platform_window_win32_tests PROPERTIES
    CROSSCOMPILING_EMULATOR "${VT_WINE_RUN};--prefix;${VT_WINE_PREFIX};--xvfb")
gtest_discover_tests(platform_window_win32_tests DISCOVERY_TIMEOUT 120 TEST_PREFIX "Win32" PROPERTIES RUN_SERIAL ON)

if(TARGET windows_zip)
    add_test(NAME viewer_wine_e2e
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/viewer_wine_e2e.sh
            ${VT_WINDOWS_ZIP} ${VANTOREL_HOST_TOOLS_DIR}/vantorel-convert ${VT_WINE_RUN} ${VT_WINE_PREFIX})
    set_tests_properties(viewer_wine_e2e PROPERTIES TIMEOUT 300 RUN_SERIAL ON)
    # The hostile content (what a Windows folder can hold) through both programs of the zip,
    # against the Linux viewer and converter of the host tools.
    add_test(NAME hostile_wine_e2e
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/hostile_wine_e2e.sh
            ${VT_WINDOWS_ZIP} ${VANTOREL_HOST_TOOLS_DIR}/vantorel ${VANTOREL_HOST_TOOLS_DIR}/vantorel-convert
            ${VANTOREL_HOST_TOOLS_DIR}/vantorel-make-hostile ${VT_WINE_RUN} ${VT_WINE_PREFIX})
    set_tests_properties(hostile_wine_e2e PROPERTIES TIMEOUT 900 RUN_SERIAL ON)
endif()
