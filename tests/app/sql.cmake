krx_add_unit_test(app_sql_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sql_statement_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/password_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/user_files_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/connect_test.cpp
  LIBS krx_app)
