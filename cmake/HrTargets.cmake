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

# Seconds a test may run before CTest stops it and names it: a test that
# hangs (a transaction left open, a lock waited for) fails in a minute
# instead of at CTest's default of 1,500 s. A slow build (sanitizers)
# multiplies every time-out by HR_TEST_TIMEOUT_SCALE.
set(HR_TEST_TIMEOUT 60 CACHE STRING "Seconds each test may run")
set(HR_TEST_TIMEOUT_SCALE 1 CACHE STRING "Factor on every test time-out")

# hr_test_timeout(out seconds): seconds scaled for this build.
function(hr_test_timeout out seconds)
  math(EXPR scaled "${seconds} * ${HR_TEST_TIMEOUT_SCALE}")
  set(${out} ${scaled} PARENT_SCOPE)
endfunction()

# hr_links_kit(out targets...): out is TRUE when one of the targets is the
# kit or links it, directly or through other libraries.
function(hr_links_kit out)
  set(pending ${ARGN})
  set(seen "")
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item STREQUAL "hr_kit")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# hr_test(name [TIMEOUT seconds] SOURCES ... LIBS ...): a GoogleTest
# executable registered with CTest, each test stopped after TIMEOUT seconds
# (HR_TEST_TIMEOUT unless given: give more to a program whose slowest test
# needs it, well above that need). Tests run headless; HR_SOURCE_DIR and HR_BINARY_DIR are compiled in
# as string literals for tests that read shipped files. Every test runs
# after the demo folder is made and finds it in HR_DEMO_FOLDER. A test
# program that links the kit gets the kit's test main (hr_gui_testmain):
# a test fails when a window it showed has a text wider or taller than its
# control.
function(hr_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${HR_TEST_TIMEOUT})
  endif()
  hr_test_timeout(timeout ${ARG_TIMEOUT})
  add_executable(${name} ${ARG_SOURCES})
  hr_links_kit(gui ${ARG_LIBS})
  if(gui)
    set(main hr_gui_testmain)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${main} GTest::gtest GTest::gmock)
  hr_warnings(${name})
  target_compile_definitions(${name} PRIVATE HR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             HR_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Listing the tests starts the program: a sanitizer build on a busy
  # machine can take longer than CMake's 5 s default for that.
  hr_test_timeout(discovery 30)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${discovery}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "HR_DEMO_FOLDER=set:${HR_DEMO_FOLDER}"
               FIXTURES_REQUIRED hr_demo_database
               TIMEOUT ${timeout})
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
