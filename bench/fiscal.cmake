# A 20-line receipt through the fiscal printer driver against the stand-in
# answering 5 ms late; prints the time per exchange against its 50 ms target.
krx_add_bench(fiscal_receipt
  SOURCES fiscal_receipt.cpp ${CMAKE_SOURCE_DIR}/tests/sales/fiscal_standin_fixture.cpp
  LIBS krx_sales)
target_compile_definitions(fiscal_receipt PRIVATE KRX_FISCAL_STANDIN="$<TARGET_FILE:fiscal-standin>")
add_dependencies(fiscal_receipt fiscal-standin)
