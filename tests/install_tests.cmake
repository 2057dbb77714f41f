# Installing as a Linux program: what cmake --install writes, the man pages against each
# program's --help, and the M3 file type in shared-mime-info, gio and xdg-mime.
add_test(NAME install.layout COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install/install_layout.sh ${CMAKE_BINARY_DIR})
add_test(NAME install.man_pages
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install/man_pages.sh ${CMAKE_BINARY_DIR}/man
                 $<TARGET_FILE:vantorel-convert> $<TARGET_FILE:vantorel-thumb> $<TARGET_FILE:vantorel-make-samples>)
set_tests_properties(install.man_pages PROPERTIES ENVIRONMENT "${VT_LSAN_ENV}")
add_test(NAME install.mime_type COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install/mime_type.sh ${CMAKE_SOURCE_DIR}/packaging/vantorel.xml)
