# The converter's glTF mode: the writer read back with tinygltf, then vantorel-convert --gltf run as
# a program, and its files checked by the glTF validator, Blender, assimp and F3D.
find_package(TinyGLTF CONFIG REQUIRED)

add_executable(gltf_writer_tests gltf_writer_test.cpp)
target_link_libraries(gltf_writer_tests PRIVATE vt_export vt_texture_png vt_msgbox_capture TinyGLTF::TinyGLTF GTest::gtest_main)
gtest_discover_tests(gltf_writer_tests DISCOVERY_TIMEOUT 60)

add_executable(convert_gltf_tests convert_gltf_test.cpp)
target_link_libraries(convert_gltf_tests PRIVATE TinyGLTF::TinyGLTF GTest::gtest_main)
target_compile_definitions(convert_gltf_tests PRIVATE VT_CONVERTER="$<TARGET_FILE:vantorel-convert>")
add_dependencies(convert_gltf_tests vantorel-convert)
gtest_discover_tests(convert_gltf_tests DISCOVERY_TIMEOUT 60)
