# Opening the generic add and filter forms over a 50,000-row Magazyn: their
# metadata queries bring no rows and cost a small part of the full query.
krx_add_bench(record_forms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_forms.cpp
  LIBS krx_app krx_bench_program krx_bench_support krx_testsupport
  SERVER)
