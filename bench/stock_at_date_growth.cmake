# The stock at a date at 100,000 and 400,000 batches: how its server part
# grows and what the report costs at the larger size.
krx_add_bench(stock_at_date_growth
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stock_at_date_growth.cpp
  LIBS krx_warehouse krx_bench_program krx_bench_support krx_testsupport
  SERVER)
