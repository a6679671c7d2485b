# The generic record forms, filter forms and pick lists.
krx_add_unit_test(app_forms_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/forms_test.cpp
  LIBS krx_app
  PREFIX app.)

if(NOT KRX_SANITIZE)
  # The insert under the transaction guard against the fixture server; one
  # ctest entry, since its tests share one company database.
  add_executable(app_forms_server ${CMAKE_CURRENT_LIST_DIR}/forms_server_test.cpp)
  target_link_libraries(app_forms_server PRIVATE krx_app krx_testsupport GTest::gtest GTest::gtest_main)
  add_test(NAME app.forms_server COMMAND app_forms_server)
  # It reads the server's query log, one switch for every test: general_log
  # makes the tests that switch it take turns.
  set_tests_properties(app.forms_server PROPERTIES LABELS e2e FIXTURES_REQUIRED mariadb
    RESOURCE_LOCK general_log TIMEOUT 120)
  set_property(TEST app.forms_server PROPERTY ENVIRONMENT
    "KRX_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "KRX_BUILD_DIR=${CMAKE_BINARY_DIR}")
endif()

# A test tool that opens one form or pick list at 80x25; built in the
# sanitizer tree too, so the screen tests can be run against that build.
add_executable(form_driver ${CMAKE_CURRENT_LIST_DIR}/form_driver/form_driver.cpp)
target_link_libraries(form_driver PRIVATE krx_app)

# Screen tests through the form driver. They switch the server's general
# log on and off, so they take turns with the other tests that do.
krx_add_screen_test(app.forms_screen SCRIPT test_forms.py SERVER LOCK general_log TIMEOUT 240)
