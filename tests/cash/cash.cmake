# The cash subject: the print decisions and the voucher page without a
# server, the voucher save on the fixture server, and the vouchers and
# opening balances in krx-mg on a real server and pty.
krx_add_unit_test(cash_unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/voucher_print_test.cpp
  LIBS krx_cash
  PREFIX cash.)
target_compile_definitions(cash_unit PRIVATE KRX_CASH_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/golden")

# The save's statements against the fixture server. It reads the server's
# query log, one switch for every test: general_log makes the tests that
# switch it take turns.
krx_add_e2e_gtest(cash_server
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cash_server_fixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/voucher_save_server_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/opening_balance_server_test.cpp
  LIBS krx_cash krx_testsupport
  SERVER LOCK general_log TIMEOUT 120
  PREFIX cash.)

krx_add_screen_test(cash.vouchers SCRIPT test_vouchers.py SERVER TIMEOUT 300)
# fiscal-standin listens on the fixed socket path, which only one test can
# hold at a time.
krx_add_screen_test(cash.vouchers_fiscal SCRIPT test_vouchers_fiscal.py SERVER LOCK posnet TIMEOUT 400)
krx_add_screen_test(cash.voucher_print SCRIPT test_voucher_print.py SERVER TIMEOUT 300)
krx_add_screen_test(cash.opening_balance SCRIPT test_opening_balance.py SERVER TIMEOUT 300)

# A test tool that opens one voucher for a document as the sale and the
# goods receipt will; built in the sanitizer tree too.
add_executable(voucher_driver ${CMAKE_CURRENT_LIST_DIR}/voucher_driver/voucher_driver.cpp)
target_link_libraries(voucher_driver PRIVATE krx_cash)
# One of its cases talks to fiscal-standin on the fixed socket path.
krx_add_screen_test(cash.voucher_documents SCRIPT test_voucher_documents.py SERVER LOCK posnet TIMEOUT 300)
