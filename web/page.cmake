# The page: the viewer built for the browser (vantorel-web.js and .wasm) and the page's own files,
# put together in ${CMAKE_BINARY_DIR}/site, and that folder as a zip (vantorel-web.zip) beside it.
set(VT_SITE ${CMAKE_BINARY_DIR}/site)

# The overlay font's glyphs from this machine's FreeType, as the desktop viewer draws them.
if(NOT VANTOREL_HOST_TOOLS_DIR)
    message(FATAL_ERROR "VANTOREL_HOST_TOOLS_DIR must name a Linux build folder with vantorel-bake-font")
endif()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/baked_font.cpp
    COMMAND ${VANTOREL_HOST_TOOLS_DIR}/vantorel-bake-font ${CMAKE_BINARY_DIR}/baked_font.cpp
    DEPENDS ${VANTOREL_HOST_TOOLS_DIR}/vantorel-bake-font
    COMMENT "Baking the overlay font")

add_executable(vantorel-web
    app/main_web.cpp
    platform/window_web.cpp
    platform/drop_list.cpp
    platform/gl_webgl.cpp
    platform/message_box_web.cpp
    ${CMAKE_BINARY_DIR}/baked_font.cpp
)
target_link_libraries(vantorel-web PRIVATE vt_app vt_export vt_texture)
set_target_properties(vantorel-web PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VT_SITE})
# A module the page starts itself (createVantorel), its file system for the dropped files, no GL
# emulation (platform/gl_webgl.cpp is the viewer's GL, on WebGL 2: sized RGBA8 levels, textures
# of any size that repeat).
target_link_options(vantorel-web PRIVATE ${VT_WEB_LINK_OPTIONS} -sMODULARIZE=1 -sEXPORT_NAME=createVantorel -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sENVIRONMENT=web,node -sEXIT_RUNTIME=0 -sFILESYSTEM=1 -sFORCE_FILESYSTEM=1
    "-sEXPORTED_FUNCTIONS=_main,_vtPageKey,_vtPagePointer,_vtPageWheel,_vtPageDrop,_vtPageExportGlb,_malloc,_free"
    "-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,lengthBytesUTF8,stringToUTF8")

set(VT_PAGE_FILES index.html page.js page.css)
foreach(file ${VT_PAGE_FILES})
    add_custom_command(OUTPUT ${VT_SITE}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${file} ${VT_SITE}/${file}
        DEPENDS ${CMAKE_SOURCE_DIR}/web/${file})
    list(APPEND VT_SITE_FILES ${VT_SITE}/${file})
endforeach()
add_custom_target(web_page ALL DEPENDS ${VT_SITE_FILES})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/vantorel-web.zip
    COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/vantorel-web.zip
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR} zip -q -r -X vantorel-web.zip site
    DEPENDS vantorel-web ${VT_SITE_FILES}
    COMMENT "Packing the browser edition")
add_custom_target(web_zip ALL DEPENDS ${CMAKE_BINARY_DIR}/vantorel-web.zip)
