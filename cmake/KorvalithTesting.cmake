# One helper that builds a GoogleTest executable and registers its tests with CTest.
# Windows executables are listed and run through Wine (the crosscompiling emulator).
include(GoogleTest)

function(korvalith_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${KORVALITH_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} korvalith_test_support korvalith_gtest)
  korvalith_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300)
endfunction()
