# krx_db_chk's statement count and run time over 20 company databases.
# Registered by hand, under its old name; it runs itself under
# private-server with a server of its own.
add_executable(db_chk_bench ${CMAKE_CURRENT_LIST_DIR}/tools_db_chk.cpp)
target_link_libraries(db_chk_bench PRIVATE krx_bench_support krx_testsupport)
krx_tree_paths(db_chk_bench)
add_dependencies(db_chk_bench krx_db_chk schema)
if(NOT KRX_SANITIZE)
  add_test(NAME bench.tools.db_chk COMMAND $<TARGET_FILE:db_chk_bench>)
  set_tests_properties(bench.tools.db_chk PROPERTIES LABELS bench TIMEOUT 600)
endif()
