# Purchase corrections of goods received and the opening stock.
krx_add_unit_test(warehouse_corrections_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/corrections_test.cpp
  LIBS krx_warehouse
  PREFIX warehouse.corrections.)
krx_add_screen_test(warehouse.corrections.purchase SCRIPT test_purchase_correction.py SERVER TIMEOUT 600)
krx_add_screen_test(warehouse.corrections.opening_stock SCRIPT test_opening_stock.py SERVER TIMEOUT 600)
