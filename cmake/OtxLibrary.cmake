# Precompiled headers: the standard, fmt and spdlog headers nearly every source
# file parses, and for test binaries GoogleTest and GoogleMock, which cost more
# to parse than most test files themselves. One header per target, built once
# per target. OTX_PRECOMPILED_HEADERS=OFF builds without them, which is how to
# check that every file still includes what it uses.
set(OTX_LIBRARY_PCH <algorithm> <chrono> <cstdint> <expected> <filesystem> <functional> <map> <memory>
    <mutex> <optional> <string> <string_view> <utility> <vector> <fmt/format.h> <spdlog/spdlog.h>)
set(OTX_TEST_PCH <gtest/gtest.h> <gmock/gmock.h> ${OTX_LIBRARY_PCH})

# otx_precompile(<target> LIBRARY|TEST)
function(otx_precompile target kind)
  if(NOT OTX_PRECOMPILED_HEADERS)
    return()
  endif()
  if(kind STREQUAL "TEST")
    target_precompile_headers(${target} PRIVATE ${OTX_TEST_PCH})
  else()
    target_precompile_headers(${target} PRIVATE ${OTX_LIBRARY_PCH})
  endif()
endfunction()

# otx_register_tests(<test binary>)
#
# Native builds register each test case on its own. A cross build runs each
# test binary once, whole, under the emulator (Wine for Windows): starting the
# emulator per test case would cost more than the tests. There the list
# OTX_EMULATOR_SKIPPED_<test binary>, if set, names GoogleTest patterns of
# cases that cannot run under the emulator.
function(otx_register_tests target)
  if(CMAKE_CROSSCOMPILING)
    set(filter)
    if(OTX_EMULATOR_SKIPPED_${target})
      list(JOIN OTX_EMULATOR_SKIPPED_${target} ":" skipped)
      set(filter "--gtest_filter=-${skipped}")
    endif()
    add_test(NAME ${target} COMMAND ${target} ${filter})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()

# otx_library(<name> DIR <folder> [DEPS <targets>...] [TEST_DEPS <targets>...])
#
# Builds every *.cpp under <folder> into the static library otx_<name>, picking
# *_posix.cpp or *_windows.cpp by platform, and every *_test.cpp into one test
# binary <name>_tests registered with CTest.
function(otx_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp")
  set(lib_sources)
  set(test_sources)
  foreach(src IN LISTS all_sources)
    if(WIN32 AND src MATCHES "_posix(_test)?\\.cpp$")
      continue()
    endif()
    if(NOT WIN32 AND src MATCHES "_windows(_test)?\\.cpp$")
      continue()
    endif()
    # Tests that read the screen through libvterm need it for the target.
    if(NOT TARGET PkgConfig::VTERM AND src MATCHES "_vterm_test\\.cpp$")
      continue()
    endif()
    if(src MATCHES "_test\\.cpp$")
      list(APPEND test_sources "${src}")
    else()
      list(APPEND lib_sources "${src}")
    endif()
  endforeach()

  if(lib_sources)
    add_library(otx_${name} STATIC ${lib_sources})
    target_include_directories(otx_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(otx_${name} PUBLIC otx_options ${ARG_DEPS})
    otx_precompile(otx_${name} LIBRARY)
  else()
    # Header-only for now.
    add_library(otx_${name} INTERFACE)
    target_include_directories(otx_${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(otx_${name} INTERFACE otx_options ${ARG_DEPS})
  endif()

  if(OTX_BUILD_TESTS AND test_sources)
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE otx_${name} ${ARG_TEST_DEPS}
                          GTest::gmock GTest::gtest_main)
    otx_test_environment(${name}_tests)
    otx_precompile(${name}_tests TEST)
    otx_register_tests(${name}_tests)
  endif()
endfunction()
