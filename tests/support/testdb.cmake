# The throwaway server: the ctest fixture "mariadb", the helpers tests use
# to reach it, and the tests of the fixture itself.

# C++ side: per-test databases, test HOMEs, connections as the accounts.
add_library(krx_testsupport STATIC test_server.cpp)
target_link_libraries(krx_testsupport PUBLIC PkgConfig::MARIADB)
target_compile_definitions(krx_testsupport PRIVATE
  KRX_DEFAULT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KRX_DEFAULT_BUILD_DIR="${CMAKE_BINARY_DIR}")

# Test and demo users get their password hashes from the programs' own routine.
add_executable(pwhash pwhash.cpp)
target_link_libraries(pwhash PRIVATE krx_app)

# One server per ctest run, started only when a selected test needs it
# and stopped after failures too (in the sanitizer tree, for its screen tests).
add_test(NAME testdb.start COMMAND ${KRX_TESTDB} start)
add_test(NAME testdb.stop COMMAND ${KRX_TESTDB} stop)
set_tests_properties(testdb.start PROPERTIES FIXTURES_SETUP mariadb TIMEOUT 180
  ENVIRONMENT "KRX_BUILD_DIR=${CMAKE_BINARY_DIR}")
set_tests_properties(testdb.stop PROPERTIES FIXTURES_CLEANUP mariadb TIMEOUT 60
  ENVIRONMENT "KRX_BUILD_DIR=${CMAKE_BINARY_DIR}")

if(NOT KRX_SANITIZE)
  # The fixture's own tests start and kill servers, so they run in a mount
  # namespace of their own and never meet the shared one.
  add_test(NAME support.server_fixture
    COMMAND ${KRX_PRIVATE_SERVER} --no-server /usr/bin/python3
            ${CMAKE_CURRENT_SOURCE_DIR}/test_server_fixture.py)
  set_tests_properties(support.server_fixture PROPERTIES LABELS e2e TIMEOUT 300 COST 300
    ENVIRONMENT "PYTHONPATH=${CMAKE_CURRENT_SOURCE_DIR};PYTHONDONTWRITEBYTECODE=1;KRX_BUILD_DIR=${CMAKE_BINARY_DIR};KRX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endif()

krx_add_e2e_gtest(support_test_server
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/test_server_test.cpp
  LIBS krx_testsupport
  SERVER)

# The fiscal printer server stand-in started on a private socket path, for
# the driver's tests, krx-mg's fiscal windows and the benchmarks.
add_library(krx_fiscal_standin_fixture STATIC fiscal_standin_fixture.cpp)
target_link_libraries(krx_fiscal_standin_fixture PUBLIC krx_fiscal)
target_compile_definitions(krx_fiscal_standin_fixture PUBLIC KRX_FISCAL_STANDIN="$<TARGET_FILE:fiscal-standin>")
add_dependencies(krx_fiscal_standin_fixture fiscal-standin)
