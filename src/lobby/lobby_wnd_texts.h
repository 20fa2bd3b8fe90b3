// The lobby window's own texts (Big5).
#pragma once

#include "texts/texts.h"

namespace lobbytext {

using texts::kConfirmExit;
using texts::kConfirmTitle;
using texts::kEnumTimeOut;
using texts::kErrorTitle;
using texts::kMenuAddBlackList;
using texts::kMenuAddFriend;
using texts::kMenuSendMessage;
using texts::kMessageTitle;
using texts::kPlayerMenuTitle;
using texts::kRejoinWait;

} // namespace lobbytext
