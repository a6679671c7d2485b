# The sales documents: line arithmetic and texts without a server, and the
# invoice and receipt dialogs in krx-mg on a real server and pty, one or
# two stations at once.
krx_add_unit_test(sales_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sale_lines_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/invoice_money_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/invoice_printout_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/receipt_invoice_printout_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/registers_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/row_columns_test.cpp
  LIBS krx_sales
  PREFIX sales.)
krx_add_screen_test(sales.document SCRIPT test_sale_document.py SERVER LOCK general_log TIMEOUT 300)
krx_add_screen_test(sales.stations SCRIPT test_sale_stations.py SERVER TIMEOUT 300)
krx_add_screen_test(sales.issue SCRIPT test_sale_issue.py SERVER TIMEOUT 300)
krx_add_screen_test(sales.faults SCRIPT test_sale_faults.py SERVER TIMEOUT 300)
krx_add_screen_test(sales.soak SCRIPT test_sale_soak.py SERVER TIMEOUT 400)
krx_add_screen_test(sales.receipt SCRIPT test_sale_receipt.py SERVER LOCK posnet TIMEOUT 300)
krx_add_screen_test(sales.invoice_register SCRIPT test_invoice_register.py SERVER TIMEOUT 600)
krx_add_screen_test(sales.receipt_register SCRIPT test_receipt_register.py SERVER TIMEOUT 600)
krx_add_screen_test(sales.print_after_sale SCRIPT test_print_after_sale.py SERVER TIMEOUT 600)
krx_add_e2e_gtest(sales_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sale_server_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/registers_server_test.cpp
  LIBS krx_sales krx_testsupport
  SERVER TIMEOUT 180
  PREFIX sales.)
krx_add_unit_test(corrections_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/corrections_test.cpp
  LIBS krx_sales
  PREFIX sales.)
krx_add_e2e_gtest(corrections_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/corrections_server_test.cpp
  LIBS krx_sales krx_testsupport
  SERVER TIMEOUT 180
  PREFIX sales.)
krx_add_screen_test(sales.corrections SCRIPT test_corrections.py SERVER TIMEOUT 300)
