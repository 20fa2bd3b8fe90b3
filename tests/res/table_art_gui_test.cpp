// The game table's share of the built program folder: every picture the table names is in the
// package with every region the table cuts from it drawn, each tile sheet holds forty-two
// different faces where the cell rules look for them (also in the parts that stay visible
// when tiles overlap), the backs and wall pieces sit where the table reads them, the buttons
// lie under the table, every sound the table names is a wave file, and the computer players'
// voice pack beside the program is ours and speaks every tile and action.
#include "foundation/ini_file.h"
#include "foundation/pack.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr QRgb kKey = 0xFFFF00FF;

std::string ProgramFolder() {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/../Qinvar16/";
}

QImage Decode(const std::string& path) {
    if (path.empty() || !testsupport::FileExists(path)) return {};
    const std::string bytes = testsupport::ReadFile(path);
    if (bytes.compare(0, 2, "BM") != 0) return {};
    return QImage::fromData(QByteArray(bytes.data(), int(bytes.size())), "BMP")
        .convertToFormat(QImage::Format_RGB32);
}

// ---- Wave files -----------------------------------------------------------------------------

struct Wave {
    bool valid = false;
    int bits = 0;
    std::uint32_t rate = 0;
    std::vector<int> samples; // centred on 0, 16-bit scale
};

std::uint32_t Le(const std::string& s, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | std::uint8_t(s[at + i]);
    return v;
}

// A mono PCM wave of 8 or 16 bits whose every chunk lies inside the file.
Wave ReadWave(const std::string& path) {
    Wave wave;
    if (path.empty() || !testsupport::FileExists(path)) return wave;
    const std::string s = testsupport::ReadFile(path);
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return wave;
    if (Le(s, 4, 4) != s.size() - 8) return wave;
    bool format = false, data = false;
    for (std::size_t at = 12; at + 8 <= s.size();) {
        const std::uint32_t size = Le(s, at + 4, 4);
        if (size > s.size() - at - 8) return wave;
        if (s.compare(at, 4, "fmt ") == 0 && size >= 16) {
            format = Le(s, at + 8, 2) == 1 && Le(s, at + 10, 2) == 1;
            wave.rate = Le(s, at + 12, 4);
            wave.bits = int(Le(s, at + 22, 2));
        } else if (s.compare(at, 4, "data") == 0 && (wave.bits == 8 || wave.bits == 16)) {
            data = true;
            const int width = wave.bits / 8;
            for (std::size_t i = 0; i + width <= size; i += width) {
                wave.samples.push_back(wave.bits == 8
                                           ? (int(std::uint8_t(s[at + 8 + i])) - 128) * 256
                                           : int(std::int16_t(Le(s, at + 8 + i, 2))));
            }
        }
        at += 8 + size + (size & 1);
    }
    wave.valid = format && data && !wave.samples.empty();
    return wave;
}

int Peak(const Wave& wave) {
    int peak = 0;
    for (int s : wave.samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

// ---- Tile cells, as the table's drawing rules find them --------------------------------------

const std::vector<int>& AllTiles() {
    static const std::vector<int> codes = [] {
        std::vector<int> list;
        for (int suit = 10; suit <= 30; suit += 10) {
            for (int n = 1; n <= 9; ++n)
                list.push_back(suit + n);
        }
        for (int code : {41, 42, 43, 44, 51, 52, 53, 61, 62, 63, 64, 65, 66, 67, 68})
            list.push_back(code);
        return list;
    }();
    return codes;
}

// The cell of a tile on a sheet drawn for one seat orientation (0 own/pool, 1 right, 2 top,
// 3 left), w x h the cell size.
QRect Cell(int orientation, int code, int w, int h) {
    int r = code / 10, c = code % 10;
    if (r == 5) {
        r = 4;
        c += 4;
    } else if (code == 61 || code == 62) {
        r = 4;
        c += 7;
    } else if (r == 6) {
        r = 5;
        c -= 2;
    }
    switch (orientation) {
    case 1:
        return {24 * (r - 1), 20 * (9 - c), w, h};
    case 2:
        return {18 * (9 - c), 24 * (5 - r), w, h};
    case 3:
        return {24 * (5 - r), 20 * (c - 1), w, h};
    default:
        return {w * (c - 1), h * (r - 1), w, h};
    }
}

struct TileSheet {
    const char* key;
    int orientation;
    int w, h;
    QRect visible; // the part of a cell still seen where tiles overlap (cell coordinates)
    std::vector<QRect> backs; // the backs, wall pieces and edges the table reads
};

const TileSheet kTileSheets[] = {
    {"CardUp", 0, 30, 44, {0, 0, 30, 44}, {{180, 176, 30, 44}}},
    {"CardDown", 0, 30, 44, {0, 0, 30, 44}, {{180, 176, 30, 44}}},
    // The pool's rows overlap by 6 px: the faces must differ in their top 18 rows.
    {"SmallCardBottom",
     0,
     18,
     24,
     {0, 0, 18, 18},
     {{109, 96, 18, 24}, {108, 96, 18, 30}, {144, 96, 18, 6}}},
    {"SmallCardUp", 2, 18, 24, {0, 0, 18, 24}, {{36, 0, 18, 24}, {18, 0, 18, 24}}},
    // The side seats' tiles overlap 14 px apart: only the top 14 rows of most are seen.
    {"SmallCardRight",
     1,
     24,
     20,
     {0, 0, 24, 14},
     {{96, 20, 24, 20}, {119, 0, 11, 31}, {96, 0, 24, 12}, {96, 34, 24, 14}, {96, 20, 24, 40}}},
    {"SmallCardLeft", 3, 24, 20, {0, 0, 24, 14}, {{0, 120, 24, 20}, {0, 141, 11, 31}}},
};

QImage Part(const QImage& sheet, const QRect& rect) {
    return sheet.copy(rect);
}

// How much of the rectangle is drawn (not the key colour), 0-1.
double Drawn(const QImage& image, const QRect& rect) {
    int drawn = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            drawn += image.pixel(x, y) != kKey;
    }
    return double(drawn) / (rect.width() * rect.height());
}

class TableArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        pack_.SetTempFolder("QinvarTableArtTest");
        ASSERT_TRUE(pack_.Open(ProgramFolder() + "Qinvar16.pkg", "")) << ProgramFolder();
        const std::string skin = pack_.GetFile("Qinvar16.ini");
        ASSERT_FALSE(skin.empty());
        skin_.SetFileName(skin);
    }
    void TearDown() override { pack_.Close(); }

    QImage Picture(const char* section, const char* key) {
        const std::string name = skin_.GetString(section, key, "");
        EXPECT_FALSE(name.empty()) << section << " " << key;
        return Decode(pack_.GetFile(name));
    }

    QRect Place(const char* key) {
        int x = -1, y = -1, w = -1, h = -1;
        char comma;
        std::istringstream text(skin_.GetString("GamesScreen", key, ""));
        text >> x >> comma >> y >> comma >> w >> comma >> h;
        return {x, y, w, h};
    }

    CPackEx pack_;
    CIniFile skin_;
};

// Every region the table cuts from a sheet lies inside it and has a drawing in it.
void ExpectRegionsDrawn(const QImage& sheet, const std::vector<QRect>& regions, double least) {
    ASSERT_FALSE(sheet.isNull());
    for (const QRect& region : regions) {
        SCOPED_TRACE(testing::Message() << region.x() << "," << region.y() << " " << region.width()
                                        << "x" << region.height());
        ASSERT_TRUE(sheet.rect().contains(region)) << sheet.width() << "x" << sheet.height();
        EXPECT_GE(Drawn(sheet, region), least);
    }
}

TEST_F(TableArtTest, StuffSheetHoldsEveryMarkPanelDigitAndDie) {
    std::vector<QRect> regions = {
        {0, 53, 16, 31},    {16, 53, 16, 31},   {32, 53, 31, 16},   {32, 69, 31, 16},
        {57, 114, 45, 47},  {107, 41, 67, 12},  {204, 52, 10, 58},  {0, 86, 57, 77},
        {214, 0, 108, 170}, {322, 0, 108, 170}, {108, 22, 21, 17},  {81, 21, 25, 20},
        {130, 21, 24, 20},  {63, 53, 46, 46},   {168, 122, 46, 39}, {216, 170, 102, 165},
        {326, 263, 21, 17}, {351, 263, 21, 17}, {187, 0, 27, 29},   {155, 0, 16, 27},
        {171, 0, 16, 27},   {0, 244, 93, 31},   {102, 114, 47, 47}, {218, 147, 100, 17},
    };
    for (int i = 0; i < 4; ++i) {
        regions.push_back({149, 53 + 17 * i, 15, 17});  // wind marks
        regions.push_back({36 * i, 0, 36, 20});         // seat-wind plates
        regions.push_back({20 * i, 21, 20, 20});        // hand-wind discs
        regions.push_back({57 + 18 * i, 100, 18, 14});  // round glyphs
        regions.push_back({323, 188 + 17 * i, 32, 17}); // result seat winds
        regions.push_back({358, 188 + 17 * i, 17, 17}); // result hand winds
    }
    for (int f = 0; f < 6; ++f) {
        regions.push_back({19 * f, 302, 19, 24});
        regions.push_back({19 * f, 326, 19, 24});
    }
    const QImage stuff = Picture("GamesScreen", "ImageStuff");
    ExpectRegionsDrawn(stuff, regions, 0.3);
    // Digits are strokes on the key colour: something drawn, and each digit its own.
    std::vector<QRect> digits;
    for (int d = 0; d < 10; ++d) {
        digits.push_back({6 * d, 42, 6, 9});
        digits.push_back({430, 19 * d, 14, 19});
    }
    ExpectRegionsDrawn(stuff, digits, 0.05);
    for (int a = 0; a < 10; ++a) {
        for (int b = a + 1; b < 10; ++b) {
            EXPECT_NE(Part(stuff, digits[2 * a]), Part(stuff, digits[2 * b])) << a << " " << b;
            EXPECT_NE(Part(stuff, digits[2 * a + 1]), Part(stuff, digits[2 * b + 1]))
                << a << " " << b;
        }
    }
    // The points strip is read back from the own panel: the same pixels.
    EXPECT_EQ(Part(stuff, {218, 147, 100, 17}), Part(stuff, {214 + 4, 147, 100, 17}));
}

TEST_F(TableArtTest, WordSheetHoldsEveryGlyphTitleAndTheActionFrame) {
    std::vector<QRect> words;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {0, 0},     {58, 0},    {0, 58},    {58, 58},   {0, 116},   {58, 116},  {0, 174},
             {58, 174},  {116, 174}, {174, 174}, {232, 174}, {0, 232},   {58, 232},  {116, 232},
             {174, 232}, {232, 232}, {0, 290},   {58, 290},  {116, 290}, {174, 290}, {232, 290}})
        words.push_back({x, y, 58, 58});
    for (int a = 0; a < 4; ++a)
        words.push_back({61 * a, 348, 61, 55});
    words.push_back({0, 403, 61, 55});
    words.push_back({61, 403, 61, 55});
    const QImage text = Picture("GamesScreen", "ImageText");
    ExpectRegionsDrawn(text, words, 0.1);
    ExpectRegionsDrawn(text, {{116, 0, 173, 85}, {116, 85, 173, 85}, {0, 460, 163, 81}}, 0.6);
    // The claim glyphs a player tells apart at a glance differ from each other.
    const std::vector<QRect> claims = {{0, 116, 58, 58}, {58, 58, 58, 58}, {0, 58, 58, 58},
                                       {58, 0, 58, 58},  {0, 0, 58, 58},   {0, 174, 58, 58}};
    for (std::size_t a = 0; a < claims.size(); ++a) {
        for (std::size_t b = a + 1; b < claims.size(); ++b)
            EXPECT_NE(Part(text, claims[a]), Part(text, claims[b])) << a << " " << b;
    }
    // The action frame is solid where the claimed tile goes.
    EXPECT_EQ(Drawn(text, {98, 460 + 18, 30, 44}), 1.0);
}

TEST_F(TableArtTest, ResultBoardCoversTheTable) {
    const QImage board = Picture("GamesScreen", "WinnerBmp");
    ASSERT_FALSE(board.isNull());
    EXPECT_LE(board.width(), 640);
    EXPECT_LE(board.height(), 416);
    EXPECT_EQ(Drawn(board, {8, 8, board.width() - 16, board.height() - 16}), 1.0);
}

TEST_F(TableArtTest, EachTileSheetHoldsFortyTwoDifferentFacesAndItsBacks) {
    for (const TileSheet& sheet : kTileSheets) {
        SCOPED_TRACE(sheet.key);
        const QImage image = Picture("Image", sheet.key);
        ASSERT_FALSE(image.isNull());
        std::map<int, QImage> seen;
        for (int code : AllTiles()) {
            const QRect cell = Cell(sheet.orientation, code, sheet.w, sheet.h);
            ASSERT_TRUE(image.rect().contains(cell)) << code;
            // Only the rounded corners may show the key colour.
            EXPECT_EQ(Drawn(image, cell.adjusted(2, 2, -2, -2)), 1.0) << code;
            seen[code] = Part(image, sheet.visible.translated(cell.topLeft()));
        }
        for (auto a = seen.begin(); a != seen.end(); ++a) {
            for (auto b = std::next(a); b != seen.end(); ++b)
                EXPECT_NE(a->second, b->second) << a->first << " and " << b->first << " look alike";
        }
        for (const QRect& back : sheet.backs) {
            SCOPED_TRACE(testing::Message() << back.x() << "," << back.y());
            ASSERT_TRUE(image.rect().contains(back));
            EXPECT_GE(Drawn(image, back), 0.85);
            // A back must not be a face: no face cell (at that size) holds the same pixels.
            if (back.size() != QSize(sheet.w, sheet.h)) continue;
            for (int code : AllTiles())
                EXPECT_NE(Part(image, back),
                          Part(image, Cell(sheet.orientation, code, sheet.w, sheet.h)))
                    << code;
        }
    }
}

TEST_F(TableArtTest, PoolRepairEdgeMatchesTheLowerRowsOfEveryFace) {
    // Taking back the newest pool tile redraws the 18x6 piece over the tile above it.
    const QImage image = Picture("Image", "SmallCardBottom");
    ASSERT_FALSE(image.isNull());
    const QImage edge = Part(image, {144, 96, 18, 6});
    for (int code : AllTiles()) {
        const QRect cell = Cell(0, code, 18, 24);
        EXPECT_EQ(Part(image, {cell.x(), cell.y() + 18, 18, 6}), edge) << code;
    }
}

TEST_F(TableArtTest, ButtonsAndChatLieUnderTheTableApart) {
    struct Button {
        const char* name;
        int frames; // normal, hover, pressed, disabled; twice over for a check box
    };
    const Button buttons[] = {{"Tips", 4}, {"Auto", 8}, {"Option", 4}, {"Exit", 4}};
    const QRect table(0, 0, 640, 416), window(0, 0, 640, 480);
    std::vector<QRect> places = {Place("ChatAreaPosition")};
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.name);
        const std::string key = button.name;
        const QRect place = Place((key + "Position").c_str());
        EXPECT_EQ(skin_.GetInt("GamesScreen", key + "Style", -1), 0);
        const QImage strip = Picture("GamesScreen", (key + "Bmp").c_str());
        ASSERT_FALSE(strip.isNull());
        EXPECT_EQ(strip.width(), place.width());
        EXPECT_EQ(strip.height(), place.height() * button.frames);
        places.push_back(place);
    }
    for (std::size_t a = 0; a < places.size(); ++a) {
        EXPECT_TRUE(window.contains(places[a])) << a;
        EXPECT_FALSE(table.intersects(places[a])) << a;
        for (std::size_t b = a + 1; b < places.size(); ++b)
            EXPECT_FALSE(places[a].intersects(places[b])) << a << " " << b;
    }
    EXPECT_FALSE(Picture("System", "IconListBmp").isNull());
}

TEST_F(TableArtTest, EverySoundTheTableNamesIsAWaveFile) {
    std::vector<std::string> names;
    for (const char* key :
         {"Dice",        "Stop",        "MasterDice", "HomeDice",         "GetCard",  "PutCard",
          "SortGetCard", "SortPutCard", "SayMoCard",  "SaySelectGetCard", "Listen",   "UserJoin",
          "UserExit",    "Win",         "Lose",       "Notify",           "Exit",     "KickOut",
          "LiuJu",       "MoveHome",    "LianZhuang", "SiFengLianDa",     "SiGangHe", "SanJiaHu",
          "JiuYaoJiuHe", "SiLiZhi"}) {
        const std::string name = skin_.GetString("Sound", key, "");
        EXPECT_FALSE(name.empty()) << key;
        names.push_back(name);
    }
    // The two formats, filled as the table fills them.
    char name[64];
    for (int wind = 1; wind <= 4; ++wind) {
        std::snprintf(name, sizeof name, skin_.GetString("Sound", "HomeFormat", "").c_str(), wind);
        names.push_back(name);
        for (int hand = 1; hand <= 4; ++hand) {
            std::snprintf(name, sizeof name, skin_.GetString("Sound", "HomeWindFormat", "").c_str(),
                          wind * 10 + hand);
            names.push_back(name);
        }
    }
    for (const std::string& member : names) {
        SCOPED_TRACE(member);
        const Wave wave = ReadWave(pack_.GetFile(member));
        ASSERT_TRUE(wave.valid);
        EXPECT_EQ(wave.rate, 22050u);
        // Short and heard.
        EXPECT_LT(wave.samples.size(), 3u * 22050u);
        EXPECT_GT(Peak(wave), 3000);
    }
}

TEST_F(TableArtTest, VoicePackIsOursAndSpeaksEveryTileAndAction) {
    CPackEx voice;
    voice.SetTempFolder("QinvarTableVoiceTest");
    ASSERT_TRUE(voice.Open(ProgramFolder() + "Voice/Computer.voc", ""));
    CIniFile header;
    header.SetFileName(voice.GetFile("Voice.ini"));
    EXPECT_EQ(header.GetString("Header", "Copyright", ""), "Holmark");
    const std::string prefix = header.GetString("Header", "Name", "");
    EXPECT_EQ(prefix, "Computer");
    std::vector<std::string> members;
    for (int code : AllTiles()) {
        if (code < 60) members.push_back(prefix + "c" + std::to_string(code) + ".wav");
    }
    for (int action = 1; action <= 11; ++action)
        members.push_back(prefix + "e" + std::to_string(action) + ".wav");
    ASSERT_EQ(members.size(), 34u + 11u);
    for (const std::string& member : members) {
        SCOPED_TRACE(member);
        const Wave wave = ReadWave(voice.GetFile(member));
        ASSERT_TRUE(wave.valid);
        EXPECT_EQ(wave.rate, 22050u);
        EXPECT_GT(wave.samples.size(), 22050u / 10); // a word is said, not a click
        EXPECT_LT(wave.samples.size(), 2u * 22050u);
        EXPECT_GT(Peak(wave), 3000);
    }
    voice.Close();
}

} // namespace
