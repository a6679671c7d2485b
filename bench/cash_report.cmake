# A cash report of 100,000 rows loaded and ordered against a bare fetch of
# its three SELECTs by the client library, by the processor time of client
# and server (target: within 2x).
krx_add_bench(cash_report
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cash_report.cpp
  LIBS krx_cash krx_bench_program krx_bench_support krx_testsupport
  SERVER)
