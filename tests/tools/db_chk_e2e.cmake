# krx_db_chk and krx-instchk as an installer and an administrator run them.
# Each server test gets a server and a krx of its own (private-server), so
# they run in parallel and may drop krx.
if(NOT KRX_SANITIZE)
  set(_krx_tools_env
    "PYTHONPATH=${CMAKE_SOURCE_DIR}/tests/support;PYTHONDONTWRITEBYTECODE=1;KRX_BUILD_DIR=${CMAKE_BINARY_DIR};KRX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  set(_krx_db_chk_py ${CMAKE_CURRENT_LIST_DIR}/test_db_chk.py)
  set(_krx_private ${CMAKE_SOURCE_DIR}/tests/support/private-server)

  foreach(_case install_writes_the_central_tables_only round_trip_of_the_generated_schema_is_header_only
                update_adds_changes_and_creates_then_is_header_only database_listed_twice_gets_one_creation_block
                unsafe_database_name_is_skipped_with_its_message
                every_database_and_table_is_checked_whatever_failed_before
                incomplete_update_script_says_so_or_is_not_left only_files_named_as_definitions_count
                definition_contents column_names_compare_without_regard_to_case
                missing_idx_fails_the_check_or_the_creation_script missing_bazy_mg_compares_the_central_tables_only
                wrong_password_is_a_failed_connection unwritable_directory_cannot_hold_the_update_script
                unreadable_definition_file utf8_sources_are_refused_naming_the_file)
    add_test(NAME tools.db_chk.${_case}
      COMMAND ${_krx_private} /usr/bin/python3 ${_krx_db_chk_py} DbChk.test_${_case})
    set_tests_properties(tools.db_chk.${_case} PROPERTIES LABELS e2e TIMEOUT 180
      ENVIRONMENT "${_krx_tools_env}")
  endforeach()
  add_test(NAME tools.db_chk.no_socket
    COMMAND ${_krx_private} --no-server /usr/bin/python3 ${_krx_db_chk_py} NoServer)
  set_tests_properties(tools.db_chk.no_socket PROPERTIES LABELS e2e TIMEOUT 60 ENVIRONMENT "${_krx_tools_env}")

  # cmake --install into a scratch DESTDIR; needs no server.
  add_test(NAME tools.install COMMAND /usr/bin/python3 ${_krx_db_chk_py} Install)
  set_tests_properties(tools.install PROPERTIES LABELS e2e TIMEOUT 60
    ENVIRONMENT "${_krx_tools_env};KRX_CMAKE=${CMAKE_COMMAND}")

  add_library(krx_crash_segv SHARED ${CMAKE_CURRENT_LIST_DIR}/crash_segv.c)
  add_library(krx_crash_fpe SHARED ${CMAKE_CURRENT_LIST_DIR}/crash_fpe.c)
  add_test(NAME tools.instchk COMMAND /usr/bin/python3 ${_krx_db_chk_py} InstChk)
  set_tests_properties(tools.instchk PROPERTIES LABELS e2e TIMEOUT 60
    ENVIRONMENT "${_krx_tools_env};KRX_CRASH_SEGV=$<TARGET_FILE:krx_crash_segv>;KRX_CRASH_FPE=$<TARGET_FILE:krx_crash_fpe>")
endif()
