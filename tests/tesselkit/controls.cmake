# Tesselkit input controls: validators, input lines, labels, clusters and
# history lists.
krx_add_unit_test(tesselkit_controls_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/controls_validator_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controls_inputline_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controls_cluster_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controls_history_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controls_label_test.cpp
  LIBS tesselkit)

# The forms of tkdemo on a real pty, once tkdemo carries the forms menu.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tesselkit/demo/tkdemo.cpp)
file(READ ${CMAKE_SOURCE_DIR}/tesselkit/demo/tkdemo.cpp _krx_tkdemo_source)
if(_krx_tkdemo_source MATCHES "MakeFormsMenu")
  if(NOT KRX_TEST_SUPPORT_DIR)
    set(KRX_TEST_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/tests/support)
  endif()
  krx_add_screen_test(tesselkit.controls_demo SCRIPT test_controls_demo.py TIMEOUT 300)
endif()

# The tkdemo forms, compiled in every tree so they keep building until
# tkdemo links them.
add_library(krx_tkdemo_forms STATIC ${CMAKE_SOURCE_DIR}/tesselkit/demo/forms.cpp)
target_link_libraries(krx_tkdemo_forms PUBLIC tesselkit)
