// The lobby's join dialogs and its progress box from the default skin: the password prompt's
// answer, the waiting box's withdrawal of a join request over a real connection, and the
// progress box's text, bar and OK.
#include "lobby/input_password_dlg.h"
#include "lobby/progress_dlg.h"
#include "room/wait_session_dlg.h"

#include "dialog_driving.h"
#include "net/network_client.h"
#include "skin/default_skin.h"
#include "skin/screenshot_layout.h"
#include "skin_default_font.h"
#include "support/net_frames.h"
#include "window/window_fixtures.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using fixtures::PumpUntil;
using fixtures::Settle;
using fixtures::WidgetOf;
using namespace platform;
using namespace screenshot;

using lobbytest::Click;
using lobbytest::ModalDriver;
using lobbytest::Type;

// ---- The password prompt ----

struct PasswordPrompt : fixtures::DefaultSkinWithFont {
    // The prompt shown with `text` in its edit, as the screen has it.
    static WindowPicture ShownWith(CInputPasswordDlg& prompt, const std::string& text) {
        // Failures here are EXPECT, not ASSERT, because an ASSERT needs a function that returns
        // void and this one returns the picture.
        EXPECT_TRUE(prompt.Create());
        prompt.Show(true);
        prompt.GetEdit().SetText(text);
        Settle();
        return prompt.Grab();
    }
};

// Each way to end the prompt runs on its own dialog: the driver acts while DoModal runs, then the
// result and m_strPassword are compared. The same text is typed in every case, so an empty
// password after Cancel, Escape or the lobby's close shows that typed text is dropped, not that
// there was none.
TEST_F(PasswordPrompt, AnswersWithTheTypedTextOnOkAndNothingOnCancel) {
    // "Ab 中1" typed; 中 is A4 A4 in Big5.
    const QString typed = QString::fromUtf8("Ab \xE4\xB8\xAD"
                                            "1");
    // Six bytes are expected: "Ab " is three, the Chinese character two, the digit one. The
    // literal is split before the "1" because a hex escape takes every hex digit that follows, so
    // "\xA41" would be read as one escape.
    const std::string big5 = "Ab \xA4\xA4"
                             "1";
    enum End { kOkButton, kEnter, kCancelButton, kEscape, kClosedByLobby };
    struct Case {
        End end;
        int result;
        std::string password;
    } cases[] = {{kOkButton, IDOK, big5},
                 {kEnter, IDOK, big5},
                 {kCancelButton, IDCANCEL, ""},
                 {kEscape, IDCANCEL, ""},
                 // The lobby closes the prompt when the table changes under it.
                 {kClosedByLobby, IDCANCEL, ""}};
    for (const Case& c : cases) {
        // A fresh prompt for each case keeps the password accepted in an earlier one from showing
        // up in a cancelled one.
        CInputPasswordDlg prompt(&main);
        // Starts as true so that the check below also fails if the driver never got to run.
        bool masked = true;
        // The driver has to exist before DoModal is called, since that call does not return until
        // something inside the driver ends the prompt.
        ModalDriver driver([&] {
            QWidget* line = WidgetOf(prompt.GetEdit());
            masked = prompt.GetEdit().IsPasswordMode();
            Type(line, typed);
            switch (c.end) {
            case kOkButton:
                Click(*prompt.GetChild(IDOK));
                break;
            case kEnter:
                // Enter and Escape are sent to the edit's widget rather than to the dialog, so
                // these cases also cover the way from the edit to the dialog's answer.
                QTest::keyClick(line, Qt::Key_Return);
                break;
            case kCancelButton:
                Click(*prompt.GetChild(IDCANCEL));
                break;
            case kEscape:
                QTest::keyClick(line, Qt::Key_Escape);
                break;
            case kClosedByLobby:
                // Posted, not sent: the command waits in the queue and is handled by the prompt's
                // own loop, as a close coming from outside would be.
                PostMessage(prompt.Handle(), Message{WM_COMMAND, MakeWParam(IDCANCEL, 0), 0});
                break;
            }
        });
        EXPECT_EQ(prompt.DoModal(), c.result) << c.end;
        EXPECT_EQ(prompt.m_strPassword, c.password) << c.end;
        EXPECT_FALSE(masked) << "the table password is shown as typed";
        EXPECT_EQ(prompt.GetFailureMask(), 0u);
    }
    // Checked once after the loop, so a warning from any of the five prompts fails the test.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PasswordPrompt, ShowsItsCardTheEditAndBothButtons) {
    CInputPasswordDlg prompt(&main);
    const WindowPicture picture = ShownWith(prompt, "1688");
    Shoot("password_prompt", picture, prompt.GetWindowRegion());
    const auto skin = SkinPicture("InputPassword", "InputPasswordBmp");
    const auto ok = SkinPicture("InputPassword", "OKBmp");
    const auto cancel = SkinPicture("InputPassword", "CancelBmp");
    ExpectLayout("password_prompt", picture,
                 {SizeOf(*skin),
                  skin.get(),
                  {BitmapPart("OK", SkinPlace("InputPassword", "OKPosition"), *ok),
                   BitmapPart("Cancel", SkinPlace("InputPassword", "CancelPosition"), *cancel),
                   LabelPart("password", SkinPlace("InputPassword", "PasswordPosition"),
                             RGB(0xFB, 0xF3, 0xDF), RGB(0x3A, 0x24, 0x10))}});
}

// Measures the drawn text instead of asking the edit for its alignment, so it holds for what the
// player sees.
TEST_F(PasswordPrompt, CentresThePasswordInItsEdit) {
    CInputPasswordDlg prompt(&main);
    const WindowPicture picture = ShownWith(prompt, "1688");
    const CRect place = SkinPlace("InputPassword", "PasswordPosition");
    // The ink: the columns of the edit holding a pixel far darker than its light background.
    int first = -1, last = -1;
    // Goes column by column and leaves a column at its first dark pixel; `first` is set once and
    // `last` moves on with each inked column. The limit 3 * 0x90 is 432: the edit's background FB
    // F3 DF adds up to 717 and its ink 3A 24 10 to 110, so softened edges of the glyphs count only
    // when they are nearer to the ink.
    for (int x = place.left; x < place.right; ++x) {
        for (int y = place.top; y < place.bottom; ++y) {
            const COLORREF c = picture.At(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 0x90) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    ASSERT_GE(first, 0) << "no text in the edit";
    const int leftGap = first - place.left;
    // `right` lies one past the last column, hence the -1. In an edit from 100 to 200 with ink in
    // columns 140 to 159, both gaps are 40.
    const int rightGap = place.right - 1 - last;
    // Equal gaps alone would also be met by ink that reaches both edges, with gaps of 0 and 0; the
    // quarter of the width rules that out.
    EXPECT_GT(leftGap, place.Width() / 4);
    EXPECT_NEAR(leftGap, rightGap, 4);
}

// ---- The waiting box against a game server on 127.0.0.1 ----

struct WaitingBox : fixtures::DefaultSkinWithFont {
    testsupport::GameServerPeer server;
    // A second window beside `main`: this one owns the box and records what the box posts, while
    // `main` gets the network's notices, so the two do not mix in the counts.
    skintest::MainDialog lobby;
    std::unique_ptr<CWaitSessionDlg> box;

    void SetUp() override {
        DefaultSkin::SetUp();
        ASSERT_TRUE(lobby.CreateTopLevel(CRect(180, 120, 820, 600)));
        lobby.Show(true);
        // Set before connecting, so that notices raised by the connection itself already have a
        // window to go to.
        theNetworkClient.SetNotifyWindow(main.Handle(), WM_APP_NETWORK);
        ASSERT_TRUE(server.ConnectClient());
        Open(false);
    }
    // Takes things down in the reverse order of their use: the box before the lobby it points to,
    // and the connection with its notify window before the base class ends the fixture that owns
    // `main`.
    void TearDown() override {
        box.reset();
        theNetworkClient.Close();
        theNetworkClient.SetNotifyWindow(Hwnd(), 0);
        lobby.Destroy();
        DefaultSkin::TearDown();
    }

    // As the lobby opens it: the block cleared (unless kept), itself to notify.
    void Open(bool keepBlocked) {
        // Opening again replaces the box: the new one is constructed first, then the assignment
        // destroys the old one. Tests that need other settings can therefore call Open a second
        // time after SetUp.
        box = std::make_unique<CWaitSessionDlg>(&lobby);
        // The block and the window to notify are given before Create, so they are in place when
        // the controls are made.
        box->SetCancelBlocked(keepBlocked);
        box->SetLobbyWindow(&lobby);
        ASSERT_TRUE(box->Create());
        box->Show(true);
        Settle();
        // Cleared last, after the messages of opening have been handled, so that the counts start
        // with the test's own actions.
        lobby.seen.clear();
    }

    // Counts only messages whose two parameters are both zero, since the last Open.
    int EnumRequests() const { return lobby.Count(WM_APP_ENUM_LOBBY, 0, 0); }
};

// Two presses in every mix of button and Escape must give one withdrawal frame and one request to
// re-enumerate. One frame is expected on each of the four rounds, not a growing number, so reading
// the server's record has to leave nothing over for the next round.
TEST_F(WaitingBox, CancelAndEscapeEachWithdrawTheRequestOnceAndOnlyOnce) {
    enum Press { kButton, kEscape };
    const Press sequences[][2] = {
        {kButton, kButton}, {kEscape, kEscape}, {kButton, kEscape}, {kEscape, kButton}};
    for (const auto& sequence : sequences) {
        Open(false);
        for (const Press press : sequence) {
            if (press == kButton)
                Click(box->GetCancelButton());
            else
                QTest::keyClick(fixtures::NativeOf(*box), Qt::Key_Escape);
            Settle();
        }
        const std::vector<std::string> sent = server.SentBeforeMarker();
        ASSERT_EQ(sent.size(), 1u) << sequence[0] << sequence[1];
        EXPECT_EQ(sent[0].size(), 8u);
        EXPECT_EQ(testsupport::FrameCommand(sent[0]), NET_JOIN_CANCEL);
        EXPECT_EQ(EnumRequests(), 1);
        // The box stays for the lobby to destroy; its Cancel is spent.
        EXPECT_TRUE(box->IsVisible());
        EXPECT_FALSE(box->GetCancelButton().IsEnabled());
    }
}

TEST_F(WaitingBox, TheRequestIsWithdrawnEvenWhenTheBoxIsDestroyedAtOnce) {
    // The lobby may destroy the box while its request to re-enumerate is still queued.
    Click(box->GetCancelButton());
    // Destroyed before Settle, so whatever is still queued is handled without the box. Settling
    // first would let the box finish its work and the test would prove nothing.
    box.reset();
    Settle();
    const std::vector<std::string> sent = server.SentBeforeMarker();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(testsupport::FrameCommand(sent[0]), NET_JOIN_CANCEL);
    EXPECT_EQ(EnumRequests(), 1);
}

// Cancel is the box's button, yet Enter must not press it: no frame, no request, and Cancel can
// still be used afterwards.
TEST_F(WaitingBox, EnterDoesNothing) {
    QTest::keyClick(fixtures::NativeOf(*box), Qt::Key_Return);
    Settle();
    EXPECT_TRUE(server.SentBeforeMarker().empty());
    EXPECT_EQ(EnumRequests(), 0);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_TRUE(box->GetCancelButton().IsEnabled());
}

TEST_F(WaitingBox, ABlockedBoxSendsNothing) {
    Open(true);
    EXPECT_FALSE(box->GetCancelButton().IsEnabled());
    QTest::keyClick(fixtures::NativeOf(*box), Qt::Key_Escape);
    // Called directly because a disabled button stops only clicks; Escape and this call show that
    // the handler itself respects the block.
    box->OnCancel();
    Settle();
    EXPECT_TRUE(server.SentBeforeMarker().empty());
    EXPECT_EQ(EnumRequests(), 0);
}

// With a lobby 640 wide at 180 and a box 300 wide, the expected left edge is 180 + (640 - 300) / 2
// = 350. The drag and the double click after it must both leave that rectangle untouched.
TEST_F(WaitingBox, StaysWhereItWasPutWhenDragged) {
    const CRect before = box->GetWindowRect();
    // Centred on the lobby.
    const CRect owner = lobby.GetWindowRect();
    EXPECT_EQ(before.left, owner.left + (owner.Width() - before.Width()) / 2);
    EXPECT_EQ(before.top, owner.top + (owner.Height() - before.Height()) / 2);
    const CPoint surface(120, 70); // the text, away from the controls
    fixtures::Press(*box, surface);
    fixtures::MoveMouse(*box, CPoint(surface.x + 40, surface.y + 30));
    fixtures::MoveMouse(*box, CPoint(surface.x + 80, surface.y + 60));
    fixtures::Release(*box, CPoint(surface.x + 80, surface.y + 60));
    fixtures::DoubleClick(*box, surface);
    Settle();
    EXPECT_EQ(box->GetWindowRect(), before);
}

TEST_F(WaitingBox, ShowsItsCardTheAnimationAndCancel) {
    const int first = box->GetAnimation().GetCurrentFrame();
    // Waits for a frame other than the first one seen, which shows that the animation runs. The
    // picture then holds whichever frame is up, so the layout below asks only that something is
    // drawn there, while Cancel is compared with its bitmap.
    EXPECT_TRUE(PumpUntil([&] { return box->GetAnimation().GetCurrentFrame() != first; }, 2000));
    EXPECT_EQ(box->GetFailureMask(), 0u);
    const WindowPicture picture = box->Grab();
    Shoot("wait_session", picture, box->GetWindowRegion());
    const auto skin = SkinPicture("WaitSession", "WaitSessionBmp");
    const auto cancel = SkinPicture("WaitSession", "CancelBmp");
    ExpectLayout("wait_session", picture,
                 {SizeOf(*skin),
                  skin.get(),
                  {BitmapPart("Cancel", SkinPlace("WaitSession", "CancelPosition"), *cancel),
                   DrawnPart("animation", SkinPlace("WaitSession", "WaitSessionAnimPosition"))}});
}

TEST_F(WaitingBox, AMissingAnimationIsWarnedAboutAndTheBoxStillWorks) {
    // The override must come before Open, because the box from SetUp has already loaded its
    // animation. The mask is compared as a whole, so no other part may fail along with it.
    OverrideSkin("WaitSession", "WaitSessionAnim", "no_such.gif");
    Open(false);
    EXPECT_EQ(box->GetFailureMask(), CWaitSessionDlg::kFailAnimation);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], FormatCreateFailure("WaitSession", CWaitSessionDlg::kFailAnimation));
    Click(box->GetCancelButton());
    Settle();
    ASSERT_EQ(server.SentBeforeMarker().size(), 1u);
}

// ---- The progress box ----

// "第 %u 桌", "，第 %u 圈 ", "，第 %u 局 " and "[ %s風%s ]" in Big5.
std::string TablePart(const std::string& n) {
    // The table's part has no space at its end, while the round's and the hand's parts bring their
    // own comma in front and space behind. So either can be left out: table 12 with hand 4 and no
    // round is TablePart("12") + HandPart("4").
    return "\xB2\xC4 " + n + " \xAE\xE0";
}
std::string RoundPart(const std::string& n) {
    return "\xA1\x41\xB2\xC4 " + n + " \xB0\xE9 ";
}
std::string HandPart(const std::string& n) {
    return "\xA1\x41\xB2\xC4 " + n + " \xA7\xBD ";
}
const std::string kEast = "\xAA\x46", kSouth = "\xAB\x6E", kWest = "\xA6\xE8", kNorth = "\xA5\x5F";
// The prevailing wind comes first and is the tens digit of the winds byte; the hand's wind is the
// units digit.
std::string Winds(const std::string& prevailing, const std::string& hand) {
    return "[ " + prevailing + "\xAD\xB7" + hand + " ]";
}

// The winds byte is read as two decimal digits, each 1 to 4 for east, south, west, north: 21 is
// south then east, 34 west then north. If either digit is outside that range the whole bracket is
// dropped, as for 5 (tens 0), 10 (units 0), 15 (units 5) and 255 (tens 25). A round or hand of 0
// drops its part alone.
TEST(ProgressText, TableRoundHandAndWinds) {
    struct Case {
        std::uint16_t table;
        std::uint32_t round, hand;
        std::uint8_t winds;
        std::string text;
    } cases[] = {
        {7, 2, 3, 11, TablePart("7") + RoundPart("2") + HandPart("3") + Winds(kEast, kEast)},
        {7, 2, 3, 21, TablePart("7") + RoundPart("2") + HandPart("3") + Winds(kSouth, kEast)},
        {7, 2, 3, 34, TablePart("7") + RoundPart("2") + HandPart("3") + Winds(kWest, kNorth)},
        {7, 2, 3, 44, TablePart("7") + RoundPart("2") + HandPart("3") + Winds(kNorth, kNorth)},
        {7, 2, 3, 5, TablePart("7") + RoundPart("2") + HandPart("3")},
        {7, 2, 3, 10, TablePart("7") + RoundPart("2") + HandPart("3")},
        {7, 2, 3, 15, TablePart("7") + RoundPart("2") + HandPart("3")},
        {7, 2, 3, 50, TablePart("7") + RoundPart("2") + HandPart("3")},
        {7, 2, 3, 255, TablePart("7") + RoundPart("2") + HandPart("3")},
        {12, 0, 0, 21, TablePart("12") + Winds(kSouth, kEast)},
        {12, 0, 0, 0, TablePart("12")},
        {12, 0, 4, 12, TablePart("12") + HandPart("4") + Winds(kEast, kSouth)},
        {12, 1, 0, 12, TablePart("12") + RoundPart("1") + Winds(kEast, kSouth)},
        // Counts from the server never read as negative numbers.
        {65535, 4294967295u, 2147483648u, 0,
         TablePart("65535") + RoundPart("4294967295") + HandPart("2147483648")},
    };
    // The winds are cast to int for the failure message, since a std::uint8_t would be printed as
    // a character.
    for (const Case& c : cases)
        EXPECT_EQ(CProgressDlg::FormatMessage(c.table, c.round, c.hand, c.winds), c.text)
            << c.table << " " << c.round << " " << c.hand << " " << int(c.winds);
}

struct ProgressBox : fixtures::DefaultSkinWithFont {
    // The fields are filled before Create, which builds the text and the bar from them. The caller
    // owns the box, and it is destroyed at the end of the caller's scope, while `main` still
    // exists.
    std::unique_ptr<CProgressDlg> Open(std::uint8_t percent) {
        auto box = std::make_unique<CProgressDlg>(&main);
        box->m_wTable = 12;
        box->m_dwRound = 2;
        box->m_dwHand = 3;
        box->m_byWinds = 21;
        box->m_byPercent = percent;
        EXPECT_TRUE(box->Create());
        box->Show(true);
        Settle();
        return box;
    }
};

TEST_F(ProgressBox, ShowsTheTextAndTheBarAndOkHidesIt) {
    auto box = Open(40);
    EXPECT_EQ(box->GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());
    const WindowPicture picture = box->Grab();
    Shoot("table_progress", picture, box->GetWindowRegion());
    const auto skin = SkinPicture("Progress", "ProgressBmp");
    const auto ok = SkinPicture("Progress", "OKBmp");
    const CRect bar = SkinPlace("Progress", "ProgressBarPosition");
    const CRect text = SkinPlace("Progress", "MessagePosition");
    ExpectLayout("table_progress", picture,
                 {SizeOf(*skin),
                  skin.get(),
                  {BitmapPart("OK", SkinPlace("Progress", "OKPosition"), *ok),
                   LabelPart("message", text, RGB(0xFB, 0xF3, 0xDF), RGB(0x3A, 0x24, 0x10)),
                   DrawnPart("bar", bar)}});
    // The cast is unchecked and relies on this id belonging to a CStaticEx; a null pointer stays
    // null through it, so the check below still works.
    auto* label = static_cast<CStaticEx*>(box->GetChild(CProgressDlg::kMessageId));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), CProgressDlg::FormatMessage(12, 2, 3, 21));
    // The bar's filled part ends at 40 % of its width: its colour changes there.
    const int row = bar.top + 2;
    // Multiplied before dividing, as 40 / 100 alone is 0 in integers. A bar 200 wide at 50 ends
    // its filled part at 130. The samples keep two pixels away from that edge and from the bar's
    // left side, so rounding or a border does not decide the result.
    const int end = bar.left + bar.Width() * 40 / 100;
    EXPECT_EQ(picture.At(bar.left + 2, row), picture.At(end - 2, row));
    EXPECT_NE(picture.At(end - 2, row), picture.At(end + 2, row));

    // OK only hides the box and tells its parent; the window must still exist afterwards so that
    // its owner can destroy it.
    Click(*box->GetChild(IDOK));
    Settle();
    EXPECT_FALSE(box->IsVisible());
    EXPECT_TRUE(box->IsCreated()); // the lobby destroys it
    EXPECT_GE(main.Count(WM_APP_BUTTON_NOTIFY, IDOK, kButtonNotifyPressed), 1);
}

// The percentage is a whole byte, so values up to 255 can arrive: 101 and 255 must both be shown
// as 100, and the filled part must never be wider than the control.
TEST_F(ProgressBox, APercentBeyondTheRangeFillsTheBarAndNoMore) {
    struct Case {
        std::uint8_t percent;
        int shown;
    } cases[] = {{0, 0}, {100, 100}, {101, 100}, {255, 100}};
    for (const Case& c : cases) {
        auto box = Open(c.percent);
        auto* bar = static_cast<CProgressCtrlEx*>(box->GetChild(CProgressDlg::kProgressBarId));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetPos(), c.shown) << int(c.percent);
        EXPECT_LE(bar->BarWidth(), bar->GetClientRect().Width());
    }
}

TEST_F(ProgressBox, AMissingPictureIsWarnedAboutUnderTheBoxsName) {
    // Has to precede Open, since the pictures are loaded while the box is created. Open also
    // expects Create to succeed, so a missing background is reported through the mask and one
    // warning, not by refusing the box.
    OverrideSkin("Progress", "ProgressBmp", "");
    auto box = Open(10);
    EXPECT_EQ(box->GetFailureMask(), 1u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], FormatCreateFailure("Prgress", 1));
}

} // namespace
