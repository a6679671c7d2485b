# scripts/demo --setup-only in a mount namespace of its own (it starts its
# own server there) on this build tree.
if(NOT KRX_SANITIZE)
  add_test(NAME demo.setup
    COMMAND ${KRX_PRIVATE_SERVER} --no-server /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_demo.py)
  set_tests_properties(demo.setup PROPERTIES LABELS e2e TIMEOUT 300 COST 300
    ENVIRONMENT "PYTHONPATH=${KRX_TEST_SUPPORT_DIR};PYTHONDONTWRITEBYTECODE=1;KRX_BUILD_DIR=${CMAKE_BINARY_DIR};KRX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endif()
