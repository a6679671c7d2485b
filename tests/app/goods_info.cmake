krx_add_unit_test(app_goods_info_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/goods_info_test.cpp
  LIBS krx_app
  PREFIX app.)
krx_add_screen_test(app.goods_info SCRIPT test_goods_info.py SERVER TIMEOUT 240)
