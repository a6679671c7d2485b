# The invoice import of krx-pkpir: its statements per kind on a real
# company database, and how the duplicate check grows with the book.
krx_add_bench(ledger_import
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ledger_import.cpp
  LIBS krx_ledger krx_bench_program krx_bench_support krx_testsupport
  SERVER)
# An idle krx-pkpir at the menu: its share of a core.
krx_add_bench(ledger_idle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ledger_idle.cpp
  LIBS krx_bench_program krx_bench_support
  SERVER)
add_dependencies(ledger_idle krx-pkpir pwhash idle_cpu)
# The book printout of krx-pkpir over 50,000 entries: its statements and
# its time against the plain client reading the same rows.
krx_add_bench(ledger_print
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ledger_print.cpp
  LIBS krx_ledger krx_bench_program krx_bench_support krx_testsupport
  SERVER)
