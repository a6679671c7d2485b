# The goods information window on 20,000 goods: statements to open it and
# per move of the focus, and the time of the moves against the bare client.
krx_add_bench(goods_info
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/goods_info.cpp
  LIBS krx_catalogues krx_bench_program krx_bench_support krx_testsupport
  SERVER)
