# Texture and catalogue tests on an offscreen (OSMesa) GL context, with no display: the DDS
# loader and upload, the model catalogue, and DDS files written by ImageMagick and nvcompress.
add_executable(texture_tests
    dds_loader_test.cpp
    dds_upload_gl_test.cpp
    catalogue_test.cpp
    given_models_test.cpp
    dds_thirdparty_test.cpp
)
target_link_libraries(texture_tests PRIVATE vt_catalogue vt_writers vt_gl_offscreen vt_msgbox_capture GTest::gtest_main)
gtest_discover_tests(texture_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
