# krx-admin: its command line without a server; the program itself on a
# real pty, each script on a server of its own (the administrator's account
# is changed there, and later steps create and drop databases).
krx_add_unit_test(admin_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/admin_start_test.cpp
  LIBS krx_admin
  PREFIX admin.)

krx_add_screen_test(admin.start SCRIPT test_admin_start.py SERVER PRIVATE TIMEOUT 180)
