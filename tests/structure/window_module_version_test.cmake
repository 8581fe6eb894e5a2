# cmake -DMODULE=<cmake/window_module_version.cmake> -DSOURCE_DIR=<src> -DSOURCES=<a,b,...>
#       -DDESCRIPTION=<text> -DHEADER=<generated header> -DWORK=<scratch folder>
#       -P window_module_version_test.cmake
# The window module's version follows what the library and the module share:
# the build's header holds the version of the tree as it is; a change to a
# header both sides reach (directly or through another header) or to the
# build's description gives another version; a change elsewhere, or the same
# tree in another place, does not.
cmake_minimum_required(VERSION 3.25)
include(${MODULE})
string(REPLACE "," ";" sources "${SOURCES}")

function(version_of out root description)
  set(moved "")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    list(APPEND moved ${root}/${name})
  endforeach()
  tarvex_window_module_version_of(version ${root} "${description}" ${moved})
  set(${out} ${version} PARENT_SCOPE)
endfunction()

function(fresh_copy root)
  file(REMOVE_RECURSE ${root})
  file(COPY ${SOURCE_DIR}/ DESTINATION ${root})
endfunction()

set(failures "")
version_of(built ${SOURCE_DIR} "${DESCRIPTION}")
file(READ ${HEADER} header)
string(FIND "${header}" "kWindowModuleVersion = ${built};" at)
if(at EQUAL -1)
  string(APPEND failures "\n  ${HEADER} does not hold the version of the tree, ${built}")
endif()

fresh_copy(${WORK}/one)
fresh_copy(${WORK}/two)
version_of(one ${WORK}/one "${DESCRIPTION}")
version_of(two ${WORK}/two "${DESCRIPTION}")
if(NOT one STREQUAL built OR NOT two STREQUAL built)
  string(APPEND failures "\n  copies of the tree elsewhere give ${one} and ${two}, not ${built}")
endif()

version_of(other ${WORK}/one "${DESCRIPTION} built otherwise")
if(other STREQUAL built)
  string(APPEND failures "\n  another description of the build keeps the version")
endif()

# Headers the module's and the library's sources reach, and one they do not.
foreach(case "gui/window_module.h;changes" "engine/report.h;changes" "engine/display_list.h;changes"
             "data/value.h;changes" "report/dm_main.h;keeps" "host/exports.h;keeps")
  list(GET case 0 header_name)
  list(GET case 1 expected)
  fresh_copy(${WORK}/one)
  file(APPEND ${WORK}/one/${header_name} "struct Added {};\n")
  version_of(edited ${WORK}/one "${DESCRIPTION}")
  if(expected STREQUAL "changes" AND edited STREQUAL built)
    string(APPEND failures "\n  an edit of ${header_name} keeps the version")
  elseif(expected STREQUAL "keeps" AND NOT edited STREQUAL built)
    string(APPEND failures "\n  an edit of ${header_name}, which neither side includes, changes the version")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})

if(failures)
  message(FATAL_ERROR "The window module's version does not follow the interface:${failures}")
endif()
