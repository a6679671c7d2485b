krx_add_unit_test(app_registers_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/registers_test.cpp
  LIBS krx_app
  PREFIX app.)
target_include_directories(app_registers_unit PRIVATE ${CMAKE_SOURCE_DIR}/tests/tesselkit)

# Against the fixture server: one ctest entry, since the program's tests
# share one test HOME and company database.
if(NOT KRX_SANITIZE)
  add_executable(app_registers_server ${CMAKE_CURRENT_LIST_DIR}/registers_server_test.cpp)
  target_link_libraries(app_registers_server PRIVATE krx_app krx_testsupport GTest::gtest GTest::gtest_main)
  target_include_directories(app_registers_server PRIVATE ${CMAKE_SOURCE_DIR}/tests/tesselkit)
  add_test(NAME app.registers_server COMMAND app_registers_server)
  set_tests_properties(app.registers_server PROPERTIES LABELS e2e FIXTURES_REQUIRED mariadb TIMEOUT 120)
  set_property(TEST app.registers_server PROPERTY ENVIRONMENT
    "KRX_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "KRX_BUILD_DIR=${CMAKE_BINARY_DIR}")
endif()

krx_add_screen_test(app.registers_kinds SCRIPT test_registers_kinds.py SERVER TIMEOUT 240)
