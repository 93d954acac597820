# heduo_library(NAME SOURCES ... [DEPS lib ...] [PRIVATE lib ...])
#
# One library of the program. DEPS are the project's libraries below it that
# its headers or code use (linked PUBLIC); PRIVATE are outside libraries only
# its code uses. The declaration is checked twice (with the tests,
# HEDUO_BUILD_TESTS):
#  - NAME_layer_check, a program made of every object of the library (whole
#    archive) linked with nothing but the declared dependencies, so a call
#    into a library that is not declared fails to link;
#  - the ctest layers_includes_follow_declared_links
#    (tools/layers/check_includes.py), which reads DEPS here and fails on any
#    #include of a library not declared, a header-only one too.
function(heduo_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  heduo_library_links(${name} DEPS ${L_DEPS} PRIVATE ${L_PRIVATE})
endfunction()

# heduo_library_links(NAME [DEPS lib ...] [PRIVATE lib ...])
#
# The same declaration for a library made with add_library (the server's,
# whose CMakeLists list their sources there). Libraries under server/ include
# their headers as "server/...".
function(heduo_library_links name)
  cmake_parse_arguments(L "" "" "DEPS;PRIVATE" ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/server/" at)
  if(at EQUAL 0)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
  target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE heduo_warnings ${L_PRIVATE})
  if(HEDUO_BUILD_TESTS)
    add_executable(${name}_layer_check ${PROJECT_SOURCE_DIR}/cmake/layer_check_main.cpp)
    target_link_libraries(${name}_layer_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
  endif()
endfunction()

# heduo_test(NAME SOURCES ... LIBS ... [TOOLS target ...] [TIMEOUT s] [SERIAL])
#
# A GoogleTest program of the tests of one library, registered test by test
# with ctest. TOOLS are programs of the project the tests run (heduo-cli,
# heduo-data-server, heduo-poem-import): each becomes a compile definition
# HEDUO_<NAME> holding its path and is built before the tests.
function(heduo_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;TOOLS" ${ARGN})
  # The shared fixtures report their failures as GoogleTest failures.
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/report_to_gtest.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} heduo_warnings GTest::gtest_main)
  # No precompiled header here: with one, GCC 12 reports false -Warray-bounds
  # errors in string code of several test files.
  target_compile_definitions(${name} PRIVATE HEDUO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  foreach(tool ${T_TOOLS})
    string(TOUPPER "${tool}" macro)
    string(REPLACE "-" "_" macro "${macro}")
    target_compile_definitions(${name} PRIVATE ${macro}="$<TARGET_FILE:${tool}>")
    add_dependencies(${name} ${tool})
  endforeach()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()

# Precompiled headers: the heavy headers of outside libraries (Qt, GoogleTest
# and the standard library around them), parsed once per build instead of
# once per object. Never the project's own headers, so that touching one
# rebuilds what uses it and not the precompiled header. Objects see these
# headers whether they include them or not; configure with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to check that every file includes
# what it uses.
#
# The test programs share one precompiled header per framework, made by a
# target of its own (heduo_pch_target) and reused (REUSE_FROM), so a build
# compiles two of them, not one per program.
set(HEDUO_PCH_STD <algorithm> <chrono> <filesystem> <functional> <map> <memory> <optional> <string>
  <string_view> <vector>)

# heduo_pch_target(NAME LIBS ... HEADERS ...): an object library whose only
# product is the precompiled header of HEADERS, compiled with the usage
# requirements of LIBS and the project's warnings (the flags of the programs
# that reuse it).
function(heduo_pch_target name)
  cmake_parse_arguments(P "" "" "LIBS;HEADERS" ${ARGN})
  if(TARGET ${name})
    return()
  endif()
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${P_LIBS} heduo_warnings)
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()

# heduo_reuse_pch(TARGET PCH_TARGET): TARGET compiles with the precompiled
# header of PCH_TARGET (made on first use: heduo_gtest_pch, heduo_qt_test_pch).
function(heduo_reuse_pch target pch)
  if(pch STREQUAL "heduo_gtest_pch")
    heduo_pch_target(heduo_gtest_pch LIBS GTest::gtest HEADERS <gtest/gtest.h> ${HEDUO_PCH_STD})
  elseif(pch STREQUAL "heduo_qt_test_pch")
    heduo_pch_target(heduo_qt_test_pch LIBS heduo_gui Qt6::Test HEADERS <QtWidgets> <QtTest> ${HEDUO_PCH_STD})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()
