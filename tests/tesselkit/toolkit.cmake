# The text, settings and money toolkit of Tesselkit.
krx_add_unit_test(tesselkit_toolkit_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/toolkit_numtext_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/toolkit_money_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/toolkit_slownie_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/toolkit_polish_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/toolkit_ini_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/toolkit_flatfile_test.cpp
  LIBS tesselkit)

# Flat-file tables on the application frame's desktop.
krx_add_unit_test(tesselkit_toolkit_frame_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolkit_flatfile_wait_test.cpp
  LIBS tesselkit)
