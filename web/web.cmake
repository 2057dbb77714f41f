# The browser edition, built with emscripten (emcmake cmake, from scripts/build-web) and included by
# the top-level CMakeLists.txt instead of the desktop builds: nothing here looks for the host's
# pkg-config files, X11, SDL2, FreeType or OSMesa. zlib, libpng and libsquish come built for the
# browser from Debian's sources (VANTOREL_WEB_LIBS_DIR, made by scripts/build-web).
#
# vantorel-web: the viewer for the page (web/index.html): the viewer's own app/, render/, model/,
#   texture/ and export/ code on the browser backends of platform/ (the page's events as messages,
#   WebGL with the fixed-function calls the viewer makes, the baked font, messages as page lines).
# vantorel-convert: the converter itself, run by node over the host's files (the tests compare its
#   bytes with the desktop converter's).
set(VANTOREL_WEB_LIBS_DIR "" CACHE PATH "zlib, libpng and libsquish built with emcc by scripts/build-web")
set(VANTOREL_HOST_TOOLS_DIR "" CACHE PATH "A Linux build folder holding vantorel-convert, vantorel-make-samples and vantorel-bake-font")
if(NOT EXISTS ${VANTOREL_WEB_LIBS_DIR}/.stamp)
    message(FATAL_ERROR "No browser libraries in '${VANTOREL_WEB_LIBS_DIR}': run scripts/build-web")
endif()
set(VT_WEB_LIBS ${VANTOREL_WEB_LIBS_DIR})

# Found first among the toolchain's roots, so that find_package(PNG) (and its ZLIB) take them.
list(PREPEND CMAKE_FIND_ROOT_PATH ${VT_WEB_LIBS})
set(SQUISH_INCLUDE_DIR ${VT_WEB_LIBS}/include)
set(SQUISH_LIBRARY ${VT_WEB_LIBS}/lib/libsquish.a)
# The platform's libraries, then the product's (cmake/product.cmake, as the desktop builds have
# them). The files service is the POSIX one over emscripten's file systems (the page's memory file
# system; node's own files for the converter); array memory is plain operator new; the converter's
# messages go to standard error.
add_library(vt_files STATIC platform/files_posix.cpp platform/files_common.cpp platform/stop_web.cpp)
add_library(vt_memory STATIC platform/memory_win32.cpp)
target_link_libraries(vt_files PUBLIC vt_memory)
add_library(vt_command_line STATIC platform/command_line_posix.cpp platform/command_line_options.cpp)
add_library(vt_msgbox_stderr OBJECT platform/message_box_stderr.cpp)
include(cmake/product.cmake)

# emscripten's optimiser needs Debian's node modules (acorn) when it links at -O2.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Whole-program options: no threads (see platform/toolchain_gaps.h), memory that grows with the
# models.
set(VT_WEB_LINK_OPTIONS -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576)

add_executable(vantorel-convert tools/convert.cpp)
target_link_libraries(vantorel-convert PRIVATE vt_export vt_texture vt_tools vt_msgbox_stderr vt_command_line)
# Node's own file system under the program's paths, and its exit status passed on.
target_link_options(vantorel-convert PRIVATE ${VT_WEB_LINK_OPTIONS} -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)

include(web/page.cmake OPTIONAL)

if(VANTOREL_TESTS)
    enable_testing()
    include(web/web_tests.cmake OPTIONAL)
endif()
