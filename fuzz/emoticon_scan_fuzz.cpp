// The chat log's emoticon scan. Input: codes, one a line, then a NUL byte, then the chat line.
// The pieces must cover the line exactly, in order, each picture being its entry's code.
#include "skin/emoticon.h"
#include "skin/emoticon_scan.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view codes =
        nul == std::string_view::npos ? std::string_view() : input.substr(0, nul);
    const std::string_view line = nul == std::string_view::npos ? input : input.substr(nul + 1);
    CEmoticon table;
    int index = 36;
    for (std::size_t start = 0; start < codes.size();) {
        std::size_t end = codes.find('\n', start);
        if (end == std::string_view::npos) end = codes.size();
        table.Add(index++, codes.substr(start, end - start));
        start = end + 1;
    }
    const char* next = line.data();
    for (const EmoticonPiece& piece : ScanEmoticons(line, table)) {
        if (piece.text.data() != next || piece.text.empty()) std::abort();
        if (piece.picture >= 0 && table.FindCode(piece.text) < 0) std::abort();
        next += piece.text.size();
    }
    if (next != line.data() + line.size()) std::abort();
    return 0;
}
