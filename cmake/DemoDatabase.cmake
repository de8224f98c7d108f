# cmake -DHRDB=<hrdb> -DDIR=<folder> -P DemoDatabase.cmake: lays out the demo
# folder the tests copy, replacing the one of an earlier run.
file(REMOVE_RECURSE ${DIR})
message(STATUS "hrdb init ${DIR}")
execute_process(COMMAND ${HRDB} init ${DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "hrdb init ${DIR} failed (${result})")
endif()
