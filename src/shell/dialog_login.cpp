// The main dialog's login and the own picture.
#include "shell/dialog_login.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/md5_checksum.h"
#include "foundation/registry.h"
#include "foundation/wait_with_messages.h"
#include "media/avatar_composer.h"
#include "net/network_client.h"
#include "shell/login_status.h"
#include "shell/picture_choice.h"
#include "skin/wait_dlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t kAvatarPacketHead = 16;
// The picture's length travels in 16 bits: a longer file cannot be sent whole.
constexpr std::size_t kMaxPictureBytes = 0xFFFF;

// The whole file; false when it cannot be read, is empty or is too long to send.
bool ReadPictureFile(const std::string& path, std::vector<unsigned char>& bytes) {
    bytes.clear();
    if (path.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) {
        bytes.insert(bytes.end(), block, block + n);
        if (bytes.size() > kMaxPictureBytes) break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed && !bytes.empty() && bytes.size() <= kMaxPictureBytes;
}

} // namespace

bool CDialogLogin::Login(const std::string& account, const std::string& password,
                         const std::string& serverName, const std::string& host,
                         std::uint16_t port) {
    m_loginRecord.serverName = serverName;
    m_loginRecord.host = host;
    m_loginRecord.port = port;
    m_loginRecord.account = account;
    m_loginRecord.password = password;
    m_loginRecord.edition = g_strEdition;
    m_loginRecord.productVersion = g_strProductVersion;
    g_strAccount = account;
    // The picture is the account's own: a choice read for another account (none on a first
    // run) is read again for this one before it goes out with the login.
    if (m_pictureAccount && *m_pictureAccount != account) ChoosePicture();
    m_loginRecord.iconType = static_cast<std::uint8_t>(m_localPicture.iconType);
    g_strPassword = password;
    g_Registry.WriteString("User", "Account", account);
    const auto timeoutMs =
        static_cast<std::uint32_t>(g_ConfigStore.GetInt("Timer", "ConnectServerTimeOut", 10000));

    CWaitDlg waitBox(&m_owner);
    waitBox.Create();
    waitBox.Show(true);
    m_pWaitBox = &waitBox;
    WaitWithMessages(500);
    g_nConnectCancel = 0;
    // The session's answer decides, not the wait's end: a refusal also ends the wait, and
    // leaves the session closed.
    const bool loggedIn = theNetworkClient.Connect(m_loginRecord, timeoutMs, &g_nConnectCancel) &&
                          theNetworkClient.IsConnected();
    g_nConnectCancel |= kConnectAttemptEnded;
    m_pWaitBox = nullptr;
    waitBox.Destroy();
    if (!loggedIn) return false;
    SendOwnAvatar();
    return true;
}

void CDialogLogin::PutOwnPictureInSeat() {
    const LocalPicture& own = m_localPicture;
    CQinvarUser& seat = g_Users[0];
    const bool picture = own.iconType == kIconTypeJpeg || own.iconType == kIconTypeGif;
    if (picture)
        seat.SetPicture(own.pictureBytes.data(), own.pictureBytes.size());
    else
        seat.SetPicture(nullptr, 0);
    seat.m_byIconType = static_cast<std::uint8_t>(own.iconType);
    seat.m_strAvatarCode = own.avatarCode;
}

void CDialogLogin::SendOwnAvatar() {
    if (!theNetworkClient.IsConnected()) {
        PutOwnPictureInSeat();
        return;
    }
    LocalPicture& own = m_localPicture;
    std::uint32_t length = kAvatarPacketHead;
    bool pictureChanged = false;
    if (own.iconType == kIconTypeAvatar)
        length += static_cast<std::uint32_t>(own.avatarCode.size());
    if (own.iconType == kIconTypeJpeg || own.iconType == kIconTypeGif) {
        if (!ReadPictureFile(own.picturePath, own.pictureBytes)) {
            own.pictureBytes.clear();
            own.iconType = RandomStockIcon(std::rand(), g_nIconCount);
        } else {
            const std::string md5 =
                CMD5Checksum::GetMD5(own.pictureBytes.data(), own.pictureBytes.size());
            if (md5 != m_strLastPictureMD5) {
                m_strLastPictureMD5 = md5;
                pictureChanged = true;
                length += static_cast<std::uint32_t>(own.pictureBytes.size());
            }
        }
    }
    PutOwnPictureInSeat();
    Packet* packet = AllocPacket(length);
    if (!packet) return;
    packet->command = NET_AVATAR_SET;
    unsigned char* body = packet->Bytes();
    body[8] = static_cast<unsigned char>(own.iconType);
    std::uint16_t field = static_cast<std::uint16_t>(own.iconType);
    if (own.iconType == kIconTypeAvatar) {
        field = static_cast<std::uint16_t>(own.avatarCode.size());
        std::memcpy(body + 12, own.avatarCode.data(), own.avatarCode.size());
    } else if (own.iconType == kIconTypeJpeg || own.iconType == kIconTypeGif) {
        field = 0;
        if (pictureChanged) {
            field = static_cast<std::uint16_t>(own.pictureBytes.size());
            std::memcpy(body + 12, own.pictureBytes.data(), own.pictureBytes.size());
        }
    }
    std::memcpy(body + 10, &field, sizeof field);
    theNetworkClient.SendPacket(packet, length, false);
}

void CDialogLogin::ChoosePicture() {
    const std::string typeName = g_strAccount + "_IconType";
    g_nDefaultAnimCount = g_ConfigStore.GetInt("DefaultAnim", "Count", 0);
    m_localPicture.picturePath = g_Registry.GetString("User", g_strAccount + "_Picture", "");
    m_localPicture.avatarCode = g_Registry.GetString("User", g_strAccount + "_DNA", "");
    if (m_localPicture.avatarCode.empty()) m_localPicture.avatarCode = theFaceDIY.MakeRandomCode();
    const int stored = g_Registry.GetInt("User", typeName, kIconTypeFirstRun);
    const PictureChoice choice =
        NormalisePictureChoice(stored, g_nIconCount, g_nDefaultAnimCount,
                               m_localPicture.picturePath, m_localPicture.avatarCode, std::rand);
    m_localPicture.iconType = choice.iconType;
    m_localPicture.pictureBytes.clear(); // read again for this account when it is sent
    m_pictureAccount = g_strAccount;
    // Without an account (a first run) the choice is kept for this run only: a key of no
    // account would never be read again.
    if (!g_strAccount.empty()) g_Registry.WriteInt("User", typeName, choice.iconType);
    PutOwnPictureInSeat();
}

void CDialogLogin::Reset() {
    m_loginRecord = LoginRecord();
    m_localPicture = LocalPicture();
    m_pictureAccount.reset();
}
