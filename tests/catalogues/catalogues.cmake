# krx-mg's catalogues: row texts and price arithmetic without a server, and
# each register in krx-mg on a real server and pty.
krx_add_unit_test(catalogues_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalog_customers_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/catalog_small_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/goods_info_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/row_columns_test.cpp
  LIBS krx_catalogues
  PREFIX catalogues.)
krx_add_screen_test(catalogues.customers SCRIPT test_customers.py SERVER TIMEOUT 240)
krx_add_screen_test(catalogues.goods_list SCRIPT test_goods_list.py SERVER TIMEOUT 240)
krx_add_screen_test(catalogues.small SCRIPT test_small_catalogues.py SERVER TIMEOUT 240)
krx_add_screen_test(catalogues.goods_info SCRIPT test_goods_info.py SERVER TIMEOUT 240)
krx_add_screen_test(catalogues.warehouses SCRIPT test_warehouses.py SERVER TIMEOUT 240)
