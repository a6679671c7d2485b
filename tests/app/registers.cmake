krx_add_unit_test(app_registers_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/registers_test.cpp
  LIBS krx_app
  PREFIX app.)
target_include_directories(app_registers_unit PRIVATE ${CMAKE_SOURCE_DIR}/tests/tesselkit)
