# Writes the test server's table of banner pictures (cmake -P):
#   -DOUT=file.cpp -DFILES=a|b|... (full paths; each is found by its file name)
include(${CMAKE_CURRENT_LIST_DIR}/embed_bytes.cmake)
string(REPLACE "|" ";" files "${FILES}")
embed_named_arrays("${files}" body table)
file(WRITE ${OUT}.tmp "// Written by res/embed_server_banners.cmake; do not edit.
#include \"testserver/server_banner_art.h\"

#include <cstddef>
#include <cstdint>

namespace {

struct Entry {
    std::string_view name;
    const std::uint8_t* data;
    std::size_t size;
};

${body}
const Entry kTable[] = {
${table}};

} // namespace

std::string_view ServerBannerArt(std::string_view name) {
    for (const Entry& entry : kTable)
        if (entry.name == name)
            return {reinterpret_cast<const char*>(entry.data), entry.size};
    return {};
}
")
file(RENAME ${OUT}.tmp ${OUT})
