# The test harness: the screen-test helper and the compiled test terminfo.
# tests/support includes this file, so the functions are there for every
# tests/<dir>/ that comes after it.

# Cache entries, so that every directory sees them, not only tests/support:
# the test-only terminfo entries (wy120-keys) compiled into the build tree,
# where the screen driver points TERMINFO; the support directory (Python
# modules, testdb, private-server).
set(KRX_TERMINFO_DIR ${CMAKE_BINARY_DIR}/terminfo CACHE INTERNAL "")
set(KRX_TEST_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/tests/support CACHE INTERNAL "")
set(KRX_TESTDB ${KRX_TEST_SUPPORT_DIR}/testdb CACHE INTERNAL "")
set(KRX_PRIVATE_SERVER ${KRX_TEST_SUPPORT_DIR}/private-server CACHE INTERNAL "")

# krx_add_screen_test(<name> SCRIPT <file.py> [ARGS ...] [SERVER] [PRIVATE]
#                     [LOCK res] [TIMEOUT s] [LABELS ...])
# A Python screen test run with /usr/bin/python3 (Debian's python3-pyte is
# only on its path), label "e2e" plus LABELS. The script imports screen
# (tests/support/screen.py); SERVER asks for the "mariadb" fixture, LOCK
# takes a ctest resource lock (e.g. krx). PRIVATE runs the script inside
# tests/support/private-server with a server of its own, for a test that
# rewrites what every other test shares (the users and databases of `krx`);
# with SERVER the fixture still makes the template that server starts from.
# Label "screen" too; the sanitizer tree registers them as well, so that the
# programs' windows run under AddressSanitizer and UBSan (leaks at exit are
# not looked at there: the windows' objects live to the end of the run).
function(krx_add_screen_test name)
  cmake_parse_arguments(A "SERVER;PRIVATE" "SCRIPT;LOCK;TIMEOUT" "ARGS;LABELS" ${ARGN})
  if(NOT A_SCRIPT)
    message(FATAL_ERROR "krx_add_screen_test(${name}): SCRIPT is required")
  endif()
  cmake_path(ABSOLUTE_PATH A_SCRIPT BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set(runner)
  if(A_PRIVATE)
    set(runner ${CMAKE_SOURCE_DIR}/tests/support/private-server)
  endif()
  add_test(NAME ${name} COMMAND ${runner} /usr/bin/python3 ${A_SCRIPT} ${A_ARGS}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_property(TEST ${name} PROPERTY ENVIRONMENT
    "PYTHONPATH=${KRX_TEST_SUPPORT_DIR}"
    "PYTHONDONTWRITEBYTECODE=1"
    "KRX_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "KRX_BUILD_DIR=${CMAKE_BINARY_DIR}"
    "ASAN_OPTIONS=detect_leaks=0")
  set_property(TEST ${name} PROPERTY LABELS e2e screen ${A_LABELS})
  if(A_SERVER)
    set_property(TEST ${name} PROPERTY FIXTURES_REQUIRED mariadb)
  endif()
  if(A_LOCK)
    set_property(TEST ${name} PROPERTY RESOURCE_LOCK ${A_LOCK})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  # The time limit is the cost as well: long tests start first (see _krx_run_props).
  set_property(TEST ${name} PROPERTY TIMEOUT ${A_TIMEOUT})
  set_property(TEST ${name} PROPERTY COST ${A_TIMEOUT})
endfunction()
