# The benchmarks' shared reader of the server's statement count, and what
# the test fixtures cost.
add_library(krx_bench_support STATIC ${CMAKE_CURRENT_LIST_DIR}/bench_support.cpp)
target_link_libraries(krx_bench_support PUBLIC PkgConfig::MARIADB)
krx_tree_paths(krx_bench_support)

# The idle benchmarks' screen drivers read their program's share of a core
# with it.
add_executable(idle_cpu ${CMAKE_CURRENT_LIST_DIR}/idle_cpu.cpp)
target_link_libraries(idle_cpu PRIVATE krx_bench_support)

# krx-mg's own connection for the benchmarks of its windows, and a company
# to open it on.
add_library(krx_bench_program STATIC ${CMAKE_CURRENT_LIST_DIR}/bench_program.cpp)
target_link_libraries(krx_bench_program PUBLIC krx_app krx_testsupport)

krx_add_bench(fixture_cost
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fixture_cost.cpp
  LIBS krx_bench_support krx_testsupport)
