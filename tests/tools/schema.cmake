krx_add_unit_test(schema_writer_test PREFIX tools.schema.
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/schema_writer_test.cpp
  LIBS krx_schema)
# Checks the scripts the build wrote.
add_dependencies(schema_writer_test schema)
