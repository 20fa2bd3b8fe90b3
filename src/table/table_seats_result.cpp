// The hand results (the board, the seats' new points, the game log) and the seat pictures.
#include "table/table_seats.h"

#include "foundation/app_globals.h"
#include "foundation/ini_file.h"
#include "media/image_cache.h"
#include "net/packet_fields.h"
#include "room/seat_picture.h"
#include "room/seat_record.h"
#include "room/wait_bodies.h"
#include "skin/sound_effect.h"
#include "table/game_log.h"
#include "table/prompt_state.h"
#include "table/result_board.h"
#include "table/seat_lookup.h"
#include "table/table_animator.h"
#include "table/table_command_window.h"
#include "table/table_host.h"
#include "table/table_layout.h"
#include "table/table_painter.h"
#include "table/table_round.h"
#include "table/table_sheets.h"
#include "table/table_sounds.h"

#include <cstddef>
#include <ctime>
#include <vector>

namespace {

// The result command's fields.
constexpr std::size_t kResultSerial = 8;
constexpr std::size_t kResultSeconds = 12;
constexpr std::size_t kResultText = 62;
constexpr std::size_t kResultEntries = 96;
constexpr std::size_t kResultEntrySize = 32;
constexpr std::size_t kResultEntryUser = 0;
constexpr std::size_t kEntryKind = 4;
constexpr std::size_t kEntryAmount = 8;
constexpr std::size_t kResultEntryPoints = 16;
// The description has the bytes up to the seat entries; an unterminated one ends there.
constexpr std::size_t kResultTextRoom = kResultEntries - kResultText;

bool IsWinner(std::uint8_t kind) {
    return kind == 1 || kind == 2;
}
bool IsPayer(std::uint8_t kind) {
    return kind == 3 || kind == 4;
}

struct ResultEntry {
    int seat = -1;
    std::uint8_t kind = 0;
    std::uint32_t amount = 0;
    std::int64_t points = 0;
};

// The entries naming a seat, in packet order; the first one naming none ends the list.
std::vector<ResultEntry> ReadResultEntries(const PacketFields& fields) {
    std::vector<ResultEntry> entries;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t at = kResultEntries + k * kResultEntrySize;
        ResultEntry entry;
        entry.seat = ::SeatOfUser(
            g_Users, static_cast<std::uint16_t>(fields.Read<std::uint32_t>(at + kResultEntryUser)));
        if (entry.seat < 0) break;
        entry.kind = fields.Read<std::uint8_t>(at + kEntryKind);
        entry.amount = fields.Read<std::uint32_t>(at + kEntryAmount);
        entry.points = fields.Read<std::int64_t>(at + kResultEntryPoints);
        entries.push_back(entry);
    }
    return entries;
}

// What a paying seat adds to the total: the amount while his old points exceed it, else his
// new points after the hand.
std::uint64_t CountedAmount(std::int64_t oldPoints, std::uint32_t amount, std::int64_t newPoints) {
    if (oldPoints > static_cast<std::int64_t>(amount)) return amount;
    // Points below zero count nothing: the total is unsigned and would wrap.
    return newPoints > 0 ? static_cast<std::uint64_t>(newPoints) : 0;
}

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

bool TableSeats::ShowResult(const Packet& packet) {
    const PacketFields fields(packet);
    m_round.m_bResultShowing = true;
    CResultBoard board(m_painter.Picture(), m_painter, m_sheets.stuff,
                       m_painter.Panels().TextFont());
    const std::string boardName = g_SkinIni.GetString("GamesScreen", "WinnerBmp", "");
    board.DrawBoard(boardName.empty() ? nullptr : theImageReader.GetImage(boardName));
    m_round.m_wHandSerial = fields.Read<std::uint16_t>(kResultSerial);
    m_round.m_strResultText = fields.Text(kResultText, kResultTextRoom);

    const WinningHand hand = ReadWinningHand(fields);
    AppendGameLog(g_strProgramDir, LocalNow(), m_round.m_strResultText, hand);

    const std::vector<ResultEntry> entries = ReadResultEntries(fields);
    auto takeResult = [&](const ResultEntry& entry) -> CQinvarUser& {
        CQinvarUser& seat = g_Users[entry.seat];
        seat.m_byResultKind = entry.kind;
        // A computer player is always ready for the next hand.
        if (seat.IsComputer()) seat.m_byContinue = 1;
        seat.m_llPoints = entry.points;
        return seat;
    };
    std::uint64_t total = 0;
    int payerSlot = 0;
    for (const ResultEntry& entry : entries) {
        if (!IsPayer(entry.kind)) continue;
        total += CountedAmount(g_Users[entry.seat].m_llPoints, entry.amount, entry.points);
        CQinvarUser& seat = takeResult(entry);
        // Only three seats can pay; a fourth payer keeps its points but has no slot.
        if (payerSlot < result_board::kPayerSlots)
            board.DrawPayer(payerSlot++, seat, entry.amount, m_host.SeatAnimation(entry.seat));
    }
    bool winnerShown = false;
    for (const ResultEntry& entry : entries) {
        if (!IsWinner(entry.kind)) continue;
        CQinvarUser& seat = takeResult(entry);
        // The board has one winner's slot: the first winner keeps it.
        if (!winnerShown) board.DrawWinner(seat, m_host.SeatAnimation(entry.seat));
        winnerShown = true;
    }
    board.DrawTotal(total);
    board.DrawTaiLines(ReadTaiLines(fields));
    board.DrawWinningHand(hand);

    std::uint8_t ownKind = 0;
    for (const ResultEntry& entry : entries)
        if (entry.seat == 0) ownKind = entry.kind;
    int seconds = fields.Read<std::uint8_t>(kResultSeconds);
    if (m_host.IsOwnAutoPlay()) seconds /= 3;
    m_window.StartCountdown(kPromptContinue, seconds);
    if (m_window.IsClosing()) return false;
    if (IsWinner(ownKind)) m_host.PlayTableSound(kSoundEffect, m_host.Sounds().win);
    if (IsPayer(ownKind)) m_host.PlayTableSound(kSoundEffect, m_host.Sounds().lose);
    m_host.InvalidateTable(CRect(0, 0, table_layout::kWidth, table_layout::kHeight));
    return true;
}

bool TableSeats::OnPlayerIcon(const Packet& packet) {
    PlayerIconBody icon;
    // A picture that runs past the packet is dropped: replaying it later would not mend it.
    if (!ReadPlayerIcon(packet, icon)) return true;
    const int seatIndex = SeatOfAccount(g_Users, icon.accountId);
    if (seatIndex < 0) return false;
    if (seatIndex > 0) {
        CQinvarUser& seat = g_Users[seatIndex];
        seat.m_byIconType = icon.iconType;
        if (icon.iconType == kIconTypeAvatar) seat.m_strAvatarCode = icon.avatarCode;
        if (icon.iconType == kIconTypeJpeg || icon.iconType == kIconTypeGif) {
            // Bytes no seat may decode are not kept: the seat shows the placeholder.
            const bool acceptable =
                IsSeatPictureAcceptable(icon.picture.data(), icon.picture.size());
            seat.SetPicture(icon.picture.data(), acceptable ? icon.picture.size() : 0);
            seat.m_byIconType = icon.iconType;
        }
    }
    m_painter.Panels().DrawSeatPanel(seatIndex);
    return true;
}
