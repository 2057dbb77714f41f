# The converter's DXT decoding of a file's top level (texture/dxt_decode.cpp), included by the
# top-level CMakeLists.txt; its levels are decoded by vt_texture's libsquish loop.
add_library(vt_dxt_decode STATIC ${CMAKE_CURRENT_LIST_DIR}/dxt_decode.cpp)
target_link_libraries(vt_dxt_decode PUBLIC vt_texture)
