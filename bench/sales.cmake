# Sales: the statements of one invoice issue, and eight stations issuing
# receipts over the same goods at once against the fiscal stand-in.
krx_add_bench(sale_issue
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sale_issue.cpp ${CMAKE_CURRENT_LIST_DIR}/pz_bench.cpp
          ${CMAKE_CURRENT_LIST_DIR}/sale_bench.cpp
  LIBS krx_sales krx_bench_program krx_bench_support krx_testsupport
  SERVER)
krx_add_bench(sale_contention
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sale_contention.cpp ${CMAKE_CURRENT_LIST_DIR}/pz_bench.cpp
          ${CMAKE_CURRENT_LIST_DIR}/sale_bench.cpp
  LIBS krx_sales krx_bench_program krx_bench_support krx_testsupport krx_fiscal_standin_fixture
  SERVER)
add_dependencies(sale_contention fiscal-standin)
