# The goods register over 100,000 cards opened ten times: the rows it lists
# and what resident memory it keeps.
krx_add_bench(register_memory
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/register_memory.cpp ${CMAKE_CURRENT_LIST_DIR}/pz_bench.cpp
  LIBS krx_catalogues krx_bench_program krx_bench_support krx_testsupport
  SERVER)
