# Hardening: the fuzz targets replayed over their seeds and saved findings, hostile content in the
# real viewer, export faults, memory bounds and valgrind runs.

# The fuzz targets without the fuzzing engine: a main() feeds them files, so they build with any
# compiler and run under the asan tree's sanitizers.
add_executable(m3_fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/m3_fuzz.cpp ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
target_link_libraries(m3_fuzz_replay PRIVATE vt_export)
add_executable(dds_fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/dds_fuzz.cpp ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
target_link_libraries(dds_fuzz_replay PRIVATE vt_texture)
add_test(NAME hardening.m3_corpus_and_regressions
         COMMAND m3_fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/corpus/m3 ${CMAKE_SOURCE_DIR}/fuzz/regressions/m3)
add_test(NAME hardening.dds_corpus
         COMMAND dds_fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/corpus/dds)
add_executable(texture_png_fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/texture_png_fuzz.cpp ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
target_link_libraries(texture_png_fuzz_replay PRIVATE vt_texture vt_export)
add_test(NAME hardening.texture_png_corpus
         COMMAND texture_png_fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/corpus/texture_png)
find_package(nlohmann_json REQUIRED)
add_executable(gltf_fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/gltf_fuzz.cpp ${CMAKE_SOURCE_DIR}/fuzz/gltf_check.cpp
               ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
target_link_libraries(gltf_fuzz_replay PRIVATE vt_export vt_texture vt_export nlohmann_json::nlohmann_json)
add_test(NAME hardening.gltf_corpus
         COMMAND gltf_fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/corpus/gltf)

add_executable(path_fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/path_fuzz.cpp ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
target_link_libraries(path_fuzz_replay PRIVATE vt_files)
add_test(NAME hardening.path_corpus
         COMMAND path_fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/corpus/path)

set_tests_properties(hardening.m3_corpus_and_regressions hardening.dds_corpus hardening.texture_png_corpus
                     hardening.gltf_corpus hardening.path_corpus PROPERTIES LABELS unit)

# The seed corpora's generator; its output is committed under fuzz/corpus/.
add_executable(vantorel-fuzz-seeds ${CMAKE_SOURCE_DIR}/fuzz/make_seeds.cpp)
target_link_libraries(vantorel-fuzz-seeds PRIVATE vt_writers)

# Export faults (read-only OBJ, folder, links, a full disk for OBJ and PNG) and memory bounds of the readers.
add_executable(hardening_tests export_faults_test.cpp memory_bounds_test.cpp)
target_link_libraries(hardening_tests PRIVATE vt_export vt_texture vt_writers vt_msgbox_capture vt_gl_offscreen vt_fixture_files
    GTest::gtest_main)
# The full-disk cases mount a small tmpfs: root only.
gtest_discover_tests(hardening_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "-FullDisk.*" PROPERTIES LABELS unit)
gtest_discover_tests(hardening_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "FullDisk.*" PROPERTIES LABELS system)

# The real viewer in a hostile content folder, under Xvfb (in the asan tree under the sanitizers).
add_test(NAME hardening.hostile_e2e
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/hostile_e2e.sh $<TARGET_FILE:vantorel> $<TARGET_FILE:vantorel-make-hostile>)
set_tests_properties(hardening.hostile_e2e PROPERTIES TIMEOUT 900 LABELS e2e)

# The converter over the hostile folder in every mode, with -j 1 and -j one per core.
add_test(NAME hardening.convert_hostile
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/convert_hostile.sh $<TARGET_FILE:vantorel-convert> $<TARGET_FILE:vantorel-make-hostile>)
set_tests_properties(hardening.convert_hostile PROPERTIES TIMEOUT 600 LABELS e2e)

# LeakSanitizer reports a leak of our own code and suppresses one inside a system library.
if(VANTOREL_SANITIZE)
    add_executable(leak_helper leak_helper.cpp)
    target_link_libraries(leak_helper PRIVATE PkgConfig::FONTCONFIG)
    add_test(NAME hardening.leaks_reported COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/leaks_reported.sh $<TARGET_FILE:leak_helper>)
    set_tests_properties(hardening.leaks_reported PROPERTIES LABELS unit)
endif()

# Valgrind memcheck over the converter and the viewer; the release tree only, since memcheck
# cannot run a program built with AddressSanitizer.
if(NOT VANTOREL_SANITIZE)
    add_library(memcheck_mimalloc_shim SHARED ${CMAKE_CURRENT_LIST_DIR}/e2e/memcheck_mimalloc_shim.c)
    add_test(NAME hardening.valgrind
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/valgrind_check.sh $<TARGET_FILE:vantorel>
                     $<TARGET_FILE:vantorel-convert> $<TARGET_FILE:vantorel-make-samples> $<TARGET_FILE:vantorel-make-hostile>
                     $<TARGET_FILE:memcheck_mimalloc_shim>)
    set_tests_properties(hardening.valgrind PROPERTIES TIMEOUT 1500 LABELS e2e)
endif()

# Folder runs of the converter (every mode) and the thumbnailer stopped by SIGINT and SIGTERM at
# many points: only whole outputs, no temporary file, the stop's status and line.
add_test(NAME hardening.interrupted_runs
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/interrupt_runs.sh $<TARGET_FILE:vantorel-convert>
                 $<TARGET_FILE:vantorel-thumb> $<TARGET_FILE:vantorel-make-samples>)
set_tests_properties(hardening.interrupted_runs PROPERTIES TIMEOUT 900)

# Two converters (every mode) and two thumbnailers writing one folder at once, and a model
# replaced and cut short while read: every output whole, no crash, no temporary file.
add_test(NAME hardening.concurrent_runs
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/concurrent_runs.sh $<TARGET_FILE:vantorel-convert>
                 $<TARGET_FILE:vantorel-thumb> $<TARGET_FILE:vantorel-make-samples>)
set_tests_properties(hardening.concurrent_runs PROPERTIES TIMEOUT 900)

# The converter and the thumbnailer under limits of memory, processes, open files and file size;
# the release tree only, since a sanitizer's shadow memory does not fit under a memory limit.
if(NOT VANTOREL_SANITIZE)
    add_test(NAME hardening.starved_runs
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e/starved_runs.sh $<TARGET_FILE:vantorel-convert>
                     $<TARGET_FILE:vantorel-thumb> $<TARGET_FILE:vantorel-make-samples>)
    set_tests_properties(hardening.starved_runs PROPERTIES TIMEOUT 1500)
endif()
