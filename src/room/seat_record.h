// CQinvarUser: the record of one seat at the table the user sits at. The process keeps four of
// them for its whole life (g_Users): index 0 is always the local player, 1 to 3 the other
// seats in play order after him. The lobby's join result, the waiting room, the options pages
// and the table window all read and write the same four records; the table also keeps every
// seat's tiles here.
//
// The picture bytes are shared between copies (a copy assignment moves whole records when the
// table reorders its seats), so a copy never duplicates a picture and freeing one record never
// pulls the picture from under another.
#pragma once

#include "net/body_values.h"
#include "texts/texts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A seat's user id from here up is a computer player.
constexpr std::uint16_t kFirstComputerUserId = 0xFFFC;

// Icon types beyond the stock icons (0 to N-1): the default animations (101 to 100+D), and
// the avatar code and the personal pictures (kIconTypeAvatar and on, net/body_values.h).
constexpr std::uint8_t kIconTypeFirstDefaultAnim = 101;

// The name a computer player who took over a seat shows.
inline const std::string kComputerPlayerName = texts::kComputerPlayerName;

class CQinvarUser {
public:
    static constexpr int kHandSlots = 24;
    static constexpr int kFlowerSlots = 9;
    static constexpr int kMeldSlots = 5;
    static constexpr std::uint8_t kUnknownWind = 255;

    CQinvarUser();
    virtual ~CQinvarUser() = default;
    CQinvarUser(const CQinvarUser&) = default;
    CQinvarUser& operator=(const CQinvarUser&) = default;

    // Clears the player's facts (ids, name, chair, points, master, auto-play, the carried
    // values, result kind); with `withPicture` also the picture and the icon type. Keeps the
    // avatar code, the continue flag and the tiles.
    void Reset(bool withPicture);
    // Clears the tiles, the winds, the stay count and the ready declaration.
    void ResetTiles();
    // No picture bytes, picture size 0, icon type 0.
    void FreePicture();
    // Replaces the picture bytes with a copy of `size` bytes at `data` (none when size is 0).
    void SetPicture(const std::uint8_t* data, std::size_t size);

    bool IsEmpty() const { return m_wUserID == 0; }
    bool IsComputer() const { return m_wUserID >= kFirstComputerUserId; }
    // A person in the seat (not empty, not a computer player, with an account).
    bool IsHuman() const { return m_wUserID != 0 && !IsComputer() && m_dwAccountID != 0; }
    const std::uint8_t* PictureBytes() const { return m_picture ? m_picture->data() : nullptr; }
    std::uint32_t PictureSize() const { return m_dwPictureSize; }

    std::uint16_t m_wUserID = 0;
    std::uint32_t m_dwAccountID = 0;
    std::string m_strName;
    std::uint8_t m_byChair = 0;
    float m_fValue1 = 0, m_fValue2 = 0; // carried from the server, not interpreted
    std::int64_t m_llPoints = 0;
    std::uint8_t m_byMaster = 0;
    std::int32_t m_nAutoPlay = 0;
    std::uint8_t m_byState[3] = {0, 0, 0}; // carried from the server, not interpreted
    std::uint8_t m_byIconType = 0;
    std::string m_strAvatarCode;
    std::uint8_t m_byContinue = 0;
    std::uint8_t m_byResultKind = 0;
    std::uint8_t m_bySeatWind = kUnknownWind;
    std::uint8_t m_byHandWind = kUnknownWind;
    std::uint8_t m_byStayCount = 0;
    std::uint8_t m_byHand[kHandSlots] = {};
    std::uint8_t m_byFlowers[kFlowerSlots] = {};
    std::uint8_t m_byMeldKinds[kMeldSlots] = {};
    std::uint8_t m_byFlowerCount = 0;
    std::uint8_t m_byFirstConcealed = 0;
    std::uint8_t m_byLastConcealed = 0;
    std::int32_t m_nListening = 0;

private:
    std::shared_ptr<const std::vector<std::uint8_t>> m_picture;
    std::uint32_t m_dwPictureSize = 0;
};

// The four seats; 0 is the local player.
extern CQinvarUser g_Users[4];
