// The connecting box from the default skin: where its skin, animation and Cancel show, how the
// connect-progress word closes it, and how the user cancels.
#include "skin/wait_dlg.h"

#include "default_skin.h"
#include "net/network_client.h"
#include "support/scripted_peer.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::NativeOf;
using fixtures::PumpUntil;
using fixtures::Settle;
using namespace platform;

struct WaitBox : skintest::DefaultSkin {
    void SetUp() override {
        DefaultSkin::SetUp();
        box = std::make_unique<CWaitDlg>(&main);
        ASSERT_TRUE(box->Create());
        Settle();
    }
    void TearDown() override {
        box.reset();
        DefaultSkin::TearDown();
    }
    std::unique_ptr<CWaitDlg> box;
};

TEST_F(WaitBox, ShowsTheSkinTheAnimationAndCancelWhereTheSkinPlacesThem) {
    EXPECT_EQ(box->GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(box->IsVisible()); // topmost, shown at once
    const auto skin = Picture("wait.bmp");
    const CRect window = box->GetWindowRect();
    EXPECT_EQ(window.Width(), skin->GetWidth());
    EXPECT_EQ(window.Height(), skin->GetHeight());
    // Centred on the main dialog.
    const CRect owner = main.GetWindowRect();
    EXPECT_EQ(window.left, owner.left + (owner.Width() - window.Width()) / 2);
    EXPECT_EQ(window.top, owner.top + (owner.Height() - window.Height()) / 2);

    const WindowPicture shown = box->Grab();
    // The skin's own pixels away from the controls: the title text area and the frame.
    for (const CPoint p : {CPoint(120, 30), CPoint(3, 45), CPoint(100, 80)})
        EXPECT_EQ(shown.At(p.x, p.y), skin->GetPixel(p.x, p.y)) << p.x << "," << p.y;
    // The magenta corners are outside the window's shape.
    EXPECT_FALSE(box->GetWindowRegion().Contains(0, 0));
    EXPECT_TRUE(box->GetWindowRegion().Contains(130, 45));

    // Cancel shows frame 0 of its strip at "CancelPosition".
    const CRect cancel = g_SkinIni.GetRect("Wait", "CancelPosition", CRect());
    const auto strip = Picture("btn_cancel_s.bmp");
    EXPECT_TRUE(box->GetCancelButton().IsVisible());
    EXPECT_EQ(box->GetCancelButton().GetWindowRect().TopLeft(),
              box->ClientToScreen(cancel.TopLeft()));
    for (const CPoint p : {CPoint(5, 11), CPoint(30, 4), CPoint(30, 17)})
        EXPECT_EQ(shown.At(cancel.left + p.x, cancel.top + p.y), strip->GetPixel(p.x, p.y));

    // The animation plays in its place.
    const CRect anim = g_SkinIni.GetRect("Wait", "AnimPosition", CRect());
    CGifEx& gif = box->GetAnimation();
    EXPECT_TRUE(gif.IsVisible());
    EXPECT_TRUE(gif.IsAnimated());
    EXPECT_EQ(gif.GetSize().cx, anim.Width());
    EXPECT_EQ(gif.GetSize().cy, anim.Height());
    const CPoint at = box->ClientToScreen(anim.TopLeft());
    EXPECT_EQ(gif.GetWindowRect(), CRect(at.x, at.y, at.x + anim.Width(), at.y + anim.Height()));
    const int first = gif.GetCurrentFrame();
    EXPECT_TRUE(PumpUntil([&] { return gif.GetCurrentFrame() != first; }, 2000));
}

TEST_F(WaitBox, ClosesOnItsPollWhenTheAttemptEndsLeavingTheCancelHalf) {
    g_nConnectCancel = kConnectAttemptEnded;
    // One poll closes it; the limit leaves room for a loaded machine.
    EXPECT_TRUE(PumpUntil([&] { return !box->IsVisible(); }, 5 * CWaitDlg::kPollMs));
    EXPECT_EQ(g_nConnectCancel.load(), kConnectAttemptEnded);
}

TEST_F(WaitBox, StaysOpenWhileTheAttemptRuns) {
    fixtures::PumpUntil([] { return false; }, 3 * CWaitDlg::kPollMs);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(g_nConnectCancel.load(), 0u);
}

TEST_F(WaitBox, CancelButtonMarksTheAttemptCancelledAndClosesAtOnce) {
    CSkinButton& cancel = box->GetCancelButton();
    fixtures::Press(cancel, CPoint(10, 10));
    fixtures::Release(cancel, CPoint(10, 10));
    Settle();
    EXPECT_EQ(g_nConnectCancel.load(), kConnectCancelled);
    EXPECT_FALSE(box->IsVisible());
    // The button told the main dialog of the press and the release (its click sounds).
    EXPECT_GE(main.Count(WM_APP_BUTTON_NOTIFY, IDCANCEL, kButtonNotifyPressed), 1);
    EXPECT_GE(main.Count(WM_APP_BUTTON_NOTIFY, IDCANCEL, kButtonNotifyReleased), 1);
}

// The box's Cancel, pressed while the session waits for its login, ends that wait: the
// connection is closed and the login status is "cancelled".
TEST_F(WaitBox, ItsCancelEndsTheSessionsLoginWait) {
    testsupport::ScriptedPeer silent([](testsupport::ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        c->Write(std::string("\x12\x00\x00\x09\xA8\x00\x00\x00\x34\x12\x10\x3A\xA6\x56\x7E\xBA"
                             "\x59\xAB",
                             18)); // the hello; no reply follows
        c->WaitForClose();
    });
    class CancelPress : public platform::MessageTarget {
    public:
        CWaitDlg* box = nullptr;
        void OnTimer(std::uint32_t id) override {
            KillTimer(id);
            fixtures::Press(box->GetCancelButton(), CPoint(10, 10));
            fixtures::Release(box->GetCancelButton(), CPoint(10, 10));
        }
    } user;
    user.box = box.get();
    CNetworkClient session;
    session.SetNotifyWindow(main.Handle(), WM_APP_NETWORK);
    LoginRecord record;
    record.host = "127.0.0.1";
    record.port = silent.Port();
    g_nConnectCancel = 0;
    user.SetTimer(1, 100);
    EXPECT_FALSE(session.Connect(record, 5000, &g_nConnectCancel));
    ASSERT_TRUE(PumpUntil([&] { return silent.Done(); }));
    Settle();
    EXPECT_EQ(main.Count(WM_APP_NETWORK, kNotifyLoginStatus, kLoginCancelled), 1);
    EXPECT_EQ(main.Count(WM_APP_NETWORK), 1);
    EXPECT_FALSE(session.IsConnected());
    EXPECT_FALSE(box->IsVisible());
}

TEST_F(WaitBox, EscapeCancelsAndEnterDoesNothing) {
    QTest::keyClick(NativeOf(*box), Qt::Key_Return);
    Settle();
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(g_nConnectCancel.load(), 0u);
    QTest::keyClick(NativeOf(*box), Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ(g_nConnectCancel.load(), kConnectCancelled);
}

struct BrokenWaitBox : skintest::DefaultSkin {};

TEST_F(BrokenWaitBox, WhatDoesNotLoadIsReportedAndTheBoxStillWorks) {
    struct Case {
        const char* key;
        const char* value;
        std::uint32_t mask;
    } const cases[] = {
        {"AnimFile", "missing.gif", CWaitDlg::kFailAnimation},
        {"CancelBmp", "missing.bmp", CWaitDlg::kFailCancel},
        {"WaitBmp", "", CWaitDlg::kFailSkin},
    };
    std::uint32_t expected = 0;
    for (const Case& c : cases) {
        OverrideSkin("Wait", c.key, c.value);
        expected |= c.mask;
        warnings.clear();
        g_nConnectCancel = 0;
        CWaitDlg box(&main);
        ASSERT_TRUE(box.Create()) << c.key;
        EXPECT_EQ(box.GetFailureMask(), expected) << c.key;
        ASSERT_EQ(warnings.size(), 1u);
        // "警告 : Wait 有元件建立錯誤 [n]"
        EXPECT_EQ(warnings[0], FormatCreateFailure("Wait", expected));
        // An animation that did not load still holds its place; a Cancel that did not stays
        // hidden.
        EXPECT_TRUE(box.GetAnimation().IsVisible());
        EXPECT_EQ(box.GetCancelButton().IsVisible(), (expected & CWaitDlg::kFailCancel) == 0);
        g_nConnectCancel = kConnectAttemptEnded;
        EXPECT_TRUE(PumpUntil([&] { return !box.IsVisible(); }, 2000)) << c.key;
    }
}

} // namespace
