# Sales corrections and warranty rows: the statements of their loads and
# saves for a 200-line invoice and note.
krx_add_bench(corrections
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/corrections.cpp ${CMAKE_CURRENT_LIST_DIR}/pz_bench.cpp
  LIBS krx_sales krx_bench_program krx_bench_support krx_testsupport
  SERVER)
