/*
 * Translates tiles between their text notation, their wire codes and counts per kind. Parsing
 * appends codes to the caller's vector, and naming turns codes back into text that parses to the
 * same tiles. The counting functions work on the dense kind index instead of the code, which
 * leaves flowers out.
 */
#include "testserver/rules/tile.h"

#include <cctype>
#include <sstream>

namespace rules {

namespace {

constexpr char kSuitLetters[] = "mps";
constexpr char kHonourLetters[] = "ESWNCFP";

// Suit 1-3 for m, p or s; 0 means the letter names no suit.
int SuitOfLetter(char c) {
    for (int s = 0; s < 3; ++s)
        if (c == kSuitLetters[s]) return s + 1;
    return 0;
}

// Letters 0-3 are winds and 4-6 dragons: F is letter 5, so 51 + 5 - 4 = 52. The result 0, no tile,
// doubles as "not an honour letter".
Tile HonourOfLetter(char c) {
    for (int i = 0; i < 7; ++i)
        if (c == kHonourLetters[i]) return i < 4 ? Tile(41 + i) : Tile(51 + i - 4);
    return 0;
}

// Empty text is refused so that a lone suit letter such as "m", which leaves no digits, is not
// taken for a tile.
bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

bool ParseTiles(const std::string& token, std::vector<Tile>& tiles) {
    if (token.empty()) return false;
    if (AllDigits(token)) {
        // With exactly two digits the number is at most 99, so stoi cannot overflow and the value
        // fits a Tile.
        if (token.size() != 2) return false;
        const Tile t = Tile(std::stoi(token));
        if (!IsPlayingTile(t) && !IsFlower(t)) return false;
        tiles.push_back(t);
        return true;
    }
    if (token.size() == 2 && token[0] == 'f' && token[1] >= '1' && token[1] <= '8') {
        tiles.push_back(Tile(kFirstFlower + token[1] - '1'));
        return true;
    }
    // The first letter decides the branch, and then each further letter must be an honour too. The
    // tiles are gathered apart, so "EEx" adds nothing.
    if (HonourOfLetter(token[0])) {
        std::vector<Tile> parsed;
        for (char c : token) {
            const Tile t = HonourOfLetter(c);
            if (!t) return false;
            parsed.push_back(t);
        }
        tiles.insert(tiles.end(), parsed.begin(), parsed.end());
        return true;
    }
    const int suit = SuitOfLetter(token.back());
    const std::string digits = token.substr(0, token.size() - 1);
    if (!suit || !AllDigits(digits)) return false;
    for (char c : digits) {
        if (c == '0') return false;
        // For "123m" the suit is 1, giving 11, 12 and 13.
        tiles.push_back(Tile(suit * 10 + c - '0'));
    }
    return true;
}

// Empty or blank text succeeds and adds nothing. On false, tiles from the earlier tokens stay in
// the vector.
bool ParseTileList(const std::string& text, std::vector<Tile>& tiles) {
    std::istringstream in(text);
    std::string token;
    while (in >> token)
        if (!ParseTiles(token, tiles)) return false;
    return true;
}

std::string TileName(Tile t) {
    if (IsSuited(t)) return std::string(1, char('0' + ValueOf(t))) + kSuitLetters[SuitOf(t) - 1];
    if (IsWind(t)) return std::string(1, kHonourLetters[t - 41]);
    if (IsDragon(t)) return std::string(1, kHonourLetters[4 + t - 51]);
    if (IsFlower(t)) return "f" + std::string(1, char('1' + t - kFirstFlower));
    return std::to_string(int(t));
}

// Keeps the given order and groups only neighbours: 11 12 25 41 61 becomes "12m 5p E f1". A suit
// letter is written when its run ends, hence the extra check after the loop.
std::string TileListName(const std::vector<Tile>& tiles) {
    std::string text;
    int group = -1; // suit 1-3, 4 honours, 5 anything else
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Tile t = tiles[i];
        const int kind = IsSuited(t) ? SuitOf(t) : IsHonour(t) ? 4 : 5;
        // Kind 5 starts a new group for each tile, since the parser takes one flower or bare code
        // per token.
        if (kind != group || kind == 5) {
            if (group >= 1 && group <= 3) text += kSuitLetters[group - 1];
            if (!text.empty()) text += ' ';
            group = kind;
        }
        if (kind <= 3)
            text += char('0' + ValueOf(t));
        else
            text += TileName(t);
    }
    if (group >= 1 && group <= 3) text += kSuitLetters[group - 1];
    return text;
}

// Flowers and invalid codes have kind -1 and are skipped, so the total can be smaller than the
// number of tiles.
TileCounts CountsOf(const std::vector<Tile>& tiles) {
    TileCounts counts{};
    for (Tile t : tiles) {
        const int k = KindOf(t);
        if (k >= 0) ++counts[k];
    }
    return counts;
}

int TotalOf(const TileCounts& counts) {
    int total = 0;
    for (auto c : counts)
        total += c;
    return total;
}

// The tiles come out in ascending code order, whatever order they were counted in.
std::vector<Tile> TilesOf(const TileCounts& counts) {
    std::vector<Tile> tiles;
    for (int k = 0; k < kKinds; ++k)
        tiles.insert(tiles.end(), counts[k], TileOfKind(k));
    return tiles;
}

} // namespace rules
