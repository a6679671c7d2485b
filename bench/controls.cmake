# Filling a history list with N and 2N names: time for 2N against time for N.
krx_add_bench(bench_history SOURCES ${CMAKE_CURRENT_LIST_DIR}/controls_history.cpp LIBS tesselkit krx_bench_support)
