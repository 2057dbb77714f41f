# The converter's glTF mode: the writer read back with tinygltf, then vantorel-convert --gltf run as
# a program, and its files checked by the glTF validator, Blender, assimp and F3D.
find_package(TinyGLTF CONFIG REQUIRED)

add_executable(gltf_writer_tests gltf_writer_test.cpp)
target_link_libraries(gltf_writer_tests PRIVATE vt_export vt_texture_png vt_msgbox_capture TinyGLTF::TinyGLTF GTest::gtest_main)
gtest_discover_tests(gltf_writer_tests DISCOVERY_TIMEOUT 60)
