# The fiscal printer's menu commands and windows, headless, against a live
# fiscal-standin on a private socket path.
krx_add_unit_test(fiscal_ui_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fiscal_ui_test.cpp ${CMAKE_CURRENT_LIST_DIR}/fiscal_standin_fixture.cpp
  LIBS krx_sales tesselkit
  PREFIX fiscal.)
target_compile_definitions(fiscal_ui_test PRIVATE KRX_FISCAL_STANDIN="$<TARGET_FILE:fiscal-standin>")
add_dependencies(fiscal_ui_test fiscal-standin)
