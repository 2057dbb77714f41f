# The Windows package, included by the top-level CMakeLists.txt in a Windows build:
# vantorel-windows.zip holds Vantorel\ with the three programs, README.txt and the licences (ours and
# the linked libraries', CR LF) and a Content folder of sample models and textures, written by the
# build machine's own vantorel-make-samples.
set(VANTOREL_HOST_TOOLS_DIR "" CACHE PATH "A Linux build folder holding vantorel-make-samples and vantorel-convert")
if(NOT VANTOREL_HOST_TOOLS_DIR)
    message(STATUS "VANTOREL_HOST_TOOLS_DIR is not set: no Windows zip, no end-to-end test under wine")
    return()
endif()

set(VT_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/vantorel-windows.zip)
set(VT_WINDOWS_STAGE ${CMAKE_BINARY_DIR}/package)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows_readme.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
# Our licence and, beside it, those of the libraries linked in (from their Debian sources), in CR LF.
# The texts are copied as they are (no @ substitution), rewritten only when they change.
function(vt_copy_with_crlf from to)
    file(READ ${from} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    set(old "")
    if(EXISTS ${to})
        file(READ ${to} old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE ${to} "${text}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${from})
endfunction()
set(VT_WINDOWS_LICENCES ${CMAKE_BINARY_DIR}/licences/LICENSE.txt)
vt_copy_with_crlf(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/licences/LICENSE.txt)
foreach(library zlib libpng libsquish)
    vt_copy_with_crlf(${VANTOREL_WINDOWS_LIBS_DIR}/licences/${library}.txt ${CMAKE_BINARY_DIR}/licences/LICENSE-${library}.txt)
    list(APPEND VT_WINDOWS_LICENCES ${CMAKE_BINARY_DIR}/licences/LICENSE-${library}.txt)
endforeach()

add_custom_command(OUTPUT ${VT_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${VT_WINDOWS_STAGE} ${VT_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VT_WINDOWS_STAGE}/Vantorel
    COMMAND ${VANTOREL_HOST_TOOLS_DIR}/vantorel-make-samples ${VT_WINDOWS_STAGE}/Vantorel > ${VT_WINDOWS_STAGE}.log
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vantorel> $<TARGET_FILE:vantorel-convert>
        $<TARGET_FILE:vantorel-thumb> ${CMAKE_BINARY_DIR}/README.txt ${VT_WINDOWS_LICENCES} ${VT_WINDOWS_STAGE}/Vantorel
    COMMAND ${CMAKE_COMMAND} -E chdir ${VT_WINDOWS_STAGE} zip -q -r -X ${VT_WINDOWS_ZIP} Vantorel
    DEPENDS vantorel vantorel-convert vantorel-thumb ${CMAKE_BINARY_DIR}/README.txt ${VT_WINDOWS_LICENCES}
        ${VANTOREL_HOST_TOOLS_DIR}/vantorel-make-samples
    COMMENT "Packing vantorel-windows.zip"
    VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${VT_WINDOWS_ZIP})

# The installer, beside the zip: the same staged folder, with our icon (the sample torus as the
# build machine's vantorel-thumb draws it) and the publisher the Debian package names
# (VANTOREL_MAINTAINER, else the default scripts/package gives it).
find_program(VT_MAKENSIS makensis)
find_program(VT_MAGICK_CONVERT convert)
if(NOT VT_MAKENSIS OR NOT VT_MAGICK_CONVERT)
    message(STATUS "makensis or ImageMagick's convert is missing: no installer")
    return()
endif()
if(DEFINED ENV{VANTOREL_MAINTAINER})
    set(VT_MAINTAINER "$ENV{VANTOREL_MAINTAINER}")
else()
    file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/package VT_MAINTAINER REGEX "^maintainer=")
    string(REGEX REPLACE "^maintainer=\\$\\{VANTOREL_MAINTAINER:-\"(.*)\"\\}$" "\\1" VT_MAINTAINER "${VT_MAINTAINER}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scripts/package)
endif()
if(VT_MAINTAINER MATCHES "^(.*[^ ]) *<(.*)>$")
    set(VT_PUBLISHER "${CMAKE_MATCH_1}")
    set(VT_CONTACT "${CMAKE_MATCH_2}")
else()
    set(VT_PUBLISHER "${VT_MAINTAINER}")
    set(VT_CONTACT "")
endif()
if(VT_PUBLISHER STREQUAL "" OR VT_PUBLISHER MATCHES "[\"$]")
    message(FATAL_ERROR "The maintainer \"${VT_MAINTAINER}\" gives no publisher for the installer")
endif()

set(VT_WINDOWS_SETUP ${CMAKE_BINARY_DIR}/vantorel-windows-setup.exe)
set(VT_INSTALLER_SCRIPT ${CMAKE_SOURCE_DIR}/packaging/windows/vantorel.nsi)
add_custom_command(OUTPUT ${VT_WINDOWS_SETUP}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vantorel-thumbnail-handler> ${VT_WINDOWS_STAGE}/Vantorel
    COMMAND ${VANTOREL_HOST_TOOLS_DIR}/vantorel-thumb --thumbnail 256
        ${VT_WINDOWS_STAGE}/Vantorel/Content/models/torus36.m3 ${CMAKE_BINARY_DIR}/icon-256.png
    COMMAND ${VT_MAGICK_CONVERT} ${CMAKE_BINARY_DIR}/icon-256.png -define icon:auto-resize=256,48,32,16
        ${VT_WINDOWS_STAGE}/Vantorel/vantorel.ico
    COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/windows/content_files.sh ${VT_WINDOWS_STAGE}/Vantorel
        ${CMAKE_BINARY_DIR}/installer-content.nsh
    COMMAND ${VT_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} "-DPUBLISHER=${VT_PUBLISHER}" "-DCONTACT=${VT_CONTACT}"
        -DSTAGE=${VT_WINDOWS_STAGE}/Vantorel -DOUTFILE=${VT_WINDOWS_SETUP}
        -DCONTENT_LIST=${CMAKE_BINARY_DIR}/installer-content.nsh ${VT_INSTALLER_SCRIPT}
    DEPENDS ${VT_WINDOWS_ZIP} vantorel-thumbnail-handler ${VT_INSTALLER_SCRIPT} ${CMAKE_SOURCE_DIR}/packaging/windows/content_files.sh
        ${VANTOREL_HOST_TOOLS_DIR}/vantorel-thumb
    COMMENT "Building vantorel-windows-setup.exe"
    VERBATIM)
add_custom_target(windows_installer ALL DEPENDS ${VT_WINDOWS_SETUP})
