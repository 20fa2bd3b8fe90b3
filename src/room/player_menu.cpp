#include "room/player_menu.h"

#include "room/friend_services.h"
#include "room/lobby_state.h"
#include "room/seat_record.h"
#include "skin/menu_xp.h"
#include "skin/screen_host.h"
#include "skin/skin_menu.h"
#include "skin/stock_icons.h"

namespace {

// "玩家"
constexpr char kMenuTitle[] = "\xAA\xB1\xAE\x61";
// "查詢成績", "加入好友", "加入黑名單"
constexpr char kStatsItem[] = "\xAC\x64\xB8\xDF\xA6\xA8\xC1\x5A";
constexpr char kFriendItem[] = "\xA5\x5B\xA4\x4A\xA6\x6E\xA4\xCD";
constexpr char kBlackListItem[] = "\xA5\x5B\xA4\x4A\xB6\xC2\xA6\x57\xB3\xE6";
// "預設玩家圖示", "玩家 FaceDIY 圖示", "玩家上傳照片"
constexpr char kStockItem[] = "\xB9\x77\xB3\x5D\xAA\xB1\xAE\x61\xB9\xCF\xA5\xDC";
constexpr char kFaceDIYItem[] = "\xAA\xB1\xAE\x61 FaceDIY \xB9\xCF\xA5\xDC";
constexpr char kUploadItem[] = "\xAA\xB1\xAE\x61\xA4\x57\xB6\xC7\xB7\xD3\xA4\xF9";
// Icon list pictures of the first three items.
constexpr int kStatsPicture = 11, kFriendPicture = 20, kBlackListPicture = 21;

void AppendItem(CMenuXP& menu, unsigned flags, unsigned id, const char* caption, int picture) {
    menu.AppendODMenu(flags, std::make_unique<CMenuXPText>(
                                 id, caption, picture >= 0 ? IconListPicture(picture) : nullptr));
}

} // namespace

std::unique_ptr<CMenuXP> MakePlayerMenu(const CQinvarUser& user, const PlayerMenuLook& look) {
    std::unique_ptr<CMenuXP> menu = MakeSkinMenu(kMenuTitle);
    const auto picture = [&look](int index) { return look.itemPictures ? index : -1; };
    AppendItem(*menu, look.statsFlags, kPlayerMenuStats, kStatsItem, picture(kStatsPicture));
    AppendItem(*menu, look.friendFlags, kPlayerMenuAddFriend, kFriendItem, picture(kFriendPicture));
    AppendItem(*menu, look.blackListFlags, kPlayerMenuBlackList, kBlackListItem,
               picture(kBlackListPicture));
    if (!look.ownPictureItems) return menu;

    const int type = user.m_byIconType;
    const bool stock = type < g_nIconCount;
    const int lastCheckedAnim = 100 + g_nDefaultAnimCount - (look.checkLastDefaultAnim ? 0 : 1);
    const bool uploaded = type == kIconTypeJpeg || type == kIconTypeGif ||
                          (type >= kIconTypeFirstDefaultAnim && type <= lastCheckedAnim);
    menu->AppendSeparator();
    AppendItem(*menu, (g_nIconCount < 1 ? MF_GRAYED : 0u) | (stock ? MF_CHECKED : 0u),
               kPlayerMenuStockIcon, kStockItem, -1);
    AppendItem(*menu, type == kIconTypeAvatar ? MF_CHECKED : 0u, kPlayerMenuFaceDIY, kFaceDIYItem,
               -1);
    AppendItem(*menu, uploaded ? MF_CHECKED : 0u, kPlayerMenuUpload, kUploadItem, -1);
    return menu;
}

int TrackPlayerMenuPopup(CMenuXP& menu, CPoint screenPoint, platform::Window* owner,
                         unsigned autoCloseMs) {
    return menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_NONOTIFY | TPM_RETURNCMD, screenPoint.x,
                               screenPoint.y, owner, autoCloseMs);
}

void ApplyPlayerMenuChoice(unsigned choice, std::uint16_t userId, const std::string& name,
                           CScreenHost* host, const std::function<void(Packet*)>& send) {
    switch (choice) {
    case kPlayerMenuStats:
        send(MakeStatsRequest(userId));
        break;
    case kPlayerMenuAddFriend:
        FriendAddFriend(name);
        break;
    case kPlayerMenuBlackList:
        FriendAddBlackList(name);
        break;
    case kPlayerMenuStockIcon:
        if (host) host->OpenPictureDialog(CScreenHost::kStockIconPicker);
        break;
    case kPlayerMenuFaceDIY:
        if (host) host->OpenPictureDialog(CScreenHost::kAvatarEditor);
        break;
    case kPlayerMenuUpload:
        if (host) host->OpenPictureDialog(CScreenHost::kPictureUpload);
        break;
    default:
        break;
    }
}
