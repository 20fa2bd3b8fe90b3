# Shared by the scripts that build files into a program as C++ byte arrays (include()d by them).
#
# embed_named_arrays(FILES BODY TABLE [FILTER]): BODY gets one array
# "const std::uint8_t kDataN[] = {...};" per file, 24 bytes to a line, and TABLE the rows
# "{"file name", kDataN, sizeof kDataN}," in the same order. FILTER, when given, names a
# function called as FILTER(file-name hex-variable) that may change a file's bytes (as hex digits)
# before they are written.
function(embed_named_arrays files body_var table_var)
  set(body "")
  set(table "")
  set(index 0)
  foreach(path ${files})
    get_filename_component(name ${path} NAME)
    file(READ ${path} hex HEX)
    if(ARGC GREATER 3)
      cmake_language(CALL ${ARGV3} ${name} hex)
    endif()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
    string(APPEND body "const std::uint8_t kData${index}[] = {\n${bytes}\n};\n")
    string(APPEND table "    {\"${name}\", kData${index}, sizeof kData${index}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  set(${body_var} "${body}" PARENT_SCOPE)
  set(${table_var} "${table}" PARENT_SCOPE)
endfunction()
