# The Windows package, included by the top-level CMakeLists.txt in a Windows build:
# vantorel-windows.zip holds Vantorel\ with both programs, README.txt (CR LF) and a Content folder
# of sample models and textures, written by the build machine's own vantorel-make-samples.
set(VANTOREL_HOST_TOOLS_DIR "" CACHE PATH "A Linux build folder holding vantorel-make-samples and vantorel-convert")
if(NOT VANTOREL_HOST_TOOLS_DIR)
    message(STATUS "VANTOREL_HOST_TOOLS_DIR is not set: no Windows zip, no end-to-end test under wine")
    return()
endif()

set(VT_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/vantorel-windows.zip)
set(VT_WINDOWS_STAGE ${CMAKE_BINARY_DIR}/package)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows_readme.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)

add_custom_command(OUTPUT ${VT_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${VT_WINDOWS_STAGE} ${VT_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VT_WINDOWS_STAGE}/Vantorel
    COMMAND ${VANTOREL_HOST_TOOLS_DIR}/vantorel-make-samples ${VT_WINDOWS_STAGE}/Vantorel > ${VT_WINDOWS_STAGE}.log
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vantorel> $<TARGET_FILE:vantorel-convert>
        ${CMAKE_BINARY_DIR}/README.txt ${VT_WINDOWS_STAGE}/Vantorel
    COMMAND ${CMAKE_COMMAND} -E chdir ${VT_WINDOWS_STAGE} zip -q -r -X ${VT_WINDOWS_ZIP} Vantorel
    DEPENDS vantorel vantorel-convert ${CMAKE_BINARY_DIR}/README.txt ${VANTOREL_HOST_TOOLS_DIR}/vantorel-make-samples
    COMMENT "Packing vantorel-windows.zip"
    VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${VT_WINDOWS_ZIP})
