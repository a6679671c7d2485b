# The application toolkit: dates, the first-number dialog, the company
# header of printouts and the list box that reports its focused row;
# the dialogs run on a headless desktop.
krx_add_unit_test(app_toolkit_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolkit_dates_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/toolkit_views_test.cpp
  LIBS krx_app tesselkit
  PREFIX app.)

# The company header against a company database on the fixture server.
krx_add_e2e_gtest(app_toolkit_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolkit_server_test.cpp
  LIBS krx_app krx_testsupport
  SERVER TIMEOUT 120)

# The option dialogs of krx-mg against the settings file. The krx lock keeps
# it from running beside app.krxmg_start, which empties the users of krx.
krx_add_screen_test(app.options_dialogs SCRIPT test_options.py SERVER TIMEOUT 240)
