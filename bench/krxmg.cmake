# krx-mg from its start to the first menu: statements and idle CPU, then
# the statements once more with fiscal printing on, against fiscal-standin
# on its fixed socket path. It rewrites the krx users and databases, like
# the krx-mg screen test.
krx_add_bench(krxmg_startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/krxmg_startup.cpp
  LIBS krx_bench_support krx_testsupport
  SERVER)
add_dependencies(krxmg_startup krx-mg pwhash fiscal-standin idle_cpu)
if(TEST bench.krxmg_startup)
  # Alone: the server's statement count is global.
  set_tests_properties(bench.krxmg_startup PROPERTIES RESOURCE_LOCK "krx;posnet" RUN_SERIAL TRUE)
endif()
