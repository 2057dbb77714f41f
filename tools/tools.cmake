# Tools built beside the viewer: the sample content generator.
find_path(STB_INCLUDE_DIR stb/stb_dxt.h REQUIRED)
add_executable(vantorel-make-samples tools/make_sample_content.cpp)
target_include_directories(vantorel-make-samples PRIVATE ${STB_INCLUDE_DIR})
target_link_libraries(vantorel-make-samples PRIVATE vt_writers vt_tools vt_command_line)
# The hostile content generator for the hardening tests: damaged models and textures, odd names.
add_executable(vantorel-make-hostile tools/make_hostile_content.cpp)
target_link_libraries(vantorel-make-hostile PRIVATE vt_writers vt_fixture_files vt_command_line)
# The overlay font's glyphs for the browser build (scripts/build-web runs it from this tree).
add_executable(vantorel-bake-font tools/bake_font.cpp)
target_link_libraries(vantorel-bake-font PRIVATE vt_render vt_gl_offscreen)
