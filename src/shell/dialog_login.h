// The main dialog's login and the own picture: the login record the session is opened with,
// the connecting box while it waits, the own picture choice as read for the account, and
// NET_AVATAR_SET with the picture's bytes when they changed in this login. It reaches back
// only to the window the connecting box belongs to.
#pragma once

#include "net/login_request.h"
#include "platform/ui/window.h"
#include "shell/local_picture.h"

#include <cstdint>
#include <optional>
#include <string>

class CWaitDlg;

class CDialogLogin {
public:
    // `owner` is the main dialog: the connecting box's parent.
    explicit CDialogLogin(platform::Window& owner) : m_owner(owner) {}

    // Opens the session with a connecting box up while it waits; true when logged in, and then
    // the own picture has gone out too.
    bool Login(const std::string& account, const std::string& password,
               const std::string& serverName, const std::string& host, std::uint16_t port);
    // Sends NET_AVATAR_SET for the own picture choice, while connected; the choice (with the
    // picture's bytes as read for it) is put into the own seat record either way.
    void SendOwnAvatar();
    // Puts the own picture choice into seat record 0, which every screen draws the own seat from.
    void PutOwnPictureInSeat();
    // Reads the picture choice stored for the current account (a first run makes one).
    void ChoosePicture();
    // Forgets the record and the picture choice, as at start-up.
    void Reset();
    // The next login sends the picture's bytes again (a new session has not seen them).
    void ForgetSentPicture() { m_strLastPictureMD5.clear(); }

    LocalPicture& OwnPicture() { return m_localPicture; }
    // The connecting box while a login waits, or null.
    CWaitDlg* ActiveWaitBox() const { return m_pWaitBox; }
    // The facts the session is opened with; start-up fills in the machine's.
    LoginRecord& Record() { return m_loginRecord; }
    const LoginRecord& Record() const { return m_loginRecord; }

private:
    platform::Window& m_owner;
    LoginRecord m_loginRecord;
    LocalPicture m_localPicture;
    // The account the picture choice was read for; none until start-up has read it.
    std::optional<std::string> m_pictureAccount;
    // The MD5 text of the picture file last sent in this login.
    std::string m_strLastPictureMD5;
    CWaitDlg* m_pWaitBox = nullptr;
};
