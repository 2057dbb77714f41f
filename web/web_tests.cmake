# The browser edition's tests (label web), run by scripts/test in the browser build's tree: the
# converter core in node against the desktop converter of VANTOREL_HOST_TOOLS_DIR, and the page in
# headless Chromium through playwright-core (web/tests/package.json, installed by scripts/test).
set(VT_HOST ${VANTOREL_HOST_TOOLS_DIR})
add_test(NAME web.convert_node
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tests/convert_node.sh $<TARGET_FILE:vantorel-convert>
                 ${VT_HOST}/vantorel-convert ${VT_HOST}/vantorel-make-samples ${VT_HOST}/vantorel-make-hostile)
set_tests_properties(web.convert_node PROPERTIES LABELS web TIMEOUT 600)
# The page in headless Chromium against the desktop viewer's frames (under Xvfb) and converter's files.
add_test(NAME web.page_e2e
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tests/page_e2e.sh ${CMAKE_BINARY_DIR}/site ${VT_HOST}/vantorel
                 ${VT_HOST}/vantorel-convert ${VT_HOST}/vantorel-make-samples ${CMAKE_BINARY_DIR}/node/node_modules)
set_tests_properties(web.page_e2e PROPERTIES LABELS web TIMEOUT 900)
# The browser edition's benchmark as a smoke: one run of each figure, short frame-rate windows, and
# it fails unless every figure comes out (bench/web_bench.sh; its full figures by hand, with RUNS).
add_test(NAME web.bench
         COMMAND bash ${CMAKE_SOURCE_DIR}/bench/web_bench.sh ${CMAKE_BINARY_DIR}/site ${VT_HOST}/vantorel-convert
                 ${VT_HOST}/vantorel-make-samples ${VT_HOST}/bench/bench_frame ${CMAKE_BINARY_DIR}/node/node_modules smoke)
set_tests_properties(web.bench PROPERTIES LABELS web TIMEOUT 600)
