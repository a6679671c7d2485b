# krx-mg's fiscal printer menu commands and windows, headless, against a
# live fiscal-standin on a private socket path.
krx_add_unit_test(fiscal_ui_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fiscal_ui_test.cpp
  LIBS krx_mgbase krx_fiscal_standin_fixture
  PREFIX fiscal.)

# The extra receipt lines from a company database: needs the throwaway server.
krx_add_e2e_gtest(fiscal_header_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fiscal_header_e2e_test.cpp
  LIBS krx_mgbase krx_fiscal_standin_fixture krx_testsupport
  SERVER PREFIX fiscal.)
