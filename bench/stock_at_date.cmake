# The stock at a date over 100,000 goods cards: its statements and its time
# against a bare fetch of its three data statements.
krx_add_bench(stock_at_date
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stock_at_date.cpp
  LIBS krx_warehouse krx_bench_program krx_bench_support krx_testsupport
  SERVER)
