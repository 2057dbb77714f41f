# The export formats the Linux build adds, included by the top-level CMakeLists.txt: PNG files
# with libpng (vt_png, which vantorel-thumb links too), the converter's textures as PNG files
# (vt_texture_png: the DXT decoding of texture/dxt_decode.cmake with the PNG writer), and binary
# glTF with its JSON through nlohmann-json (vt_gltf).
find_package(PNG REQUIRED)
add_library(vt_png STATIC ${CMAKE_CURRENT_LIST_DIR}/png_writer.cpp)
target_link_libraries(vt_png PUBLIC vt_files PNG::PNG)
add_library(vt_texture_png INTERFACE)
target_link_libraries(vt_texture_png INTERFACE vt_dxt_decode vt_png)

find_package(nlohmann_json REQUIRED)
add_library(vt_gltf STATIC ${CMAKE_CURRENT_LIST_DIR}/gltf_writer.cpp)
target_link_libraries(vt_gltf PUBLIC vt_export PRIVATE nlohmann_json::nlohmann_json)
