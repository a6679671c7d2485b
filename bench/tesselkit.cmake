# Bytes sent to a pty by FlushAll and FlushView, and the Compare calls of a
# 20,000-line TLBCollection fill, each against its target. Registered by
# hand: krx_add_bench's property list splits its ENVIRONMENT value at the
# ";" and fails to configure.
foreach(_bench tesselkit_flush_bytes tesselkit_lb_compares)
  add_executable(${_bench} ${CMAKE_CURRENT_LIST_DIR}/${_bench}.cpp)
  target_link_libraries(${_bench} PRIVATE tesselkit)
  if(NOT KRX_SANITIZE)
    add_test(NAME bench.${_bench} COMMAND ${_bench})
    set_tests_properties(bench.${_bench} PROPERTIES LABELS bench TIMEOUT 600)
  endif()
endforeach()
