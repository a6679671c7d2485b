# krx-admin's integrity check: statements and time of one run over 10,000
# goods cards. Registered by hand, under its old name; it runs itself under
# private-server with a server of its own.
add_executable(admin_check_bench ${CMAKE_CURRENT_LIST_DIR}/admin_check.cpp)
target_link_libraries(admin_check_bench PRIVATE krx_admin krx_bench_support krx_testsupport)
krx_tree_paths(admin_check_bench)
add_dependencies(admin_check_bench schema)
if(NOT KRX_SANITIZE)
  add_test(NAME bench.admin.check COMMAND $<TARGET_FILE:admin_check_bench>)
  set_tests_properties(bench.admin.check PROPERTIES LABELS bench TIMEOUT 600)
endif()
