# The application toolkit: dates, the first-number dialog, the company
# header of printouts, the list box that reports its focused row and the
# amount columns' limit; the dialogs run on a headless desktop.
krx_add_unit_test(app_toolkit_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolkit_dates_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/toolkit_views_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/amount_column_test.cpp
  LIBS krx_app tesselkit
  PREFIX app.)

# The company header against a company database on the fixture server.
krx_add_e2e_gtest(app_toolkit_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolkit_server_test.cpp
  LIBS krx_app krx_testsupport
  SERVER TIMEOUT 120)
