// The friend list with its real windows on the default skin, for the window tests: a user
// store and a program-data store of their own, the requests it sends and the message boxes it
// shows recorded instead of sent and shown, and the tree it updates recorded as lines.
#pragma once

#include "friend_packets.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "lobby/friend_list.h"
#include "lobby/history_dlg.h"
#include "lobby/hot_chat_dlg.h"
#include "room/seat_record.h"
#include "skin/default_skin.h"
#include "support/temp_dir.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace friendtest {

// The friend tree's updates as lines: "refresh N", "add NAME", "update NAME", "delete NAME".
class RecordingTree : public CFriendList::TreeHost {
public:
    std::vector<std::string> calls;
    void RefreshFriendTree(const std::vector<FriendEntry*>& entries) override {
        calls.push_back("refresh " + std::to_string(entries.size()));
    }
    void AddFriendItem(FriendEntry& entry) override { calls.push_back("add " + entry.name); }
    void UpdateFriendItem(FriendEntry& entry) override { calls.push_back("update " + entry.name); }
    void DeleteFriendItem(const FriendEntry& entry) override {
        calls.push_back("delete " + entry.name);
    }
    void AddNoticeItems(const std::vector<FriendNotice*>&) override {}
};

struct FriendWindows : skintest::DefaultSkin {
    static constexpr char kUserKey[] = "user";
    testsupport::TempDir home;
    CFriendList list;
    RecordingTree tree;
    std::vector<std::string> boxes; // "title|text"
    std::vector<PacketPtr> sent;
    bool connected = true;

    void SetUp() override {
        DefaultSkin::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(g_UserStore.Load(kUserKey, UserStorePath()), 2);
        ASSERT_EQ(g_ConfigStore.Load("sys", home.File("Qinvar16.sys")), 2);
        g_ConfigStore.WriteString("Emoticons", "1", ":)");
        g_ConfigStore.WriteString("Emoticons", "16", ":P");
        g_strAccount = "me";
        g_strHtmlFormat = testsupport::ReadFile(g_Pack.GetFile("format.htm"));
        for (CQinvarUser& user : g_Users)
            user.Reset(true);
        list.SetMessageShower([this](const std::string& title, const std::string& text, int) {
            boxes.push_back(title + "|" + text);
        });
        list.SetPacketSender([this](Packet* packet) {
            sent.emplace_back(packet);
            return connected;
        });
        list.SetTreeHost(&tree);
        ASSERT_TRUE(list.LoadSettings(main));
        list.Switches() = FriendSwitches{false, true, true};
    }

    void TearDown() override {
        list.Destroy();
        for (CQinvarUser& user : g_Users)
            user.Reset(true);
        g_UserStore.Load(kUserKey, "");
        g_ConfigStore.Load("sys", "");
        g_strAccount.clear();
        g_strHtmlFormat.clear();
        DefaultSkin::TearDown();
    }

    std::string UserStorePath() const { return home.File("Qinvar16.dat"); }

    void Feed(const PacketPtr& packet) { list.OnPacket(*packet); }

    // Runs the posted requests of the windows.
    static void Pump() { fixtures::Settle(); }

    // A human at the user's table.
    static void Seat(int seat, const std::string& name) {
        g_Users[seat].m_wUserID = static_cast<std::uint16_t>(100 + seat);
        g_Users[seat].m_dwAccountID = 1000u + static_cast<unsigned>(seat);
        g_Users[seat].m_strName = name;
    }

    // The store as the next start reads it from its file.
    std::vector<ChatLine> StoredHistory(const std::string& partner) const {
        CCryptIniFile reread;
        EXPECT_EQ(reread.Load(kUserKey, UserStorePath()), 1);
        return CChatHistory(reread).Read(partner);
    }

    // The sent requests' commands and texts from offset `textAt` ("1255 amy\x01hi").
    std::vector<std::string> Sent() const {
        std::vector<std::string> lines;
        for (const PacketPtr& packet : sent) {
            const std::size_t at = packet->command == NET_FRIEND_EDIT_REQ ? 9 : 8;
            std::string line = std::to_string(packet->command) + " ";
            if (packet->command == NET_FRIEND_EDIT_REQ)
                line += std::to_string(packet->Bytes()[8]) + " ";
            line += reinterpret_cast<const char*>(packet->Bytes()) + at;
            lines.push_back(line);
        }
        return lines;
    }
};

} // namespace friendtest
