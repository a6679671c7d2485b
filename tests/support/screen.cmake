# The screen-test driver, its probe and the test terminfo entries.

add_executable(probe probe.cpp)
target_link_libraries(probe PRIVATE PkgConfig::NCURSESW)

set(_ti ${CMAKE_CURRENT_SOURCE_DIR}/terminfo/wy120-keys.ti)
add_custom_command(
  OUTPUT ${KRX_TERMINFO_DIR}/w/wy120-keys
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KRX_TERMINFO_DIR}
  COMMAND tic -x -o ${KRX_TERMINFO_DIR} ${_ti}
  DEPENDS ${_ti}
  COMMENT "Compiling the test terminfo entries")
add_custom_target(krx_terminfo ALL DEPENDS ${KRX_TERMINFO_DIR}/w/wy120-keys)

krx_add_screen_test(support.screen_driver SCRIPT test_screen_driver.py TIMEOUT 180)
