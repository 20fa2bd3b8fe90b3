// The main dialog's controls around the screen, built from the skin description's section
// "Qinvar16": the command buttons, the three banner panes, the two volume sliders, the clock
// label, the chat input, the marquee with its notice label, and the friend tree (made by
// CDialogFriends). The dialog owns one; the controls are children of the dialog's window, a
// banner or marquee click opens its link through the dialog's services, and a press on a
// screen's bare background goes on to the dialog's window (which drags it).
#pragma once

#include "media/gif_ex.h"
#include "platform/ui/window.h"
#include "skin/banner_static.h"
#include "skin/bitmap_slider.h"
#include "skin/edit_ex.h"
#include "skin/notice_ctrl.h"
#include "skin/skin_button.h"
#include "skin/static_text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CDialogFriends;
class CDialogServerInfo;
class CDialogSound;
class CSkinDialog;
class MainDialogServices;

// The main dialog's control ids and the failure bits of its skin. The dialog and its parts
// take them as a base, so that each names them as its own (CQinvar16Dlg::IDC_ABOUT).
struct DialogControlIds {
    static constexpr int IDC_HOMEPAGE = 1000, IDC_ABOUT = 1001, IDC_MINIMIZE = 1002,
                         IDC_EXIT = 1003, IDC_SENDCHAT = 1004, IDC_BUYPOINT = 1005,
                         IDC_SYSTEMMENU = 1006, IDC_SELECTROLE = 1007, IDC_SELECTSAY = 1008,
                         IDC_BANNER1 = 1011, IDC_MUSICMUTE = 1014, IDC_WAVEMUTE = 1015,
                         IDC_MUSICSLIDER = 1017, IDC_WAVESLIDER = 1018, IDC_CLOCK = 1019,
                         IDC_CHATINPUT = 1063, IDC_SELECTICON = 1095, IDC_MARQUEE = 1107,
                         IDC_NOTICE = 1108;
    static constexpr int kBannerCount = 3;
    // Failure bits of LoadSkin.
    static constexpr std::uint32_t kFailSkin = 0x1, kFailFriendTree = 0x4, kFailMusic = 0x2000,
                                   kFailWave = 0x8000, kFailFriendList = 0x20000;
};

class CDialogControls : public DialogControlIds {
public:
    // `dialog` is the main dialog, the controls' parent, whose skin picture LoadSkin sets.
    // `services` opens the links and sets up the friend list; `sound` binds the volume
    // sliders; `friends` makes the friend tree; `serverInfo` gives the banners' links.
    // `clockMade` runs once the clock label is made: the clock shows the time from then on.
    CDialogControls(CSkinDialog& dialog, MainDialogServices& services, CDialogSound& sound,
                    CDialogFriends& friends, CDialogServerInfo& serverInfo,
                    std::function<void()> clockMade);

    // Builds the controls from the skin; the failure mask (0: all made).
    std::uint32_t LoadSkin();
    // A mouse message a screen passes on (a press on its bare background drags the window).
    void OnScreenMouse(platform::Window& from, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam);
    // The SendChat, SelectSay and SelectIcon buttons and the chat input, on or off.
    void EnableChatInput(bool enable);
    // The clock label shows the text.
    void ShowClock(const std::string& text);
    // The attention frame around the buy-points button.
    void ZoomBuyPointsButton();

    // The command button of that id, or null for an id that is not one.
    CSkinButton* Button(int id);
    CGifEx& Banner(int index) { return m_banners[index]; }
    CBitmapSlider& MusicSlider() { return m_sliderMusic; }
    CBitmapSlider& WaveSlider() { return m_sliderWave; }
    CStaticEx& ClockLabel() { return m_stcClock; }
    CEditEx& ChatInput() { return m_editChat; }
    CBannerStatic& Marquee() { return m_marquee; }
    CNoticeCtrl& NoticeLabel() { return m_notice; }

private:
    std::uint32_t LoadButtons();
    void SetUpMarquee(const CRect& rect);
    bool SetUpSlider(CBitmapSlider& slider, int id, const char* position, const char* back,
                     const char* thumbNormal, const char* thumbActive);
    // Banners (1011-1013) and the marquee (1107, `item` the segment clicked) open their link.
    void OnBannerClick(int item, int controlId);

    CSkinDialog& m_dialog;
    MainDialogServices& m_services;
    CDialogSound& m_sound;
    CDialogFriends& m_friends;
    CDialogServerInfo& m_serverInfo;
    std::function<void()> m_clockMade;

    std::array<CSkinButton, 12> m_buttons;
    std::array<CGifEx, kBannerCount> m_banners;
    CBitmapSlider m_sliderMusic;
    CBitmapSlider m_sliderWave;
    CStaticEx m_stcClock;
    CEditEx m_editChat;
    CBannerStatic m_marquee;
    CNoticeCtrl m_notice;
};
