# The stock reports of the warehouse menu: row texts and export files
# without a server; the reports on the fixture server.
krx_add_unit_test(stock_reports_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stock_reports_test.cpp
  LIBS krx_warehouse
  PREFIX warehouse.)

krx_add_e2e_gtest(stock_reports_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/count_sheet_server_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/price_list_server_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/stock_card_server_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/stock_at_date_server_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/minimum_stock_server_test.cpp
  LIBS krx_warehouse krx_testsupport
  SERVER TIMEOUT 240
  PREFIX warehouse.)

krx_add_screen_test(warehouse.stock_reports SCRIPT test_stock_reports.py SERVER TIMEOUT 300)
