# The Windows build's tests, run under wine: unit_tests above (the toolchain file runs every test
# program through scripts/wine-run), the Win32 window and WGL backends on an Xvfb display of their
# own (with the window backends' shared table), the viewer and converter of the Windows zip end
# to end, the converter in every mode against the Linux one, and the installer.
set(VT_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run)
set(VT_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)

add_executable(platform_win32_tests platform_win32_test.cpp)
target_link_libraries(platform_win32_tests PRIVATE vt_window_win32 GTest::gtest_main)
set_target_properties(platform_win32_tests PROPERTIES
    CROSSCOMPILING_EMULATOR "${VT_WINE_RUN};--prefix;${VT_WINE_PREFIX};--xvfb")
gtest_discover_tests(platform_win32_tests DISCOVERY_TIMEOUT 120 PROPERTIES RUN_SERIAL ON LABELS wine)

# The process service's Win32 backend: the test program starts copies of itself (no display needed).
add_executable(process_win32_tests process_test.cpp)
target_link_libraries(process_win32_tests PRIVATE vt_process GTest::gtest)
gtest_discover_tests(process_win32_tests DISCOVERY_TIMEOUT 120 TEST_PREFIX "Win32" PROPERTIES LABELS wine)

# The offscreen surfaces on hidden windows (WGL) that the thumbnailer draws into, on an Xvfb display:
# the surface and text tests of the offscreen table. Its font-record and entry-point cases are the
# FreeType and OSMesa backends' own (GDI selects a stock font by default, wine's WGL offers
# wglSwapIntervalEXT); platform_win32_tests covers GDI's fonts and WGL's entry points.
add_executable(platform_offscreen_win32_tests platform_offscreen_test.cpp)
target_compile_definitions(platform_offscreen_win32_tests PRIVATE ${VT_GL_HEADERS})
target_link_libraries(platform_offscreen_win32_tests PRIVATE vt_window_win32 GTest::gtest_main)
set_target_properties(platform_offscreen_win32_tests PROPERTIES
    CROSSCOMPILING_EMULATOR "${VT_WINE_RUN};--prefix;${VT_WINE_PREFIX};--xvfb")
gtest_discover_tests(platform_offscreen_win32_tests DISCOVERY_TIMEOUT 120 TEST_PREFIX "Win32" PROPERTIES RUN_SERIAL ON LABELS wine
    TEST_FILTER "-OffscreenContext.EntryPointsOnlyWhenTheContextOffersThem:OffscreenContext.FontListsExistAndAdvanceTheRasterPosition:OffscreenContext.WithoutASelectedFontTheMonospaceFaceIsUsed")

# The window backends' shared table (platform_tests.cmake runs it against the null and SDL ones).
add_executable(platform_window_win32_tests window_backend_test.cpp window_backend_win32.cpp)
target_link_libraries(platform_window_win32_tests PRIVATE vt_window_win32 GTest::gtest_main)
set_target_properties(platform_window_win32_tests PROPERTIES
    CROSSCOMPILING_EMULATOR "${VT_WINE_RUN};--prefix;${VT_WINE_PREFIX};--xvfb")
gtest_discover_tests(platform_window_win32_tests DISCOVERY_TIMEOUT 120 TEST_PREFIX "Win32" PROPERTIES RUN_SERIAL ON LABELS wine)

if(TARGET windows_zip)
    add_test(NAME viewer_wine_e2e
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/viewer_wine_e2e.sh
            ${VT_WINDOWS_ZIP} ${VANTOREL_HOST_TOOLS_DIR}/vantorel-convert ${VT_WINE_RUN} ${VT_WINE_PREFIX}
            ${VANTOREL_HOST_TOOLS_DIR}/tests/e2e_drop_files)
    set_tests_properties(viewer_wine_e2e PROPERTIES TIMEOUT 300 RUN_SERIAL ON LABELS wine)
    # vantorel-convert.exe in every mode against the Linux converter: the samples, the fuzz seeds
    # and the hostile content.
    add_test(NAME convert_wine_e2e
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/convert_wine_e2e.sh $<TARGET_FILE:vantorel-convert>
            ${VANTOREL_HOST_TOOLS_DIR}/vantorel-convert ${VANTOREL_HOST_TOOLS_DIR}/vantorel-make-samples
            ${VANTOREL_HOST_TOOLS_DIR}/vantorel-make-hostile ${CMAKE_SOURCE_DIR}/fuzz ${VT_WINE_RUN} ${VT_WINE_PREFIX})
    set_tests_properties(convert_wine_e2e PROPERTIES TIMEOUT 600 LABELS wine)
    # The viewer and the converter of the zip over the hostile content, against the Linux ones.
    add_test(NAME hostile_wine_e2e
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/hostile_wine_e2e.sh
            ${VT_WINDOWS_ZIP} ${VANTOREL_HOST_TOOLS_DIR}/vantorel ${VANTOREL_HOST_TOOLS_DIR}/vantorel-convert
            ${VANTOREL_HOST_TOOLS_DIR}/vantorel-make-hostile ${VT_WINE_RUN} ${VT_WINE_PREFIX})
    set_tests_properties(hostile_wine_e2e PROPERTIES TIMEOUT 900 RUN_SERIAL ON LABELS wine)
endif()
# Asks the registered .m3 thumbnail handler for a picture as Explorer does (run by the installer test).
add_executable(shell_thumbnail_client shell_thumbnail_client.cpp)
target_link_libraries(shell_thumbnail_client PRIVATE ole32 uuid shlwapi gdi32)
if(TARGET windows_installer)
    # The installer in a wine prefix of its own: silent install, the keys, the association, the
    # thumbnail handler (asked as Explorer asks), silent uninstall.
    add_test(NAME installer_wine_e2e
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/installer_wine_e2e.sh ${VT_WINDOWS_SETUP} ${PROJECT_VERSION}
            ${VT_PUBLISHER} ${VT_WINE_RUN} ${CMAKE_BINARY_DIR}/wineprefix-installer
            $<TARGET_FILE:shell_thumbnail_client> ${VANTOREL_HOST_TOOLS_DIR}/vantorel-make-hostile)
    set_tests_properties(installer_wine_e2e PROPERTIES TIMEOUT 900 LABELS wine)
endif()

# vantorel-thumb.exe against the Linux thumbnailer of the host build: the samples' pictures in each
# mode, the textures decoded where S3TC is hidden, and the hostile content's messages and statuses.
if(TARGET windows_zip)
    add_test(NAME thumb_wine_e2e
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/thumb_wine_e2e.sh
            ${VANTOREL_HOST_TOOLS_DIR}/vantorel-thumb $<TARGET_FILE:vantorel-thumb>
            ${VANTOREL_HOST_TOOLS_DIR}/vantorel-make-samples ${VANTOREL_HOST_TOOLS_DIR}/vantorel-make-hostile
            ${VT_WINE_RUN} ${VT_WINE_PREFIX})
    set_tests_properties(thumb_wine_e2e PROPERTIES TIMEOUT 900 RUN_SERIAL ON LABELS wine)
endif()
