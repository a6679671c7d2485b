# A cash KP for an invoice saved with its fiscal cash-in against the
# stand-in answering 5 ms late: the statements of one save (target 11, the
# transaction guard's included) and the time per printer exchange (50 ms).
krx_add_bench(voucher_save
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/voucher_save.cpp
  LIBS krx_cash krx_bench_program krx_bench_support krx_testsupport krx_fiscal_standin_fixture
  SERVER)
