# Reads every include of the form "folder/..." in src/, app/ and testserver/ under SOURCE_DIR and
# reports each one against the layers of cmake/QinvarLayers.cmake (LAYERS_FILE): a folder's code
# may include its own folder and what the folders it stands on may include, nothing else.
#   cmake -DSOURCE_DIR=<tree> [-DLAYERS_FILE=<file>] -P check_include_layers.cmake
# Includes of folders the table does not name (the tests' own support/, a file beside the
# includer) are not the layers' concern and pass; a source folder the table does not name fails.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
if(NOT LAYERS_FILE)
  set(LAYERS_FILE ${CMAKE_CURRENT_LIST_DIR}/../../cmake/QinvarLayers.cmake)
endif()
include(${LAYERS_FILE})

set(folders "")
foreach(entry IN LISTS QINVAR_LAYERS)
  string(REGEX MATCH "^([^:]+):(.*)$" unused "${entry}")
  set(folder "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" below)
  separate_arguments(below UNIX_COMMAND "${below}")
  list(APPEND folders ${folder})
  set(stands_on_${folder} ${below})
endforeach()

# The folder of the table that holds PATH (a folder path, or a file path in it): the longest
# entry that is PATH or one of its parents; empty when none is.
function(layer_of path out)
  set(best "")
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}" length)
    string(LENGTH "${best}" best_length)
    if((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER best_length)
      set(best ${folder})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# What each folder may include: itself and, in turn, all it stands on.
foreach(folder IN LISTS folders)
  set(allowed ${folder})
  set(pending ${stands_on_${folder}})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST folders)
      message(FATAL_ERROR "${LAYERS_FILE}: ${folder} stands on ${next}, which has no entry")
    endif()
    if(NOT next IN_LIST allowed)
      list(APPEND allowed ${next})
      list(APPEND pending ${stands_on_${next}})
    endif()
  endwhile()
  set(allowed_${folder} ${allowed})
endforeach()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
  ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp
  ${SOURCE_DIR}/testserver/*.h ${SOURCE_DIR}/testserver/*.cpp)
list(SORT files)
set(violations 0)
foreach(file IN LISTS files)
  # Under src/ a folder is named without the src/ before it, as the includes name it.
  string(REGEX REPLACE "^src/" "" place "${file}")
  layer_of("${place}" own)
  if(NOT own)
    message("${file}: its folder has no entry in the layers")
    math(EXPR violations "${violations} + 1")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "\"([^\"]+)\"" unused "${line}")
    set(included "${CMAKE_MATCH_1}")
    layer_of("${included}" other)
    if(other AND NOT other IN_LIST allowed_${own})
      message("${file}: ${own} includes \"${included}\" of ${other}, which it does not stand on")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) against the layers of ${LAYERS_FILE}")
endif()
list(LENGTH files count)
message("${count} files keep to the layers")
