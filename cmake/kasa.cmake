# kasa_test(NAME SOURCES src... LIBS lib...)
# The GoogleTest executable of one part of the tree (runtime_test,
# tables_test, dravek_test, ...): every test source of that part goes into
# it, so the part's tests share one link. To add a test file, name it in its
# part's list (SOURCES of the part's kasa_test, or the *_TESTS list of its
# sources.cmake); a second call with the same NAME adds its sources and
# libraries to the same executable. Its cases are listed to CTest when the
# tests run, each labelled NAME (ctest -L NAME runs the part). Without
# BUILD_TESTING the target exists (so what is said of it elsewhere holds)
# but is never built.
function(kasa_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(TARGET ${name})
    target_sources(${name} PRIVATE ${T_SOURCES})
    if(BUILD_TESTING)
      target_link_libraries(${name} PRIVATE ${T_LIBS})
    endif()
    return()
  endif()
  if(NOT BUILD_TESTING)
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  # Whatever prints loads the drawing and picture libraries at run time,
  # and a terminal the terminal library (they are never linked): built with
  # every test.
  add_dependencies(${name} drawing picture terminal)
  target_compile_options(${name} PRIVATE ${kasa_test_optimization})
  target_link_libraries(${name} PRIVATE kasa_test_main ${T_LIBS} kasa_value_printer GTest::gtest pthread)
  # One precompiled GoogleTest header for every test executable.
  target_precompile_headers(${name} REUSE_FROM kasa_test_main)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    # Listing the cases runs the executable; a loaded machine or a
    # sanitized build may take far longer than the usual 5 s for it.
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${name})
endfunction()

# In a Release build the test code itself is compiled at -O1: it drives the
# libraries (built at -O2) and waits for devices and files, so its own
# speed matters little, while -O2 makes its compile (GoogleTest's macros)
# about a third dearer.
set(kasa_test_optimization)
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(kasa_test_optimization -O1)
endif()
# The main every test executable shares, compiled once, with the one
# precompiled header (GoogleTest's header is the bulk of every test's
# compile time). KASA_BIN, KASA_LIB and KASA_SOURCE for the tests (see
# test_main.cpp).
if(BUILD_TESTING)
  add_library(kasa_test_main OBJECT ${PROJECT_SOURCE_DIR}/cmake/test_main.cpp)
  # Compiled as the executables are (-fPIE, not a library's -fPIC): a
  # precompiled header serves only compiles with the same setting.
  set_target_properties(kasa_test_main PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(kasa_test_main PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE} ${kasa_test_optimization})
  target_link_libraries(kasa_test_main PUBLIC GTest::gtest)
  # testing/value_printer.h: a failure shows an rt::Value as the host does.
  target_precompile_headers(kasa_test_main PRIVATE <gtest/gtest.h> <string> <vector>
    ${PROJECT_SOURCE_DIR}/testing/value_printer.h)
  target_compile_definitions(kasa_test_main PUBLIC
    KASA_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    KASA_TEST_LIB_DIR="${CMAKE_BINARY_DIR}/lib"
    KASA_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The value printer the precompiled header declares; static, so only a
  # test that prints a value takes it (and the runtime it needs) in.
  add_library(kasa_value_printer STATIC ${PROJECT_SOURCE_DIR}/testing/value_printer.cpp)
  target_include_directories(kasa_value_printer PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(kasa_value_printer PRIVATE runtime)
endif()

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
  add_dependencies(${name} drawing picture terminal)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark pthread)
  # KASA_BIN, KASA_LIB and KASA_SOURCE, as the tests have them (see benchmark_main.cpp).
  target_compile_definitions(${name} PRIVATE
    KASA_BENCHMARK_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    KASA_BENCHMARK_LIB_DIR="${CMAKE_BINARY_DIR}/lib"
    KASA_BENCHMARK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# kasa_fuzz(NAME ENTRY fuzz.cpp SOURCES src... LIBS lib... LIBRARY lib CORPUS folder)
# A fuzz target (LLVMFuzzerTestOneInput in ENTRY) over code of LIBRARY.
# With KASA_FUZZERS and Clang it is a libFuzzer binary that compiles that
# code (SOURCES, with what it needs in LIBS) instrumented for the fuzzer.
# Otherwise it gets a replay main, links the code from LIBRARY instead of
# compiling it again, and CTest runs it over the seed corpus kept in the
# tree, so every compiler builds and checks it.
function(kasa_fuzz name)
  cmake_parse_arguments(F "" "ENTRY;LIBRARY;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(KASA_FUZZERS AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name} ${F_ENTRY} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
  else()
    add_executable(${name} ${F_ENTRY} ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
    target_link_libraries(${name} PRIVATE ${F_LIBRARY})
    add_test(NAME ${name}_corpus COMMAND ${name} ${F_CORPUS})
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
