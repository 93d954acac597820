# heduo_library(NAME SOURCES ... [DEPS lib ...] [PRIVATE lib ...])
#
# One library of the program. DEPS are the project's libraries below it that
# its headers or code use (linked PUBLIC); PRIVATE are outside libraries only
# its code uses. Every library also gets NAME_layer_check: a program made of
# every object of the library (whole archive) linked with nothing but the
# declared dependencies, so a call into a library that is not declared, an
# upward include above all, fails to link when the project builds (with the
# tests: HEDUO_BUILD_TESTS).
function(heduo_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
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
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} heduo_warnings GTest::gtest_main)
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
