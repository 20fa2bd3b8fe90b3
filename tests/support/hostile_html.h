// Markup in bulk for the tests of what a hostile server may send: a piece repeated, elements
// nested to a depth, tables nested inside tables.
#pragma once

#include <cstddef>
#include <string>

namespace hostile {

inline std::string Repeat(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

inline std::string Nested(const std::string& open, const std::string& close, std::size_t depth,
                          const std::string& inside = "x") {
    return Repeat(open, depth) + inside + Repeat(close, depth);
}

inline std::string NestedTables(std::size_t depth, const std::string& inside = "x") {
    return Nested("<table><tr><td>", "</td></tr></table>", depth, inside);
}

} // namespace hostile
