// The players' menu of the waiting room and the table: opened on a player's picture, it asks
// for the player's statistics, adds the player to the friends or the black list and, on one's
// own picture, chooses where one's picture comes from. Each screen decides which of the first
// three items are greyed and whether they carry their icon-list pictures.
#pragma once

#include "platform/core/wintypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CMenuXP;
class CQinvarUser;
class CScreenHost;
struct Packet;
namespace platform {
class Window;
}

// The menu's commands.
constexpr unsigned kPlayerMenuStats = 10;
constexpr unsigned kPlayerMenuAddFriend = 11;
constexpr unsigned kPlayerMenuBlackList = 12;
constexpr unsigned kPlayerMenuStockIcon = 20;
constexpr unsigned kPlayerMenuFaceDIY = 21;
constexpr unsigned kPlayerMenuUpload = 22;

struct PlayerMenuLook {
    // Menu flags (MF_GRAYED) of the statistics, friend and black-list items.
    unsigned statsFlags = 0;
    unsigned friendFlags = 0;
    unsigned blackListFlags = 0;
    // The first three items show their pictures of the icon list.
    bool itemPictures = false;
    // The picture items follow, checked by the player's icon type.
    bool ownPictureItems = false;
    // Whether the upload item is checked for the last default animation (type 100 + count)
    // too; the waiting room's menu stops one before it.
    bool checkLastDefaultAnim = true;
};

std::unique_ptr<CMenuXP> MakePlayerMenu(const CQinvarUser& user, const PlayerMenuLook& look);

// Shows the menu at a screen point and waits for the choice; `autoCloseMs` (0: never) ends it
// without one. The chosen command, or 0.
int TrackPlayerMenuPopup(CMenuXP& menu, CPoint screenPoint, platform::Window* owner,
                         unsigned autoCloseMs);

// Carries out the chosen command for the player the menu was opened on. The player's id and
// name are copies: the player may leave while the menu is open. The statistics request goes
// out through `send`, the screen's own way to the server.
void ApplyPlayerMenuChoice(unsigned choice, std::uint16_t userId, const std::string& name,
                           CScreenHost* host, const std::function<void(Packet*)>& send);
