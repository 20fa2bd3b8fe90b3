/*
 * Turns text into won hands and back, and scores text block by block. ScoreText cuts its input
 * into blocks and gives each to ScoreBlock, which parses and then scores it. ParseHandNotation
 * strips comments, feeds each token to ParseToken and checks the finished hand. Faults travel back
 * as strings, empty meaning success, and the first one ends its block. FormatHandNotation shares
 * the wind letters and win words with the parser.
 */
#include "testserver/rules/hand_notation.h"

#include "testserver/rules/tai_table.h"

#include <istream>
#include <ostream>
#include <sstream>

namespace rules {

namespace {

constexpr char kWinds[] = "ESWN";

// Gives the letter's place in kWinds, so E is 0 and W is 2. A refused text leaves `wind` as it
// was.
bool ParseWind(const std::string& text, int& wind) {
    if (text.size() != 1) return false;
    for (int w = 0; w < 4; ++w)
        if (text[0] == kWinds[w]) {
            wind = w;
            return true;
        }
    return false;
}

// `meld` may already be written when this returns false, so use it only on true. The notation does
// not tell which tile was claimed or from whom: exposed melds store their first tile as claimed,
// and `from` stays -1.
bool ParseMeld(const std::string& body, bool concealed, Meld& meld) {
    std::vector<Tile> tiles;
    if (!ParseTiles(body, tiles)) return false;
    for (Tile t : tiles)
        if (!IsPlayingTile(t)) return false;
    const bool same = tiles.size() >= 3 && tiles[1] == tiles[0] && tiles[2] == tiles[0] &&
                      (tiles.size() == 3 || tiles[3] == tiles[0]);
    if (concealed) {
        meld = {MeldKind::kConcealedKong, tiles[0], 0, -1};
        return tiles.size() == 4 && same;
    }
    if (tiles.size() == 4 && same) {
        meld = {MeldKind::kKong, tiles[0], tiles[0], -1};
        return true;
    }
    if (tiles.size() != 3) return false;
    if (same) {
        meld = {MeldKind::kPong, tiles[0], tiles[0], -1};
        return true;
    }
    // The tiles must come lowest first, as 1-2-3. The suit comparison keeps a run from reaching
    // into another suit's codes.
    const bool run = IsSuited(tiles[0]) && tiles[1] == tiles[0] + 1 && tiles[2] == tiles[0] + 2 &&
                     SuitOf(tiles[2]) == SuitOf(tiles[0]);
    meld = {MeldKind::kChow, tiles[0], tiles[0], -1};
    return run;
}

// Indexed by WinKind when reading and writing: the order must match that enum, and the loop bound
// in ParseToken must match the length.
const char* const kWinKinds[] = {"discard", "self", "robbed", "eight", "sevenrob"};

// Tries brackets, then '=', then the flag words, and only what is left is read as tiles. Melds and
// tiles add up across tokens, while a repeated key replaces its earlier value.
std::string ParseToken(const std::string& token, NotatedHand& out) {
    WinContext& c = out.context;
    if (token.size() >= 2 && (token[0] == '[' || token[0] == '(')) {
        const bool concealed = token[0] == '(';
        if (token.back() != (concealed ? ')' : ']')) return "unclosed meld " + token;
        Meld meld;
        if (!ParseMeld(token.substr(1, token.size() - 2), concealed, meld))
            return "bad meld " + token;
        out.hand.melds.push_back(meld);
        return "";
    }
    const auto eq = token.find('=');
    if (eq != std::string::npos) {
        const std::string key = token.substr(0, eq), value = token.substr(eq + 1);
        if (key == "win") {
            std::vector<Tile> tiles;
            if (!ParseTiles(value, tiles) || tiles.size() != 1 || !IsPlayingTile(tiles[0]))
                return "bad winning tile " + value;
            out.hand.winningTile = tiles[0];
            return "";
        }
        if (key == "by") {
            for (int k = 0; k < 5; ++k)
                if (value == kWinKinds[k]) {
                    c.kind = WinKind(k);
                    return "";
                }
            return "bad way of winning " + value;
        }
        if (key == "seat") return ParseWind(value, c.seatWind) ? "" : "bad seat wind " + value;
        if (key == "from") return ParseWind(value, c.fromWind) ? "" : "bad paying wind " + value;
        if (key == "round") return ParseWind(value, c.roundWind) ? "" : "bad round wind " + value;
        if (key == "streak") {
            // At most three digits get through, so std::stoi sees no sign and nothing too large
            // for an int; 999 is the longest streak.
            if (value.empty() || value.size() > 3 ||
                value.find_first_not_of("0123456789") != std::string::npos)
                return "bad streak " + value;
            c.streak = std::stoi(value);
            return "";
        }
        return "unknown key " + key;
    }
    if (token == "replacement")
        c.replacement = true;
    else if (token == "last")
        c.lastTile = true;
    else if (token == "first")
        c.firstGoRound = true;
    else if (token == "ready")
        c.ready = true;
    else if (token == "readyfirst")
        c.ready = c.readyFirst = true;
    else {
        std::vector<Tile> tiles;
        if (!ParseTiles(token, tiles)) return "bad token " + token;
        for (Tile t : tiles)
            (IsFlower(t) ? out.hand.flowers : out.hand.concealed).push_back(t);
    }
    return "";
}

void ScoreBlock(const std::string& block, std::ostream& out, int& errors) {
    NotatedHand hand;
    const std::string fault = ParseHandNotation(block, hand);
    if (!fault.empty()) {
        out << "error: " << fault << '\n';
        ++errors;
        return;
    }
    const Score score = ScoreWin(hand.hand, hand.context);
    for (const TaiItem& item : score.items)
        out << item.id << ' ' << TaiPatternOf(item.id).name << ' ' << item.tai << '\n';
    out << "total " << score.total << '\n';
}

} // namespace

std::string ParseHandNotation(const std::string& text, NotatedHand& out) {
    out = NotatedHand();
    // Must follow the reset. Without a seat token the winner is south, so not the dealer.
    out.context.seatWind = 1;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto hash = line.find('#');
        std::istringstream tokens(line.substr(0, hash));
        std::string token;
        while (tokens >> token) {
            const std::string fault = ParseToken(token, out);
            if (!fault.empty()) return fault;
        }
    }
    const WinContext& c = out.context;
    // These checks wait for the last token because tokens come in any order: "from=E by=self" can
    // be refused only once both are known. A one-payer win that names no payer passes here.
    const bool onePayer = c.kind == WinKind::kDiscard || c.kind == WinKind::kRobbedKong ||
                          c.kind == WinKind::kSevenRobOne;
    if (!onePayer && c.fromWind >= 0) return "a paying wind on a win everyone pays for";
    if (c.fromWind == c.seatWind) return "the winner pays";
    return CheckWinHand(out.hand, c.kind);
}

// Not everything survives a trip through the text: a meld's claimed tile and discarder are not
// written, and an added kong, put in square brackets, reads back as kKong.
std::string FormatHandNotation(const WinHand& hand, const WinContext& c) {
    std::string text = TileListName(hand.concealed);
    for (const Meld& m : hand.melds) {
        const std::string tiles = TileListName(m.Tiles());
        std::string compact;
        // The parser ends tokens at whitespace, so a space inside the brackets would split the
        // meld.
        for (char ch : tiles)
            if (ch != ' ') compact += ch;
        text += m.IsConcealed() ? " (" + compact + ")" : " [" + compact + "]";
    }
    for (Tile f : hand.flowers)
        text += " " + TileName(f);
    if (hand.winningTile) text += " win=" + TileName(hand.winningTile);
    text += std::string(" by=") + kWinKinds[int(c.kind)];
    text += std::string(" seat=") + kWinds[c.seatWind];
    if (c.fromWind >= 0) text += std::string(" from=") + kWinds[c.fromWind];
    text += std::string(" round=") + kWinds[c.roundWind];
    if (c.streak) text += " streak=" + std::to_string(c.streak);
    if (c.replacement) text += " replacement";
    if (c.lastTile) text += " last";
    if (c.firstGoRound) text += " first";
    if (c.readyFirst)
        text += " readyfirst";
    else if (c.ready)
        text += " ready";
    return text;
}

int ScoreText(std::istream& in, std::ostream& out) {
    int errors = 0;
    int blocks = 0;
    std::string block, line;
    // A block of comments alone counts as empty and prints neither a result nor a separator. A
    // comment line is not blank, though, so it does not end a block.
    auto hasTokens = [&] {
        std::istringstream lines(block);
        std::string l;
        while (std::getline(lines, l))
            if (l.substr(0, l.find('#')).find_first_not_of(" \t\r") != std::string::npos)
                return true;
        return false;
    };
    auto flush = [&] {
        if (hasTokens()) {
            if (blocks++) out << '\n';
            ScoreBlock(block, out, errors);
        }
        block.clear();
    };
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            flush();
        else
            block += line + '\n';
    }
    // The last block may end with the input instead of a blank line.
    flush();
    return errors;
}

} // namespace rules
