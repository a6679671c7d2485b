# The printer-server stand-in itself: its journal, rules and faults.
krx_add_unit_test(fiscal_standin_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fiscal_standin_test.cpp
  LIBS krx_fiscal_standin_fixture
  PREFIX fiscal.)
