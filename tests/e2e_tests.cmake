# End-to-end test of the real viewer under Xvfb: the script drives this build tree's own
# viewer, converter and sample generator with xdotool and checks screenshots and files.
find_package(X11 REQUIRED)
add_executable(e2e_send_close_request ${CMAKE_CURRENT_LIST_DIR}/e2e/send_close_request.cpp)
target_link_libraries(e2e_send_close_request PRIVATE X11::X11)
add_executable(e2e_drop_files ${CMAKE_CURRENT_LIST_DIR}/e2e/drop_files.cpp)
target_link_libraries(e2e_drop_files PRIVATE X11::X11)

add_test(NAME viewer_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/viewer_e2e.sh
        $<TARGET_FILE:vantorel> $<TARGET_FILE:vantorel-convert> $<TARGET_FILE:vantorel-make-samples>
        $<TARGET_FILE:e2e_send_close_request>)
set_tests_properties(viewer_e2e PROPERTIES TIMEOUT 180 LABELS e2e)

# The viewer given paths on its command line and files dropped on its window (from a file manager,
# through XDND), from another working folder than the models'.
add_test(NAME viewer_paths_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/viewer_paths_e2e.sh
        $<TARGET_FILE:vantorel> $<TARGET_FILE:vantorel-convert> $<TARGET_FILE:vantorel-make-samples>
        $<TARGET_FILE:e2e_drop_files>)
set_tests_properties(viewer_paths_e2e PROPERTIES TIMEOUT 240 LABELS e2e)

# The viewer with no display, and exporting into a read-only and a full folder (mounts: root only,
# skipped otherwise).
add_test(NAME viewer_faults_e2e
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/viewer_faults_e2e.sh
        $<TARGET_FILE:vantorel> $<TARGET_FILE:vantorel-make-samples>)
set_tests_properties(viewer_faults_e2e PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS e2e)
