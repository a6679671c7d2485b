# The fiscal printer driver: texts, packet and waits without a server, and
# the driver against a live fiscal-standin on a private socket path. The
# "fiscal." prefix lets `ctest -R fiscal` pick them all.
krx_add_unit_test(fiscal_driver_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fiscal_packet_test.cpp ${CMAKE_CURRENT_LIST_DIR}/fiscal_texts_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/fiscal_driver_live_test.cpp
  LIBS krx_fiscal krx_fiscal_standin_fixture
  PREFIX fiscal.)
