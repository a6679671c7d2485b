# README.md's Installing section run command by command, as root in a mount
# namespace of its own (its own server at Debian's socket), installing this
# tree's programs into a scratch root. The optimised tree only: the
# sanitizer run takes the unit and screen tests, and this test configures
# and builds nothing.
if(NOT KRX_SANITIZE)
  add_test(NAME install.readme
    COMMAND ${KRX_PRIVATE_SERVER} --no-server /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/test_readme_install.py)
  set_tests_properties(install.readme PROPERTIES LABELS e2e TIMEOUT 120 COST 120
    ENVIRONMENT "PYTHONPATH=${KRX_TEST_SUPPORT_DIR}:${CMAKE_SOURCE_DIR}/tests/admin;PYTHONDONTWRITEBYTECODE=1;KRX_BUILD_DIR=${CMAKE_BINARY_DIR};KRX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endif()
