// Buying play time: which choice the dialog opens on for a balance against the three prices,
// the body text of each choice (the bytes) and its page from the skin's format, the choice
// buttons, the offer run by the program's main dialog against a scripted game server (what
// NET_BUY_TIME_REQ carries, nothing on Cancel or without a choice, and a must-buy offer that
// takes the player out of play when nothing is bought), all driven by clicks; and its picture.
#include "lobby/buy_time_choice.h"
#include "lobby/buy_time_dlg.h"

#include "skin/screenshot_layout.h"
#include "statistics_buy_time_fixture.h"

#include <QTest>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace platform;
using namespace screenshot;
using accounttest::BuyTimeDriver;
using accounttest::MainDialogWithSkin;
using lobbytest::Click;

// ---- The choice a balance opens on ----

TEST(BuyTimePreselection, TheDearestChoiceTheBalanceCovers) {
    const BuyTimePrices usual{3000, 800, 100};
    const BuyTimePrices free{0, 0, 0};
    const BuyTimePrices dear{std::numeric_limits<std::uint32_t>::max(), 800, 100};
    struct Case {
        std::int64_t balance;
        BuyTimePrices prices;
        BuyTimeChoice choice;
    } cases[] = {
        {3000, usual, kBuyMonth},
        {2999, usual, kBuyWeek},
        {800, usual, kBuyWeek},
        {799, usual, kBuyHour},
        {100, usual, kBuyHour},
        {99, usual, kBuyNothing},
        {0, usual, kBuyNothing},
        {-1, usual, kBuyNothing},
        {std::numeric_limits<std::int64_t>::max(), usual, kBuyMonth},
        {std::numeric_limits<std::int64_t>::min(), usual, kBuyNothing},
        // A price of 0 is covered by any balance that is not negative.
        {0, free, kBuyMonth},
        {-1, free, kBuyNothing},
        {50, {3000, 800, 0}, kBuyHour},
        // Prices above 31 bits compare as the unsigned numbers they are.
        {4294967295LL, dear, kBuyMonth},
        {4294967294LL, dear, kBuyWeek},
        {5000000000LL, dear, kBuyMonth},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreselectBuyTime(c.balance, c.prices), c.choice)
            << c.balance << " against " << c.prices.month << "/" << c.prices.week << "/"
            << c.prices.hour;
}

// ---- The body texts ----

// "使用30天(一個月)來付費", "使用7天(一週)來付費", "使用12小時來付費"
const std::string kMonth = "\xA8\xCF\xA5\xCE"
                           "30\xA4\xD1(\xA4\x40\xAD\xD3\xA4\xEB)\xA8\xD3\xA5\x49\xB6\x4F";
const std::string kWeek = "\xA8\xCF\xA5\xCE"
                          "7\xA4\xD1(\xA4\x40\xB6\x67)\xA8\xD3\xA5\x49\xB6\x4F";
const std::string kHour = "\xA8\xCF\xA5\xCE"
                          "12\xA4\x70\xAE\xC9\xA8\xD3\xA5\x49\xB6\x4F";
// "暫時不付費"
const std::string kNoBuy = "\xBC\xC8\xAE\xC9\xA4\xA3\xA5\x49\xB6\x4F";

// The period, then "[費用: <price>點]" in red, then "剩餘點數 : <balance>".
std::string Body(const std::string& period, const std::string& price, const std::string& balance) {
    return period + "<br>[<font color=red>\xB6\x4F\xA5\xCE: " + price +
           "\xC2\x49</font>]<br>\xB3\xD1\xBE\x6C\xC2\x49\xBC\xC6 : " + balance;
}

TEST(BuyTimeTexts, EachChoiceNamesItsPeriodPriceAndTheBalance) {
    const BuyTimePrices prices{3000, 800, 3000000000u};
    struct Case {
        int choice;
        std::string balance;
        std::string text;
    } cases[] = {
        {kBuyMonth, "12345", Body(kMonth, "3000", "12345")},
        {kBuyWeek, "-7", Body(kWeek, "800", "-7")},
        // A price above 31 bits shows as the unsigned number it is.
        {kBuyHour, "0", Body(kHour, "3000000000", "0")},
        {kBuyNothing, "12345", kNoBuy},
        {4, "12345", kNoBuy},
        {-1, "12345", kNoBuy},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuyTimeChoiceText(c.choice, prices, c.balance), c.text) << c.choice;
}

struct BuyTimeDialog : accounttest::SkinWithFont {
    void SetUp() override {
        DefaultSkinWithFont::SetUp();
        g_strHtmlFormat = testsupport::ReadFile(g_Pack.GetFile("format.htm"));
    }
    void TearDown() override {
        g_strHtmlFormat.clear();
        DefaultSkinWithFont::TearDown();
    }
};

TEST_F(BuyTimeDialog, TheBodyIsTheTextInTheSkinsFormat) {
    const std::string text = "<b>x</b>";
    struct Case {
        const char* format;
        std::string body;
    } cases[] = {
        {"", text},
        // An element of the HTML format document; one that is missing leaves the text alone.
        {"#fmt_buytime", "<html>"},
        {"#no_such_element", text},
        {"#", text},
        // A format of the skin itself: only its first %s takes the text, %% is a percent sign,
        // anything else stays as written.
        {"<p>%s %d %s 100%%</p>", "<p><b>x</b> %d %s 100%</p>"},
    };
    for (const Case& c : cases) {
        OverrideSkin("BuyTime", "MessageFormat", c.format);
        const std::string body = CBuyTimeDlg::FormatBody(text);
        if (std::string(c.format) == "#fmt_buytime") {
            EXPECT_EQ(body.find("<html>"), 0u) << c.format;
            EXPECT_NE(body.find(text), std::string::npos) << c.format;
            EXPECT_EQ(body.find("%s"), std::string::npos) << c.format;
        } else {
            EXPECT_EQ(body, c.body) << c.format;
        }
    }
}

TEST_F(BuyTimeDialog, OpensOnTheCoveredChoiceAndEveryButtonChoosesItsOwn) {
    const int ids[] = {CBuyTimeDlg::kNoBuyId, CBuyTimeDlg::kMonthId, CBuyTimeDlg::kWeekId,
                       CBuyTimeDlg::kHourId};
    struct Case {
        std::int64_t balance;
        int opened;
    } cases[] = {{3000, kBuyMonth}, {2999, kBuyWeek}, {100, kBuyHour}, {99, kBuyNothing}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        CBuyTimeDlg dialog(&main);
        dialog.m_nPriceMonth = 3000;
        dialog.m_nPriceWeek = 800;
        dialog.m_nPriceHour = 100;
        dialog.m_nBalance = c.balance;
        const std::string balance = std::to_string(c.balance);
        const std::string texts[] = {kNoBuy, Body(kMonth, "3000", balance),
                                     Body(kWeek, "800", balance), Body(kHour, "100", balance)};
        // What the page shows first of each choice.
        const std::string periods[] = {kNoBuy, kMonth, kWeek, kHour};
        // Which choice buttons show pushed in, as a string of 0 and 1 by choice.
        auto checks = [&] {
            std::string shown;
            for (const int id : ids)
                shown += dialog.GetButton(id).GetCheck() ? '1' : '0';
            return shown;
        };
        auto only = [](int choice) {
            std::string shown = "0000";
            shown[static_cast<std::size_t>(choice)] = '1';
            return shown;
        };
        std::vector<std::string> problems;
        lobbytest::ModalDriver driver([&] {
            if (dialog.m_nChoice != c.opened) problems.push_back("opened on the wrong choice");
            if (checks() != only(c.opened)) problems.push_back("opened showing " + checks());
            if (dialog.GetHtmlBody().DocumentText().find(periods[c.opened]) == std::string::npos)
                problems.push_back("the body does not show the choice");
            // Back and forth: each button chooses its own, the last one wins.
            for (const int choice : {kBuyHour, kBuyMonth, kBuyNothing, kBuyWeek}) {
                Click(dialog.GetButton(ids[choice]));
                Settle();
                if (dialog.m_nChoice != choice) problems.push_back("a click chose another");
                if (checks() != only(choice)) problems.push_back("a click shows " + checks());
                if (dialog.GetBody() != CBuyTimeDlg::FormatBody(texts[choice]))
                    problems.push_back("the body is not the choice's");
            }
            Click(dialog.GetButton(IDCANCEL));
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(problems, std::vector<std::string>{});
        EXPECT_EQ(dialog.GetFailureMask(), 0u);
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(BuyTimeDialog, ShowsItsCardTheChoicesTheBodyAndBothButtons) {
    CBuyTimeDlg dialog(&main);
    dialog.m_nPriceMonth = 3000;
    dialog.m_nPriceWeek = 800;
    dialog.m_nPriceHour = 100;
    dialog.m_nBalance = 1500;
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    Settle();
    ASSERT_EQ(dialog.m_nChoice, kBuyWeek);
    const WindowPicture picture = dialog.Grab();
    Shoot("buy_time", picture, dialog.GetWindowRegion());
    const auto skin = SkinPicture("BuyTime", "BuyTimeBmp");
    const auto ok = SkinPicture("BuyTime", "OKBmp");
    const auto cancel = SkinPicture("BuyTime", "CancelBmp");
    Layout layout{SizeOf(*skin), skin.get(), {}};
    layout.parts.push_back(BitmapPart("OK", SkinPlace("BuyTime", "OKPosition"), *ok));
    layout.parts.push_back(BitmapPart("Cancel", SkinPlace("BuyTime", "CancelPosition"), *cancel));
    // The chosen button shows its checked face (the strip's first frame), the others their
    // unchecked one (the first frame of the second half).
    std::vector<std::unique_ptr<CImage>> strips;
    for (const char* name : {"Month", "Week", "Hour", "NoBuy"}) {
        strips.push_back(SkinPicture("BuyTime", (std::string(name) + "Bmp").c_str()));
        const CImage& strip = *strips.back();
        const bool chosen = std::string(name) == "Week";
        layout.parts.push_back(
            BitmapPart(name, SkinPlace("BuyTime", (std::string(name) + "Position").c_str()), strip,
                       CPoint(0, chosen ? 0 : strip.GetHeight() / 2)));
    }
    layout.parts.push_back(
        DrawnPart("body", SkinPlace("BuyTime", "MessagePosition"), RGB(0xFB, 0xF3, 0xDF)));
    ExpectLayout("buy_time", picture, layout);
    EXPECT_EQ(dialog.GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());
}

// ---- The offer run by the main dialog ----

// A request the test sends after each case, so that "nothing sent" shows as this coming first.
constexpr std::uint16_t kMarker = 1599;

struct BuyTimeOffer : MainDialogWithSkin {
    void SetUp() override {
        MainDialogWithSkin::SetUp();
        Connect();
    }
    void PostOffer(std::int64_t balance, bool mustBuy) {
        Post(1527, 33, [&](unsigned char* b) {
            Put<std::uint32_t>(b, 8, 3000);
            Put<std::uint32_t>(b, 12, 800);
            Put<std::uint32_t>(b, 16, 100);
            Put<std::uint32_t>(b, 20, 0xDEADBEEF);
            Put(b, 24, balance);
            b[32] = mustBuy ? 1 : 0;
        });
    }
    // The packets the server got up to the marker, the marker left out.
    std::vector<std::string> SentBeforeMarker() {
        Packet* packet = AllocPacket(12);
        packet->command = kMarker;
        theNetworkClient.SendPacket(packet, 12, false);
        std::vector<std::string> sent;
        for (std::string next = server->Next(); !next.empty(); next = server->Next()) {
            if (shelltest::WireU16(next, 4) == kMarker) return sent;
            sent.push_back(next);
        }
        ADD_FAILURE() << "the marker never came";
        return sent;
    }

    // What a case does in the dialog.
    enum Action {
        kClickMonth,
        kClickWeek,
        kClickHour,
        kClickNoBuy,
        kClickOk,
        kClickCancel,
        kEscape
    };

    void Perform(CBuyTimeDlg& dialog, Action action) {
        switch (action) {
        case kClickMonth:
            Click(dialog.GetButton(CBuyTimeDlg::kMonthId));
            break;
        case kClickWeek:
            Click(dialog.GetButton(CBuyTimeDlg::kWeekId));
            break;
        case kClickHour:
            Click(dialog.GetButton(CBuyTimeDlg::kHourId));
            break;
        case kClickNoBuy:
            Click(dialog.GetButton(CBuyTimeDlg::kNoBuyId));
            break;
        case kClickOk:
            Click(dialog.GetButton(IDOK));
            break;
        case kClickCancel:
            Click(dialog.GetButton(IDCANCEL));
            break;
        case kEscape:
            QTest::keyClick(fixtures::NativeOf(dialog), Qt::Key_Escape);
            break;
        }
    }
};

TEST_F(BuyTimeOffer, SendsTheChoiceOnOkAndLeavesPlayOnlyWhenAMustIsRefused) {
    struct Case {
        const char* what;
        int screen;
        std::int64_t balance;
        bool mustBuy;
        std::vector<Action> actions;
        int sentChoice; // 0: nothing sent
        int screenAfter;
        std::vector<std::string> events;
    } cases[] = {
        {"the pre-selected month", kScreenLobby, 5000, false, {kClickOk}, 1, kScreenLobby, {}},
        {"the week chosen", kScreenLobby, 5000, true, {kClickWeek, kClickOk}, 2, kScreenLobby, {}},
        {"twelve hours beyond the balance",
         kScreenTable,
         0,
         true,
         {kClickHour, kClickOk},
         3,
         kScreenTable,
         {}},
        {"cancel after a choice",
         kScreenLobby,
         5000,
         false,
         {kClickMonth, kClickCancel},
         0,
         kScreenLobby,
         {}},
        {"OK on no purchase",
         kScreenWait,
         5000,
         false,
         {kClickNoBuy, kClickOk},
         0,
         kScreenWait,
         {}},
        {"a must refused in the lobby",
         kScreenLobby,
         5000,
         true,
         {kClickCancel},
         0,
         kScreenWelcome,
         {}},
        {"a must refused by Escape in the waiting room",
         kScreenWait,
         5000,
         true,
         {kEscape},
         0,
         kScreenWelcome,
         {}},
        {"a must with nothing affordable, OK",
         kScreenLobby,
         99,
         true,
         {kClickOk},
         0,
         kScreenWelcome,
         {}},
        {"a must refused at the table",
         kScreenTable,
         5000,
         true,
         {kClickNoBuy, kClickOk},
         0,
         kScreenTable,
         {"leave 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(dlg->Screens().SwitchScreen(c.screen, 0));
        log.events.clear();
        BuyTimeDriver driver(*dlg, [&](CBuyTimeDlg& dialog) {
            for (const Action action : c.actions) {
                Perform(dialog, action);
                Settle();
            }
        });
        const int receivedBefore = server->Received();
        PostOffer(c.balance, c.mustBuy);
        ASSERT_TRUE(fixtures::PumpUntil([&] { return driver.steps == 1; }));
        ASSERT_TRUE(Drain());
        EXPECT_EQ(dlg->Stats().BuyTimeDialog(), nullptr);
        if (c.screenAfter == kScreenWelcome) {
            // A refused must ends the session with nothing sent; the next case logs in again.
            testsupport::PumpFor(100);
            EXPECT_FALSE(theNetworkClient.IsConnected());
            EXPECT_EQ(server->Received(), receivedBefore);
            EXPECT_EQ(dlg->CurrentScreen(), c.screenAfter);
            EXPECT_EQ(log.events, c.events);
            Connect();
            continue;
        }
        const std::vector<std::string> sent = SentBeforeMarker();
        if (c.sentChoice == 0) {
            EXPECT_TRUE(sent.empty()) << sent.size() << " packets sent";
        } else {
            ASSERT_EQ(sent.size(), 1u);
            ASSERT_EQ(sent[0].size(), 12u);
            EXPECT_EQ(shelltest::WireU16(sent[0], 4), 1528);
            EXPECT_EQ(sent[0].substr(8),
                      std::string(1, static_cast<char>(c.sentChoice)) + std::string(3, '\0'));
        }
        EXPECT_EQ(dlg->CurrentScreen(), c.screenAfter);
        EXPECT_EQ(log.events, c.events);
    }
    EXPECT_TRUE(warnings.empty());
}

} // namespace
