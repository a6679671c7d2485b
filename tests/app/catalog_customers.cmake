krx_add_unit_test(app_catalog_customers_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalog_customers_test.cpp
  LIBS krx_app
  PREFIX app.)
krx_add_screen_test(app.customers SCRIPT test_customers.py SERVER TIMEOUT 240)
krx_add_screen_test(app.goods_list SCRIPT test_goods_list.py SERVER TIMEOUT 240)
