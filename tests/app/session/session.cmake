# The session pieces every program shares: per-user file names and the
# error window's texts without a screen; the start of a user's work through
# a driver that links the shared frame alone.
krx_add_unit_test(app_session_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/user_files_test.cpp ${CMAKE_CURRENT_LIST_DIR}/session_texts_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/program_start_test.cpp
  LIBS krx_app
  PREFIX app.)

add_executable(session_driver ${CMAKE_CURRENT_LIST_DIR}/session_driver/session_driver.cpp)
target_link_libraries(session_driver PRIVATE krx_app)
krx_add_screen_test(app.session SCRIPT test_session.py SERVER TIMEOUT 240)
