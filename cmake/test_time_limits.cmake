# Every ctest case has a time limit, so a fault fails fast instead of
# spinning until someone kills it.  Unit test cases run on fake clocks and
# take milliseconds; the default bound only stops a runaway.
set(RINGCHECK_TEST_TIMEOUT 60 CACHE STRING
    "Seconds a test case may run unless it sets its own limit")

# gtest_discover_tests with a TIMEOUT on every case it finds (TIMEOUT
# seconds, default RINGCHECK_TEST_TIMEOUT) and values left out of the names.
#   ringcheck_discover_tests(TARGET [TIMEOUT seconds])
function(ringcheck_discover_tests target)
  cmake_parse_arguments(T "" "TIMEOUT" "" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "ringcheck_discover_tests: unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${RINGCHECK_TEST_TIMEOUT})
  endif()
  gtest_discover_tests(${target} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()

# Holds the rule above for the whole build: a test added without a limit
# (a plain add_test, or gtest_discover_tests called directly) fails this one.
function(ringcheck_check_time_limits)
  add_test(NAME every_test_has_a_time_limit
           COMMAND ${CMAKE_COMMAND} -DCTEST=${CMAKE_CTEST_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_time_limits.cmake)
  set_tests_properties(every_test_has_a_time_limit PROPERTIES TIMEOUT 60)
endfunction()
