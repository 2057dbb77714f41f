# The converter's glTF mode: the writer read back with tinygltf, then vantorel-convert --gltf run as
# a program, and its files checked by the glTF validator, Blender, assimp and F3D.
find_package(TinyGLTF CONFIG REQUIRED)

add_executable(gltf_writer_tests gltf_writer_test.cpp)
target_link_libraries(gltf_writer_tests PRIVATE vt_gltf vt_texture_png vt_writers vt_fixture_files TinyGLTF::TinyGLTF GTest::gtest_main)
# The failed-write case fills a small tmpfs it mounts: root only.
gtest_discover_tests(gltf_writer_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "-GltfFile.AFailedWriteKeepsTheEarlierFileAndLeavesNoTemporaryFile"
    PROPERTIES LABELS unit)
gtest_discover_tests(gltf_writer_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "GltfFile.AFailedWriteKeepsTheEarlierFileAndLeavesNoTemporaryFile"
    PROPERTIES LABELS system)

add_executable(convert_gltf_tests convert_gltf_test.cpp)
target_link_libraries(convert_gltf_tests PRIVATE vt_writers TinyGLTF::TinyGLTF GTest::gtest_main)
target_compile_definitions(convert_gltf_tests PRIVATE VT_CONVERTER="$<TARGET_FILE:vantorel-convert>")
add_dependencies(convert_gltf_tests vantorel-convert)
gtest_discover_tests(convert_gltf_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

# The real tools: the glTF validator (npm, installed into the build tree by scripts/test), Blender,
# assimp and F3D (Debian packages, scripts/packages.sh).
set(VANTOREL_GLTF_VALIDATOR_DIR "${CMAKE_BINARY_DIR}/node" CACHE PATH "Folder whose node_modules holds gltf-validator")
add_executable(gltf_check_helper gltf_check_helper.cpp)
target_link_libraries(gltf_check_helper PRIVATE vt_model vt_writers PNG::PNG)
foreach(check validator blender assimp f3d)
    add_test(NAME gltf_${check}_check
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/gltf_tools_check.sh ${check} $<TARGET_FILE:vantorel-convert>
                $<TARGET_FILE:vantorel-make-samples> $<TARGET_FILE:gltf_check_helper> $<TARGET_FILE:vantorel-make-hostile>
                $<TARGET_FILE:thumb_viewer_check> ${VANTOREL_GLTF_VALIDATOR_DIR})
    set_tests_properties(gltf_${check}_check PROPERTIES TIMEOUT 300 LABELS e2e)
endforeach()
