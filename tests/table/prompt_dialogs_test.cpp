// The table's dice and escape dialogs under the default skin: every press on the dice picture
// reaches the table as its own click at (400,300), and throws the dice while the table asks
// for them; the escape question answers leave-after-the-hand or go-on, and left alone it goes
// on playing. The escape question goes with the table, and the new-master notice stands over
// the table.
#include "hand_script.h"

#include "lobby/dialog_driving.h"
#include "platform/core/loop.h"
#include "room/to_be_master_dlg.h"
#include "table/escape_dlg.h"
#include "table/please_dice_dlg.h"
#include "window/window_fixtures.h"

#include <QTest>

#include <memory>

namespace tabletest {
namespace {

using fixtures::Press;
using fixtures::Release;
using fixtures::Settle;
using lobbytest::Click;
using lobbytest::ModalDriver;

// A table that opens the real dice dialog and records the presses it receives.
class DiceTable : public TestTable {
public:
    std::vector<platform::MouseEvent> presses;

    void OnMouse(const platform::MouseEvent& event) override {
        if (event.action == platform::MouseAction::Down) presses.push_back(event);
        TestTable::OnMouse(event);
    }
    void OpenDiceDialog() override { TableTestAccess::Dialogs(*this).OpenDiceDialog(); }
    void CloseDiceDialog() override { TableTestAccess::Dialogs(*this).CloseDiceDialog(); }
    void OpenRealDiceDialog() { OpenDiceDialog(); }
};

// The seated table opened as a table of the test's own kind.
class SeatedTableOf : public SeatedTable {
protected:
    template <class Kind>
    Kind& OpenAs() {
        auto* opened = new Kind;
        table.reset(opened);
        EXPECT_TRUE(table->CreateScreen(main, CRect(14, 60, 654, 540), 1100));
        table->Show(true);
        return *opened;
    }
};

class DiceDialog : public SeatedTableOf {
protected:
    DiceTable& OpenDiceTable() { return OpenAs<DiceTable>(); }
    // Presses and releases the picture at `at`, then lets the posted click through. The
    // click may already have closed the picture when the press is over.
    static void PressOn(DiceTable& dice, CPleaseDiceDlg& dialog, CPoint at) {
        Press(dialog, at);
        if (TableTestAccess::DiceDialog(dice) == &dialog) Release(dialog, at);
        Settle();
    }
};

TEST_F(DiceDialog, EveryPressOnThePictureIsOneTableClickAt400x300) {
    DiceTable& dice = OpenDiceTable();
    dice.OpenRealDiceDialog();
    CPleaseDiceDlg* dialog = TableTestAccess::DiceDialog(dice);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());

    // Two presses far apart on the picture: both arrive at the same table point.
    PressOn(dice, *dialog, CPoint(12, 40));
    PressOn(dice, *dialog, CPoint(dialog->GetClientRect().Width() - 30, 60));
    ASSERT_EQ(dice.presses.size(), 2u);
    for (const platform::MouseEvent& press : dice.presses) {
        EXPECT_EQ(press.button, platform::MouseButton::Left);
        EXPECT_EQ(press.point, CPoint(CPleaseDiceDlg::kClickX, CPleaseDiceDlg::kClickY));
        EXPECT_EQ(press.keys, platform::MK_LBUTTON);
    }
    // Without a roll prompt the table does nothing with them; the picture stays.
    EXPECT_TRUE(dice.sent.empty());
    EXPECT_EQ(TableTestAccess::DiceDialog(dice), dialog);
}

TEST_F(DiceDialog, SitsCentredOverTheTableFiftyPixelsHigh) {
    DiceTable& dice = OpenDiceTable();
    dice.OpenRealDiceDialog();
    CPleaseDiceDlg* dialog = TableTestAccess::DiceDialog(dice);
    ASSERT_NE(dialog, nullptr);
    const CRect owner = dice.GetWindowRect();
    const CRect placed = dialog->GetWindowRect();
    EXPECT_EQ(placed.left, owner.left + (owner.Width() - placed.Width()) / 2);
    EXPECT_EQ(placed.top, owner.top + (owner.Height() - placed.Height()) / 2 - 50);
    // Enter and Esc leave it open.
    QTest::keyClick(fixtures::WidgetOf(*dialog), Qt::Key_Escape);
    QTest::keyClick(fixtures::WidgetOf(*dialog), Qt::Key_Return);
    Settle();
    EXPECT_EQ(TableTestAccess::DiceDialog(dice), dialog);
    EXPECT_TRUE(dialog->IsVisible());
}

// The dealer's roll prompt opens the picture; a press on it throws the dice (one reply), and
// the picture goes with the prompt, so a second press cannot throw again.
TEST_F(DiceDialog, APressDuringTheRollPromptThrowsTheDiceOnce) {
    DiceTable& dice = OpenDiceTable();
    Run(NET_T_ROLL_AGAIN, Prompt(9, kOwnUser, 8));
    ASSERT_EQ(dice.Prompts().Prompt(), kPromptDealerDice);
    CPleaseDiceDlg* dialog = TableTestAccess::DiceDialog(dice);
    ASSERT_NE(dialog, nullptr);
    PressOn(dice, *dialog, CPoint(40, 40));
    EXPECT_EQ(dice.Count(NET_T_ROLL_AGAIN_REPLY), 1);
    EXPECT_EQ(dice.Prompts().Prompt(), kPromptIdle);
    EXPECT_EQ(TableTestAccess::DiceDialog(dice), nullptr);
    Settle(); // the closed picture is deleted once idle
    EXPECT_EQ(dice.Count(NET_T_ROLL_AGAIN_REPLY), 1);
}

// A second roll prompt replaces the picture; the table going takes the open one with it.
TEST_F(DiceDialog, OnePictureAtATimeAndNoneAfterTheTable) {
    DiceTable& dice = OpenDiceTable();
    dice.OpenRealDiceDialog();
    dice.OpenRealDiceDialog();
    Settle();
    CPleaseDiceDlg* second = TableTestAccess::DiceDialog(dice);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsVisible());
    PressOn(dice, *second, CPoint(30, 30));
    EXPECT_EQ(dice.presses.size(), 1u);
    table.reset();
    Settle();
}

// ---- The escape question ----

class EscapeDialog : public skintest::DefaultSkin {
protected:
    // The dialog with its timer reachable: the test fires it instead of waiting.
    struct Dialog : CEscapeDlg {
        using CEscapeDlg::OnTimer;
    };
    // Runs the dialog with `seconds`; `step` acts once it shows.
    static int Run(Dialog& dialog, int seconds, const std::function<void()>& step) {
        dialog.m_nSeconds = seconds;
        ModalDriver driver(step);
        return dialog.DoModal();
    }
};

TEST_F(EscapeDialog, ButtonsAndKeysAnswer) {
    struct Case {
        const char* what;
        std::function<void(Dialog&)> act;
        int end;
    };
    const Case cases[] = {
        {"wait-exit", [](Dialog& d) { Click(d.GetWaitExitButton()); }, platform::IDOK},
        {"cancel", [](Dialog& d) { Click(d.GetCancelButton()); }, platform::IDCANCEL},
        {"esc", [](Dialog& d) { QTest::keyClick(fixtures::WidgetOf(d), Qt::Key_Escape); },
         platform::IDCANCEL},
        {"enter", [](Dialog& d) { QTest::keyClick(fixtures::WidgetOf(d), Qt::Key_Return); },
         platform::IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialog dialog;
        bool shown = false;
        EXPECT_EQ(Run(dialog, 5,
                      [&] {
                          shown = dialog.GetWaitExitButton().IsVisible() &&
                                  dialog.GetCancelButton().IsVisible();
                          c.act(dialog);
                      }),
                  c.end);
        EXPECT_TRUE(shown);
        EXPECT_EQ(dialog.GetFailureMask(), 0u);
    }
    EXPECT_TRUE(warnings.empty());
}

// Left alone, its timer ends it as Cancel (go on playing); another timer id does not.
TEST_F(EscapeDialog, ItsTimerEndsItAsCancel) {
    Dialog dialog;
    bool stillOpen = false;
    EXPECT_EQ(Run(dialog, 5,
                  [&] {
                      dialog.OnTimer(CEscapeDlg::kCloseTimer + 1);
                      Settle();
                      stillOpen = dialog.IsVisible();
                      dialog.OnTimer(CEscapeDlg::kCloseTimer);
                  }),
              platform::IDCANCEL);
    EXPECT_TRUE(stillOpen);
}

// Without seconds it waits for an answer; without skinned buttons only the keyboard answers,
// and a missing button bitmap is warned about once.
TEST_F(EscapeDialog, NoSecondsWaitsAndUnskinnedButtonsStayHidden) {
    OverrideSkin("Escape", "CancelPosition", "");
    OverrideSkin("Escape", "WaitExitBmp", "no_such.bmp");
    Dialog dialog;
    bool open = false, cancelShown = true, waitShown = true;
    EXPECT_EQ(Run(dialog, 0,
                  [&] {
                      Settle();
                      open = dialog.IsVisible();
                      cancelShown = dialog.GetCancelButton().IsVisible();
                      waitShown = dialog.GetWaitExitButton().IsVisible();
                      QTest::keyClick(fixtures::WidgetOf(dialog), Qt::Key_Return);
                  }),
              platform::IDOK);
    EXPECT_TRUE(open);
    EXPECT_FALSE(cancelShown);
    EXPECT_FALSE(waitShown);
    EXPECT_EQ(dialog.GetFailureMask(), CEscapeDlg::kFailButton);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], FormatCreateFailure("Escape", CEscapeDlg::kFailButton));
}

// ---- The table's modal boxes ----

// A table that runs the real escape question and new-master notice. What they end with is
// kept beside the table, which may go while they run.
class ModalBoxTable : public TestTable {
public:
    struct Seen {
        int escapeEnd = -1;
        int escapeSeconds = 0;
        CEscapeDlg* openEscape = nullptr;
        CRect noticePlace;
    };
    std::shared_ptr<Seen> seen = std::make_shared<Seen>();

protected:
    int RunEscapeDialog(CEscapeDlg& dialog) override {
        const std::shared_ptr<Seen> kept = seen;
        kept->escapeSeconds = dialog.m_nSeconds;
        kept->openEscape = &dialog;
        kept->escapeEnd = TableTestAccess::Dialogs(*this).RunEscapeDialog(dialog);
        kept->openEscape = nullptr;
        return kept->escapeEnd;
    }
    void RunToBeMaster(CToBeMasterDlg& dialog) override {
        const std::shared_ptr<Seen> kept = seen;
        ModalDriver driver([&] {
            kept->noticePlace = dialog.GetWindowRect();
            QTest::keyClick(fixtures::NativeOf(dialog), Qt::Key_Escape);
        });
        TableTestAccess::Dialogs(*this).RunToBeMaster(dialog);
    }
};

class TableModalBoxes : public SeatedTableOf {
protected:
    ModalBoxTable& OpenModalBoxTable() { return OpenAs<ModalBoxTable>(); }
};

// The escape question is the table's modal box: the table going ends it as go-on-playing at
// once, rather than leaving it open on its own until its seconds are over.
TEST_F(TableModalBoxes, TheEscapeQuestionGoesWithTheTable) {
    const std::shared_ptr<ModalBoxTable::Seen> seen = OpenModalBoxTable().seen;
    TableTestAccess::SetGameRunning(*table, true);
    ModalDriver leave([&] { platform::DeleteWindowWhenIdle(table.release()); });
    // Still open long after the table went, the question is answered leave-after-the-hand.
    ModalDriver late(
        [seen] {
            if (seen->openEscape) Click(seen->openEscape->GetWaitExitButton());
        },
        1500);
    TestTable* raw = table.get();
    platform::SendMessage(raw->Handle(),
                          platform::Message{platform::WM_COMMAND,
                                            platform::MakeWParam(CQinvar16Wnd::kExitId, BN_CLICKED),
                                            0});
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(seen->escapeSeconds, 5);
    EXPECT_EQ(seen->escapeEnd, 0);
    EXPECT_EQ(seen->openEscape, nullptr);
}

// The new-master notice stands over the table, not over the main dialog around it.
TEST_F(TableModalBoxes, TheNewMasterNoticeIsCentredOnTheTable) {
    g_ConfigStore.WriteInt("Timer", "ToBeMaster", 60000);
    const std::shared_ptr<ModalBoxTable::Seen> seen = OpenModalBoxTable().seen;
    Run(3042, Body().U32(8, kOwnAccount).str());
    const CRect notice = seen->noticePlace;
    ASSERT_FALSE(notice.IsRectEmpty());
    const CRect owner = table->GetWindowRect();
    const CRect around = main.GetWindowRect();
    ASSERT_NE(owner.left + owner.right, around.left + around.right) << "the centres must differ";
    EXPECT_EQ(notice.left, owner.left + (owner.Width() - notice.Width()) / 2);
    EXPECT_EQ(notice.top, owner.top + (owner.Height() - notice.Height()) / 2 - 50);
}

} // namespace
} // namespace tabletest
