# kasa_test(NAME SOURCES src... LIBS lib...)
# One GoogleTest executable; its cases are listed to CTest when the tests run.
function(kasa_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main pthread)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KASA_BIN=${CMAKE_BINARY_DIR}/bin;KASA_LIB=${CMAKE_BINARY_DIR}/lib;KASA_SOURCE=${CMAKE_SOURCE_DIR}")
endfunction()

# kasa_benchmark(NAME SOURCES src... LIBS lib...): built, never run by CTest.
function(kasa_benchmark name)
  if(NOT KASA_BENCHMARKS)
    return()
  endif()
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark pthread)
endfunction()
