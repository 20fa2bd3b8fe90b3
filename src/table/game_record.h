// The game record file: a list of typed records of a game (players, dice, tiles, results) kept
// in memory and saved as, or loaded from, a tagged Big5 text with CR LF line ends:
//
//   <CO>2</CO>                     the number of records
//   <1>                            record 1
//   \t<TY>100</TY>                 its type, then its comment (only when not empty), its time
//   \t<TM>2026-12-13 04:30:00</TM> (the base time for the header, else seconds after the base)
//   ...                            and the tags of its type
//   </1>
//
// Lists are written "%02d," per element up to the first 0; a player's tags sit in a group
// "\t<PY1>" ... "\t</PY1>" with one more tab. Nothing of the program writes such a file yet.
#pragma once

#include "table/tile_code.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Seconds since the epoch.
using RecordTime = std::int64_t;

class RecordTagWriter;
class RecordTagReader;

enum RecordType : std::uint8_t {
    kRecordHeader = 100,
    kRecordSeats = 101,
    kRecordPlayer = 102,
    kRecordUser = 103,
    kRecordUserValue = 104,
    kRecordDice = 105,
    kRecordWallOrder = 106,
    kRecordWinds = 107,
    kRecordFlower = 108,
    kRecordAction = 109,
    kRecordHand = 110,
    kRecordDiscards = 111,
    kRecordGameOver = 112,
    kRecordResult = 113,
};

// One record: its time, type and comment; each type adds its own fields and tags.
struct QinvarRecord {
    explicit QinvarRecord(RecordType recordType) : type(recordType) {}
    virtual ~QinvarRecord() = default;
    virtual void WriteTags(RecordTagWriter&) const {}
    virtual void ReadTags(RecordTagReader&) {}

    RecordTime time = 0;
    RecordType type;
    std::string comment; // Big5, written only when not empty
};

// A new empty record of the type; null for a number outside 100-113.
std::unique_ptr<QinvarRecord> MakeQinvarRecord(int type);

// 100: the table the game was played at (SC, WH, SN, TB, DI, TI).
struct HeaderRecord : QinvarRecord {
    HeaderRecord() : QinvarRecord(kRecordHeader) {}
    void WriteTags(RecordTagWriter&) const override;
    void ReadTags(RecordTagReader&) override;
    std::int32_t sc = 0, wh = 0, sn = 0, tb = 0, di = 0, ti = 0;
};

// One player's entry of records 101 and 102.
struct RecordPlayer {
    std::uint32_t userId = 0; // UI
    std::string account;      // AC
    std::int64_t points = 0;  // PT
    std::uint16_t hm = 0;     // HM
    std::uint16_t wd = 0;     // WD
    std::uint8_t ms = 0;      // MS, written only when 1
    std::string comment;      // CM, in the seats record only
};

// 101: the four players, each in his own PY group.
struct SeatsRecord : QinvarRecord {
    SeatsRecord() : QinvarRecord(kRecordSeats) {}
    void WriteTags(RecordTagWriter&) const override;
    void ReadTags(RecordTagReader&) override;
    std::array<RecordPlayer, 4> players{};
};

// 102: one player.
struct PlayerRecord : QinvarRecord {
    PlayerRecord() : QinvarRecord(kRecordPlayer) {}
    void WriteTags(RecordTagWriter&) const override;
    void ReadTags(RecordTagReader&) override;
    RecordPlayer player;
};

// 103: a user id alone.
struct UserRecord : QinvarRecord {
    UserRecord() : QinvarRecord(kRecordUser) {}
    void WriteTags(RecordTagWriter&) const override;
    void ReadTags(RecordTagReader&) override;
    std::uint32_t userId = 0;
};

// 104: a user id and a value (AU).
struct UserValueRecord : QinvarRecord {
    UserValueRecord() : QinvarRecord(kRecordUserValue) {}
    void WriteTags(RecordTagWriter&) const override;
    void ReadTags(RecordTagReader&) override;
    std::uint32_t userId = 0;
    std::int32_t au = 0;
};

// 105: a user's three dice (DC).
struct DiceRecord : QinvarRecord {
    DiceRecord() : QinvarRecord(kRecordDice) {}
    void WriteTags(RecordTagWriter&) const override;
    void ReadTags(RecordTagReader&) override;
    std::uint32_t userId = 0;
    std::array<std::int32_t, 3> dice{};
};

// 106: the order of the tiles (OC); adding one starts the relative times anew.
struct WallOrderRecord : QinvarRecord {
    WallOrderRecord() : QinvarRecord(kRecordWallOrder) {}
    void WriteTags(RecordTagWriter&) const override;
    void ReadTags(RecordTagReader&) override;
    std::array<TileCode, kTilesInWall> tiles{};
};

// One FW entry of record 107: a 32-bit value and two bytes.
struct RecordWind {
    std::uint32_t value = 0;
    std::uint8_t first = 0;
    std::uint8_t second = 0;
};

// 107: the seats' winds, CO entries FW1, FW2, ...
struct WindsRecord : QinvarRecord {
    static constexpr std::size_t kMaxEntries = 4;
    WindsRecord() : QinvarRecord(kRecordWinds) {}
    void WriteTags(RecordTagWriter&) const override;
    void ReadTags(RecordTagReader&) override;
    std::vector<RecordWind> entries; // at most kMaxEntries are written and read
};

// 108: a user's flower (FW, CD).
struct FlowerRecord : QinvarRecord {
    FlowerRecord() : QinvarRecord(kRecordFlower) {}
    void WriteTags(RecordTagWriter&) const override;
    void ReadTags(RecordTagReader&) override;
    std::uint32_t userId = 0;
    std::int32_t fw = 0;
    std::int32_t cd = 0;
};

// 109: a user's action (AT) on a tile (CD) with its tiles (SY).
struct ActionRecord : QinvarRecord {
    ActionRecord() : QinvarRecord(kRecordAction) {}
    void WriteTags(RecordTagWriter&) const override;
    void ReadTags(RecordTagReader&) override;
    std::uint32_t userId = 0;
    std::int32_t at = 0;
    std::int32_t cd = 0;
    std::array<TileCode, 4> tiles{};
};

// 110: a user's hand (HC).
struct HandRecord : QinvarRecord {
    HandRecord() : QinvarRecord(kRecordHand) {}
    void WriteTags(RecordTagWriter&) const override;
    void ReadTags(RecordTagReader&) override;
    std::uint32_t userId = 0;
    std::array<TileCode, 24> tiles{};
};

// 111: the discarded tiles (DP).
struct DiscardsRecord : QinvarRecord {
    DiscardsRecord() : QinvarRecord(kRecordDiscards) {}
    void WriteTags(RecordTagWriter&) const override;
    void ReadTags(RecordTagReader&) override;
    std::array<TileCode, 80> tiles{};
};

// 112: the end of the game (GO).
struct GameOverRecord : QinvarRecord {
    GameOverRecord() : QinvarRecord(kRecordGameOver) {}
    void WriteTags(RecordTagWriter&) const override;
    void ReadTags(RecordTagReader&) override;
    std::int32_t go = 0;
};

// One scoring item of record 113: SYn, TIn, NMn.
struct RecordScoreItem {
    std::int32_t sy = 0;
    std::int32_t ti = 0;
    std::string name; // Big5
};

// 113: a user's result: TT, WC, the BS, FW and CD lists, then the scoring items.
struct ResultRecord : QinvarRecord {
    static constexpr std::size_t kMaxItems = 64;
    ResultRecord() : QinvarRecord(kRecordResult) {}
    void WriteTags(RecordTagWriter&) const override;
    void ReadTags(RecordTagReader&) override;
    std::uint32_t userId = 0;
    std::int32_t tt = 0;
    std::int32_t wc = 0;
    std::array<TileCode, 5> bs{};
    std::array<TileCode, 8> flowers{};
    std::array<TileCode, 24> tiles{};
    std::vector<RecordScoreItem> items; // at most kMaxItems are written and read
};

class CQinvarFile {
public:
    CQinvarFile();
    virtual ~CQinvarFile();
    CQinvarFile(const CQinvarFile&) = delete;
    CQinvarFile& operator=(const CQinvarFile&) = delete;

    // Stamps the record with the current time, clears its comment and adds it at the head or
    // the tail; a type-106 record's time becomes the base time.
    void AddRecord(std::unique_ptr<QinvarRecord> record, bool atHead);
    void Clear();
    // 1 when the whole text reached the disk in place of any old file; 0 on any failure (the
    // old file is then left as it was).
    int Save(const std::string& path) const;
    // Clears the list; 1 when the file was read and parsed, 0 when it could not be read.
    int Load(const std::string& path);
    // Parses a file's whole text (what Load does once the file is read).
    void LoadText(std::string text);

    // The text between the first "<tag>" and the first "</tag>" after it; "" when either is
    // missing. With remove, the whole element is cut out of the text.
    static std::string GetTag(std::string& text, const std::string& tag, bool remove);
    // A 19-character "%Y-%m-%d %H:%M:%S" local time, or else seconds after the base time.
    RecordTime ParseTime(const std::string& text) const;

    // The whole text Save writes.
    std::string ToText() const;

    const std::vector<std::unique_ptr<QinvarRecord>>& Records() const { return m_records; }
    RecordTime BaseTime() const { return m_baseTime; }
    // Tests stamp records on a clock of their own; the base time becomes its present time.
    void SetClockForTest(RecordTime (*now)());

private:
    std::vector<std::unique_ptr<QinvarRecord>> m_records;
    RecordTime m_baseTime = 0;
    RecordTime (*m_now)();
};
