# The converter's DDS-to-PNG module, included by the top-level CMakeLists.txt: libsquish decodes,
# libpng writes. Only vantorel-convert (and its tests and benchmark) link it.
find_package(PNG REQUIRED)
# Debian's libsquish.pc has an empty prefix (its include path comes out as "/include"), so the
# header and library are looked up directly.
find_path(SQUISH_INCLUDE_DIR squish.h REQUIRED)
find_library(SQUISH_LIBRARY squish REQUIRED)

add_library(vt_texture_png STATIC ${CMAKE_CURRENT_LIST_DIR}/texture_png.cpp)
target_include_directories(vt_texture_png PRIVATE ${SQUISH_INCLUDE_DIR})
target_link_libraries(vt_texture_png PUBLIC vt_texture vt_files PNG::PNG ${SQUISH_LIBRARY})
