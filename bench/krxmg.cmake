# krx-mg from its start to the first menu: statements and idle CPU. It
# rewrites the krx users and databases, like the krx-mg screen test.
krx_add_bench(krxmg_startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/krxmg_startup.cpp
  LIBS krx_bench_support krx_testsupport
  SERVER LOCK krx)
add_dependencies(krxmg_startup krx-mg pwhash)
