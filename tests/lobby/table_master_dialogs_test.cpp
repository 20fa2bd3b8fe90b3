// The table master's dialogs from the default skin: the table settings dialog (what OK reads
// from its edits, what Cancel keeps) and the new-master picture that closes itself.
#include "lobby/session_setting_dlg.h"
#include "room/to_be_master_dlg.h"

#include "dialog_driving.h"
#include "platform/core/system.h"
#include "skin/default_skin.h"
#include "skin/screenshot_layout.h"
#include "skin_default_font.h"
#include "window/window_fixtures.h"

#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {

using fixtures::Settle;
using fixtures::WidgetOf;
using namespace platform;
using namespace screenshot;

using Dlg = CSessionSettingDlg;

using lobbytest::Click;
using lobbytest::ModalDriver;
using lobbytest::Type;

struct SettingsDialog : fixtures::DefaultSkinWithFont {
    // The dialog as the waiting room fills it.
    static void Fill(Dlg& dlg) {
        // The cancel test types other values than these, so it can tell kept values from changed
        // ones.
        dlg.m_nBase = 500;
        dlg.m_nTai = 100;
        dlg.m_strNote = "hello";
        dlg.m_strPassword = "pw";
    }

    // Runs the dialog, puts the texts into the edits and ends it with `button`.
    static int Run(Dlg& dlg, const std::string& di, const std::string& tai, const std::string& note,
                   const std::string& password, int button = IDOK) {
        // The driver has to exist before DoModal, which does not return until the dialog ends; the
        // step runs from inside that loop and ends it with the click.
        ModalDriver driver([&] {
            dlg.GetEdit(Dlg::kDiId).SetText(di);
            dlg.GetEdit(Dlg::kTaiId).SetText(tai);
            dlg.GetEdit(Dlg::kNoteId).SetText(note);
            dlg.GetEdit(Dlg::kPasswordId).SetText(password);
            // The edits take texts of any length; only OK cuts them.
            EXPECT_EQ(dlg.GetEdit(Dlg::kNoteId).GetText(), note);
            EXPECT_EQ(dlg.GetEdit(Dlg::kPasswordId).GetText(), password);
            Click(*dlg.GetChild(button));
        });
        return dlg.DoModal();
    }
};

// Reading skips leading blanks, takes one sign and then digits up to the first other character:
// "12ab" gives 12 and "0x20" stops at the x with 0. No digits give 0, and 99999999999, too large
// for an int, gives INT_MAX.
TEST_F(SettingsDialog, OkReadsBaseAndTaiAsDecimalNumbers) {
    // The last text is split into two literals because a hex escape takes in all hex digits that
    // follow, so the 5 would become part of the second escape.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"abc", 0},
                 {"12ab", 12},
                 {" -7", -7},
                 {"+15", 15},
                 {"", 0},
                 {"  300  ", 300},
                 {"-", 0},
                 {"0x20", 0},
                 {"2147483647", INT_MAX},
                 {"99999999999", INT_MAX},
                 {"-99999999999", INT_MIN},
                 {"\xA4\xA4"
                  "5",
                  0}};
    for (const Case& c : cases) {
        Dlg dlg;
        Fill(dlg);
        // Both edits get the same text, so one table checks that base and tai are read by the same
        // rules.
        EXPECT_EQ(Run(dlg, c.text, c.text, "n", "p"), IDOK) << c.text;
        EXPECT_EQ(dlg.m_nBase, c.value) << c.text;
        EXPECT_EQ(dlg.m_nTai, c.value) << c.text;
    }
}

// The limits are 64 bytes for the note and 16 for the password. In the third row 63 letters and a
// character of two bytes make 65, so the character goes and 63 bytes remain. In the fourth, 62
// letters and the character fill the 64 exactly, and only the x is cut.
TEST_F(SettingsDialog, OkCutsNoteAndPasswordAtACharacterBoundary) {
    const std::string a70(70, 'a'), b20(20, 'b');
    const std::string chinese = "\xA4\xA4"; // 中
    struct Case {
        std::string note, password, wantNote, wantPassword;
    } cases[] = {
        {a70, b20, a70.substr(0, 64), b20.substr(0, 16)},
        {a70.substr(0, 64), b20.substr(0, 16), a70.substr(0, 64), b20.substr(0, 16)},
        // A double-byte character across the limit is left out whole.
        {a70.substr(0, 63) + chinese, b20.substr(0, 15) + chinese, a70.substr(0, 63),
         b20.substr(0, 15)},
        {a70.substr(0, 62) + chinese + "x", b20.substr(0, 14) + chinese + "x",
         a70.substr(0, 62) + chinese, b20.substr(0, 14) + chinese},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        Dlg dlg;
        Fill(dlg);
        EXPECT_EQ(Run(dlg, "1", "2", c.note, c.password), IDOK);
        EXPECT_EQ(dlg.m_strNote, c.wantNote) << c.note;
        EXPECT_EQ(dlg.m_strPassword, c.wantPassword) << c.password;
    }
}

TEST_F(SettingsDialog, CancelKeepsWhatTheOpenerSet) {
    // The -1 is no button: it selects the pass that ends the dialog with Escape, which must give
    // IDCANCEL just as the button does.
    for (const int end : {IDCANCEL, -1}) {
        Dlg dlg;
        Fill(dlg);
        if (end == IDCANCEL) {
            EXPECT_EQ(Run(dlg, "9", "9", "changed", "changed", IDCANCEL), IDCANCEL);
        } else {
            // Run ends with a click, so the Escape pass needs its own driver; it changes one edit
            // first, so there is something to discard.
            ModalDriver driver([&] {
                dlg.GetEdit(Dlg::kDiId).SetText("9");
                QTest::keyClick(WidgetOf(dlg.GetEdit(Dlg::kDiId)), Qt::Key_Escape);
            });
            EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        }
        EXPECT_EQ(dlg.m_nBase, 500);
        EXPECT_EQ(dlg.m_nTai, 100);
        EXPECT_EQ(dlg.m_strNote, "hello");
        EXPECT_EQ(dlg.m_strPassword, "pw");
    }
}

TEST_F(SettingsDialog, TypedTextsAndEnterEndAsOk) {
    Dlg dlg;
    Fill(dlg);
    ModalDriver driver([&] {
        QWidget* di = WidgetOf(dlg.GetEdit(Dlg::kDiId));
        // Selects the 500 already in the edit so that the digits replace it; otherwise they would
        // be added to it.
        QTest::keyClick(di, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(di, "250");
        QWidget* note = WidgetOf(dlg.GetEdit(Dlg::kNoteId));
        // Puts the caret behind "hello", so the typed text is appended to the note.
        QTest::keyClick(note, Qt::Key_End);
        // Qt takes the character as Unicode, while the dialog hands it back in Big5, so the note
        // is expected to end in A4 A4.
        Type(note, QString::fromUtf8(" \xE4\xB8\xAD")); // " 中"
        QTest::keyClick(note, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nBase, 250);
    // Tai and the password were not touched and come back through their edits unchanged.
    EXPECT_EQ(dlg.m_nTai, 100);
    EXPECT_EQ(dlg.m_strNote, "hello \xA4\xA4");
    EXPECT_EQ(dlg.m_strPassword, "pw");
}

TEST_F(SettingsDialog, ASkinWithoutTheBaseEditGivesBaseZero) {
    // An empty position in the skin leaves the edit out of the dialog.
    OverrideSkin("SessionSetting", "DiPosition", "");
    Dlg dlg;
    Fill(dlg);
    // Both start with values opposite to those expected, so a driver that did not run makes the
    // checks fail.
    bool diShown = true;
    std::string diText = "?";
    ModalDriver driver([&] {
        diShown = dlg.GetEdit(Dlg::kDiId).IsVisible();
        diText = dlg.GetEdit(Dlg::kDiId).GetText();
        Click(*dlg.GetChild(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(diShown);
    EXPECT_EQ(diText, "");
    // The 500 from Fill is lost: the absent edit gives an empty text, which OK reads as 0. The
    // failure mask stays 0 because a skin may leave the edit out.
    EXPECT_EQ(dlg.m_nBase, 0);
    EXPECT_EQ(dlg.m_nTai, 100);
    EXPECT_EQ(dlg.GetFailureMask(), 0u);
}

TEST_F(SettingsDialog, AMissingButtonPictureIsWarnedAbout) {
    OverrideSkin("SessionSetting", "CancelBmp", "no_such.bmp");
    Dlg dlg;
    // OK must still be there and end the dialog, although the picture of the other button could
    // not be loaded.
    ModalDriver driver([&] { Click(*dlg.GetChild(IDOK)); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetFailureMask(), Dlg::kFailButtons);
    // Stops the test if there is no warning, since the next line reads the first one.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], FormatCreateFailure("SessionSetting", Dlg::kFailButtons));
}

TEST_F(SettingsDialog, ShowsTheSettingsInTheirFields) {
    Dlg dlg(&main);
    Fill(dlg);
    dlg.m_strNote = "\xC5\x77\xAA\xEF\xA5\xFA\xC1\x7B"; // 歡迎光臨
    // Created without DoModal, so the test can read the edits and take the picture directly, with
    // no driver.
    ASSERT_TRUE(dlg.Create());
    dlg.Show(true);
    Settle();
    EXPECT_EQ(dlg.GetEdit(Dlg::kDiId).GetText(), "500");
    EXPECT_EQ(dlg.GetEdit(Dlg::kTaiId).GetText(), "100");
    EXPECT_EQ(dlg.GetEdit(Dlg::kNoteId).GetText(), dlg.m_strNote);
    EXPECT_EQ(dlg.GetEdit(Dlg::kPasswordId).GetText(), "pw");
    // The password is shown in readable form, and the layout below expects it drawn like the other
    // fields.
    EXPECT_FALSE(dlg.GetEdit(Dlg::kPasswordId).IsPasswordMode());
    EXPECT_TRUE(warnings.empty());

    const WindowPicture picture = dlg.Grab();
    Shoot("session_setting", picture, dlg.GetWindowRegion());
    const auto skin = SkinPicture("SessionSetting", "SessionSettingBmp");
    const auto ok = SkinPicture("SessionSetting", "OKBmp");
    const auto cancel = SkinPicture("SessionSetting", "CancelBmp");
    const COLORREF field = RGB(0xFB, 0xF3, 0xDF), ink = RGB(0x3A, 0x24, 0x10);
    ExpectLayout("session_setting", picture,
                 {SizeOf(*skin),
                  skin.get(),
                  {BitmapPart("OK", SkinPlace("SessionSetting", "OKPosition"), *ok),
                   BitmapPart("Cancel", SkinPlace("SessionSetting", "CancelPosition"), *cancel),
                   LabelPart("Di", SkinPlace("SessionSetting", "DiPosition"), field, ink),
                   LabelPart("Tai", SkinPlace("SessionSetting", "TaiPosition"), field, ink),
                   LabelPart("Note", SkinPlace("SessionSetting", "NotePosition"), field, ink),
                   LabelPart("Pass", SkinPlace("SessionSetting", "PassPosition"), field, ink)}});
}

// ---- The new-master picture ----

struct NewMaster : fixtures::DefaultSkinWithFont {};

TEST_F(NewMaster, ClosesItselfAfterItsDurationCentredAboveTheOwner) {
    CToBeMasterDlg box(&main);
    box.m_dwDuration = 50;
    CRect shown;
    bool visible = false;
    WindowPicture picture;
    Region shape;
    // All that needs the open window is gathered here, within the 50 ms that the box stays up; the
    // checks follow after DoModal, when the window is gone.
    ModalDriver driver(
        [&] {
            visible = box.IsVisible();
            shown = box.GetWindowRect();
            picture = box.Grab();
            shape = box.GetWindowRegion();
        },
        5);
    const std::uint32_t start = GetTickCount();
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    // The subtraction is unsigned, so the result is right even if the tick count wraps to 0 in
    // between. The upper limit is wide to allow for a slow machine.
    const std::uint32_t took = GetTickCount() - start;
    EXPECT_GE(took, 50u);
    EXPECT_LT(took, 3000u);
    EXPECT_FALSE(box.IsCreated());
    EXPECT_EQ(box.GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());

    // If the driver did not run while the box was open, shown and picture were not filled in, so
    // the test stops here.
    ASSERT_TRUE(visible);
    const auto skin = SkinPicture("ToBeMaster", "ToBeMasterBmp");
    const CRect owner = main.GetWindowRect();
    EXPECT_EQ(shown.Width(), skin->GetWidth());
    EXPECT_EQ(shown.Height(), skin->GetHeight());
    // The box is centred across the owner but sits 50 pixels above the middle. With an owner 600
    // high and a box 200 high, its top is 200 - 50 = 150 below the owner's top.
    EXPECT_EQ(shown.left, owner.left + (owner.Width() - shown.Width()) / 2);
    EXPECT_EQ(shown.top, owner.top + (owner.Height() - shown.Height()) / 2 - 50);
    Shoot("to_be_master", picture, shape);
    ExpectLayout("to_be_master", picture, {SizeOf(*skin), skin.get(), {}});
}

TEST_F(NewMaster, EscapeEndsItEarlyAndAMissingPictureIsWarnedAbout) {
    OverrideSkin("ToBeMaster", "ToBeMasterBmp", "");
    CToBeMasterDlg box(&main);
    // A minute is far beyond the 5 seconds allowed below, so an end in time can only come from
    // Escape and not from the box's own timer.
    box.m_dwDuration = 60000;
    ModalDriver driver([&] { QTest::keyClick(fixtures::NativeOf(box), Qt::Key_Escape); });
    const std::uint32_t start = GetTickCount();
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_LT(GetTickCount() - start, 5000u);
    // The box still opens and runs without its picture; the failure shows only in the mask and in
    // one warning built from the same value.
    EXPECT_EQ(box.GetFailureMask(), 1u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], FormatCreateFailure("ToBeMaster", 1));
}

} // namespace
