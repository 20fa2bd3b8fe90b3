// The lobby against a scripted game server on 127.0.0.1: the request for the contents, joining
// by clicks (an open table, a password table, clicks and scrolling while a join is pending, a
// table that closes or starts under the prompt) and the join result (the waiting room, staying,
// the refusals).
#include "lobby_wnd_join_fixture.h"

namespace {

using namespace lobbyjoin;

TEST_F(Join, ContentsArriveOnceAfterTheRequest) {
    EXPECT_EQ(server.Sent(1513).size(), 1u);
    EXPECT_EQ(lobby->GetState().UserCount(), 2u);
    EXPECT_EQ(lobby->Controls().GetUserCountLabel().GetText(), "2");
    EXPECT_EQ(lobby->Controls().GetPointsLabel().GetText(), "12345");
    EXPECT_EQ(lobby->Controls().GetServerNameLabel().GetText(), "Test Hall");
    EXPECT_EQ(lobby->Boxes().GetWaitDlg(), nullptr);
    EXPECT_EQ(lobby->GetIdleLimit(), 300);
    EXPECT_EQ(host.expiryReminder, -1); // the program-data store's NoticeExpire, off
    EXPECT_TRUE(lobby->boxes.empty());
    // Later changes of the own points show the whole number.
    g_Users[0].m_llPoints = 5000000000LL;
    lobby->UpdatePoints();
    EXPECT_EQ(lobby->Controls().GetPointsLabel().GetText(), "5000000000");
}

TEST_F(Join, AnOpenTableIsJoinedOnceWhileScrollingKeepsTheJoinPending) {
    Click(SeatOf(1, 2)); // nobody opened table 1: no prompt, no guard
    ASSERT_EQ(Await(1514, 1), 1u);
    EXPECT_EQ(Joins()[0], std::make_pair(1, 2));
    EXPECT_TRUE(lobby->IsBusy());
    ASSERT_NE(lobby->Boxes().GetWaitSessionDlg(), nullptr);

    // The wheel scrolls, but the join stays pending: clicks still start nothing.
    const CPoint over = SeatOf(6, 0);
    QWheelEvent wheel(QPointF(fixtures::InTopLevel(*lobby, over)), QPointF(), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(fixtures::NativeOf(*lobby), &wheel);
    Settle();
    EXPECT_EQ(lobby->Grid().ScrollRow(), 1);
    EXPECT_TRUE(lobby->IsBusy());
    Click(SeatOf(1, 0));
    Click(SeatOf(2, 1));
    EXPECT_EQ(Quiet(1514), 1u);

    // The waiting room follows.
    Result(JoinResult{});
    EXPECT_EQ(lobby->Boxes().GetWaitSessionDlg(), nullptr);
    EXPECT_EQ(main.Count(WM_APP_SCREEN_REQUEST, kScreenWait, 0), 1);
    ASSERT_FALSE(host.pending.empty());
    EXPECT_EQ(host.pending.back(), kScreenWait);
    EXPECT_EQ(g_Users[0].m_dwAccountID, 4242u);
    EXPECT_EQ(g_Users[0].m_strName, "alice");
    EXPECT_EQ(g_Users[0].m_byChair, 1);
    EXPECT_EQ(g_Users[0].m_llPoints, 777);
    EXPECT_EQ(g_TableSettings.number, 5);
    EXPECT_EQ(g_TableSettings.idleLimit, 120);
}

TEST_F(Join, TheHandShowsOverTheSeatsAClickWouldJoin) {
    struct Case {
        const char* what;
        CPoint at;
        Qt::CursorShape shape;
    } cases[] = {
        {"ann's seat", SeatOf(2, 0), Qt::ArrowCursor},
        {"a seat held by a player out of the lobby", SeatOf(2, 3), Qt::ArrowCursor},
        {"a free seat of an open table", SeatOf(2, 1), Qt::PointingHandCursor},
        {"a free seat of a table in play", SeatOf(4, 0), Qt::ArrowCursor},
        {"a seat of a table nobody opened", SeatOf(6, 2), Qt::PointingHandCursor},
        {"the table picture", PictureOf(2), Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // From a free seat, so that every case is a change of cursor or a check that none came.
        fixtures::MoveMouse(*lobby, SeatOf(7, 1));
        Settle();
        ASSERT_EQ(fixtures::WidgetOf(*lobby)->cursor().shape(), Qt::PointingHandCursor);
        fixtures::MoveMouse(*lobby, c.at);
        Settle();
        EXPECT_EQ(fixtures::WidgetOf(*lobby)->cursor().shape(), c.shape);
    }
}

TEST_F(Join, JoinResultsThatRefuseOrStay) {
    struct Case {
        std::uint16_t code;
        std::uint32_t value;
        bool box;
        std::string text;
        bool busyAfter;
    } cases[] = {
        {12013, 0, true, kJoinFailedText, false},
        {12009, 0, true, JoinRefusalText(12009, 0), false},
        {12005, 3000, true, JoinRefusalText(12005, 3000), false},
        {11999, 0, true, kJoinFailedText, false},
        // Joined, but not to the waiting room yet: busy, the box stays.
        {12000, 168, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        lobby->boxes.clear();
        main.seen.clear();
        const std::size_t before = server.Sent(1514).size();
        Click(SeatOf(7, 1));
        ASSERT_EQ(Await(1514, before + 1), before + 1);
        JoinResult result;
        result.code = c.code;
        result.value = c.value;
        result.table = 7;
        result.master = 1; // no re-join guard between the cases
        Result(result);
        ASSERT_EQ(lobby->boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(lobby->boxes[0].title, kErrorTitle);
            EXPECT_EQ(lobby->boxes[0].text, c.text);
        }
        EXPECT_EQ(lobby->IsBusy(), c.busyAfter);
        EXPECT_EQ(lobby->Boxes().GetWaitSessionDlg() != nullptr, c.busyAfter);
        EXPECT_EQ(main.Count(WM_APP_SCREEN_REQUEST), 0);
    }
}

TEST_F(Join, PasswordTableAsksAndComparesWithoutCase) {
    struct Case {
        std::string typed;
        bool confirmed;
        bool sent;
    } cases[] = {
        {"", true, false}, {"abd", true, false}, {"abc", false, false}, {"AbC", true, true}};
    std::size_t joins = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        lobby->typed = c.typed;
        lobby->promptConfirmed = c.confirmed;
        const int prompts = lobby->prompts;
        Click(SeatOf(3, 0));
        EXPECT_EQ(lobby->prompts, prompts + 1);
        if (c.sent) ++joins;
        EXPECT_EQ(Await(1514, joins), joins);
        EXPECT_EQ(lobby->IsBusy(), c.sent);
        EXPECT_EQ(lobby->Boxes().GetPromptTable(), -1);
    }
    EXPECT_EQ(Joins().back(), std::make_pair(3, 0));
}

TEST_F(Join, TableThatClosesOrStartsUnderThePromptIsNotJoined) {
    // Closed while the prompt is up: the table is looked up again and is gone.
    lobby->typed = "abc";
    lobby->duringPrompt = [&] {
        EXPECT_EQ(lobby->Boxes().GetPromptTable(), 3);
        Deliver(1755, Body().U16(3).Bytes());
    };
    Click(SeatOf(3, 1));
    EXPECT_EQ(lobby->GetState().FindTable(3), nullptr);
    // Opened again with a password, then its game starts while the prompt is up.
    Deliver(1754, Body().U16(3).Pad(2).U32(100).U32(20).U8(0).U8(0).Pad(2).U16(12).Bytes());
    Deliver(1758, Body().U16(3).Text(std::string("abc\x01")).Bytes());
    lobby->duringPrompt = [&] { Deliver(1762, Body().U16(3).Bytes()); };
    Click(SeatOf(3, 1));
    EXPECT_EQ(lobby->Boxes().GetPromptTable(), -1);
    EXPECT_EQ(Quiet(1514), 0u);
    EXPECT_FALSE(lobby->IsBusy());
}

// Acts on the password prompt once it shows (from inside its modal loop).
class PromptDriver : public fixtures::Recorder {
public:
    explicit PromptDriver(std::function<void(CInputPasswordDlg&)> act) {
        onTimer = [this, act](std::uint32_t id) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* prompt = dynamic_cast<CInputPasswordDlg*>(WindowAccess::FromWidget(widget));
                if (!prompt || !prompt->IsVisible()) continue;
                KillTimer(id);
                act(*prompt);
                return;
            }
        };
        CreateTopLevel(CRect(0, 0, 10, 10));
        SetTimer(1, 30);
    }
};

TEST_F(Join, TheProgramsPromptTakesThePasswordAndClosesWhenTheGameBegins) {
    lobby->realPrompt = true;
    {
        PromptDriver driver([](CInputPasswordDlg& prompt) {
            prompt.GetEdit().SetText("ABC");
            prompt.OnOK();
        });
        Click(SeatOf(3, 2));
    }
    EXPECT_EQ(Await(1514, 1), 1u);
    JoinResult taken;
    taken.code = 12009;
    Result(taken);
    ASSERT_FALSE(lobby->IsBusy());

    // The table's game begins while the prompt is up: the prompt closes, nothing is sent.
    int shown = 0;
    PromptDriver driver([&](CInputPasswordDlg& prompt) {
        ++shown;
        prompt.GetEdit().SetText("abc");
        Deliver(1762, Body().U16(3).Bytes());
    });
    Click(SeatOf(3, 1));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(lobby->Boxes().GetModalBox(), nullptr);
    EXPECT_EQ(lobby->Boxes().GetPromptTable(), -1);
    EXPECT_EQ(Quiet(1514), 1u);
    EXPECT_FALSE(lobby->IsBusy());
}

TEST_F(Join, OneRequestForTheContentsAtATime) {
    PostMessage(lobby->Handle(), {WM_APP_ENUM_LOBBY, 0, 0});
    PostMessage(lobby->Handle(), {WM_APP_ENUM_LOBBY, 0, 0});
    EXPECT_EQ(Await(1513, 2), 2u);
    EXPECT_EQ(Quiet(1513), 2u);
    ASSERT_TRUE(PumpUntil([&] { return !lobby->IsBusy(); }, 3000));
    EXPECT_TRUE(theNetworkClient.IsConnected());
    EXPECT_TRUE(lobby->boxes.empty());
    EXPECT_EQ(main.Count(WM_APP_SCREEN_REQUEST), 0);
}

} // namespace
