# krx-mg: the warehouse and sales program. Its application object (menu,
# dispatch, start of the user's work) lives in a subdirectory of its own,
# since it calls into every subject (sales, warehouse, cash) while krx_app,
# shared with krx-pkpir and krx-admin, must not.
file(GLOB krx_mg_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/krxmg/*.cpp)
list(FILTER krx_mg_sources EXCLUDE REGEX "/main\\.cpp$")
add_library(krx_mg STATIC ${krx_mg_sources})
target_link_libraries(krx_mg PUBLIC krx_app krx_sales)

add_executable(krx-mg ${CMAKE_CURRENT_LIST_DIR}/krxmg/main.cpp)
target_link_libraries(krx-mg PRIVATE krx_mg)
install(TARGETS krx-mg DESTINATION bin)
