krx_add_unit_test(schema_writer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/schema_writer_test.cpp
  LIBS krx_schema)
target_compile_definitions(schema_writer_test PRIVATE
  KRX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KRX_BUILD_DIR="${CMAKE_BINARY_DIR}")
# Checks the scripts the build wrote.
add_dependencies(schema_writer_test schema)
