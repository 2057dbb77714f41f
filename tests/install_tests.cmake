# Installing as a Linux program: what cmake --install writes, the man pages against each
# program's --help, the M3 file type in shared-mime-info, gio and xdg-mime, and the viewer's
# desktop entry as a desktop runs it.
add_test(NAME install.layout COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install/install_layout.sh ${CMAKE_BINARY_DIR})
add_test(NAME install.man_pages
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install/man_pages.sh ${CMAKE_BINARY_DIR}/man
                 $<TARGET_FILE:vantorel> $<TARGET_FILE:vantorel-convert> $<TARGET_FILE:vantorel-thumb>
                 $<TARGET_FILE:vantorel-make-samples>)
set_tests_properties(install.layout install.man_pages PROPERTIES LABELS unit)
add_test(NAME install.desktop_entry
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install/desktop_entry.sh ${CMAKE_BINARY_DIR} $<TARGET_FILE:vantorel-make-samples>)
set_tests_properties(install.desktop_entry PROPERTIES TIMEOUT 120 LABELS display)
add_test(NAME install.mime_type COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install/mime_type.sh ${CMAKE_SOURCE_DIR}/packaging/vantorel.xml)
set_tests_properties(install.mime_type PROPERTIES LABELS unit)

# The Debian package installed on this machine and removed again, with GNOME's thumbnail
# factory as the client of the thumbnailer; the release tree only (the package builds its own).
if(NOT VANTOREL_SANITIZE)
    add_executable(write_quadrant_wall ${CMAKE_CURRENT_LIST_DIR}/install/write_quadrant_wall.cpp)
    target_link_libraries(write_quadrant_wall PRIVATE vt_writers PNG::PNG)
    add_test(NAME install.desktop_package
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install/desktop_package.sh ${CMAKE_SOURCE_DIR}
                     $<TARGET_FILE:vantorel-make-hostile> $<TARGET_FILE:write_quadrant_wall>)
    # It builds the package (two compile jobs) and runs the factory beside vantorel-thumb: two cores.
    set_tests_properties(install.desktop_package PROPERTIES TIMEOUT 1800 PROCESSORS 2 LABELS system)
endif()
