# Stock moves of the warehouse: transfers between warehouses.
krx_add_unit_test(warehouse_moves_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transfer_test.cpp
  LIBS krx_warehouse
  PREFIX warehouse.moves.)

krx_add_e2e_gtest(warehouse_moves_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transfer_server_test.cpp
  LIBS krx_warehouse krx_testsupport
  SERVER TIMEOUT 180
  PREFIX warehouse.moves.)
krx_add_screen_test(warehouse.moves.transfer SCRIPT test_transfer.py SERVER TIMEOUT 600)
krx_add_screen_test(warehouse.moves.transfer_column SCRIPT test_transfer_column.py SERVER TIMEOUT 120)
