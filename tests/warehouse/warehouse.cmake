# The warehouse subject: stock arithmetic, row texts and printouts without a
# server; numbering and saves on the fixture server; the windows in krx-mg.
krx_add_unit_test(warehouse_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stock_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/goods_received_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/receipt_register_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/receipt_price_change_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/row_columns_test.cpp
  LIBS krx_warehouse
  PREFIX warehouse.)

krx_add_e2e_gtest(warehouse_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stock_server_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/goods_received_server_test.cpp
  LIBS krx_warehouse krx_testsupport
  SERVER TIMEOUT 180
  PREFIX warehouse.)
krx_add_screen_test(warehouse.goods_received SCRIPT test_goods_received.py SERVER LOCK general_log TIMEOUT 600)
krx_add_screen_test(warehouse.receipt_register SCRIPT test_receipt_register.py SERVER TIMEOUT 600)
