# krx-mg's base: command line, banner, status lines, desktop notes and the
# settings file.
krx_add_unit_test(mgbase_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/krxmg_startup_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
  LIBS krx_mgbase
  PREFIX mgbase.)

# The option dialogs of krx-mg against the settings file.
krx_add_screen_test(mgbase.options_dialogs SCRIPT test_options.py SERVER TIMEOUT 240)
