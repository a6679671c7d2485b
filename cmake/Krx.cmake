# Helpers every directory uses to declare libraries, tests and benchmarks.
#
# Test labels: unit (no server, no terminal), e2e (server or terminal),
# bench (never run by the test command). The server fixture is the ctest
# fixture named "mariadb" (tests/support registers its start and stop).

# krx_glob_library(<target> [LIBS ...] [DIRS ...])
# A static library of every .cpp in the current directory (or in the given
# sub-directories of it). While there is no source yet it is an interface
# library that only passes its LIBS on, so the layers above it link the same
# way before and after it gets its first source.
function(krx_glob_library target)
  cmake_parse_arguments(A "" "" "LIBS;DIRS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(A_DIRS)
    list(TRANSFORM A_DIRS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE dirs)
    list(TRANSFORM dirs APPEND /*.cpp OUTPUT_VARIABLE globs)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${A_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${A_LIBS})
endfunction()

# krx_include_parts()
# Includes every *.cmake beside the calling CMakeLists.txt, so that each
# subject registers its own targets and tests in a file of its own.
macro(krx_include_parts)
  file(GLOB _krx_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _krx_parts)
  foreach(_krx_part IN LISTS _krx_parts)
    include(${_krx_part})
  endforeach()
endmacro()

# krx_tree_paths(<target>)
# The source and build trees as string macros KRX_SOURCE_DIR and
# KRX_BUILD_DIR. Compiled in rather than passed through ctest's ENVIRONMENT,
# whose list value would split the property list it is part of.
function(krx_tree_paths target)
  target_compile_definitions(${target} PRIVATE
    KRX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KRX_BUILD_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# _krx_run_props(<out> <label> <default timeout>)
# The ctest properties a test or benchmark asked for with SERVER, LOCK and
# TIMEOUT (read from the caller's parsed A_ variables). The time limit is
# the COST too: a run without timings of an earlier one (a fresh clone)
# starts the long tests first instead of leaving one to run alone at the end.
macro(_krx_run_props out label default_timeout)
  set(${out} LABELS ${label})
  if(A_SERVER)
    list(APPEND ${out} FIXTURES_REQUIRED mariadb)
  endif()
  if(A_LOCK)
    list(APPEND ${out} RESOURCE_LOCK ${A_LOCK})
  endif()
  if(A_TIMEOUT)
    list(APPEND ${out} TIMEOUT ${A_TIMEOUT} COST ${A_TIMEOUT})
  elseif(NOT "${default_timeout}" STREQUAL "")
    list(APPEND ${out} TIMEOUT ${default_timeout} COST ${default_timeout})
  endif()
endmacro()

# krx_add_unit_test(<name> SOURCES ... [LIBS ...] [PREFIX p.])
# GoogleTest binary, label "unit"; built in both trees. PREFIX goes before
# every test name, so that `ctest -R <subject>` finds a subject's tests.
function(krx_add_unit_test name)
  cmake_parse_arguments(A "" "PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  krx_tree_paths(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${A_PREFIX}" PROPERTIES LABELS unit)
endfunction()

# krx_add_e2e_gtest(<name> SOURCES ... [LIBS ...] [SERVER] [LOCK res] [TIMEOUT s] [PREFIX p.])
# GoogleTest binary that needs the server or a terminal, label "e2e".
# Not built in the sanitizer tree.
function(krx_add_e2e_gtest name)
  if(KRX_SANITIZE)
    return()
  endif()
  cmake_parse_arguments(A "SERVER" "LOCK;TIMEOUT;PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  krx_tree_paths(${name})
  _krx_run_props(props e2e "")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${A_PREFIX}" PROPERTIES ${props})
endfunction()

# krx_add_bench(<name> SOURCES ... [LIBS ...] [GBENCH] [SERVER] [LOCK res] [ARGS ...])
# A benchmark program, label "bench": Google Benchmark when GBENCH is given,
# else a plain main that prints "name value target ok|MISSED" lines.
# Every build compiles it; only `ctest -L bench` runs it.
function(krx_add_bench name)
  cmake_parse_arguments(A "GBENCH;SERVER" "LOCK;TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  if(A_GBENCH)
    target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main)
  endif()
  krx_tree_paths(${name})
  if(KRX_SANITIZE)
    return()
  endif()
  add_test(NAME bench.${name} COMMAND ${name} ${A_ARGS})
  _krx_run_props(props bench 600)
  set_tests_properties(bench.${name} PROPERTIES ${props})
endfunction()

# krx_add_subdirs([EXCEPT name...])
# Adds every direct sub-directory that has a CMakeLists.txt, in name order:
# the test tree mirrors the source tree this way without listing it twice.
function(krx_add_subdirs)
  cmake_parse_arguments(A "" "" "EXCEPT" ${ARGN})
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT dirs)
  foreach(d IN LISTS dirs)
    get_filename_component(n ${d} NAME)
    if(NOT n IN_LIST A_EXCEPT AND EXISTS ${d}/CMakeLists.txt)
      add_subdirectory(${n})
    endif()
  endforeach()
endfunction()

# _krx_directories(<out> [EXCEPT <dir>...])
# The source directories of the whole tree, once it has been read.
function(_krx_directories out)
  cmake_parse_arguments(A "" "" "EXCEPT" ${ARGN})
  set(found)
  set(pending ${CMAKE_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    if(NOT dir IN_LIST A_EXCEPT)
      list(APPEND found ${dir})
      get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
      list(APPEND pending ${subdirs})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# krx_aggregate_target(<name> EXCEPT <dir>...)
# A target that builds every target of the tree but those defined under the
# given directories (and those left out of "all"): a test or program added
# later needs no entry of its own.
function(krx_aggregate_target name)
  cmake_parse_arguments(A "" "" "EXCEPT" ${ARGN})
  _krx_directories(dirs EXCEPT ${A_EXCEPT})
  set(found)
  foreach(dir IN LISTS dirs)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      get_target_property(excluded ${t} EXCLUDE_FROM_ALL)
      if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT excluded)
        list(APPEND found ${t})
      endif()
    endforeach()
  endforeach()
  add_custom_target(${name})
  add_dependencies(${name} ${found})
endfunction()
