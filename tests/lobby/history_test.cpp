// The chat history: lines written into a real enciphered store and read back from its file,
// the bounds on a partner's and on all partners' lines, the page newest first with other players'
// markup shown as text, the history window and its Clear, and the waiting messages that a new list
// and the shutdown write.
#include "friend_windows_fixture.h"
#include "window/engine_sanitizer.h"

#include "foundation/crypt_ini_file.h"
#include "lobby/chat_history.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace friendtest;

ChatLine Line(const std::string& time, const std::string& message) {
    return ChatLine{time, "amy", "me", message};
}

// The partner's lines as the file holds them now: read from a copy, since loading the store's
// own path would first write what waits for it.
std::vector<ChatLine> LinesInFile(const testsupport::TempDir& home, const std::string& path,
                                  const std::string& key, const std::string& partner) {
    const std::string copyPath = home.File("copy.dat");
    testsupport::WriteFile(copyPath, testsupport::ReadFile(path));
    CCryptIniFile copy;
    EXPECT_EQ(copy.Load(key, copyPath), 1);
    return CChatHistory(copy).Read(partner);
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

TEST_F(HistoryStore, ALongFriendshipKeepsEveryLine) {
    // Years of chat with one partner: ten thousand lines as players write them, all kept.
    constexpr int kLines = 10000;
    std::vector<ChatLine> lines;
    for (int i = 1; i <= kLines; ++i)
        lines.push_back(
            Line("2026-01-01 10:00:00", "line " + std::to_string(i) + " " + std::string(60, 'w')));
    EXPECT_EQ(CChatHistory(store).Append("amy", lines), kLines);
    const std::vector<ChatLine> back = Reread("amy");
    ASSERT_EQ(back.size(), static_cast<std::size_t>(kLines));
    EXPECT_EQ(back.front().message, lines.front().message);
    EXPECT_EQ(back.back().message, lines.back().message);
}

// Each line written would rewrite the whole store: a run of lines waits for one save, and the
// history's end writes what still waits.
TEST_F(HistoryStore, ARunOfLinesCostsOneSaveAndNoLineIsLostAtTheEnd) {
    CChatHistory(store).Append("bob", {Line("t0", std::string(100000, 'h'))}); // a big store
    const std::string before = testsupport::ReadFile(home.File("u.dat"));
    auto history = std::make_unique<CChatHistory>(store);
    for (int i = 1; i <= 50; ++i)
        history->Append("amy", {Line("t", "line " + std::to_string(i))});
    EXPECT_EQ(testsupport::ReadFile(home.File("u.dat")), before); // not one write yet
    EXPECT_TRUE(LinesInFile(home, home.File("u.dat"), "k", "amy").empty());
    history.reset();
    const std::vector<ChatLine> lines = LinesInFile(home, home.File("u.dat"), "k", "amy");
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines.back().message, "line 50");
}

// A message that makes a line of 100 bytes ("t\x01amy\x01me\x01" and 91 bytes).
std::string Message100(int number) {
    const std::string text = std::to_string(number);
    return text + std::string(91 - text.size(), '.');
}

TEST_F(HistoryStore, APartnerBeyondHisBoundKeepsHisNewestLines) {
    ChatHistoryBounds bounds;
    bounds.partnerBytes = 1000;
    bounds.keepPartnerBytes = 750;
    CChatHistory history(store, bounds);
    int count = 0;
    for (int i = 1; i <= 10; ++i)
        count = history.Append("amy", {Line("t", Message100(i))});
    EXPECT_EQ(count, 10); // the bound exactly: all kept
    // One more: the oldest go until no more than 750 bytes remain, renumbered from 1.
    EXPECT_EQ(history.Append("amy", {Line("t", Message100(11))}), 7);
    std::vector<ChatLine> lines = Reread("amy");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines.front().message, Message100(5));
    EXPECT_EQ(lines.back().message, Message100(11));
    EXPECT_FALSE(store.KeyExists("$amy", "8"));
    // A line beyond the bound by itself stays, alone.
    EXPECT_EQ(history.Append("amy", {Line("t", std::string(2000, 'x'))}), 1);
    lines = Reread("amy");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, std::string(2000, 'x'));

    // A count from an edited file reads bounded; a negative one as none.
    store.WriteInt("$bob", "Count", 2000000000);
    EXPECT_EQ(history.Count("bob"), CChatHistory::kMaxReadLines);
    store.WriteInt("$bob", "Count", -5);
    EXPECT_EQ(history.Count("bob"), 0);
}

TEST_F(HistoryStore, BeyondTheTotalBoundThePartnersWrittenLeastRecentlyGo) {
    ChatHistoryBounds bounds;
    bounds.totalBytes = 1000;
    bounds.keepTotalBytes = 600;
    CChatHistory history(store, bounds);
    const auto three = [](int from) {
        return std::vector<ChatLine>{Line("t", Message100(from)), Line("t", Message100(from + 1)),
                                     Line("t", Message100(from + 2))};
    };
    history.Append("a", three(1));
    history.Append("b", three(4));
    history.Append("c", three(7));
    history.Append("a", {Line("t", Message100(10))}); // 1000 bytes in all: the bound exactly
    EXPECT_EQ(Reread("b").size(), 3u);
    // Beyond: b, then c go (a was written since), until no more than 600 bytes remain.
    history.Append("d", {Line("t", Message100(11))});
    EXPECT_TRUE(Reread("b").empty());
    EXPECT_TRUE(Reread("c").empty());
    EXPECT_FALSE(store.KeyExists("$b", "1"));
    EXPECT_EQ(Reread("a").size(), 4u);
    EXPECT_EQ(Reread("d").size(), 1u);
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
    // A thousand lines, each of a message as long as players write.
    std::vector<ChatLine> lines;
    for (int i = 0; i < 1000; ++i)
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

TEST_F(HistoryWindow, TheShutdownLeavesEveryLineInTheFile) {
    list.Switches().autoPopUpOther = false;
    list.Switches().autoPopUpFriend = false;
    Feed(FriendList({{1, Fields("amy")}}));
    Feed(Message("amy", "one")); // waits in the list
    list.History().Append("amy", {ChatLine{"t", "me", "amy", "sent"}});
    list.Destroy(); // the main dialog's end
    const std::vector<ChatLine> lines = LinesInFile(home, UserStorePath(), kUserKey, "amy");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message, "sent");
    EXPECT_EQ(lines[1].message, "one");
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
