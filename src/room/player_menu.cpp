/*
 * Builds the player menu, shows it and acts on the command picked. The three steps are separate
 * calls: MakePlayerMenu hands the caller an owned menu, TrackPlayerMenuPopup returns a command
 * number, and ApplyPlayerMenuChoice takes that number with the player's id and name. The record is
 * read while building only, so the last step does not depend on the seat still holding the same
 * player.
 */
#include "room/player_menu.h"

#include "room/friend_services.h"
#include "room/lobby_state.h"
#include "room/seat_record.h"
#include "skin/menu_xp.h"
#include "skin/screen_host.h"
#include "skin/skin_menu.h"
#include "skin/stock_icons.h"
#include "texts/texts.h"

namespace {

using texts::kFaceDIYItem;
using texts::kStatsItem;
// Icon list pictures of the first three items.
constexpr int kStatsPicture = 11, kFriendPicture = 20, kBlackListPicture = 21;

// A negative picture number stands for no icon and passes a null picture. The menu takes ownership
// of the new item.
void AppendItem(CMenuXP& menu, unsigned flags, unsigned id, const char* caption, int picture) {
    menu.AppendODMenu(flags, std::make_unique<CMenuXPText>(
                                 id, caption, picture >= 0 ? IconListPicture(picture) : nullptr));
}

} // namespace

std::unique_ptr<CMenuXP> MakePlayerMenu(const CQinvarUser& user, const PlayerMenuLook& look) {
    std::unique_ptr<CMenuXP> menu = MakeSkinMenu(texts::kPlayer);
    const auto picture = [&look](int index) { return look.itemPictures ? index : -1; };
    AppendItem(*menu, look.statsFlags, kPlayerMenuStats, kStatsItem, picture(kStatsPicture));
    AppendItem(*menu, look.friendFlags, kPlayerMenuAddFriend, texts::kMenuAddFriend,
               picture(kFriendPicture));
    AppendItem(*menu, look.blackListFlags, kPlayerMenuBlackList, texts::kMenuAddBlackList,
               picture(kBlackListPicture));
    if (!look.ownPictureItems) return menu;

    // The user's icon type matters from here on; the shorter menu above never looks at it.
    const int type = user.m_byIconType;
    const bool stock = type < g_nIconCount;
    // With 5 default animations the last checked type is 105, or 104 when checkLastDefaultAnim is
    // off.
    const int lastCheckedAnim = 100 + g_nDefaultAnimCount - (look.checkLastDefaultAnim ? 0 : 1);
    const bool uploaded = type == kIconTypeJpeg || type == kIconTypeGif ||
                          (type >= kIconTypeFirstDefaultAnim && type <= lastCheckedAnim);
    menu->AppendSeparator();
    // With no stock icons the item is greyed and also unchecked, since no type is below 0.
    AppendItem(*menu, (g_nIconCount < 1 ? MF_GRAYED : 0u) | (stock ? MF_CHECKED : 0u),
               kPlayerMenuStockIcon, texts::kStockIconItem, -1);
    AppendItem(*menu, type == kIconTypeAvatar ? MF_CHECKED : 0u, kPlayerMenuFaceDIY, kFaceDIYItem,
               -1);
    AppendItem(*menu, uploaded ? MF_CHECKED : 0u, kPlayerMenuUpload, texts::kUploadPictureItem, -1);
    return menu;
}

int TrackPlayerMenuPopup(CMenuXP& menu, CPoint screenPoint, platform::Window* owner,
                         unsigned autoCloseMs) {
    // TPM_RETURNCMD asks for the chosen command as the return value, which the caller passes on to
    // ApplyPlayerMenuChoice.
    return menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_NONOTIFY | TPM_RETURNCMD, screenPoint.x,
                               screenPoint.y, owner, autoCloseMs);
}

void ApplyPlayerMenuChoice(unsigned choice, std::uint16_t userId, const std::string& name,
                           CScreenHost* host, const std::function<void(Packet*)>& send) {
    // A menu closed without a choice gives 0, which falls to the default and does nothing.
    // Statistics go by user id, while the friend and black lists go by name. The picture commands
    // need a host and are dropped when it is null.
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
