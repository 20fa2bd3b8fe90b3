/*
 * Builds three slots for seats 1 to 3 from the skin section and turns a press on a slot's button
 * into one kick request. Create makes the controls first and fills them afterwards, since filling
 * skips controls that do not exist. Filling copies each person's user id out of the shared seat
 * records, and OnKick sends that copy, so the request names the player shown even if the seat has
 * changed hands since.
 */
#include "room/kick_page.h"

#include "foundation/ini_file.h"
#include "net/network_client.h"
#include "net/outgoing_packet.h"
#include "room/option_dlg.h"
#include "room/seat_picture.h"
#include "room/seat_record.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/skin_values.h"

#include <cstring>
#include <string>

namespace {

constexpr char kSection[] = "KickPage";
constexpr std::uint32_t kKickLength = 12;

// Skin keys count from 1 and slots from 0: slot 0 reads KickPosition1, slot 2 reads KickPosition3.
std::string SlotKey(const char* name, int slot) {
    return std::string(name) + std::to_string(slot + 1);
}

} // namespace

CKickPage::CKickPage() = default;

CKickPage::~CKickPage() = default;

// Only a missing page window gives false. Controls that fail are reported through the mask and the
// page goes on without them, so later code tests IsCreated before touching one.
bool CKickPage::Create(platform::Window& dialog, const CRect& area, int id) {
    if (!CreatePage(dialog, area, id)) return false;
    m_failures = CreateControls();
    ReportCreateFailure(kSection, m_failures);
    FillSlots();
    return true;
}

// Failure bits are shifted by the slot: kFailKick becomes 0x4, 0x8 and 0x10, just below
// kFailKickSkin at 0x20, so a fourth slot would make the bits overlap.
std::uint32_t CKickPage::CreateControls() {
    std::uint32_t mask = LoadPicture(kSection, "KickPageBmp");
    const bool master = g_Users[0].m_byMaster != 0;
    for (int k = 0; k < kSlots; ++k) {
        const CRect kickPlace = g_SkinIni.GetRect(kSection, SlotKey("KickPosition", k), CRect());
        // A rectangle without width, which is also the default for a missing key, leaves the
        // control out and does not count as a failure.
        if (kickPlace.Width() > 0) {
            if (!m_kick[k].Create(*this, kickPlace, kKickId + k)) {
                mask |= kFailKick << k;
            } else {
                const std::string bitmap = g_SkinIni.GetString(kSection, SlotKey("KickBmp", k), "");
                const int style = g_SkinIni.GetInt(kSection, SlotKey("KickStyle", k), 0);
                if (bitmap.empty() ||
                    !m_kick[k].SetSkin(g_Pack.GetFile(bitmap), style, false, false, CLR_SKIN_KEY))
                    mask |= kFailKickSkin << k;
                m_kick[k].SetNotify(MainDialogHandle(), WM_APP_BUTTON_NOTIFY);
                m_kick[k].Show(true);
                m_kick[k].Enable(master);
            }
        }

        const CRect namePlace = g_SkinIni.GetRect(kSection, SlotKey("AccountPosition", k), CRect());
        if (namePlace.Width() > 0) {
            if (!m_name[k].Create(*this, namePlace, kNameId + k)) {
                mask |= kFailName << k;
            } else {
                m_name[k].SetTextFont(DefaultFont());
                m_name[k].SetTextFormat(platform::DT_CENTER | platform::DT_VCENTER |
                                        platform::DT_SINGLELINE | platform::DT_END_ELLIPSIS);
                m_name[k].SetTextColor(
                    g_SkinIni.GetColor(kSection, SlotKey("AccountTextColor", k), kSkinNoColour),
                    kSkinNoColour, kSkinNoColour);
                m_name[k].SetBackColor(
                    g_SkinIni.GetColor(kSection, SlotKey("AccountBackColor", k), kSkinNoColour),
                    kSkinNoColour, kSkinNoColour);
                m_name[k].Show(true);
            }
        }

        // The picture has no such width test: it is tried for every slot, and a failed window or
        // canvas sets its bit.
        const CRect iconPlace = g_SkinIni.GetRect(kSection, SlotKey("IconPosition", k), CRect());
        if (!m_icon[k].CreateChild(*this, iconPlace, kIconId + k) ||
            !m_icon[k].InitImage(iconPlace.Width(), iconPlace.Height()))
            mask |= kFailIcon << k;
    }
    return mask;
}

void CKickPage::FillSlots() {
    for (int k = 0; k < kSlots; ++k) {
        const CQinvarUser& seat = g_Users[k + 1];
        // A person has an account and a user id below the computer players' range. Any other seat
        // leaves the slot's id at its starting 0, for which OnKick sends nothing.
        if (seat.m_wUserID < kFirstComputerUserId && seat.m_dwAccountID != 0) {
            ShowSeatPicture(k);
            if (m_kick[k].IsCreated()) m_kick[k].Enable(true);
            m_wUserID[k] = seat.m_wUserID;
            m_strName[k] = seat.m_strName;
            if (m_name[k].IsCreated()) m_name[k].SetText(m_strName[k]);
            if (m_icon[k].IsCreated()) m_icon[k].Show(true);
        } else {
            if (m_kick[k].IsCreated()) m_kick[k].Enable(false);
            if (m_name[k].IsCreated()) m_name[k].SetText({});
        }
    }
}

void CKickPage::ShowSeatPicture(int slot) {
    CShowImage& picture = m_icon[slot];
    if (!picture.IsCreated()) return;
    const CQinvarUser& seat = g_Users[slot + 1];
    // An animated picture plays in the picture window's own animation.
    if (seat.m_byIconType == kIconTypeGif) {
        // A GIF that is absent, refused or unplayable falls through to the drawn picture below.
        const std::uint8_t* bytes = seat.PictureBytes();
        const std::size_t size = seat.PictureSize();
        if (bytes && size != 0 && IsSeatPictureAcceptable(bytes, size) &&
            picture.ShowGif(bytes, size)) {
            m_nPictureCell[slot] = -1;
            return;
        }
    }
    CDib* canvas = picture.GetBitmap();
    if (!canvas || !canvas->IsValid()) return;
    m_nPictureCell[slot] = DrawSeatPicture(*canvas, CPoint(0, 0), seat, nullptr, CRect()).cell;
    picture.Invalidate();
}

void CKickPage::OnKick(int slot) {
    if (slot < 0 || slot >= kSlots || m_bKicked) return;
    // One kick a dialog: the dialog ends with it, and a second press waiting in the queue
    // must not send another.
    m_bKicked = true;
    for (CSkinButton& button : m_kick)
        if (button.IsCreated()) button.Enable(false);
    const std::uint16_t userId = m_wUserID[slot];
    // The buttons follow the seats alone after FillSlots, so whether the user is the master is
    // tested here.
    if (g_Users[0].m_byMaster != 0 && userId != 0 && userId < kFirstComputerUserId) {
        const std::string_view body(reinterpret_cast<const char*>(&userId), sizeof userId);
        if (Packet* packet = MakeOutgoingPacket(NET_KICK_REQ, kKickLength, body))
            theNetworkClient.SendPacket(packet, kKickLength, false);
    }
    // Posted, not sent, so this handler finishes before the dialog acts on the Cancel. The dialog
    // ends even when no request went out.
    if (m_pOptionDlg)
        platform::PostMessage(m_pOptionDlg->Handle(),
                              platform::Message{platform::WM_COMMAND,
                                                platform::MakeWParam(platform::IDCANCEL, 0), 0});
}

std::intptr_t CKickPage::OnMessage(const platform::Message& message) {
    if (message.id == platform::WM_COMMAND) {
        const int id = static_cast<int>(platform::LowWord(message.wParam));
        // Ids 2000 to 2002 map to slots 0 to 2; 2003 already belongs to the first name label.
        if (platform::HighWord(message.wParam) == BN_CLICKED && id >= kKickId &&
            id < kKickId + kSlots) {
            OnKick(id - kKickId);
            return 0;
        }
    }
    return COptionPage::OnMessage(message);
}
