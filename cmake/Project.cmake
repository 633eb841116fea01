# Warnings, the text encoding of string literals, sanitizers, and helpers that
# declare the project's libraries, tests, benchmarks and fuzz targets.

set(QM_WARNINGS -Wall -Wextra)
if(QM_WERROR)
  list(APPEND QM_WARNINGS -Werror)
endif()

# Literals are compiled to code page 936 (GB18030, whose bytes equal GBK for every
# GBK character) so that "提示" in code equals the bytes
# the data files hold. Clang knows no other execution charset than UTF-8, so the
# fuzz build leaves the flag out.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(QM_CHARSET -finput-charset=UTF-8 -fexec-charset=GB18030)
else()
  set(QM_CHARSET)
endif()

if(QM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QM_FUZZ)
  # Controls hide the window base class's Create with their own, as the framework does.
  add_compile_options(-Wno-overloaded-virtual)
  # Long campaigns may drop the address checks for speed and replay their
  # corpus under them afterwards.
  set(QM_FUZZ_SANITIZERS "address,undefined" CACHE STRING "Sanitizers the fuzz targets are built with")
  add_compile_options(-fsanitize=fuzzer-no-link,${QM_FUZZ_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${QM_FUZZ_SANITIZERS})
endif()

# qm_folder_writable(FOLDER RESULT): makes FOLDER when missing; RESULT is true
# when it can then be written.
function(qm_folder_writable folder result)
  execute_process(COMMAND sh -c "mkdir -p \"$1\" && test -w \"$1\"" sh "${folder}" RESULT_VARIABLE failed)
  if(failed EQUAL 0)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# qm_library(NAME SOURCES ... DEPS ...): a static library of one code folder.
function(qm_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QM_WARNINGS} ${QM_CHARSET})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Test sources compile without optimisation, in half the time: their own code
# only drives and checks, and the code they test keeps the build's flags.
# The option comes after the build type's flags, so it wins.
set(QM_TEST_OPTIMIZE -O0)

# qm_test(NAME [READS_PROGRAM_FOLDER] SOURCES ... DEPS ...): a GoogleTest
# executable run by ctest; one that reads the demo program folder waits for
# the step that builds it.
function(qm_test name)
  cmake_parse_arguments(ARG "READS_PROGRAM_FOLDER" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(QM_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QM_WARNINGS} ${QM_CHARSET} ${QM_TEST_OPTIMIZE})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} qm_test_main GTest::gtest GTest::gmock Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QM_SOURCE_DIR=${CMAKE_SOURCE_DIR};QM_BINARY_DIR=${CMAKE_BINARY_DIR};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/.ci/lsan.supp;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  endif()
  if(ARG_READS_PROGRAM_FOLDER)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED program_folder)
  endif()
endfunction()

# qm_bench(NAME SOURCES ... DEPS ...): a Google Benchmark executable, run by `make bench`.
function(qm_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT QM_BENCH OR QM_FUZZ OR QM_SANITIZE)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QM_WARNINGS} ${QM_CHARSET})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE QM_SOURCE_FOLDER="${CMAKE_SOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY QM_BENCHMARKS ${name})
endfunction()

# qm_fuzz(NAME SOURCES ... DEPS ...): a libFuzzer target, built only by `make fuzz`.
function(qm_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT QM_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QM_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QM_FUZZERS ${name})
endfunction()
