krx_add_unit_test(tesselkit_core_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/strings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/collection_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/polish_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/keys_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/group_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/memory_test.cpp
  LIBS tesselkit)

# The harness sets this in the tests/support scope only; screen tests of
# other directories need it for the driver's PYTHONPATH.
if(NOT KRX_TEST_SUPPORT_DIR)
  set(KRX_TEST_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/tests/support)
endif()
krx_add_screen_test(tesselkit.tkdemo SCRIPT test_tkdemo.py TIMEOUT 300)
