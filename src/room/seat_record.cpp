/*
 * Holds the seat records and the ways of clearing them. Player facts, tiles and picture are
 * cleared separately, so a new hand can drop the tiles and keep the player; the constructor clears
 * all three.
 */
#include "room/seat_record.h"

#include <algorithm>

CQinvarUser g_Users[4];

CQinvarUser::CQinvarUser() {
    Reset(true);
    ResetTiles();
}

void CQinvarUser::Reset(bool withPicture) {
    m_wUserID = 0;
    m_dwAccountID = 0;
    m_byChair = 0;
    m_strName.clear();
    m_llPoints = 0;
    m_byMaster = 0;
    m_nAutoPlay = 0;
    m_fValue1 = m_fValue2 = 0;
    std::fill(std::begin(m_byState), std::end(m_byState), 0);
    m_byResultKind = 0;
    if (withPicture) FreePicture();
}

void CQinvarUser::ResetTiles() {
    m_nListening = 0;
    m_bySeatWind = kUnknownWind;
    m_byHandWind = kUnknownWind;
    m_byStayCount = 0;
    std::fill(std::begin(m_byHand), std::end(m_byHand), 0);
    std::fill(std::begin(m_byFlowers), std::end(m_byFlowers), 0);
    std::fill(std::begin(m_byMeldKinds), std::end(m_byMeldKinds), 0);
    m_byFlowerCount = 0;
    m_byFirstConcealed = 0;
    m_byLastConcealed = 0;
}

void CQinvarUser::FreePicture() {
    // This lets go of one reference; a copied record that shares the bytes keeps them alive.
    m_picture.reset();
    m_dwPictureSize = 0;
    m_byIconType = 0;
}

void CQinvarUser::SetPicture(const std::uint8_t* data, std::size_t size) {
    if (!data || size == 0) {
        // Unlike FreePicture, this leaves the icon type as it was.
        m_picture.reset();
        m_dwPictureSize = 0;
        return;
    }
    // A fresh buffer is made instead of changing the shared one, so copies keep their old picture.
    m_picture = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
    m_dwPictureSize = static_cast<std::uint32_t>(size);
}
