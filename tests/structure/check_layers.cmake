# cmake -DSOURCE_DIR=<src> -DLAYERS=<layer,layer,...> -P check_layers.cmake
#
# Each folder of SOURCE_DIR is a layer; LAYERS lists them bottom up. A file
# includes only from its own layer and the layers below it, and from another
# layer only public headers (not *_internal.h). Every file is read when the
# test runs, so files added since the last configure are checked too. Fails
# with every offending include listed.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" layers "${LAYERS}")
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.c ${SOURCE_DIR}/*.cc ${SOURCE_DIR}/*.cpp
  ${SOURCE_DIR}/*.inc)
list(SORT files)

set(problems "")
foreach(file IN LISTS files)
  string(REGEX REPLACE "/.*" "" layer "${file}")
  list(FIND layers "${layer}" rank)
  if(rank EQUAL -1)
    string(APPEND problems "\n  ${file}: ${layer} is not a layer (${LAYERS})")
    continue()
  endif()
  get_filename_component(dir ${SOURCE_DIR}/${file} DIRECTORY)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" name "${line}")
    # Looked up as the compiler does: beside the including file first (.. may
    # leave its folder), then from the source root, where a path names its
    # layer first.
    set(included "")
    string(REGEX REPLACE "/.*" "" first "${name}")
    if(EXISTS ${dir}/${name})
      set(path ${dir}/${name})
      cmake_path(NORMAL_PATH path)
      file(RELATIVE_PATH included ${SOURCE_DIR} ${path})
    elseif(first IN_LIST layers AND NOT name STREQUAL first)
      set(included ${name})
    endif()
    if(NOT included OR included MATCHES "^\\.\\./")
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" included_layer "${included}")
    list(FIND layers "${included_layer}" included_rank)
    if(included_rank GREATER rank)
      string(APPEND problems "\n  ${file} includes ${name}: ${included_layer} is above ${layer}")
    elseif(NOT included_layer STREQUAL layer AND included MATCHES "_internal\\.h$")
      string(APPEND problems "\n  ${file} includes ${name}: internal to ${included_layer}")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(problems)
  message(FATAL_ERROR "Includes against the layer order ${LAYERS}:${problems}")
endif()
message(STATUS "${count} files of ${SOURCE_DIR} include only from their own layer and the ones below")
