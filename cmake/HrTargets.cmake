# Shared switches for every target of the tree.
function(hr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()

# hr_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(hr_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  hr_warnings(${name})
endfunction()

# The demo folder CTest's "demo_database" set-up test lays out once per run
# (tools/hrdb); tests copy it (database/testsupport/demofolder.h).
set(HR_DEMO_FOLDER ${PROJECT_BINARY_DIR}/test-demo/demo)

# hr_test(name SOURCES ... LIBS ...): a GoogleTest executable registered with
# CTest. Tests run headless; HR_SOURCE_DIR and HR_BINARY_DIR are compiled in
# as string literals for tests that read shipped files. Every test runs
# after the demo folder is made and finds it in HR_DEMO_FOLDER.
function(hr_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  hr_warnings(${name})
  target_compile_definitions(${name} PRIVATE HR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             HR_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "HR_DEMO_FOLDER=set:${HR_DEMO_FOLDER}"
               FIXTURES_REQUIRED hr_demo_database
               TIMEOUT 300)
endfunction()

# hr_shared_artwork(target...): draws the pictures several programs share
# ("printer1", "Application") at build time into res/ beside the programs of
# this folder, where they add it as a resource folder.
function(hr_shared_artwork)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(script ${PROJECT_SOURCE_DIR}/common/res/draw_shared_artwork.py)
  set(files ${CMAKE_CURRENT_BINARY_DIR}/res/printer1.png ${CMAKE_CURRENT_BINARY_DIR}/res/Application.png)
  add_custom_command(
    OUTPUT ${files}
    COMMAND Python3::Interpreter ${script} ${CMAKE_CURRENT_BINARY_DIR}/res
    DEPENDS ${script}
    COMMENT "Drawing the shared pictures")
  string(REPLACE "/" "_" name "${CMAKE_CURRENT_SOURCE_DIR}")
  string(MD5 name "${name}")
  add_custom_target(shared_artwork_${name} DEPENDS ${files})
  foreach(target IN LISTS ARGN)
    add_dependencies(${target} shared_artwork_${name})
  endforeach()
endfunction()
