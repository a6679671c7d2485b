krx_add_unit_test(app_krxmg_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/krxmg_startup_test.cpp
  LIBS krx_mg
  PREFIX app.)
# It empties the users and databases of `krx`: a server of its own.
krx_add_screen_test(app.krxmg_start SCRIPT test_krxmg_start.py SERVER PRIVATE TIMEOUT 240)
