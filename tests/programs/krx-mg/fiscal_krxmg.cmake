# krx-mg with fiscal printing on against fiscal-standin on the fixed socket
# path, which only one test can hold at a time.
krx_add_screen_test(fiscal.krxmg SCRIPT test_fiscal_krxmg.py SERVER LOCK posnet TIMEOUT 300)
