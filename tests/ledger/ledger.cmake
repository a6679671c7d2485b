# krx-pkpir: its texts, rules and printed lines without a server, Kpir's widths on the real
# schema, and the program itself on a real server and pty. The start-up test
# empties the users and databases of `krx`: a server of its own; the others
# work on companies registered under names of their own.
krx_add_unit_test(ledger_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ledger_startup_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ledger_rows_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/import_match_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ledger_sums_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/book_lines_test.cpp
  LIBS krx_ledger
  PREFIX ledger.)
krx_add_e2e_gtest(ledger_schema
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/kpir_schema_test.cpp
  LIBS krx_ledger krx_testsupport
  SERVER
  PREFIX ledger.)
krx_add_e2e_gtest(ledger_import_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/invoice_import_server_test.cpp
  LIBS krx_ledger krx_testsupport
  SERVER
  PREFIX ledger.)
krx_add_screen_test(ledger.start SCRIPT test_pkpir_start.py SERVER PRIVATE TIMEOUT 300)
krx_add_screen_test(ledger.entries SCRIPT test_pkpir_entries.py SERVER TIMEOUT 300)
krx_add_screen_test(ledger.import SCRIPT test_pkpir_import.py SERVER TIMEOUT 300)
krx_add_screen_test(ledger.faults SCRIPT test_pkpir_faults.py SERVER TIMEOUT 240)
krx_add_screen_test(ledger.reports SCRIPT test_pkpir_reports.py SERVER TIMEOUT 400)
