# How test code is compiled.  Four whole builds run in ./test.sh, and the
# test sources were three quarters of each one's compile time, most of it in
# the optimiser and in parsing GoogleTest again for every file.  So every
# target that links GoogleTest (the test programs and their helper
# libraries) is built
#   - at -Og with debug information: with the shared header as cheap to
#     compile as -O0, and the arm64 tests, which run under qemu, start as
#     fast as at -O2 (at -O0 every test process took twice as long to start
#     there).  A Debug build's test code stays at -O0, as its product does:
#     with the sanitizers -Og took 40 % longer to compile.  The code under
#     test lives in the product's own libraries, which keep the build
#     type's flags, so the Release pass still tests the product as -O3
#     makes it;
#   - with one precompiled header shared by all of them (test_code_pch.h).
# RINGCHECK_FAST_TEST_CODE=OFF builds test code like the product.
option(RINGCHECK_FAST_TEST_CODE "Build test code at -Og with a shared precompiled header" ON)

set(RINGCHECK_TEST_CODE_OPTIMIZATION "" CACHE STRING
    "The optimisation test code is built with (empty: -O0 in a Debug build, else -Og)")
if(RINGCHECK_TEST_CODE_OPTIMIZATION)
  set(RINGCHECK_TEST_CODE_OPTIONS ${RINGCHECK_TEST_CODE_OPTIMIZATION} -g)
else()
  set(RINGCHECK_TEST_CODE_OPTIONS $<IF:$<CONFIG:Debug>,-O0,-Og> -g)
endif()

# The target the others reuse the precompiled header from; its flags are
# the ones every test target gets, which a shared header needs.
function(ringcheck_test_code_pch)
  add_library(ringcheck_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/test_code_pch.cpp)
  target_link_libraries(ringcheck_test_pch PRIVATE GTest::gtest)
  target_compile_options(ringcheck_test_pch PRIVATE ${RINGCHECK_TEST_CODE_OPTIONS})
  target_precompile_headers(ringcheck_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/test_code_pch.h)
endfunction()

# The targets of DIR and every folder below it.
function(ringcheck_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(below DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS below)
    ringcheck_targets_below(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Called once, after every target is defined: test code is what links
# GoogleTest, so no CMakeLists has to remember to say so.
function(ringcheck_apply_test_code_flags)
  if(NOT RINGCHECK_FAST_TEST_CODE OR RINGCHECK_FUZZ)
    return()
  endif()
  ringcheck_test_code_pch()
  ringcheck_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR target STREQUAL "ringcheck_test_pch")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links MATCHES "GTest::")
      target_compile_options(${target} PRIVATE ${RINGCHECK_TEST_CODE_OPTIONS})
      target_precompile_headers(${target} REUSE_FROM ringcheck_test_pch)
    endif()
  endforeach()
endfunction()
