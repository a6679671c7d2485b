# How long a station waits for Fakt behind the invoice import of krx-pkpir,
# against the same import sent one INSERT per invoice.
krx_add_bench(ledger_import_lock
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ledger_import_lock.cpp
  LIBS krx_ledger krx_bench_program krx_bench_support krx_testsupport
  SERVER)
