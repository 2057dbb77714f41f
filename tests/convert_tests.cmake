# The converter's textured mode: the DDS decoding and the PNG writer on their own, then
# vantorel-convert run as a program and its output checked with tinyobjloader, ImageMagick and assimp.
find_package(tinyobjloader CONFIG REQUIRED)

add_executable(texture_png_tests texture_png_test.cpp png_writer_test.cpp)
target_link_libraries(texture_png_tests PRIVATE vt_texture_png vt_writers vt_msgbox_capture GTest::gtest_main)
gtest_discover_tests(texture_png_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

add_executable(convert_textured_tests convert_textured_test.cpp)
target_link_libraries(convert_textured_tests PRIVATE vt_export vt_writers tinyobjloader::tinyobjloader GTest::gtest_main)
target_compile_definitions(convert_textured_tests PRIVATE VT_CONVERTER="$<TARGET_FILE:vantorel-convert>")
add_dependencies(convert_textured_tests vantorel-convert)
gtest_discover_tests(convert_textured_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

add_test(NAME convert_samples_textured
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/convert_samples_textured.sh $<TARGET_FILE:vantorel-convert> $<TARGET_FILE:vantorel-make-samples>)
set_tests_properties(convert_samples_textured PROPERTIES LABELS e2e)

# Folders and several files at a time.
add_executable(convert_folders_tests convert_folders_test.cpp)
target_link_libraries(convert_folders_tests PRIVATE vt_writers vt_fixture_files GTest::gtest_main)
target_compile_definitions(convert_folders_tests PRIVATE VT_CONVERTER="$<TARGET_FILE:vantorel-convert>"
                                                     VT_OPEN_GATE="$<TARGET_FILE:vt_open_gate>")
add_dependencies(convert_folders_tests vantorel-convert vt_open_gate)
gtest_discover_tests(convert_folders_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
