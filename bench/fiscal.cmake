# A 20-line receipt through the fiscal printer driver against the stand-in
# answering 5 ms late; prints the time per exchange against its 50 ms target.
# Registered by hand: krx_add_bench's property list splits its ENVIRONMENT
# value at the ";" and fails to configure.
add_executable(fiscal_receipt fiscal_receipt.cpp ${CMAKE_SOURCE_DIR}/tests/sales/fiscal_standin_fixture.cpp)
target_link_libraries(fiscal_receipt PRIVATE krx_sales)
target_compile_definitions(fiscal_receipt PRIVATE KRX_FISCAL_STANDIN="$<TARGET_FILE:fiscal-standin>")
add_dependencies(fiscal_receipt fiscal-standin)
if(NOT KRX_SANITIZE)
  add_test(NAME bench.fiscal_receipt COMMAND fiscal_receipt)
  set_tests_properties(bench.fiscal_receipt PROPERTIES LABELS bench TIMEOUT 600)
endif()
