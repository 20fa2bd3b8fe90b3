# Writes the table of the pictures built into the program (cmake -P):
#   -DOUT=file.cpp -DFILES=a|b|... (full paths; each is found by its file name)
# The hidden picture is stored with a spoilt "JFIF" marker (bytes 6 to 9), which the About box
# mends before decoding.
string(REPLACE "|" ";" files "${FILES}")
set(body "")
set(table "")
set(index 0)
foreach(path ${files})
  get_filename_component(name ${path} NAME)
  file(READ ${path} hex HEX)
  if(name STREQUAL "about_hidden.jpg")
    string(SUBSTRING "${hex}" 0 12 head)
    string(SUBSTRING "${hex}" 20 -1 tail)
    set(hex "${head}00000000${tail}")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  string(APPEND body "const std::uint8_t kData${index}[] = {\n${bytes}\n};\n")
  string(APPEND table "    {\"${name}\", kData${index}, sizeof kData${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUT}.tmp "// Written by res/embed_program_art.cmake; do not edit.
#include \"program_art_table.h\"

namespace {

${body}
const ProgramResource kTable[] = {
${table}};

} // namespace

void RegisterProgramArt() {
    SetProgramResources(kTable, sizeof kTable / sizeof kTable[0]);
}
")
file(RENAME ${OUT}.tmp ${OUT})
