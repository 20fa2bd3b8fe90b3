# Shared compile settings and the helpers that declare the project's targets.

# qinvar_plain_options: warnings and include paths without the sanitizers' or the fuzzer's
# instrumentation, for the generators that only run during the build (res/): instrumented they
# would only make the sanitizer and fuzz builds slower.
add_library(qinvar_plain_options INTERFACE)
target_compile_options(qinvar_plain_options INTERFACE -Wall -Wextra)
target_include_directories(qinvar_plain_options INTERFACE ${CMAKE_SOURCE_DIR}/src)
# Qt's lower-case keywords (signals, slots, emit) clash with ordinary names.
target_compile_definitions(qinvar_plain_options INTERFACE QT_NO_KEYWORDS)
if(QINVAR_WERROR)
  target_compile_options(qinvar_plain_options INTERFACE -Werror)
endif()
# The stricter warnings: a shadowed name, a C cast and a conversion that may change a value
# each hide a fault the reader does not see. gcc's -Wconversion leaves the signedness out in
# C++; clang's brings it, and it stays out there too (an index from a size is everywhere).
set(qinvar_strict_warnings -Wshadow -Wold-style-cast -Wconversion)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND qinvar_strict_warnings -Wno-sign-conversion)
endif()
target_compile_options(qinvar_plain_options INTERFACE
  "$<$<COMPILE_LANGUAGE:CXX>:${qinvar_strict_warnings}>")

add_library(qinvar_options INTERFACE)
target_link_libraries(qinvar_options INTERFACE qinvar_plain_options)
# The sanitizer build and the fuzz build are one build in CI (clang, both options on): the
# libraries are compiled once with the sanitizers and the fuzzer's coverage, the tests link as
# usual (the sanitizers' runtime gives the coverage callbacks defaults) and only the fuzz targets
# link the fuzzer's main (qinvar_fuzzer).
if(QINVAR_SANITIZE OR QINVAR_FUZZ)
  target_compile_options(qinvar_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(qinvar_options INTERFACE -fsanitize=address,undefined)
endif()
if(QINVAR_FUZZ)
  # Every library is instrumented for coverage; only the fuzz targets link the fuzzer's main.
  target_compile_options(qinvar_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# qinvar_library(NAME [PUBLIC ...] [PRIVATE ...]): one static library per folder, from every .cpp
# in it. PUBLIC are the libraries its own headers include (its users need them too), PRIVATE
# those only its sources use: their include folders and definitions stay inside it.
function(qinvar_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qinvar_library(${name}): not PUBLIC or PRIVATE: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A subsystem not yet begun: an empty interface keeps the targets above it linkable.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE qinvar_options ${ARG_PUBLIC})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC qinvar_options ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  qinvar_unity_library(${name})
endfunction()

# qinvar_unity_library(NAME): the library's files compile a few at a time as one translation
# unit, which reads their shared headers once. Each file's own names are its own: a name in an
# anonymous namespace that two files of a library define alike stops the build.
function(qinvar_unity_library name)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  # gcc warns of a class of an included file with a member of an anonymous namespace's type:
  # in a unity file every file is an included one, and its types stay in its translation unit.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# qinvar_module(NAME SOURCES ... DEPS ...): a module the programs load when they first need it
# (the heavy libraries it links are then not mapped at start-up): built into lib/, only its
# entry visible, and copied into the program folder beside the client executable. The library
# that loads it is given its file name and built path (qinvar_module_paths).
function(qinvar_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qinvar_options ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/Qinvar16
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${name}>
      ${CMAKE_BINARY_DIR}/Qinvar16/)
endfunction()

# qinvar_module_loader(LOADER MODULE PREFIX): the library LOADER loads MODULE, finding it by
# PREFIX_FILE (its file name, beside the executable) or PREFIX_PATH (where the build put it).
function(qinvar_module_loader loader module prefix)
  target_compile_definitions(${loader} PRIVATE
    ${prefix}_FILE="$<TARGET_FILE_NAME:${module}>"
    ${prefix}_PATH="$<TARGET_FILE:${module}>")
  add_dependencies(${loader} ${module})
endfunction()

# qinvar_test_main_of(VAR GUI): the library with the tests' main, painting (QApplication) when
# GUI is true, else plain (QCoreApplication).
function(qinvar_test_main_of var gui)
  if(gui)
    set(${var} qinvar_gui_test_main PARENT_SCOPE)
  else()
    set(${var} qinvar_test_main PARENT_SCOPE)
  endif()
endfunction()

# qinvar_test(NAME [GUI] SOURCES... DEPS ...): one GoogleTest program, registered with CTest.
function(qinvar_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPS" ${ARGN})
  qinvar_test_main_of(main "${ARG_GUI}")
  add_executable(${name} ${ARG_SOURCES})
  # A test's own code is glue around the libraries it tests, which keep their optimisation;
  # building it for debugging (-Og) halves the compile time of the test programs.
  target_compile_options(${name} PRIVATE -Og)
  target_link_libraries(${name} PRIVATE ${main} qinvar_options qinvar_test_support ${ARG_DEPS}
    GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;QINVAR_SOURCE_DIR=${CMAKE_SOURCE_DIR};QINVAR_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    TIMEOUT 600)
endfunction()

# qinvar_test_program(NAME [GUI]): a GoogleTest program for the object libraries of many test
# files, linked to it later; registered with CTest by those files (tests/CMakeLists.txt).
function(qinvar_test_program name)
  cmake_parse_arguments(ARG "GUI" "" "" ${ARGN})
  qinvar_test_main_of(main "${ARG_GUI}")
  add_executable(${name})
  target_link_libraries(${name} PRIVATE ${main} qinvar_options qinvar_test_support
    GTest::gtest GTest::gmock)
endfunction()

# qinvar_fuzzer(NAME SOURCE DEPS ...): a libFuzzer target with its seed corpus in fuzz/corpus/NAME.
function(qinvar_fuzzer name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE qinvar_options ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# qinvar_benchmark(NAME SOURCES... DEPS ...): a Google Benchmark program.
function(qinvar_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qinvar_options ${ARG_DEPS} benchmark::benchmark)
endfunction()
