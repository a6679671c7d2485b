# Reloading a 20,000-row register against a bare fetch of the same query,
# and the rows a type-ahead key reads.
krx_add_bench(registers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/registers.cpp
  LIBS krx_app krx_bench_program krx_bench_support krx_testsupport
  SERVER)
