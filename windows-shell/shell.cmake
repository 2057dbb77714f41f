# The Explorer thumbnail handler (Windows builds only): a COM in-process server DLL that draws by
# running vantorel-thumb.exe, installed beside it. libpng reads the child's picture.
add_library(vantorel-thumbnail-handler SHARED ${CMAKE_CURRENT_LIST_DIR}/thumbnail_handler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thumbnail_handler.def)
set_target_properties(vantorel-thumbnail-handler PROPERTIES PREFIX "")
target_link_libraries(vantorel-thumbnail-handler PRIVATE PNG::PNG ole32 uuid shlwapi shell32 -static)
