# krx_db_chk: the structure check and update-script tool. Links only the
# client library and the schema library.
file(GLOB _krx_db_chk_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/db_chk/*.cpp)
list(FILTER _krx_db_chk_sources EXCLUDE REGEX "/main\\.cpp$")
add_library(krx_db_chk_core STATIC ${_krx_db_chk_sources})
target_link_libraries(krx_db_chk_core PUBLIC krx_schema PkgConfig::MARIADB)

add_executable(krx_db_chk ${CMAKE_CURRENT_LIST_DIR}/db_chk/main.cpp)
target_link_libraries(krx_db_chk PRIVATE krx_db_chk_core)
install(TARGETS krx_db_chk DESTINATION bin)
