krx_add_unit_test(app_catalog_small_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalog_small_test.cpp
  LIBS krx_app
  PREFIX app.)
