# Goods received: the statements of a save, the picker's reload over a big
# goods list, the register's reload and the printout's statements.
krx_add_bench(pz_save
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pz_save.cpp ${CMAKE_CURRENT_LIST_DIR}/pz_bench.cpp
  LIBS krx_warehouse krx_bench_program krx_bench_support krx_testsupport
  SERVER)
krx_add_bench(pz_picker
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pz_picker.cpp ${CMAKE_CURRENT_LIST_DIR}/pz_bench.cpp
  LIBS krx_warehouse krx_bench_program krx_bench_support krx_testsupport
  SERVER)
krx_add_bench(pz_register
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pz_register.cpp ${CMAKE_CURRENT_LIST_DIR}/pz_bench.cpp
  LIBS krx_warehouse krx_bench_program krx_bench_support krx_testsupport
  SERVER)
