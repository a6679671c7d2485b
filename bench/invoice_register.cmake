# The sales-invoice register's reload over 20,000 invoices against a bare
# fetch, and the statements of an invoice printout of 3 and of 300 lines.
krx_add_bench(invoice_register
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/invoice_register.cpp ${CMAKE_CURRENT_LIST_DIR}/pz_bench.cpp
  LIBS krx_sales krx_bench_program krx_bench_support krx_testsupport
  SERVER)
