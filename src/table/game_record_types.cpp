// The tags of each record type, in the order they are written; reading takes the same tags.
#include "table/game_record.h"
#include "table/game_record_tags.h"

#include <limits>

namespace {

// Out-of-range values become 0 instead of wrapping: 65537 gives 0, where a cast would give 1.
std::uint16_t ToU16(std::int64_t value) {
    if (value < 0 || value > std::numeric_limits<std::uint16_t>::max()) return 0;
    return static_cast<std::uint16_t>(value);
}

// The same rule for a byte: 300 gives 0, not 44.
std::uint8_t ToByte(std::int64_t value) {
    if (value < 0 || value > std::numeric_limits<std::uint8_t>::max()) return 0;
    return static_cast<std::uint8_t>(value);
}

// For numbers out of a Triple, which arrive as 64 bits; single tags get the same check in
// RecordTagReader::Int32.
std::int32_t ToI32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(value);
}

// Shared by records 101 and 102. The player's comment is not written here; SeatsRecord adds it as
// CM inside the group.
void WritePlayer(RecordTagWriter& out, const RecordPlayer& player) {
    out.Int("UI", player.userId);
    out.Text("AC", player.account);
    out.Int("PT", player.points);
    out.Int("HM", player.hm);
    out.Int("WD", player.wd);
    // Any other value leaves the tag out, and ReadPlayer turns a missing MS into 0, so only 0 and
    // 1 survive a save and a load.
    if (player.ms == 1) out.Int("MS", 1);
}

// Reads from whatever text the reader holds: one cut-out PY group for the seats record, the whole
// record for the single player. Every field but the comment is assigned, so missing tags reset old
// values.
void ReadPlayer(RecordTagReader& in, RecordPlayer& player) {
    player.userId = in.UserId("UI");
    player.account = in.Text("AC");
    player.points = in.Int("PT");
    player.hm = ToU16(in.Int("HM"));
    player.wd = ToU16(in.Int("WD"));
    player.ms = in.Int("MS") == 1 ? 1 : 0;
}

} // namespace

// A new record type needs its own case here, or its number falls to the default and yields null.
// Callers have to test for null before using the record.
std::unique_ptr<QinvarRecord> MakeQinvarRecord(int type) {
    switch (type) {
    case kRecordHeader:
        return std::make_unique<HeaderRecord>();
    case kRecordSeats:
        return std::make_unique<SeatsRecord>();
    case kRecordPlayer:
        return std::make_unique<PlayerRecord>();
    case kRecordUser:
        return std::make_unique<UserRecord>();
    case kRecordUserValue:
        return std::make_unique<UserValueRecord>();
    case kRecordDice:
        return std::make_unique<DiceRecord>();
    case kRecordWallOrder:
        return std::make_unique<WallOrderRecord>();
    case kRecordWinds:
        return std::make_unique<WindsRecord>();
    case kRecordFlower:
        return std::make_unique<FlowerRecord>();
    case kRecordAction:
        return std::make_unique<ActionRecord>();
    case kRecordHand:
        return std::make_unique<HandRecord>();
    case kRecordDiscards:
        return std::make_unique<DiscardsRecord>();
    case kRecordGameOver:
        return std::make_unique<GameOverRecord>();
    case kRecordResult:
        return std::make_unique<ResultRecord>();
    default:
        return nullptr;
    }
}

void HeaderRecord::WriteTags(RecordTagWriter& out) const {
    out.Int("SC", sc);
    out.Int("WH", wh);
    out.Int("SN", sn);
    out.Int("TB", tb);
    out.Int("DI", di);
    out.Int("TI", ti);
}

// Each field is assigned even when its tag is missing, so reading into a used record leaves
// nothing of the old values.
void HeaderRecord::ReadTags(RecordTagReader& in) {
    sc = in.Int32("SC");
    wh = in.Int32("WH");
    sn = in.Int32("SN");
    tb = in.Int32("TB");
    di = in.Int32("DI");
    ti = in.Int32("TI");
}

void SeatsRecord::WriteTags(RecordTagWriter& out) const {
    // All four groups are written, empty seats included. The tag number is the index plus one:
    // players[0] goes into PY1 and players[3] into PY4.
    for (int n = 1; n <= 4; ++n) {
        const RecordPlayer& player = players[static_cast<std::size_t>(n - 1)];
        out.OpenGroup("PY", n);
        WritePlayer(out, player);
        out.Text("CM", player.comment);
        out.CloseGroup("PY", n);
    }
}

void SeatsRecord::ReadTags(RecordTagReader& in) {
    for (int n = 1; n <= 4; ++n) {
        RecordPlayer& player = players[static_cast<std::size_t>(n - 1)];
        // The four groups use the same tag names and a lookup takes the first match, so reading UI
        // from the whole record would give every seat the first player's id. A missing group gives
        // an empty text, which reads as a player of zeros and empty strings.
        RecordTagReader group = in.CutGroup("PY", n);
        ReadPlayer(group, player);
        player.comment = group.Text("CM");
    }
}

// The player's tags stand directly in the record, with no PY group around them.
void PlayerRecord::WriteTags(RecordTagWriter& out) const {
    WritePlayer(out, player);
}
void PlayerRecord::ReadTags(RecordTagReader& in) {
    ReadPlayer(in, player);
}

void UserRecord::WriteTags(RecordTagWriter& out) const {
    out.Int("UI", userId);
}
void UserRecord::ReadTags(RecordTagReader& in) {
    userId = in.UserId("UI");
}

void UserValueRecord::WriteTags(RecordTagWriter& out) const {
    out.Int("UI", userId);
    out.Int("AU", au);
}

void UserValueRecord::ReadTags(RecordTagReader& in) {
    userId = in.UserId("UI");
    au = in.Int32("AU");
}

void DiceRecord::WriteTags(RecordTagWriter& out) const {
    out.Int("UI", userId);
    out.Triple("DC", dice[0], dice[1], dice[2]);
}

void DiceRecord::ReadTags(RecordTagReader& in) {
    userId = in.UserId("UI");
    std::int64_t values[3];
    // The result can be ignored: Triple sets the values to 0 when DC is missing, so the dice then
    // read 0, 0, 0.
    in.Triple("DC", values);
    for (std::size_t i = 0; i < 3; ++i)
        dice[i] = ToI32(values[i]);
}

void WallOrderRecord::WriteTags(RecordTagWriter& out) const {
    // The list ends at the first 0, so the tiles must be stored without gaps; a tile after an
    // empty element would not be written.
    out.List("OC", tiles.data(), tiles.size());
}

void WallOrderRecord::ReadTags(RecordTagReader& in) {
    in.List("OC", tiles.data(), tiles.size());
}

void WindsRecord::WriteTags(RecordTagWriter& out) const {
    // CO gets the capped count, so it agrees with the FW lines that follow: six entries write CO 4
    // and FW1 to FW4.
    std::size_t count = entries.size() < kMaxEntries ? entries.size() : kMaxEntries;
    out.Int("CO", static_cast<std::int64_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        out.Triple("FW" + std::to_string(i + 1), entries[i].value, entries[i].first,
                   entries[i].second);
}

void WindsRecord::ReadTags(RecordTagReader& in) {
    // The count is the file's word: only the entries it holds, and no more than a table has.
    std::int64_t count = in.Int("CO");
    entries.clear();
    // A CO of 9 with only FW1 and FW2 present gives two entries, and a zero or negative CO gives
    // none.
    for (std::int64_t i = 1; i <= count && entries.size() < kMaxEntries; ++i) {
        std::int64_t values[3];
        // The first gap ends the list: with FW1 and FW3 but no FW2, only FW1 is kept.
        if (!in.Triple("FW" + std::to_string(i), values)) break;
        RecordWind wind;
        // The value is unsigned but arrives as a signed 64-bit number, so both ends are checked
        // before the cast.
        wind.value = values[0] < 0 || values[0] > std::numeric_limits<std::uint32_t>::max()
                         ? 0
                         : static_cast<std::uint32_t>(values[0]);
        wind.first = ToByte(values[1]);
        wind.second = ToByte(values[2]);
        entries.push_back(wind);
    }
}

// FW and CD are single numbers here, while the result record writes lists under the same names. A
// tag's form depends on the record type, so the two must not share reading code.
void FlowerRecord::WriteTags(RecordTagWriter& out) const {
    out.Int("UI", userId);
    out.Int("FW", fw);
    out.Int("CD", cd);
}

void FlowerRecord::ReadTags(RecordTagReader& in) {
    userId = in.UserId("UI");
    fw = in.Int32("FW");
    cd = in.Int32("CD");
}

void ActionRecord::WriteTags(RecordTagWriter& out) const {
    out.Int("UI", userId);
    out.Int("AT", at);
    out.Int("CD", cd);
    // SY is a tile list here, unlike the numbered SY1, SY2, ... numbers of the result record.
    out.List("SY", tiles.data(), tiles.size());
}

void ActionRecord::ReadTags(RecordTagReader& in) {
    userId = in.UserId("UI");
    at = in.Int32("AT");
    cd = in.Int32("CD");
    in.List("SY", tiles.data(), tiles.size());
}

void HandRecord::WriteTags(RecordTagWriter& out) const {
    out.Int("UI", userId);
    out.List("HC", tiles.data(), tiles.size());
}

// List clears all 24 elements before it fills them, so a shorter hand leaves zeros behind its last
// tile.
void HandRecord::ReadTags(RecordTagReader& in) {
    userId = in.UserId("UI");
    in.List("HC", tiles.data(), tiles.size());
}

void DiscardsRecord::WriteTags(RecordTagWriter& out) const {
    out.List("DP", tiles.data(), tiles.size());
}

void DiscardsRecord::ReadTags(RecordTagReader& in) {
    in.List("DP", tiles.data(), tiles.size());
}

void GameOverRecord::WriteTags(RecordTagWriter& out) const {
    out.Int("GO", go);
}
void GameOverRecord::ReadTags(RecordTagReader& in) {
    go = in.Int32("GO");
}

void ResultRecord::WriteTags(RecordTagWriter& out) const {
    out.Int("UI", userId);
    out.Int("TT", tt);
    out.Int("WC", wc);
    out.List("BS", bs.data(), bs.size());
    out.List("FW", flowers.data(), flowers.size());
    out.List("CD", tiles.data(), tiles.size());
    // The numbers start at 1 and run without gaps, which the reader relies on to find the end.
    // Items beyond kMaxItems are dropped without a sign in the file.
    for (std::size_t i = 0; i < items.size() && i < kMaxItems; ++i) {
        std::string n = std::to_string(i + 1);
        // SY is written even when it is 0, because its presence marks that the item exists.
        out.Int("SY" + n, items[i].sy);
        out.Int("TI" + n, items[i].ti);
        out.Text("NM" + n, items[i].name);
    }
}

void ResultRecord::ReadTags(RecordTagReader& in) {
    userId = in.UserId("UI");
    tt = in.Int32("TT");
    wc = in.Int32("WC");
    in.List("BS", bs.data(), bs.size());
    in.List("FW", flowers.data(), flowers.size());
    in.List("CD", tiles.data(), tiles.size());
    // No count is written: the items run until the first number without its SY.
    items.clear();
    for (std::size_t i = 1; i <= kMaxItems; ++i) {
        std::string n = std::to_string(i);
        // Only SY decides whether an item exists; a missing TI or NM just reads as 0 or "". The
        // search includes the closing '>', so SY1 is not mistaken for SY10.
        if (!in.Has("SY" + n)) break;
        RecordScoreItem item;
        item.sy = in.Int32("SY" + n);
        item.ti = in.Int32("TI" + n);
        item.name = in.Text("NM" + n);
        items.push_back(item);
    }
}
