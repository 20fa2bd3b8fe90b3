# Test files compiled in groups: most of a test file's compile time is spent reading the same
# headers (the standard library, GoogleTest, Qt), so a group of files of one program compiled as
# one translation unit takes a fraction of their time apart.
#
# qinvar_test_unity(OBJECTS ... BATCH N ALONE files...): the test object libraries OBJECTS (one
# test file each) that share a program and their links are compiled BATCH files at a time. Each
# group is one generated file: first every header its files include, once, at file scope; then
# each file inside a namespace of its own, so that two files' helpers (a constant, a fixture of
# the same name) never meet. Each file's object library stays, with its file as a header, so
# its links, dependencies and CTest entry are unchanged. Files that cannot stand inside a
# namespace (they replace the global operator new, or define what a header declares) are named
# in ALONE and compile as before. A file's errors keep their own file and line.
function(qinvar_test_unity)
  cmake_parse_arguments(ARG "" "BATCH" "OBJECTS;ALONE" ${ARGN})
  set(keys)
  foreach(object ${ARG_OBJECTS})
    get_target_property(sources ${object} SOURCES)
    list(LENGTH sources count)
    if(NOT count EQUAL 1 OR sources IN_LIST ARG_ALONE)
      continue()
    endif()
    get_target_property(program ${object} QINVAR_PROGRAM)
    get_target_property(links ${object} LINK_LIBRARIES)
    string(MD5 key "${program}|${links}")
    list(APPEND keys ${key})
    list(APPEND members_${key} ${object})
  endforeach()
  list(REMOVE_DUPLICATES keys)
  foreach(key ${keys})
    set(batch)
    foreach(object ${members_${key}})
      list(APPEND batch ${object})
      list(LENGTH batch count)
      if(count EQUAL ARG_BATCH)
        qinvar_test_unity_group(${batch})
        set(batch)
      endif()
    endforeach()
    list(LENGTH batch count)
    if(count GREATER 1)
      qinvar_test_unity_group(${batch})
    endif()
  endforeach()
endfunction()

# One group: its generated file, compiled by the first file's object library.
function(qinvar_test_unity_group)
  set(carrier ${ARGV0})
  set(headers)
  set(bodies)
  foreach(object ${ARGV})
    get_target_property(file ${object} SOURCES)
    get_filename_component(folder ${file} DIRECTORY)
    file(STRINGS ${file} includes REGEX "^#include[ \t]*[<\"]")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include[ \t]*([<\"][^>\"]+[>\"]).*$" "\\1" include "${line}")
      # A quoted name the file finds beside itself is named by its full path here.
      string(REGEX REPLACE "^\"(.*)\"$" "\\1" quoted "${include}")
      if(NOT quoted STREQUAL include AND EXISTS ${folder}/${quoted})
        set(include "\"${folder}/${quoted}\"")
      endif()
      list(APPEND headers "#include ${include}")
    endforeach()
    # A file that adds to a namespace of the tests' own (its fixtures beside a header's helpers)
    # still finds those helpers from inside its own namespace.
    file(STRINGS ${file} opened REGEX "^namespace [A-Za-z_]+ {")
    set(uses)
    foreach(line ${opened})
      string(REGEX REPLACE "^namespace ([A-Za-z_]+) {.*$" "\\1" name "${line}")
      string(APPEND uses "using namespace ::${name};\n")
    endforeach()
    get_filename_component(stem ${file} NAME_WE)
    string(APPEND bodies "namespace unity_${stem} {\n${uses}#include \"${file}\"\n"
      "} // namespace unity_${stem}\n")
    set_source_files_properties(${file} PROPERTIES HEADER_FILE_ONLY ON)
    get_target_property(dependencies ${object} MANUALLY_ADDED_DEPENDENCIES)
    if(dependencies)
      add_dependencies(${carrier} ${dependencies})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES headers)
  list(JOIN headers "\n" header_lines)
  set(content "// Generated (cmake/QinvarTestUnity.cmake): these test files compiled as one.\n")
  string(APPEND content "${header_lines}\n\n${bodies}")
  set(unity ${CMAKE_CURRENT_BINARY_DIR}/unity/${carrier}.cpp)
  file(CONFIGURE OUTPUT ${unity} CONTENT "${content}" @ONLY)
  target_sources(${carrier} PRIVATE ${unity})
  # gcc warns of a class of an included file whose base lies in an anonymous namespace: here
  # every test file is an included file, and its fixtures stay in its translation unit.
  target_compile_options(${carrier} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
