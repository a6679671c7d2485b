# krx-mg's start: login, database and warehouse choice, menu rights, the
# change of database. It empties the users and databases of `krx`: a server
# of its own.
krx_add_screen_test(app.krxmg_start SCRIPT test_krxmg_start.py SERVER PRIVATE TIMEOUT 240)
