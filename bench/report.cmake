# Report writing and viewer loading: time for 2N against time for N.
krx_add_bench(bench_report SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_report.cpp LIBS tesselkit krx_bench_support)
