krx_add_unit_test(app_catalog_small_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalog_small_test.cpp
  LIBS krx_app
  PREFIX app.)
krx_add_screen_test(app.catalog_small SCRIPT test_small_catalogues.py SERVER TIMEOUT 240)
