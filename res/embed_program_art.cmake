# Writes the table of the pictures built into the program (cmake -P):
#   -DOUT=file.cpp -DFILES=a|b|... (full paths; each is found by its file name)
# The hidden picture is stored with a spoilt "JFIF" marker (bytes 6 to 9), which the About box
# mends before decoding.
include(${CMAKE_CURRENT_LIST_DIR}/embed_bytes.cmake)
function(spoil_hidden_picture name hex_var)
  if(name STREQUAL "about_hidden.jpg")
    string(SUBSTRING "${${hex_var}}" 0 12 head)
    string(SUBSTRING "${${hex_var}}" 20 -1 tail)
    set(${hex_var} "${head}00000000${tail}" PARENT_SCOPE)
  endif()
endfunction()
string(REPLACE "|" ";" files "${FILES}")
embed_named_arrays("${files}" body table spoil_hidden_picture)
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
