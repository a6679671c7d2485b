# Reports and printing: the report layout, printer profiles, the print job
# through the capture-print stand-in, and the viewer's file handling.
krx_add_unit_test(tesselkit_report_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/report_test.cpp
  LIBS tesselkit)
target_compile_definitions(tesselkit_report_test PRIVATE
  KRX_REPORT_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/golden/report")

krx_add_unit_test(tesselkit_print_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/print_job_test.cpp
  LIBS tesselkit)
target_compile_definitions(tesselkit_print_test PRIVATE
  KRX_CAPTURE_PRINT="${CMAKE_CURRENT_LIST_DIR}/capture-print")

krx_add_unit_test(tesselkit_print_profile_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/print_profile_test.cpp
  LIBS tesselkit)

krx_add_unit_test(tesselkit_report_viewer_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/report_viewer_test.cpp
  LIBS tesselkit)

krx_add_unit_test(tesselkit_report_window_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/report_window_test.cpp
  LIBS tesselkit)
