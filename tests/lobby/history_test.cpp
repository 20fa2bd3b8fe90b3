// The chat history: lines written into a real enciphered store and read back from its file,
// the bound on a partner's lines, the page newest first with other players' markup shown as
// text, the history window and its Clear, and the waiting messages that a new list and the
// shutdown write.
#include "friend_windows_fixture.h"
#include "window/engine_sanitizer.h"

#include "foundation/crypt_ini_file.h"
#include "lobby/chat_history.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace friendtest;

ChatLine Line(const std::string& time, const std::string& message) {
    return ChatLine{time, "amy", "me", message};
}

struct HistoryStore : ::testing::Test {
    testsupport::TempDir home;
    CCryptIniFile store;
    void SetUp() override { ASSERT_EQ(store.Load("k", home.File("u.dat")), 2); }
    std::vector<ChatLine> Reread(const std::string& partner) {
        CCryptIniFile again;
        EXPECT_EQ(again.Load("k", home.File("u.dat")), 1);
        return CChatHistory(again).Read(partner);
    }
};

TEST_F(HistoryStore, LinesRoundTripThroughTheFileWithTheirSeparators) {
    CChatHistory history(store);
    EXPECT_EQ(history.Append("Amy", {Line("2026-01-02 03:04:05", "a\x01"
                                                                 "b<`>c"),
                                     Line("t2", "</$amy:1><$amy:count>9</$amy:count>")}),
              2);
    EXPECT_EQ(history.Append("AMY", {Line("t3", "\xA4\xA4\xA4")}), 3); // one section
    EXPECT_EQ(store.GetString("$amy", "1", ""), "2026-01-02 03:04:05\x01"
                                                "amy\x01me\x01"
                                                "a\x01"
                                                "b<`>c");
    const std::vector<ChatLine> lines = Reread("amy");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].message, "a\x01"
                                "b<`>c");
    EXPECT_EQ(lines[1].time, "t2");
    EXPECT_EQ(lines[2].message, "\xA4\xA4\xA4"); // a broken character kept as it came
    EXPECT_EQ(CChatHistory(store).Count("amy"), 3);
    // Lines with missing fields read as empty fields.
    EXPECT_EQ(CChatHistory::ParseLine("only").time, "only");
    EXPECT_EQ(CChatHistory::ParseLine("t\x01s").message, "");
}

TEST_F(HistoryStore, APartnerKeepsHisNewestLines) {
    CChatHistory history(store);
    history.BeginBatch();
    int count = 0;
    for (int i = 1; i <= CChatHistory::kMaxLines; ++i)
        count = history.AppendInBatch("amy", {Line("t", std::to_string(i))});
    EXPECT_EQ(count, CChatHistory::kMaxLines); // the limit exactly: all kept
    count = history.AppendInBatch("amy", {Line("t", "one more")});
    history.EndBatch();
    EXPECT_EQ(count, CChatHistory::kKeepLines);
    const std::vector<ChatLine> lines = Reread("amy");
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(CChatHistory::kKeepLines));
    EXPECT_EQ(lines.front().message,
              std::to_string(CChatHistory::kMaxLines + 2 - CChatHistory::kKeepLines));
    EXPECT_EQ(lines.back().message, "one more");
    EXPECT_FALSE(store.KeyExists("$amy", std::to_string(CChatHistory::kKeepLines + 1)));

    // A count from an edited file reads bounded; a negative one as none.
    store.WriteInt("$bob", "Count", 2000000000);
    EXPECT_EQ(history.Count("bob"), CChatHistory::kMaxReadLines);
    store.WriteInt("$bob", "Count", -5);
    EXPECT_EQ(history.Count("bob"), 0);
}

TEST_F(HistoryStore, ClearDeletesEveryLine) {
    CChatHistory history(store);
    history.Append("amy", {Line("t", "1"), Line("t", "2")});
    history.Append("bob", {Line("t", "other")});
    history.Clear("Amy");
    EXPECT_TRUE(Reread("amy").empty());
    EXPECT_FALSE(store.KeyExists("$amy", "1"));
    EXPECT_EQ(Reread("bob").size(), 1u);
}

TEST(HistoryPage, NewestFirstWithEveryFieldEscaped) {
    const std::vector<ChatLine> lines = {ChatLine{"t1", "amy", "me", "old"},
                                         ChatLine{"t2", "me", "amy", "<script>x</script> & \"q\""},
                                         ChatLine{"t3", "amy", "me", "\xA4\x3C\xA4\x3E new"}};
    const std::string page = BuildHistoryPage("<h>", "[%s|%s|%s|%s|%s|100%%]", lines);
    EXPECT_EQ(page, "<h>"
                    "[t3|amy|me|\xA4&lt;\xA4&gt; new||100%]" // no double-byte character ends in '<'

                    "[t2|me|amy|&lt;script&gt;x&lt;/script&gt; &amp; &quot;q&quot;||100%]"
                    "[t1|amy|me|old||100%]");
    EXPECT_EQ(BuildHistoryPage("<h>", "%s", {}), "<h>");
    EXPECT_EQ(BuildHistoryPage("", "%d %", {ChatLine{}}), "%d %");
}

using HistoryWindow = FriendWindows;

TEST_F(HistoryWindow, ShowsTheStoredLinesNewestFirstAndClearsThem) {
    list.History().Append("amy", {ChatLine{"2026-01-01 10:00:00", "amy", "me", "first line"},
                                  ChatLine{"2026-01-01 10:00:05", "me", "amy", "second line"}});
    list.OpenHistory("AMY");
    list.OpenHistory("amy");
    ASSERT_EQ(list.HistoryCount(), 1u);
    CHistoryDlg* history = list.FindHistory("amy");
    const std::string& page = history->Page();
    ASSERT_NE(page.find("second line"), std::string::npos);
    EXPECT_LT(page.find("second line"), page.find("first line"));
    EXPECT_TRUE(history->ClearButton().IsEnabled());

    // Clear asks first: No keeps everything; OK deletes and closes the window.
    bool answer = false;
    std::string asked;
    history->SetConfirmer([&](const std::string& question) {
        asked = question;
        return answer;
    });
    history->OnClear();
    EXPECT_EQ(asked, "\xAC\x4F\xA7\x5F\xBD\x54\xA9\x77\xAD\x6E\xA7\x52\xB0\xA3\xA9\xD2\xA6\xB3\xAC"
                     "\xF6\xBF\xFD\xA1\x48");
    Pump();
    EXPECT_EQ(StoredHistory("amy").size(), 2u);
    ASSERT_EQ(list.HistoryCount(), 1u);
    answer = true;
    history->OnClear();
    Pump();
    EXPECT_TRUE(StoredHistory("amy").empty());
    EXPECT_EQ(list.HistoryCount(), 0u);

    // An empty history: Clear is off and does nothing.
    list.OpenHistory("amy");
    history = list.FindHistory("amy");
    EXPECT_FALSE(history->ClearButton().IsEnabled());
    asked.clear();
    history->SetConfirmer([&](const std::string& question) {
        asked = question;
        return true;
    });
    history->OnClear();
    EXPECT_TRUE(asked.empty());
}

TEST_F(HistoryWindow, AFullHistoryShowsWholeAsItsPage) {
    // Every line a partner keeps, each of a message as long as players write.
    std::vector<ChatLine> lines;
    for (int i = 0; i < CChatHistory::kMaxLines; ++i)
        lines.push_back(ChatLine{"2026-01-01 10:00:00", "amy", "me",
                                 "line " + std::to_string(i) + " " + std::string(100, 'w')});
    list.History().Append("amy", lines);
    list.OpenHistory("amy");
    CHistoryDlg* history = list.FindHistory("amy");
    ASSERT_NE(history, nullptr);
    // Laid out as a page (no markup left in its text), newest first down to the oldest line.
    const std::string shown = history->HtmlView().DocumentText();
    EXPECT_EQ(shown.find("<p"), std::string::npos);
    const std::size_t newest = shown.find("line 999 "), oldest = shown.find("line 0 ");
    ASSERT_NE(oldest, std::string::npos);
    EXPECT_LT(newest, oldest);
}

TEST_F(HistoryWindow, ClosingTheHistoryRefreshesTheChatsHistoryButton) {
    list.OpenChat("amy");
    CHotChatDlg* chat = list.FindChat("amy");
    EXPECT_FALSE(chat->Button(CHotChatDlg::kHistoryId).IsEnabled());
    list.History().Append("amy", {ChatLine{"t", "amy", "me", "x"}});
    list.OpenHistory("amy");
    list.FindHistory("amy")->OnCancel();
    Pump();
    EXPECT_EQ(list.HistoryCount(), 0u);
    EXPECT_TRUE(chat->Button(CHotChatDlg::kHistoryId).IsEnabled());
}

TEST_F(HistoryWindow, ANewListAndTheShutdownWriteTheWaitingMessages) {
    list.Switches().autoPopUpOther = false;
    list.Switches().autoPopUpFriend = false;
    Feed(FriendList({{1, Fields("amy")}}));
    Feed(Message("amy", "one"));
    Feed(Message("Stranger", "two"));
    list.OpenHistory("amy");
    EXPECT_TRUE(StoredHistory("amy").empty());

    Feed(FriendList({{2, Fields("bob")}}));
    EXPECT_EQ(list.HistoryCount(), 0u); // every window closed
    ASSERT_EQ(StoredHistory("amy").size(), 1u);
    EXPECT_EQ(StoredHistory("amy")[0].message, "one");
    EXPECT_EQ(StoredHistory("stranger")[0].sender, "Stranger");
    EXPECT_EQ(list.FindEntry("amy"), nullptr);

    Feed(Message("bob", "three"));
    list.Destroy(); // the main dialog's end
    const std::vector<ChatLine> bob = StoredHistory("bob");
    ASSERT_EQ(bob.size(), 1u);
    EXPECT_EQ(bob[0].message, "three");
    EXPECT_EQ(bob[0].receiver, "me");
}

TEST_F(HistoryWindow, NoticesAreReadAtStartAndWrittenBackAtTheEnd) {
    list.Destroy();
    g_UserStore.WriteInt("FriendNotice", "Count", 2);
    g_UserStore.WriteInt("FriendNotice", "UID1", 7);
    g_UserStore.WriteString("FriendNotice", "Title1", "T7");
    g_UserStore.WriteInt("FriendNotice", "UID2", 9);
    ASSERT_TRUE(list.LoadSettings(main));
    ASSERT_EQ(list.Notices().size(), 2u);
    EXPECT_EQ(list.Notices()[0]->state, 2); // the default
    EXPECT_EQ(list.AddNotice(FriendNotice{2, 7, 1, "dup", "", 0, 0}), 0);
    list.ShowNotice(7);
    EXPECT_EQ(list.Notices()[0]->state, 3);
    EXPECT_EQ(list.RemoveNotice(9), 1);
    EXPECT_EQ(list.RemoveNotice(9), 0);
    list.Destroy();
    CCryptIniFile reread;
    ASSERT_EQ(reread.Load(kUserKey, UserStorePath()), 1);
    EXPECT_EQ(reread.GetInt("FriendNotice", "Count", -1), 1);
    EXPECT_EQ(reread.GetInt("FriendNotice", "State1", -1), 3);
    EXPECT_EQ(reread.GetString("FriendNotice", "Title1", ""), "T7");
    EXPECT_FALSE(reread.KeyExists("FriendNotice", "UID2") &&
                 reread.GetInt("FriendNotice", "UID2", 0) == 9 &&
                 reread.GetInt("FriendNotice", "Count", 0) >= 2);
}

} // namespace
