# The product's libraries, one per folder and named after it: included by the top-level
# CMakeLists.txt for the desktop builds and by web/web.cmake for the browser's, after the platform
# libraries (vt_files, vt_memory, vt_command_line) and the platform's choices of where libsquish,
# libpng and nlohmann-json come from (SQUISH_INCLUDE_DIR and SQUISH_LIBRARY set beforehand are
# taken as they are; the cross builds' CMAKE_FIND_ROOT_PATH names their own libraries).
# Texture, model, renderer and viewer code call OpenGL but link no GL library: the platform backend
# an executable picks (a window's libGL, offscreen OSMesa, the page's WebGL) provides the entry
# points; a program that calls none of that code (the converter) takes none of it from the libraries.

# Texture: the DDS reader, loader and upload, and the DXT decoding of levels (for contexts without
# compressed textures, and the converter's top level), which is libsquish's. Debian's libsquish.pc
# has an empty prefix (its include path comes out as "/include"), so the header and library are
# looked up directly.
find_path(SQUISH_INCLUDE_DIR squish.h REQUIRED)
find_library(SQUISH_LIBRARY squish REQUIRED)
add_library(vt_texture STATIC texture/dds.cpp texture/dds_message.cpp texture/dds_upload.cpp texture/dxt_level.cpp
                              texture/dxt_decode.cpp)
target_include_directories(vt_texture PRIVATE ${SQUISH_INCLUDE_DIR})
target_link_libraries(vt_texture PUBLIC vt_files ${SQUISH_LIBRARY})

# Model: Mesh, the M3 reader, the names a model file gives, the fixed folder's catalogue and the
# models given by path (their textures through the loader).
add_library(vt_model STATIC model/m3_reader.cpp model/model_paths.cpp model/catalogue.cpp model/given_models.cpp)
target_link_libraries(vt_model PUBLIC vt_files vt_memory vt_texture)

# Export: the OBJ writer (a large OBJ is written on a second thread while it is formatted), PNG
# files with libpng, and binary glTF with its JSON through nlohmann-json.
find_package(Threads REQUIRED)
find_package(PNG REQUIRED)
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
add_library(vt_export STATIC export/number_format.cpp export/obj_writer.cpp export/png_writer.cpp
                             export/gltf_writer.cpp)
target_link_libraries(vt_export PUBLIC vt_model Threads::Threads PNG::PNG PRIVATE nlohmann_json::nlohmann_json)

# The frame and its context, the overlay font and the framed pictures: what the viewer and the
# thumbnailer draw with.
add_library(vt_render STATIC
    render/scene.cpp
    render/renderer.cpp
    render/mesh_view.cpp
    render/overlay.cpp
    render/thumbnail.cpp
)
target_link_libraries(vt_render PUBLIC vt_model ${GLU_LIBRARY})
# The viewer: its window, frame loop, keys, given paths and scene of models.
add_library(vt_app STATIC
    app/viewer_state.cpp
    app/window_proc.cpp
    app/scene.cpp
    app/frame.cpp
    app/main_window.cpp
    app/given_paths.cpp
)
target_link_libraries(vt_app PUBLIC vt_render vt_model vt_export vt_command_line)

# The tools' shared part: the converter's and the thumbnailer's options, jobs and ordered reports
# (no GL, no window).
add_library(vt_tools STATIC tools/tool_common.cpp)
target_link_libraries(vt_tools PUBLIC vt_model vt_command_line Threads::Threads)
