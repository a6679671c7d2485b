# One "Dodaj" of krx-admin's company databases: the statements of the
# creation script, of the extension scripts and the others, each against
# its target. It creates databases and rewrites KRX_DB and the
# administrator's password, so it runs itself under private-server, on a
# server of its own.
krx_add_bench(admin_add
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/admin_add.cpp
  LIBS krx_admin krx_bench_program krx_bench_support krx_testsupport)
add_dependencies(admin_add schema)
