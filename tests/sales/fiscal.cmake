# The fiscal printer driver: texts, packet and waits without a server, and
# the driver against a live fiscal-standin on a private socket path. The
# "fiscal." prefix lets `ctest -R fiscal` pick them all.
add_executable(fiscal_driver_test
  fiscal_packet_test.cpp fiscal_texts_test.cpp fiscal_driver_live_test.cpp fiscal_standin_test.cpp
  fiscal_standin_fixture.cpp)
target_link_libraries(fiscal_driver_test PRIVATE krx_sales GTest::gtest GTest::gtest_main)
target_compile_definitions(fiscal_driver_test PRIVATE KRX_FISCAL_STANDIN="$<TARGET_FILE:fiscal-standin>")
add_dependencies(fiscal_driver_test fiscal-standin)
gtest_discover_tests(fiscal_driver_test TEST_PREFIX fiscal. DISCOVERY_MODE PRE_TEST PROPERTIES LABELS unit)

# The extra receipt lines from a company database: needs the throwaway server.
if(NOT KRX_SANITIZE)
  add_executable(fiscal_header_e2e_test fiscal_header_e2e_test.cpp fiscal_standin_fixture.cpp)
  target_link_libraries(fiscal_header_e2e_test PRIVATE krx_sales krx_testsupport GTest::gtest GTest::gtest_main)
  target_compile_definitions(fiscal_header_e2e_test PRIVATE KRX_FISCAL_STANDIN="$<TARGET_FILE:fiscal-standin>")
  add_dependencies(fiscal_header_e2e_test fiscal-standin)
  gtest_discover_tests(fiscal_header_e2e_test TEST_PREFIX fiscal. DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS e2e FIXTURES_REQUIRED mariadb)
endif()
