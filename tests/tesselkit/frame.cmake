krx_add_unit_test(tesselkit_frame_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/frame_app_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_menu_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_dialog_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_list_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_busy_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_crash_test.cpp
  LIBS tesselkit)

krx_add_screen_test(tesselkit.frame_demo SCRIPT test_frame_demo.py TIMEOUT 300)
