# The thumbnailer: display-free tests of the tool, and its picture against the real viewer's
# first frame under a private Xvfb (needs Xvfb, xdotool and ImageMagick's import).
if(NOT TARGET vantorel-thumb) # not built for Windows
    return()
endif()
find_package(PNG REQUIRED)

add_executable(thumb_tool_tests thumb_tool_test.cpp)
target_compile_definitions(thumb_tool_tests PRIVATE VT_THUMB="$<TARGET_FILE:vantorel-thumb>"
                                                 VT_OPEN_GATE="$<TARGET_FILE:vt_open_gate>")
target_link_libraries(thumb_tool_tests PRIVATE vt_writers vt_fixture_files PNG::PNG GTest::gtest_main)
add_dependencies(thumb_tool_tests vantorel-thumb vt_open_gate)
gtest_discover_tests(thumb_tool_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

add_executable(thumb_viewer_check thumb_viewer_check.cpp)
target_link_libraries(thumb_viewer_check PRIVATE vt_writers PNG::PNG)
add_test(NAME thumb_matches_viewer
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/thumb_matches_viewer.sh $<TARGET_FILE:vantorel>
                 $<TARGET_FILE:vantorel-thumb> $<TARGET_FILE:thumb_viewer_check>)
set_tests_properties(thumb_matches_viewer PROPERTIES TIMEOUT 300 LABELS display)

# The conventions all the tools share: help, version, usage errors, inputs named as models.
add_executable(tool_options_tests tool_options_test.cpp)
target_compile_definitions(tool_options_tests PRIVATE VT_CONVERTER="$<TARGET_FILE:vantorel-convert>"
                           VT_THUMB="$<TARGET_FILE:vantorel-thumb>" VT_MAKE_SAMPLES="$<TARGET_FILE:vantorel-make-samples>")
target_link_libraries(tool_options_tests PRIVATE GTest::gtest_main)
add_dependencies(tool_options_tests vantorel-convert vantorel-thumb vantorel-make-samples)
gtest_discover_tests(tool_options_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
