# Installation: the five programs into bin/, the schema tree and the creation
# scripts under share/krx/ (each subject installs its own), and the crash
# report's directory /usr/tmp as a link to /var/tmp where it is missing.
install(CODE [[
  if(NOT EXISTS "$ENV{DESTDIR}/usr/tmp" AND NOT IS_SYMLINK "$ENV{DESTDIR}/usr/tmp")
    message(STATUS "Linking $ENV{DESTDIR}/usr/tmp -> /var/tmp")
    file(CREATE_LINK /var/tmp "$ENV{DESTDIR}/usr/tmp" SYMBOLIC)
  endif()
]])
