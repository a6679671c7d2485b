# An idle station's wakeups and processor time: tkdemo left alone at the
# desktop, in a drop-down menu, in a dialog and in the big clock.
krx_add_bench(idle_wakeups
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/idle_wakeups.cpp
  LIBS krx_bench_support
  TIMEOUT 600)
add_dependencies(idle_wakeups tkdemo)
