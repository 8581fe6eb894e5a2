# cmake -DCHECK=<check_layers.cmake> -DFIXTURE=<tree> -P check_layers_test.cmake
# The layer check on a tree with known faults: it must fail and name each of
# them, and nothing else.
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -DLAYERS=platform,common,expr,data,engine,gui,report,host
          -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(failures "")
if(result EQUAL 0)
  string(APPEND failures "\n  the check passed")
endif()
foreach(expected
    "engine/climbs.cpp includes ../report/result.h: report is above engine"
    "engine/objects/uses_report.h includes report/result.h: report is above engine"
    "gui/uses_internal.cpp includes engine/render_internal.h: internal to engine")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    string(APPEND failures "\n  not reported: ${expected}")
  endif()
endforeach()
string(REGEX MATCHALL "\n  [^\n]+ includes " reported "${out}")
list(LENGTH reported count)
if(NOT count EQUAL 3)
  string(APPEND failures "\n  ${count} includes reported instead of 3")
endif()
if(failures)
  message(FATAL_ERROR "The layer check missed its faults:${failures}\nIts output:\n${out}")
endif()
