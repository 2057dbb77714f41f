# The export formats the Linux build adds, included by the top-level CMakeLists.txt: PNG files
# with libpng (vt_png, which vantorel-thumb links too), the converter's textures as PNG files
# (vt_texture_png: the DXT decoding of texture/dxt_decode.cmake with the PNG writer), and binary
# glTF with its JSON through nlohmann-json (vt_gltf).
find_package(PNG REQUIRED)
add_library(vt_png STATIC ${CMAKE_CURRENT_LIST_DIR}/png_writer.cpp)
target_link_libraries(vt_png PUBLIC vt_files PNG::PNG)
add_library(vt_texture_png INTERFACE)
target_link_libraries(vt_texture_png INTERFACE vt_dxt_decode vt_png)

if(WIN32 OR EMSCRIPTEN)
    # nlohmann-json is headers only: the Windows and browser builds take the build machine's Debian
    # headers through a folder of their own, so that no other host header is on the cross compiler's path.
    find_path(VT_HOST_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host-headers)
    file(CREATE_LINK ${VT_HOST_NLOHMANN_DIR}/nlohmann ${CMAKE_BINARY_DIR}/host-headers/nlohmann SYMBOLIC)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${CMAKE_BINARY_DIR}/host-headers)
else()
    find_package(nlohmann_json REQUIRED)
endif()
add_library(vt_gltf STATIC ${CMAKE_CURRENT_LIST_DIR}/gltf_writer.cpp)
target_link_libraries(vt_gltf PUBLIC vt_export PRIVATE nlohmann_json::nlohmann_json)
