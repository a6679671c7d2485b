# The benchmarks' shared reader of the server's statement count, and what
# the test fixtures cost.
add_library(krx_bench_support STATIC ${CMAKE_CURRENT_LIST_DIR}/bench_support.cpp)
target_link_libraries(krx_bench_support PUBLIC PkgConfig::MARIADB)

# Registered by hand rather than with krx_add_bench, whose ENVIRONMENT list
# breaks set_tests_properties; it needs no environment (the paths are
# compiled in) and starts its own server in a namespace of its own.
add_executable(fixture_cost ${CMAKE_CURRENT_LIST_DIR}/fixture_cost.cpp)
target_link_libraries(fixture_cost PRIVATE krx_bench_support krx_testsupport)
target_compile_definitions(fixture_cost PRIVATE
  KRX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KRX_BUILD_DIR="${CMAKE_BINARY_DIR}")
if(NOT KRX_SANITIZE)
  add_test(NAME bench.fixture_cost COMMAND fixture_cost)
  set_tests_properties(bench.fixture_cost PROPERTIES LABELS bench TIMEOUT 600)
endif()
