# tkdemo's reports on a real pty, printing through capture-print.
krx_add_screen_test(tesselkit.reports_demo SCRIPT test_reports_demo.py TIMEOUT 300)
