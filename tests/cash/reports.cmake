# Settlements of unpaid invoices and the cash reports: the list lines and
# printouts without a server, the statements on the fixture server, and
# the windows in krx-mg on a real server and pty.
krx_add_unit_test(cash_reports_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settlements_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cash_report_test.cpp
  LIBS krx_cash
  PREFIX cash.)

# Shares the cash fixture, which switches the server's query log on.
krx_add_e2e_gtest(cash_reports_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cash_server_fixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/settlements_server_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cash_report_server_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/turnover_server_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/sales_summary_server_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/document_summary_server_test.cpp
  LIBS krx_cash krx_testsupport
  SERVER LOCK general_log TIMEOUT 120
  PREFIX cash.)

krx_add_screen_test(cash.settlements SCRIPT test_settlements.py SERVER TIMEOUT 300)
krx_add_screen_test(cash.cash_report SCRIPT test_cash_report.py SERVER TIMEOUT 300)
krx_add_screen_test(cash.reports SCRIPT test_reports.py SERVER TIMEOUT 300)
