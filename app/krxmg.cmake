# krx-mg: the warehouse and sales program. Its main unit lives in a
# subdirectory so that krx_app, shared with krx-pkpir and krx-admin, does not
# take it in.
add_executable(krx-mg ${CMAKE_CURRENT_LIST_DIR}/krxmg/main.cpp)
target_link_libraries(krx-mg PRIVATE krx_app)
install(TARGETS krx-mg DESTINATION bin)
