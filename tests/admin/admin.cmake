# krx-admin: the company-database names and rows, the GRANT texts, the
# missing-account box, the script runner, the users' notes files, the
# rights marks and the integrity check's repair lines without a server;
# the program itself on a real pty, each script on a server of its own
# (they create and drop databases, rewrite KRX_DB, Uzyt and UzytAcc and
# change grants).
krx_add_unit_test(admin_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/company_names_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/host_access_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/script_runner_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/user_notes_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/user_rights_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/integrity_check_test.cpp
  LIBS krx_admin
  PREFIX admin.)

krx_add_screen_test(admin.start SCRIPT test_admin_start.py SERVER PRIVATE TIMEOUT 180)
krx_add_screen_test(admin.databases SCRIPT test_admin_databases.py SERVER PRIVATE TIMEOUT 300)
krx_add_screen_test(admin.access SCRIPT test_admin_access.py SERVER PRIVATE TIMEOUT 240)
krx_add_screen_test(admin.modules SCRIPT test_admin_modules.py SERVER PRIVATE TIMEOUT 180)
krx_add_screen_test(admin.users SCRIPT test_admin_users.py SERVER PRIVATE TIMEOUT 300)
krx_add_screen_test(admin.rights SCRIPT test_admin_rights.py SERVER PRIVATE TIMEOUT 240)
# A working station for the integrity check: it holds its station lock.
add_executable(admin_station ${CMAKE_CURRENT_LIST_DIR}/station.cpp)
target_link_libraries(admin_station PRIVATE krx_app)
krx_add_screen_test(admin.integrity SCRIPT test_admin_integrity.py SERVER PRIVATE TIMEOUT 300)
# The check without its window, for the screen tests of the documents it
# checks (tests/support/stock_checks.py).
add_executable(integrity_probe ${CMAKE_CURRENT_LIST_DIR}/integrity_probe.cpp)
target_link_libraries(integrity_probe PRIVATE krx_admin)

# No socket at all: a namespace of its own without a server, whatever the
# fixture runs in the namespace of the whole test run.
add_test(NAME admin.no_socket
  COMMAND ${KRX_PRIVATE_SERVER} --no-server /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/test_admin_nosocket.py
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(admin.no_socket PROPERTIES LABELS "e2e;screen" TIMEOUT 120 ENVIRONMENT
  "PYTHONPATH=${KRX_TEST_SUPPORT_DIR};PYTHONDONTWRITEBYTECODE=1;KRX_SOURCE_DIR=${CMAKE_SOURCE_DIR};KRX_BUILD_DIR=${CMAKE_BINARY_DIR};ASAN_OPTIONS=detect_leaks=0")

# The integrity check against documents the warehouse's own saves store.
krx_add_e2e_gtest(admin_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/integrity_check_server_test.cpp
  LIBS krx_admin krx_warehouse krx_testsupport
  SERVER TIMEOUT 180
  PREFIX admin.)
