# The schema library (definition reader, held-back copier, creation-script
# writer), needing no connection, and the build step that turns the bazy/
# tree into the code page 852 tree and the two creation scripts:
#   ${CMAKE_BINARY_DIR}/schema/bazy/
#   ${CMAKE_BINARY_DIR}/schema/mysql_krx_krx.txt
#   ${CMAKE_BINARY_DIR}/schema/mysql_krx_mg.txt
# Targets that read them depend on the target `schema`.

add_library(krx_schema STATIC
  ${CMAKE_CURRENT_LIST_DIR}/schema/definition_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schema/creation_script.cpp)

add_executable(krx_schema_gen ${CMAKE_CURRENT_LIST_DIR}/schema/schema_gen.cpp)
target_link_libraries(krx_schema_gen PRIVATE krx_schema)

set(KRX_SCHEMA_DIR ${CMAKE_BINARY_DIR}/schema)
file(GLOB_RECURSE _krx_bazy_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bazy/*)
# A file added or removed changes this list, which reruns the step even when
# no remaining file is newer than the scripts.
list(JOIN _krx_bazy_sources "\n" _krx_bazy_list)
file(CONFIGURE OUTPUT ${KRX_SCHEMA_DIR}/sources.list CONTENT "${_krx_bazy_list}\n")
add_custom_command(
  OUTPUT ${KRX_SCHEMA_DIR}/mysql_krx_krx.txt ${KRX_SCHEMA_DIR}/mysql_krx_mg.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KRX_SCHEMA_DIR}
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/schema/make-schema ${CMAKE_SOURCE_DIR}/bazy ${KRX_SCHEMA_DIR}
          $<TARGET_FILE:krx_schema_gen>
  DEPENDS krx_schema_gen ${_krx_bazy_sources} ${KRX_SCHEMA_DIR}/sources.list
          ${CMAKE_CURRENT_LIST_DIR}/schema/make-schema ${CMAKE_CURRENT_LIST_DIR}/schema/convert-bazy
  COMMENT "Writing the table-creation scripts"
  VERBATIM)
add_custom_target(schema ALL
  DEPENDS ${KRX_SCHEMA_DIR}/mysql_krx_krx.txt ${KRX_SCHEMA_DIR}/mysql_krx_mg.txt)

install(DIRECTORY ${KRX_SCHEMA_DIR}/bazy DESTINATION share/krx)
install(FILES ${KRX_SCHEMA_DIR}/mysql_krx_krx.txt ${KRX_SCHEMA_DIR}/mysql_krx_mg.txt DESTINATION share/krx)
