# The converter's DXT decoding (texture/dxt_decode.cpp), included by the top-level CMakeLists.txt
# for the Linux build, where Debian's libsquish is. Debian's libsquish.pc has an empty prefix (its
# include path comes out as "/include"), so the header and library are looked up directly.
find_path(SQUISH_INCLUDE_DIR squish.h REQUIRED)
find_library(SQUISH_LIBRARY squish REQUIRED)
add_library(vt_dxt_decode STATIC ${CMAKE_CURRENT_LIST_DIR}/dxt_decode.cpp)
target_include_directories(vt_dxt_decode PRIVATE ${SQUISH_INCLUDE_DIR})
target_link_libraries(vt_dxt_decode PUBLIC vt_texture ${SQUISH_LIBRARY})
