# Tesselkit input controls: validators, input lines, labels, clusters and
# history lists.
krx_add_unit_test(tesselkit_controls_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/controls_validator_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controls_inputline_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controls_cluster_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controls_history_test.cpp
  LIBS tesselkit)
