# krx-instchk: the client-library pre-check run by an installer.
add_executable(krx-instchk ${CMAKE_CURRENT_LIST_DIR}/instchk/main.cpp)
target_link_libraries(krx-instchk PRIVATE PkgConfig::MARIADB)
install(TARGETS krx-instchk DESTINATION bin)
