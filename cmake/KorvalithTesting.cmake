# One helper that builds a GoogleTest executable and registers its tests with CTest.
# Windows executables are listed and run through Wine (the crosscompiling emulator); LAUNCHER
# names another command that lists and runs the program's tests; FILTER (a GoogleTest filter)
# leaves out the tests that another entry runs in another way.
include(GoogleTest)

function(korvalith_add_test name)
  cmake_parse_arguments(ARG "" "FILTER" "SOURCES;LIBRARIES;LAUNCHER" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} korvalith_test_main korvalith_test_support
                                        korvalith_gtest)
  korvalith_warnings(${name})
  if(ARG_LAUNCHER)
    # The test discovery takes the launcher from TEST_LAUNCHER since CMake 3.29, and from
    # CROSSCOMPILING_EMULATOR, whether cross-compiling or not, before.
    set_target_properties(${name} PROPERTIES TEST_LAUNCHER "${ARG_LAUNCHER}"
                                             CROSSCOMPILING_EMULATOR "${ARG_LAUNCHER}")
  endif()
  set(filter)
  if(ARG_FILTER)
    set(filter TEST_FILTER ${ARG_FILTER})
  endif()
  gtest_discover_tests(${name} ${filter}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300)
endfunction()
