// The main dialog's modeless dialogs, kept one of each: the profile dialogs (avatar editor,
// picture upload, stock icon picker), the phrase picker and the own-phrase editor, the about
// box and the system-message windows (route pages). It opens them, and when one reports its
// end (WM_APP_DIALOG_CLOSED with its template number) it takes the result and destroys it.
// The dialog owns one; it reaches back only to the dialog's window, the own picture choice,
// the chat input, the statistics and the few dialog services of ChildDialogServices.
#pragma once

#include "platform/ui/window.h"
#include "shell/local_picture.h"
#include "skin/about_dlg.h"
#include "skin/child_dialog.h"
#include "skin/system_message_dlg.h"

#include <cstdint>
#include <map>
#include <memory>

class CDialogStats;
class CEditEx;

// What the dialogs' results ask of the main dialog.
class ChildDialogServices {
public:
    // Sends the own picture choice, which a profile dialog changed.
    virtual void SendOwnAvatar() = 0;
    // Sends the chat input's line (the phrase picker's "send at once").
    virtual void OnSendChat() = 0;
    // The server's message box reported its end.
    virtual void CloseServerMessageBox() = 0;
    // A notice window reported its end; false when no notice window has that key.
    virtual bool CloseNoticeWindow(std::intptr_t key) = 0;

protected:
    ~ChildDialogServices() = default;
};

class CDialogChildren {
public:
    // Template numbers of the dialogs kept one of each.
    static constexpr int kFaceDIYDlg = 130, kUploadPictureDlg = 136, kSelectSayDlg = 141,
                         kDefineSayDlg = 143, kSelectIconDlg = 144;

    CDialogChildren(platform::Window& dialog, LocalPicture& ownPicture, CEditEx& chatInput,
                    CDialogStats& stats, ChildDialogServices& services)
        : m_dialog(dialog), m_ownPicture(ownPicture), m_chatInput(chatInput), m_stats(stats),
          m_services(services) {}

    // WM_APP_DIALOG_CLOSED: a modeless dialog's end (its template number, lParam 1 OK,
    // 2 Cancel; a system-message window's key).
    void OnChildDialogClosed(std::uintptr_t code, std::intptr_t lParam);
    // Opens the dialog of that template with its start values (nothing when open already).
    void OpenChildDialog(int templateId, const ChildDialogStart& start);
    // The profile dialogs, started from the own picture choice.
    void OpenSelectIconDlg();
    void OpenFaceDIYDlg();
    void OpenUploadPictureDlg();
    // The about box (nothing when open already).
    void OpenAbout();
    // The open modeless dialog of a template number (130, 136, 141, 143, 144, 158), or null.
    platform::Window* ChildDialog(int templateId) const;

    // Keeps a modeless system-message window (the route pages) until it reports its close:
    // it notifies the dialog with WM_APP_DIALOG_CLOSED, 137 and a new 16-bit key (the top
    // bit set, apart from the notice windows' keys); it is made and shown here at the size
    // given (0: the skin's). Null when it cannot be made.
    CSystemMessageDlg* OpenPopup(std::unique_ptr<CSystemMessageDlg> window, int width = 0,
                                 int height = 0);
    std::size_t PopupCount() const { return m_mapPopups.size(); }

    // Destroys every modeless dialog the main dialog keeps (the statistics and the server
    // box included).
    void DestroyModelessDialogs();

private:
    // What one dialog's end does; true when the own picture choice changed.
    using ClosedHandler = bool (CDialogChildren::*)(bool ok, std::intptr_t lParam);
    struct ClosedEntry {
        int templateId;
        ClosedHandler handler;
    };
    static const ClosedEntry kClosedHandlers[];

    bool OnFaceDIYClosed(bool ok, std::intptr_t lParam);
    bool OnUploadPictureClosed(bool ok, std::intptr_t lParam);
    bool OnSelectIconClosed(bool ok, std::intptr_t lParam);
    bool OnSelectSayClosed(bool ok, std::intptr_t lParam);
    bool OnDefineSayClosed(bool ok, std::intptr_t lParam);
    bool OnPopupClosed(bool ok, std::intptr_t lParam);
    bool OnServerBoxClosed(bool ok, std::intptr_t lParam);
    bool OnAboutClosed(bool ok, std::intptr_t lParam);
    bool OnStatisticsClosed(bool ok, std::intptr_t lParam);
    // The result of the open dialog of that template, when it reported OK; null otherwise.
    const CChildDialog* Reported(int templateId, bool ok) const;

    platform::Window& m_dialog;
    LocalPicture& m_ownPicture;
    CEditEx& m_chatInput;
    CDialogStats& m_stats;
    ChildDialogServices& m_services;
    std::map<int, std::unique_ptr<CChildDialog>> m_childDialogs;
    std::unique_ptr<CAboutDlg> m_pAboutDlg;
    // Modeless system-message windows by key, and the next key.
    std::map<std::uint16_t, std::unique_ptr<CSystemMessageDlg>> m_mapPopups;
    std::uint16_t m_wPopupSerial = 0;
};
