# The frame on a real terminal: an idle tkdemo's share of a core, the bytes
# of one Down key in its 10-row list, and of a message box opening and
# closing, each against its target.
krx_add_bench(frame_terminal
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_terminal.cpp
  LIBS krx_bench_support PkgConfig::NCURSESW
  TIMEOUT 120)
add_dependencies(frame_terminal tkdemo)
