# The schema as the server sees it: both databases built from the generated
# scripts by the fixture. Writes only to databases of its own.
krx_add_e2e_gtest(schema_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/schema_e2e_test.cpp
  LIBS krx_testsupport
  SERVER TIMEOUT 120)
