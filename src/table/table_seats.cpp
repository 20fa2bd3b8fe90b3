// The seats and hand ends: the answers handled on arrival (pass answers, other
// seats' auto-play, tips, the table note, low points) and the replayed commands that seat the
// players, change masters, let players go and come, start a hand, and end it with a drawn
// game, the hands shown or the result.
#include "table/table_seats.h"

#include "foundation/crypt_ini_file.h"
#include "net/network_client.h"
#include "net/packet_fields.h"
#include "room/friend_services.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "room/wait_bodies.h"
#include "skin/shell_services.h"
#include "skin/skin_button.h"
#include "skin/sound_effect.h"
#include "table/hand_ops.h"
#include "table/prompt_state.h"
#include "table/seat_lookup.h"
#include "table/table_animator.h"
#include "table/table_command_window.h"
#include "table/table_host.h"
#include "table/table_painter.h"
#include "table/table_round.h"
#include "table/table_sounds.h"
#include "texts/texts.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// A handler whose pause ended with the table gone reports "holding": the replay step then
// returns at once and touches nothing of the window.
constexpr bool kTableGone = true;
constexpr bool kReleasing = false;
constexpr bool kHolding = true;

constexpr unsigned kBoxSeconds = 5;
constexpr int kDefaultToBeMasterMs = 3000;
constexpr int kChangeSeatsMasterSeconds = 5;
constexpr int kHandsShownSeconds = 6;
constexpr std::uint32_t kHandEndPauseMs = 2000;
constexpr std::uint32_t kWallShownPauseMs = 200;
constexpr std::uint32_t kStayHomePauseMs = 800;
constexpr std::uint32_t kStayRepeatPauseMs = 750;
constexpr std::uint32_t kTipsHintMs = 1000;
constexpr int kOrdinaryDrawnGame = 6;
constexpr std::uint8_t kPassAccepted = 1;
constexpr std::uint8_t kPassRefusedForTurn = 2;

using texts::kChangeSeatsText;
using texts::kChangeSeatsTitle;
using texts::kKickedByMaster;
using texts::kMessageTitle;
using texts::kMustPassText;
using texts::kMustPassTitle;

// Seat entries of the table reset, by their offsets in the entry.
constexpr std::size_t kResetSeconds = 12;
constexpr std::size_t kResetTableValue = 16;
constexpr std::size_t kResetEntries = 20;
constexpr std::size_t kEntryUser = 2;
constexpr std::size_t kEntryAccount = 4;
constexpr std::size_t kEntryPoints = 8;
constexpr std::size_t kEntryMaster = 16;
constexpr std::size_t kEntryIconType = 17;
constexpr std::size_t kEntryState = 18;
constexpr std::size_t kEntryChair = 22;
constexpr std::size_t kEntryText = 23;

// One seat entry of the table reset as read.
struct ResetEntry {
    std::uint16_t userId = 0;
    std::uint32_t accountId = 0;
    std::int64_t points = 0;
    std::uint8_t master = 0;
    std::uint8_t iconType = 0;
    std::uint8_t state[3] = {0, 0, 0};
    std::uint8_t chair = 0;
    std::string name;
    std::string avatarCode;
};

// The four entries, each where the previous one ends. An entry with no length, or one that
// runs past the packet, ends the list: what follows it cannot be placed.
std::vector<ResetEntry> ReadResetEntries(const PacketFields& fields) {
    std::vector<ResetEntry> entries;
    std::size_t at = kResetEntries;
    for (int i = 0; i < 4; ++i) {
        const std::size_t length = fields.Read<std::uint8_t>(at);
        if (length <= kEntryChair || !fields.Has(at, length)) break;
        ResetEntry entry;
        entry.userId = fields.Read<std::uint16_t>(at + kEntryUser);
        entry.accountId = fields.Read<std::uint32_t>(at + kEntryAccount);
        entry.points = fields.Read<std::int64_t>(at + kEntryPoints);
        entry.master = fields.Read<std::uint8_t>(at + kEntryMaster);
        entry.iconType = fields.Read<std::uint8_t>(at + kEntryIconType);
        for (std::size_t s = 0; s < 3; ++s)
            entry.state[s] = fields.Read<std::uint8_t>(at + kEntryState + s);
        entry.chair = fields.Read<std::uint8_t>(at + kEntryChair);
        const std::size_t textBytes = length > kEntryText ? length - kEntryText : 0;
        SplitNameAndAvatar(fields.Text(at + kEntryText, textBytes), entry.name, entry.avatarCode);
        entries.push_back(entry);
        at += length;
    }
    return entries;
}

void FillSeat(CQinvarUser& seat, const ResetEntry& entry) {
    seat.m_llPoints = entry.points;
    seat.m_byMaster = entry.master;
    seat.m_byIconType = entry.iconType;
    for (int s = 0; s < 3; ++s)
        seat.m_byState[s] = entry.state[s];
    seat.m_strName = entry.name;
    seat.m_strAvatarCode = entry.avatarCode;
}

// A seat among 1-3 held by the computer player with that id; -1 when none.
int SeatOfComputer(std::uint16_t userId) {
    for (int seat = 1; seat <= 3; ++seat)
        if (g_Users[seat].IsComputer() && g_Users[seat].m_wUserID == userId) return seat;
    return -1;
}

} // namespace

TableSeats::TableSeats(const TableCommandContext& context, const TableSheets& sheets)
    : TableCommandFamily(context), m_sheets(sheets) {}

void TableSeats::OnPassAnswer(const Packet& packet, bool drawPrompt) {
    const PacketFields fields(packet);
    const std::uint16_t userId = fields.Read<std::uint16_t>(10);
    const std::uint8_t answer = fields.Read<std::uint8_t>(12);
    m_window.SetPassWait(false);
    const std::uint16_t prompt = drawPrompt ? kPromptDraw : kPromptDiscard;
    const std::uint16_t pending = drawPrompt ? kPromptDrawPass : kPromptDiscardPass;
    // An answer belongs to its own prompt: a late or stray one must not end another prompt
    // and release the hold that prompt keeps.
    const std::uint16_t open = m_window.GetPrompt();
    if (open != prompt && open != pending) return;
    if (answer == kPassAccepted) {
        // Another user's acceptance is not the answer to the own request.
        if (userId == 0 || userId != g_wUserID) return;
        // The server takes the turn over: the prompt ends as if answered.
        m_window.SetPrompt(kPromptIdle);
        m_round.m_bMayDiscard = false;
        m_host.StopTableSound(drawPrompt ? m_host.Sounds().sayMoCard
                                         : m_host.Sounds().saySelectGetCard);
        if (drawPrompt) m_animator.ShowPromptMark(false);
        m_window.StopCountdown(prompt);
        m_window.LowerHold();
        return;
    }
    if (open != pending) return;
    m_window.SetPrompt(prompt);
    if (answer == kPassRefusedForTurn) m_round.m_bNoMorePass = true;
}

void TableSeats::OnSeatAutoPlay(const Packet& packet) {
    const PacketFields fields(packet);
    const int seat = ::SeatOfUser(g_Users, fields.Read<std::uint16_t>(10));
    if (seat < 0) return;
    // The own seat's auto-play follows the user's own button, never the server.
    if (seat != 0) g_Users[seat].m_nAutoPlay = fields.Read<std::uint8_t>(12);
    m_painter.Panels().DrawSeatPanel(seat);
}

void TableSeats::OnTipsAnswer(const Packet& packet) {
    if (m_window.GetPrompt() != kPromptDiscard) return;
    m_animator.ShowTipsHint(PacketFields(packet).Read<std::uint8_t>(12), kTipsHintMs);
}

void TableSeats::OnTableNote(const Packet& packet) {
    // The table sends the note first and the password after it; the settings take them the
    // other way round, each cut to its buffer.
    const std::string text = PacketFields(packet).Text(8);
    const std::size_t split = text.find('\x01');
    const std::string note = text.substr(0, split);
    const std::string password =
        split == std::string::npos ? std::string() : text.substr(split + 1);
    g_TableSettings.SetPasswordAndNote(password + '\x01' + note);
}

void TableSeats::OnLowPoints(const Packet& packet) {
    const PacketFields fields(packet);
    m_round.m_bLowPoints = true;
    m_round.m_llLowPoints = fields.Read<std::int64_t>(16);
    m_round.m_dwRequiredPoints = fields.Read<std::uint32_t>(24);
}

bool TableSeats::OnReset(const Packet& packet) {
    const PacketFields fields(packet);
    const std::vector<ResetEntry> entries = ReadResetEntries(fields);
    const auto own = std::find_if(entries.begin(), entries.end(), [](const ResetEntry& e) {
        return e.userId != 0 && e.userId == g_wUserID;
    });
    // Without the own entry the other seats cannot be placed around it: nothing changes.
    if (own == entries.end()) return kReleasing;

    m_round.m_dwTableValue = fields.Read<std::uint32_t>(kResetTableValue);
    FillSeat(g_Users[0], *own);
    g_Users[0].m_byChair = 0;
    int chair = own->chair & 3;
    m_round.m_byOwnChair = static_cast<std::uint8_t>(chair);

    // People who stay at the table keep their pictures; the records share the bytes.
    const CQinvarUser before[3] = {g_Users[1], g_Users[2], g_Users[3]};
    for (int seat = 1; seat <= 3; ++seat) {
        chair = (chair + 1) % 4;
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [chair](const ResetEntry& e) { return e.chair == chair; });
        CQinvarUser fresh;
        if (entry != entries.end()) {
            for (const CQinvarUser& old : before)
                if (old.IsHuman() && old.m_wUserID == entry->userId) fresh = old;
            fresh.Reset(false);
            fresh.ResetTiles();
            fresh.m_dwAccountID = entry->accountId;
            fresh.m_wUserID = entry->userId;
            FillSeat(fresh, *entry);
        }
        fresh.m_byChair = static_cast<std::uint8_t>(seat);
        g_Users[seat] = fresh;
    }

    m_painter.Panels().DrawSeatPanel(-1);
    m_round.m_bLowPoints = false;
    m_round.m_bAccountFlags = false;
    m_round.m_nLeaveMode = kLeaveNone;
    FriendCloseSeatedChats();
    if (m_window.IsClosing()) return kTableGone;
    if (g_Users[0].m_byMaster)
        m_window.StartCountdown(kPromptMasterStart, fields.Read<std::uint8_t>(kResetSeconds));
    return kReleasing;
}

bool TableSeats::OnKicked(const Packet& packet) {
    const std::uint8_t reason = PacketFields(packet).Read<std::uint8_t>(8);
    if (reason == 0) m_host.PlayTableSound(kSoundAssist, SkinSoundPath("KickOut"));
    if (!m_window.ShowTimedBox(
            kMessageTitle, reason == 0 ? kKickedByMaster : texts::kTableClosedReopen, kBoxSeconds))
        return kTableGone;
    m_round.m_nLeaveMode = kLeaveKicked;
    return kReleasing;
}

bool TableSeats::OnDrawnGame(const Packet& packet) {
    const int reason = PacketFields(packet).Read<std::uint8_t>(14);
    m_round.m_bGameRunning = false;
    m_painter.Discards().ShowLastDiscard(0, kNoTile);
    if (reason == kOrdinaryDrawnGame) {
        m_host.PlayTableSound(kSoundAssist, SkinSoundPath("LiuJu"));
        if (!m_animator.ShowCentrePicture(0)) return kTableGone;
    } else if (!m_animator.ShowAbortiveDraw(reason)) {
        return kTableGone;
    }
    if (!m_host.Pause(kHandEndPauseMs)) return kTableGone;
    ++m_round.m_nGames;
    return kReleasing;
}

bool TableSeats::OnHandsShow(const Packet& packet) {
    const PacketFields fields(packet);
    m_painter.Panels().MarkTurnSeat(0);
    m_painter.Discards().ShowLastDiscard(0, kNoTile);
    m_host.PlayTableSound(kSoundEffect, m_host.Sounds().sortPutCard);

    const int wallCount = fields.Read<std::uint8_t>(12);
    std::vector<TileCode> wallRest(static_cast<std::size_t>(wallCount));
    for (int i = 0; i < wallCount; ++i)
        wallRest[static_cast<std::size_t>(i)] =
            fields.Read<std::uint8_t>(13 + static_cast<std::size_t>(i));

    std::size_t at = 13 + static_cast<std::size_t>(wallCount);
    for (int entry = 0; entry < 4; ++entry) {
        const std::uint16_t userId = fields.Read<std::uint16_t>(at);
        const int seatIndex = ::SeatOfUser(g_Users, userId);
        if (seatIndex < 0) break;
        CQinvarUser& seat = g_Users[seatIndex];
        // The hand has 23 slots: tiles counted beyond them are not taken.
        const int count =
            std::min<int>(fields.Read<std::uint8_t>(at + 2), CQinvarUser::kHandSlots - 1);
        int meldTiles = 0;
        for (int m = 0; m < CQinvarUser::kMeldSlots; ++m) {
            const std::uint8_t kind =
                fields.Read<std::uint8_t>(at + 4 + static_cast<std::size_t>(m));
            seat.m_byMeldKinds[m] = kind;
            if (kind == kMeldNone) continue;
            meldTiles += kind == kMeldExposedKong || kind == kMeldConcealedKong ? 4 : 3;
        }
        for (int slot = 1; slot < CQinvarUser::kHandSlots; ++slot)
            seat.m_byHand[slot] = slot <= count ? WithoutConcealedMark(fields.Read<std::uint8_t>(
                                                      at + 8 + static_cast<std::size_t>(slot)))
                                                : kNoTile;
        // The shown hand is the server's whole picture of the seat: the concealed range follows
        // it, so a seat that went out of step during the hand is drawn as it really is.
        if (meldTiles <= count) {
            seat.m_byFirstConcealed = static_cast<std::uint8_t>(meldTiles + 1);
            seat.m_byLastConcealed = static_cast<std::uint8_t>(count);
        }
        m_painter.Hands().RedrawHand(userId, false);
        const std::size_t length = fields.Read<std::uint8_t>(at + 3);
        if (length == 0) break;
        at += length;
    }

    m_window.CloseInfoBox();
    m_round.m_bPlayUnderWay = false;
    m_window.GetButton(TableCommandWindow::kAutoId).Enable(false);
    m_painter.LayOutWallRest(wallRest.data(), wallCount);
    if (m_window.IsClosing()) return kTableGone;
    m_window.StartCountdown(kPromptHandsShown, kHandsShownSeconds);
    return kHolding;
}

bool TableSeats::OnResultCommand(const Packet& packet) {
    m_round.m_bGameRunning = false;
    for (CQinvarUser& seat : g_Users)
        seat.m_byContinue = 0;
    if (!ShowResult(packet)) return kTableGone;
    ++m_round.m_nGames;
    return kReleasing;
}

bool TableSeats::OnSeatBytes(const Packet& packet) {
    const PacketFields fields(packet);
    for (std::size_t entry = 0; entry < 4; ++entry) {
        const int seat = ::SeatOfUser(g_Users, fields.Read<std::uint16_t>(12 + 2 * entry));
        if (seat < 0) break;
        g_Users[seat].m_byContinue = fields.Read<std::uint8_t>(20 + entry);
    }
    return kReleasing;
}

bool TableSeats::OnMustPass() {
    return m_window.ShowTimedBox(kMustPassTitle, kMustPassText, kBoxSeconds) ? kReleasing
                                                                             : kTableGone;
}

bool TableSeats::OnMaster(const Packet& packet) {
    const std::uint32_t accountId = PacketFields(packet).Read<std::uint32_t>(8);
    const bool toUser = accountId != 0 && accountId == g_Users[0].m_dwAccountID;
    // One master at a time: the flag moves to the named seat and leaves every other one.
    for (int seat = 0; seat < 4; ++seat) {
        CQinvarUser& user = g_Users[seat];
        const std::uint8_t master = accountId != 0 && user.m_dwAccountID == accountId ? 1 : 0;
        if (user.m_byMaster == master) continue;
        user.m_byMaster = master;
        m_painter.Panels().DrawSeatPanel(seat);
    }
    if (!toUser) return kReleasing;

    const auto duration = static_cast<std::uint32_t>(
        std::max(0, g_ConfigStore.GetInt("Timer", "ToBeMaster", kDefaultToBeMasterMs)));
    return m_window.ShowToBeMaster(duration) ? kReleasing : kTableGone;
}

bool TableSeats::OnChangeSeats() {
    if (!m_host.Pause(kHandEndPauseMs)) return kTableGone;
    m_round.m_bResultShowing = false;
    for (CQinvarUser& seat : g_Users)
        seat.ResetTiles();
    m_painter.MakeTableBackground();
    m_painter.Panels().DrawSeatPanel(-1);
    m_host.PlayTableSound(kSoundAssist, SkinSoundPath("MoveHome"));
    if (!m_window.ShowTimedBox(kChangeSeatsTitle, kChangeSeatsText, kBoxSeconds)) return kTableGone;
    if (g_Users[0].m_byMaster)
        m_window.StartCountdown(kPromptMasterStart, kChangeSeatsMasterSeconds);
    return kReleasing;
}

bool TableSeats::OnPlayerLeft(const Packet& packet) {
    const PacketFields fields(packet);
    const std::uint16_t quitting = fields.Read<std::uint16_t>(12);
    const int seatIndex = ::SeatOfUser(g_Users, quitting);
    // The own seat is the local player's whatever the server says.
    if (seatIndex <= 0) return kReleasing;
    // While the result board shows, comings and goings are not announced.
    if (!m_round.m_bResultShowing) m_host.PlayTableSound(kSoundAssist, m_host.Sounds().userExit);
    CQinvarUser& seat = g_Users[seatIndex];
    seat.m_wUserID = fields.Read<std::uint16_t>(14);
    seat.m_dwAccountID = 0;
    seat.m_strName = kComputerPlayerName;
    seat.m_llPoints = 0;
    seat.m_byMaster = 0;
    seat.m_nAutoPlay = 0;
    for (std::uint8_t& state : seat.m_byState)
        state = 0;
    seat.FreePicture();
    FreeSoundGroup(quitting);
    m_painter.Panels().DrawSeatPanel(-1);
    return kReleasing;
}

bool TableSeats::OnPlayerJoined(const Packet& packet) {
    const PacketFields fields(packet);
    const int seatIndex = SeatOfComputer(fields.Read<std::uint16_t>(18));
    if (seatIndex < 0) return kReleasing;
    CQinvarUser& seat = g_Users[seatIndex];
    seat.m_dwAccountID = fields.Read<std::uint32_t>(12);
    seat.m_wUserID = fields.Read<std::uint16_t>(16);
    seat.m_llPoints = fields.Read<std::int64_t>(24);
    seat.m_byIconType = fields.Read<std::uint8_t>(32);
    for (std::size_t s = 0; s < 3; ++s)
        seat.m_byState[s] = fields.Read<std::uint8_t>(33 + s);
    SplitNameAndAvatar(fields.Text(37), seat.m_strName, seat.m_strAvatarCode);
    seat.m_nAutoPlay = 0;
    m_painter.Panels().DrawSeatPanel(seatIndex);
    if (!m_round.m_bResultShowing) m_host.PlayTableSound(kSoundAssist, m_host.Sounds().userJoin);
    FriendCloseSeatedChats();
    return m_window.IsClosing() ? kTableGone : kReleasing;
}

bool TableSeats::OnNewHand(const Packet& packet) {
    const PacketFields fields(packet);
    const int handCode = fields.Read<std::uint16_t>(12);
    const int stay = fields.Read<std::uint8_t>(14);
    const int dealerWind = handCode % 10 - 1;
    for (CQinvarUser& seat : g_Users) {
        seat.m_byHandWind = CQinvarUser::kUnknownWind;
        seat.m_byStayCount = static_cast<std::uint8_t>(seat.m_bySeatWind == dealerWind ? stay : 0);
    }
    if (!m_host.Pause(kHandEndPauseMs)) return kTableGone;
    m_painter.MakeTableBackground();
    m_round.m_bResultShowing = false;
    m_painter.Panels().DrawSeatPanel(-1);
    m_host.InvalidateTable(m_painter.RestoreBackground(108, 0, 424, 340));
    m_host.InvalidateTable(m_painter.RestoreBackground(0, 344, 640, 44));
    m_painter.DrawWall();
    if (!m_host.Pause(kWallShownPauseMs)) return kTableGone;
    if (!m_animator.ShowRoundTitle(handCode)) return kTableGone;
    m_painter.Panels().ShowRoundIndicator(handCode);
    if (!g_SoundSettings.IsOn(kSoundAssist) || stay <= 1) return kReleasing;
    m_host.PlayTableSound(kSoundAssist, TableSounds::Formatted("HomeFormat", handCode % 10));
    if (!m_host.Pause(kStayHomePauseMs)) return kTableGone;
    m_host.PlayTableSound(kSoundAssist, SkinSoundPath("LianZhuang"));
    return m_host.Pause(kStayRepeatPauseMs) ? kReleasing : kTableGone;
}
