# The schema as the server sees it: both databases built from the generated
# scripts by the fixture. Writes only to databases of its own.
# Registered by hand: krx_add_e2e_gtest drops FIXTURES_REQUIRED and TIMEOUT
# (its ENVIRONMENT list splits the property list).
if(NOT KRX_SANITIZE)
  add_executable(schema_e2e_test ${CMAKE_CURRENT_LIST_DIR}/schema_e2e_test.cpp)
  target_link_libraries(schema_e2e_test PRIVATE krx_testsupport GTest::gtest GTest::gtest_main)
  target_compile_definitions(schema_e2e_test PRIVATE KRX_BUILD_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(schema_e2e_test DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS e2e FIXTURES_REQUIRED mariadb TIMEOUT 120)
endif()
