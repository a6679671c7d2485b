krx_add_unit_test(tesselkit_frame_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/frame_app_test.cpp
  LIBS tesselkit)
