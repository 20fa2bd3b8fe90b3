// The main dialog's commands: the buttons around the screen, the character, information and
// emoticon menus, the route pages, the sound switches and the chat line's send. The dialog
// owns one and hands it the command messages; it reaches the dialog's window (exit, minimise,
// centre), the services relay (menus, requests, boxes, links), the controls, the modeless
// dialogs, the sound, the server information (the marquee's notice), the own picture choice
// and the screen shown now.
#pragma once

#include "platform/ui/window.h"
#include "shell/dialog_controls.h"

#include <cstdint>
#include <functional>

class CDialogChildren;
class CDialogServerInfo;
class CDialogSound;
class CScreenWnd;
class CSystemMessageDlg;
class MainDialogServices;
struct LocalPicture;

// The screen shown now: its ScreenId and its window (null before the first switch).
struct ShownScreen {
    int id;
    CScreenWnd* window;
};

class CDialogCommands : public DialogControlIds {
public:
    CDialogCommands(platform::Window& dialog, MainDialogServices& services,
                    CDialogControls& controls, CDialogChildren& children, CDialogSound& sound,
                    CDialogServerInfo& serverInfo, const LocalPicture& ownPicture,
                    std::function<ShownScreen()> shownScreen)
        : m_dialog(dialog), m_services(services), m_controls(controls), m_children(children),
          m_sound(sound), m_serverInfo(serverInfo), m_ownPicture(ownPicture),
          m_shownScreen(std::move(shownScreen)) {}

    // WM_COMMAND of a command button; false for any other message.
    bool OnCommandMessage(const platform::Message& message, std::intptr_t& result);
    // A command button's click.
    void OnCommandButton(int id);
    // Enter: sends the chat line.
    void OnSendChat();
    // A route page (2 buying points, 3 feedback, 4 ranking) in a window of the program; null
    // when no window is made. Without a browser engine that window could only stay empty, so
    // the page goes to the browser launcher instead, which tells the player when no browser
    // opens it either.
    CSystemMessageDlg* OpenRoutePage(int type);
    // The longest chat line in bytes (the program data's System/MaxChatInput).
    void SetMaxChatInput(int bytes) { m_nMaxChatInput = bytes; }

private:
    void OnCharacterMenu();
    void OnInformationMenu();
    void OnEmoticonMenu();
    void OnSelectSay();
    void OnSoundSwitch(int id);
    void SendSmallRequest(std::uint16_t command, std::uint16_t value, bool word);
    void ShowConnectionTime();
    // Where a button's menu opens: the button's top left, or the mouse for a button not made.
    CPoint MenuPlace(int buttonId);

    platform::Window& m_dialog;
    MainDialogServices& m_services;
    CDialogControls& m_controls;
    CDialogChildren& m_children;
    CDialogSound& m_sound;
    CDialogServerInfo& m_serverInfo;
    const LocalPicture& m_ownPicture;
    std::function<ShownScreen()> m_shownScreen;
    int m_nMaxChatInput = 80;
};
