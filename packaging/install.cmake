# What `cmake --install` puts where (GNU folders): the four programs, their man pages, the M3
# file type for shared-mime-info, the file managers' thumbnailer entry, the viewer's desktop entry
# and icon, the README and licence.
set(CMAKE_INSTALL_DOCDIR "share/doc/vantorel" CACHE PATH "Documentation (README, LICENSE)")
include(GNUInstallDirs)

install(TARGETS vantorel vantorel-convert vantorel-thumb vantorel-make-samples
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program vantorel vantorel-convert vantorel-thumb vantorel-make-samples)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/man/${program}.1.in ${CMAKE_BINARY_DIR}/man/${program}.1 @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vantorel.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vantorel.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vantorel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/vantorel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
