// The table window's hand results, drawn-game announcements and seat pictures. The result
// board picture, the drawn-game glyphs, the game log and the restore after a reconnect come
// later; what is here keeps the seats, the sounds and the prompts right.
#include "lobby/seat_picture.h"
#include "lobby/seat_record.h"
#include "lobby/wait_bodies.h"
#include "net/packet_fields.h"
#include "skin/sound_effect.h"
#include "table/qinvar16_wnd.h"
#include "table/seat_lookup.h"
#include "table/table_painter.h"

#include <cstddef>

namespace {

// The result command's fields.
constexpr std::size_t kResultSerial = 8;
constexpr std::size_t kResultSeconds = 12;
constexpr std::size_t kResultText = 62;
constexpr std::size_t kResultEntries = 96;
constexpr std::size_t kResultEntrySize = 32;
constexpr std::size_t kEntryUser = 0;
constexpr std::size_t kEntryKind = 4;
constexpr std::size_t kEntryPoints = 16;
// The description has the bytes up to the seat entries; an unterminated one ends there.
constexpr std::size_t kResultTextRoom = kResultEntries - kResultText;

constexpr std::uint32_t kAbortiveDrawMs = 1500;

bool IsWinner(std::uint8_t kind) {
    return kind == 1 || kind == 2;
}
bool IsPayer(std::uint8_t kind) {
    return kind == 3 || kind == 4;
}

// The [Sound] key announcing an abortive draw (reasons 1-5); null for any other reason.
const char* AbortiveDrawSoundKey(int reason) {
    static const char* const keys[] = {"SiFengLianDa", "SiGangHe", "SanJiaHu", "JiuYaoJiuHe",
                                       "SiLiZhi"};
    return reason >= 1 && reason <= 5 ? keys[reason - 1] : nullptr;
}

} // namespace

bool CQinvar16Wnd::ShowResult(const Packet& packet) {
    const PacketFields fields(packet);
    m_bResultShowing = true;
    m_wHandSerial = fields.Read<std::uint16_t>(kResultSerial);
    m_strResultText = fields.Text(kResultText, kResultTextRoom);

    // Every seated entry takes its kind and the points after the hand; the first entry naming
    // no seat ends the walk.
    std::uint8_t ownKind = 0;
    for (std::size_t entry = 0; entry < 4; ++entry) {
        const std::size_t at = kResultEntries + entry * kResultEntrySize;
        const int seatIndex = ::SeatOfUser(
            g_Users, static_cast<std::uint16_t>(fields.Read<std::uint32_t>(at + kEntryUser)));
        if (seatIndex < 0) break;
        CQinvarUser& seat = g_Users[seatIndex];
        const std::uint8_t kind = fields.Read<std::uint8_t>(at + kEntryKind);
        seat.m_llPoints = fields.Read<std::int64_t>(at + kEntryPoints);
        if (IsWinner(kind) || IsPayer(kind)) {
            seat.m_byResultKind = kind;
            // A computer player is always ready for the next hand.
            if (seat.IsComputer()) seat.m_byContinue = 1;
        }
        if (seatIndex == 0) ownKind = kind;
    }
    m_painter->DrawSeatPanel(-1);

    int seconds = fields.Read<std::uint8_t>(kResultSeconds);
    if (IsOwnAutoPlay()) seconds /= 3;
    const std::shared_ptr<bool> alive = m_alive;
    StartCountdown(kPromptContinue, seconds);
    if (!*alive) return false;
    if (IsWinner(ownKind)) PlayTableSound(kSoundEffect, m_sounds.win);
    if (IsPayer(ownKind)) PlayTableSound(kSoundEffect, m_sounds.lose);
    InvalidateTable(CRect(0, 0, kWidth, kHeight));
    return true;
}

bool CQinvar16Wnd::ShowAbortiveDraw(int reason) {
    if (const char* key = AbortiveDrawSoundKey(reason))
        PlayTableSound(kSoundAssist, SkinSoundPath(key));
    return Pause(kAbortiveDrawMs);
}

bool CQinvar16Wnd::OnPlayerIcon(const Packet& packet) {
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
    if (!m_bResultShowing) m_painter->DrawSeatPanel(seatIndex);
    return true;
}
