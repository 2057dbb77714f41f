# The converter's DDS-to-PNG module, included by the top-level CMakeLists.txt: libsquish decodes,
# libpng writes (vt_png, which vantorel-thumb links too). Only vantorel-convert (and its tests and
# benchmark) link the decoding.
find_package(PNG REQUIRED)
add_library(vt_png STATIC ${CMAKE_CURRENT_LIST_DIR}/png_writer.cpp)
target_link_libraries(vt_png PUBLIC vt_files PNG::PNG)
# Debian's libsquish.pc has an empty prefix (its include path comes out as "/include"), so the
# header and library are looked up directly.
find_path(SQUISH_INCLUDE_DIR squish.h REQUIRED)
find_library(SQUISH_LIBRARY squish REQUIRED)

add_library(vt_texture_png STATIC ${CMAKE_CURRENT_LIST_DIR}/texture_png.cpp)
target_include_directories(vt_texture_png PRIVATE ${SQUISH_INCLUDE_DIR})
target_link_libraries(vt_texture_png PUBLIC vt_texture vt_png ${SQUISH_LIBRARY})
