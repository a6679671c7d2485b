krx_add_unit_test(db_chk_test PREFIX tools.db_chk.
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/db_chk_test.cpp
  LIBS krx_db_chk_core)
