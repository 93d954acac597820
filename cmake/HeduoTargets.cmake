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

