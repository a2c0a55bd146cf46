# kasa_test(NAME SOURCES src... LIBS lib...)
# One GoogleTest executable; its cases are listed to CTest when the tests run.
# Without BUILD_TESTING the target exists (so what is said of it elsewhere
# holds) but is never built.
function(kasa_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT BUILD_TESTING)
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
    return()
  endif()
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/test_main.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest pthread)
  # GoogleTest's header is the bulk of every test's compile time.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <string> <vector>)
  # KASA_BIN, KASA_LIB and KASA_SOURCE for the tests (see test_main.cpp).
  target_compile_definitions(${name} PRIVATE
    KASA_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    KASA_TEST_LIB_DIR="${CMAKE_BINARY_DIR}/lib"
    KASA_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST)
endfunction()

# kasa_benchmark(NAME SOURCES src... LIBS lib...): built, never run by CTest;
# it exits with 1 when a benchmark's work failed.
function(kasa_benchmark name)
  if(NOT KASA_BENCHMARKS OR NOT BUILD_TESTING)
    return()
  endif()
  if(NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/benchmark_main.cpp)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark pthread)
  # KASA_BIN, KASA_LIB and KASA_SOURCE, as the tests have them (see benchmark_main.cpp).
  target_compile_definitions(${name} PRIVATE
    KASA_BENCHMARK_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    KASA_BENCHMARK_LIB_DIR="${CMAKE_BINARY_DIR}/lib"
    KASA_BENCHMARK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
