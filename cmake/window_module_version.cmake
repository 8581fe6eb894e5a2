# The version the library and its window module compare when the module
# loads (gui/window_module.h). It is derived from the build: a hash of every
# header of src/ that the sources of both sides reach (the types and tables
# they share), of the compiler and of the settings that change the binary
# interface. A library and a module built from different interfaces refuse
# each other; nobody has to remember to raise a number.
#
# Included, it defines tarvex_window_module_version(); run as a script
# (cmake -P) it writes the header the sources include.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

set(TARVEX_WINDOW_MODULE_VERSION_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# The headers of `src_root` that the given files reach through #include "...",
# each looked up from src_root and then beside the file that includes it.
function(tarvex_reached_headers out src_root)
  set(queue ${ARGN})
  set(reached "")
  while(queue)
    list(POP_FRONT queue file)
    get_filename_component(dir ${file} DIRECTORY)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      set(found "")
      if(EXISTS ${src_root}/${name})
        set(found ${src_root}/${name})
      elseif(EXISTS ${dir}/${name})
        set(found ${dir}/${name})
      endif()
      if(found)
        cmake_path(NORMAL_PATH found)
        cmake_path(IS_PREFIX src_root "${found}" NORMALIZE inside)
        if(inside AND NOT found IN_LIST reached)
          list(APPEND reached ${found})
          list(APPEND queue ${found})
        endif()
      endif()
    endforeach()
  endwhile()
  list(SORT reached)
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

# The version for the given sources, as a C++ literal: the first 64 bits of a
# SHA-256 over `description` and the reached headers (their paths relative to
# src_root and their bytes), so it does not depend on where the tree lies.
function(tarvex_window_module_version_of out src_root description)
  tarvex_reached_headers(headers ${src_root} ${ARGN})
  set(text "${description}\n")
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH name ${src_root} ${header})
    file(READ ${header} bytes)
    string(APPEND text "--- ${name}\n${bytes}")
  endforeach()
  string(SHA256 hash "${text}")
  string(SUBSTRING ${hash} 0 16 hash)
  set(${out} "0x${hash}ULL" PARENT_SCOPE)
endfunction()

# tarvex_window_module_version(<name> HEADER <file> FOR <targets>... [EXTRA <text>])
# A target <name> that writes HEADER (declaring kWindowModuleVersion) before
# each build from the sources of the given targets, rewriting it only when the
# version changes, so that an edit of a shared header gives both sides a new
# version without a new configure. Targets that include HEADER depend on <name>.
function(tarvex_window_module_version name)
  cmake_parse_arguments(V "" "HEADER;EXTRA" "FOR" ${ARGN})
  set(sources "")
  foreach(target IN LISTS V_FOR)
    get_target_property(target_sources ${target} SOURCES)
    get_target_property(target_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS target_sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_dir} NORMALIZE)
      list(APPEND sources ${source})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES sources)
  string(JOIN "," sources ${sources})
  set(description "${PROJECT_VERSION} ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}"
                  " C++${CMAKE_CXX_STANDARD} ${CMAKE_CXX_FLAGS} sanitize=${TARVEX_SANITIZE} ${V_EXTRA}")
  string(JOIN "" description ${description})
  add_custom_target(${name}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/src -DSOURCES=${sources}
            -DDESCRIPTION=${description} -DHEADER=${V_HEADER} -P ${TARVEX_WINDOW_MODULE_VERSION_SCRIPT}
    BYPRODUCTS ${V_HEADER}
    VERBATIM)
  # For the test that the version follows the interface.
  set_target_properties(${name} PROPERTIES
    TARVEX_VERSION_SOURCES "${sources}" TARVEX_VERSION_DESCRIPTION "${description}"
    TARVEX_VERSION_HEADER ${V_HEADER})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED HEADER)
  string(REPLACE "," ";" sources "${SOURCES}")
  tarvex_window_module_version_of(version ${SOURCE_DIR} "${DESCRIPTION}" ${sources})
  set(content [=[
#pragma once
// Written by the build (cmake/window_module_version.cmake): the version the
// library and the window module compare, derived from what they share.
#include <cstdint>

namespace tarvex::gui {

inline constexpr std::uint64_t kWindowModuleVersion = @version@;

}  // namespace tarvex::gui
]=])
  string(CONFIGURE "${content}" content @ONLY)
  set(old "")
  if(EXISTS ${HEADER})
    file(READ ${HEADER} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${HEADER} "${content}")
  endif()
endif()
