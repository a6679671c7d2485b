# Stock moves: the statements of a transfer save and of a reservation step,
# and the batch list of one goods against a bare fetch.
krx_add_bench(mm_save
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mm_save.cpp ${CMAKE_CURRENT_LIST_DIR}/pz_bench.cpp
  LIBS krx_warehouse krx_bench_program krx_bench_support krx_testsupport
  SERVER)
krx_add_bench(mm_batches
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mm_batches.cpp ${CMAKE_CURRENT_LIST_DIR}/pz_bench.cpp
  LIBS krx_warehouse krx_bench_program krx_bench_support krx_testsupport
  SERVER)
