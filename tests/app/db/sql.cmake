# The database layer: statements, connection settings and password hashes
# without a server.
krx_add_unit_test(app_db_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sql_statement_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/password_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/connect_test.cpp
  LIBS krx_app
  PREFIX app.)

# The same binary as an unprivileged user, for what root would read anyway.
add_test(NAME app.connect_unreadable_option_file
  COMMAND setpriv --reuid=nobody --regid=nogroup --clear-groups
          $<TARGET_FILE:app_db_unit> --gtest_filter=ConnectDatabaseTest.UnreadableOptionFile*)
set_tests_properties(app.connect_unreadable_option_file PROPERTIES LABELS unit)

# The SQL layer against the fixture server. One ctest entry for the whole
# program: its tests share one test HOME and company database, which take
# seconds to make.
if(NOT KRX_SANITIZE)
  add_executable(app_sql_server ${CMAKE_CURRENT_LIST_DIR}/sql_server_test.cpp)
  target_link_libraries(app_sql_server PRIVATE krx_app krx_testsupport GTest::gtest GTest::gtest_main)
  add_test(NAME app.sql_server COMMAND app_sql_server)
  # general_log: the server's query log is one switch for every test; the
  # tests that read it take turns.
  set_tests_properties(app.sql_server PROPERTIES LABELS e2e FIXTURES_REQUIRED mariadb TIMEOUT 120
    RESOURCE_LOCK general_log)
  set_property(TEST app.sql_server PROPERTY ENVIRONMENT
    "KRX_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "KRX_BUILD_DIR=${CMAKE_BINARY_DIR}")
endif()

# No server socket at any of the three paths: only a private mount namespace
# gives that on a machine where a server runs.
if(NOT KRX_SANITIZE)
  add_executable(app_connect_nosocket ${CMAKE_CURRENT_LIST_DIR}/connect_nosocket_test.cpp)
  target_link_libraries(app_connect_nosocket PRIVATE krx_app GTest::gtest GTest::gtest_main)
  add_test(NAME app.connect_no_socket
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/private-server --no-server $<TARGET_FILE:app_connect_nosocket>)
  set_tests_properties(app.connect_no_socket PROPERTIES LABELS e2e TIMEOUT 60)
endif()

# Values that do not match a literal statement's marks stop the build.
list(TRANSFORM MARIADB_INCLUDE_DIRS PREPEND -I OUTPUT_VARIABLE _krx_mariadb_includes)
add_test(NAME app.sql_marks_build
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/sql_marks_check.sh ${CMAKE_CXX_COMPILER}
          ${CMAKE_CURRENT_LIST_DIR}/sql_marks_check.cpp -I${CMAKE_SOURCE_DIR} ${_krx_mariadb_includes})
set_tests_properties(app.sql_marks_build PROPERTIES LABELS unit)
