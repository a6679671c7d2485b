# Installation: the five programs into bin/, the schema tree and the creation
# scripts under share/krx/ (each subject installs its own), and the crash
# report's place: /usr/tmp a link to /var/tmp where it is missing, and the
# report there root's, for every account to append to (scripts/lib/crash-report,
# under DESTDIR when staging; a staging account other than root leaves the
# owner to the package).
install(CODE "set(KRX_CRASH_REPORT_SCRIPT \"${CMAKE_SOURCE_DIR}/scripts/lib/crash-report\")")
install(CODE [[
  message(STATUS "Crash report: $ENV{DESTDIR}/usr/tmp/TSLK_ERROR")
  execute_process(COMMAND "${KRX_CRASH_REPORT_SCRIPT}" "$ENV{DESTDIR}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "The crash report's place could not be made")
  endif()
]])
