// The messages the skinned controls post to the windows they serve, numbered after WM_APP.
#pragma once

#include "platform/core/loop.h"

#include <cstdint>

// A skinned button's mouse report to its notify window: wParam the button's control id,
// lParam what happened (the SkinButtonNotify codes in skin/skin_button.h).
constexpr std::uint32_t WM_APP_BUTTON_NOTIFY = platform::WM_APP + 1;
// Posted by a radio button that became checked to the other buttons of its group.
constexpr std::uint32_t WM_APP_RADIO_UNCHECK = platform::WM_APP + 2;
// The browser events of a system message's HTML body (the event codes of skin/html_ctrl.h).
constexpr std::uint32_t WM_APP_SYSMSG_NOTIFY = platform::WM_APP + 3;
