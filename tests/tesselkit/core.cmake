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
