// The options dialog from the default skin, opened the way the waiting room opens it: which
// tabs and pages each player gets, what OK and Cancel send to a game server on 127.0.0.1 and
// keep in the registry, the sound page's live changes, the kick, and the one report to the
// owner. Screenshots of the three pages are checked against the skin's layout.
#include "room/option_dlg.h"

#include "foundation/registry.h"
#include "lobby/skin_default_font.h"
#include "media/image_cache.h"
#include "net/network_client.h"
#include "platform/core/registry.h"
#include "room/kick_page.h"
#include "room/pass_note_page.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "room/wave_option_page.h"
#include "skin/custom_tab_ctrl.h"
#include "skin/default_skin.h"
#include "skin/screenshot_layout.h"
#include "skin/skin_failure.h"
#include "skin/sound_settings.h"
#include "skin/stock_icons.h"
#include "support/net_frames.h"
#include "support/temp_dir.h"
#include "window/window_fixtures.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using fixtures::NativeOf;
using fixtures::PumpUntil;
using fixtures::Settle;
using fixtures::WidgetOf;
using namespace platform;
using namespace screenshot;

// The waiting room's message for the end of its popups.
constexpr std::uint32_t kOwnerMessage = WM_APP + 61;

// "功能設定", "踢人", "音效"
const std::string kPassNoteTab = "\xA5\x5C\xAF\xE0\xB3\x5D\xA9\x77";
const std::string kKickTab = "\xBD\xF0\xA4\x48";
const std::string kWaveTab = "\xAD\xB5\xAE\xC4";
// "小明", "阿華", "中文備註"
const std::string kMing = "\xA4\x70\xA9\xFA";
const std::string kHua = "\xAA\xFC\xB5\xD8";
const std::string kChineseNote = "\xA4\xA4\xA4\xE5\xB3\xC6\xB5\xF9";

// The whole NET_TABLE_NOTE_SET packet body as it must travel: the text, its NUL, three zeros.
std::string NoteSetBody(const std::string& password, const std::string& note) {
    // The four NULs are added as a counted string, because a literal would end at its first NUL.
    // For "old" and "new note" the body is 3 + 1 + 8 + 4 = 16 bytes.
    return password + '\x01' + note + std::string(4, '\0');
}

// What FillSeat writes into one entry of g_Users. All zeros with an empty name stands for a seat
// with nobody in it.
struct Seat {
    std::uint16_t userId;
    std::uint32_t accountId;
    std::string name;
    std::uint8_t iconType;
};

// Resets the entry before writing, so the four values survive the reset. The master flag, avatar
// code and picture are not set here: Open writes the flag for seat 0, and a test that needs the
// others sets them afterwards.
void FillSeat(int index, const Seat& seat) {
    CQinvarUser& user = g_Users[index];
    user.Reset(true);
    user.m_wUserID = seat.userId;
    user.m_dwAccountID = seat.accountId;
    user.m_strName = seat.name;
    user.m_byIconType = seat.iconType;
}

// Moves both corners by the same amount, so the size stays as it was. Used to turn a place on a
// page into a place on the dialog.
CRect Shift(const CRect& r, CPoint by) {
    return CRect(r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y);
}

// Presses and releases at the middle of the window's client area, in that window's own
// coordinates. It does not pump messages: the caller calls Settle when it wants the posted
// results, and some tests rely on several clicks landing before that.
void Click(const Window& window) {
    const CRect r = window.GetClientRect();
    const CPoint centre(r.Width() / 2, r.Height() / 2);
    fixtures::Press(window, centre);
    fixtures::Release(window, centre);
}

// Replaces the edit's text by typing, as the user does: ASCII by keys, Chinese through the
// input method.
void Retype(CEditEx& edit, const QString& text) {
    // The edit's native widget may be the line edit itself or a container around one, so both are
    // tried. A failed ASSERT here leaves Retype only; the calling test goes on.
    QWidget* widget = WidgetOf(edit);
    QLineEdit* line = qobject_cast<QLineEdit*>(widget);
    if (!line) line = widget->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // Select all and delete first, since the typed characters would otherwise be added to the text
    // the page loaded from the table settings.
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Delete);
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(line, QString(ch));
            continue;
        }
        // Each UTF-16 unit is committed by its own event, which is right for the characters used
        // here. One that needs a surrogate pair would be split into two commits.
        QInputMethodEvent commit;
        commit.setCommitString(QString(ch));
        QApplication::sendEvent(line, &commit);
    }
}

// Every test runs against a connected client, a registry in a temporary folder and a room window
// that records the messages it receives. SetUp fills the globals the dialog reads, Open builds a
// fresh dialog from them, and the tests then look at three places: what the server got, what the
// registry holds and what the room was told.
struct OptionDialog : skintest::DefaultSkin {
    testsupport::GameServerPeer server;
    // Holds the registry for the test, through XDG_CONFIG_HOME, so that the user's own settings
    // are neither read nor written.
    testsupport::TempDir config;
    skintest::MainDialog room; // the waiting room that opens the dialog
    std::unique_ptr<COptionDlg> dialog;
    // One row of cells, each 100 pixels wide; cell k begins at x = 100 * k.
    std::unique_ptr<CImage> strip; // the stock icons
    // g_nIconCount is a global shared with other tests, so its earlier value is put back in
    // TearDown.
    int savedIconCount = 0;

    void SetUp() override {
        // The variable has to be set before the reload, which makes the registry take its contents
        // from the new folder, and before anything below saves to it.
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        RegistryReload();
        DefaultSkin::SetUp();
        ASSERT_TRUE(room.CreateTopLevel(CRect(180, 120, 820, 600)));
        room.Show(true);
        // The notification window is set before the client connects, so that it is in place for
        // the connection's first events.
        theNetworkClient.SetNotifyWindow(main.Handle(), WM_APP_NETWORK);
        ASSERT_TRUE(server.ConnectClient());

        // The starting texts that the tests compare with: "old" and "hello" still standing after
        // OK mean that nothing was accepted.
        g_TableSettings.SetDefaults();
        g_TableSettings.password = "old";
        g_TableSettings.note = "hello";
        // Defaults go to the registry as well as to memory. Without the save, StoredInt would give
        // its fallback of -1, and a test could not tell a kept value from a missing one.
        g_SoundSettings = SoundSettings();
        g_SoundSettings.Save(g_Registry);
        // As the main dialog sets the program up: pictures from the package.
        theImageReader.SetFileResolver(
            [](const std::string& name) { return g_Pack.GetFile(name); });
        // Must be read before the count is overwritten below.
        savedIconCount = g_nIconCount;
        // The picture is kept for the whole test, because
        // EachSeatShowsItsPictureOrTheRightPlaceholder compares the kick page with it pixel by
        // pixel.
        strip = SkinPicture("System", "IconBmp");
        // As the main dialog counts them at start-up: the cells before the nine placeholders.
        g_nIconCount = strip->GetWidth() / 100 - 9;
        // Seat 0 is the player at this machine, whose master flag decides what the dialog offers.
        // The kick page's slot k shows seat k + 1, so here slot 0 is a person, slot 1 a computer
        // player and slot 2 an empty seat.
        FillSeat(0, {0x1234, 42, "alice", 3});
        FillSeat(1, {0x0101, 101, kMing, 1});
        FillSeat(2, {0xFFFD, 0, kComputerPlayerName, 0});
        FillSeat(3, {0, 0, "", 0});
    }
    // The dialog goes first, while the room it reports to and the connection still exist. After
    // that the globals return to their defaults, so that the next test does not inherit seats,
    // texts or sounds.
    void TearDown() override {
        Close();
        theNetworkClient.Close();
        theNetworkClient.SetNotifyWindow(Hwnd(), 0);
        room.Destroy();
        for (CQinvarUser& user : g_Users)
            user.Reset(true);
        g_TableSettings.SetDefaults();
        g_SoundSettings = SoundSettings();
        g_nIconCount = savedIconCount;
        DefaultSkin::TearDown();
        RegistryReload();
    }

    // As the waiting room opens it: no parent, itself as owner, centred on itself.
    void Open(bool master) {
        // Lets a test call Open once per row. Messages left over from the previous dialog are
        // handled here, before the record is cleared at the end.
        Close();
        // Has to be set before Create, which chooses the tabs from it. Clearing the flag later
        // leaves the master's pages in place, and the tests for a lost master rest on that.
        g_Users[0].m_byMaster = master ? 1 : 0;
        dialog = std::make_unique<COptionDlg>();
        dialog->SetOwner(&room, kOwnerMessage);
        ASSERT_TRUE(dialog->Create());
        dialog->CenterWindow(&room);
        dialog->Show(true);
        Settle();
        // Drops what opening the dialog caused, so the report counts below start from zero for
        // each dialog.
        room.seen.clear();
    }
    // Can be called with no dialog open, and twice in a row. The final Settle handles messages
    // that were still queued when the window went away.
    void Close() {
        if (dialog) dialog->Destroy();
        dialog.reset();
        Settle();
    }

    // Counts the owner's messages that carry this dialog's template id and the given result: 1
    // after OK, 2 after Cancel, Escape or a kick.
    int Reports(std::intptr_t result) const {
        return room.Count(kOwnerMessage, COptionDlg::kTemplateId, result);
    }
    // Counts owner messages whatever they carry. Checked beside Reports, it shows that no second
    // report with another result slipped in.
    int AllReports() const { return room.Count(kOwnerMessage); }

    // Clicks the middle of the tab, as the user would. The index is the tab's position and not its
    // item data: the sound page is at 2 for the master but at 0 for a player.
    void SelectTab(int index) {
        CCustomTabCtrl& tabs = *dialog->GetTabCtrl();
        const CRect r = tabs.GetItem(index)->rect;
        const CPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        fixtures::Press(tabs, at);
        fixtures::Release(tabs, at);
        Settle();
    }

    // The fallback of -1 differs from every value the tests expect, so a missing entry cannot pass
    // for a setting that is off.
    static int StoredInt(const char* name) { return g_Registry.GetInt("User", name, -1); }
};

// ---- Tabs and pages ----

TEST_F(OptionDialog, TheMasterGetsThreeTabsOthersOnlyTheSoundTab) {
    // The item data belongs to the page and not to the position: the sound tab carries 8 both as
    // the master's third tab and as a player's first.
    struct Case {
        bool master;
        std::vector<std::string> captions;
        std::vector<int> data;
    } cases[] = {
        {true, {kPassNoteTab, kKickTab, kWaveTab}, {1, 2, 8}},
        {false, {kWaveTab}, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.master ? "master" : "player");
        Open(c.master);
        EXPECT_EQ(dialog->GetFailureMask(), 0u);
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        CCustomTabCtrl* tabs = dialog->GetTabCtrl();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->GetItemCount(), static_cast<int>(c.captions.size()));
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            EXPECT_EQ(tabs->GetItem(i)->text, c.captions[i]);
            EXPECT_EQ(tabs->GetItemData(i), c.data[i]);
        }
        EXPECT_EQ(tabs->GetCurSel(), 0);
        EXPECT_EQ(dialog->GetPassNotePage() != nullptr, c.master);
        EXPECT_EQ(dialog->GetKickPage() != nullptr, c.master);
        ASSERT_NE(dialog->GetWavePage(), nullptr);
        // The first tab's page shows: the password and note for the master, else the sounds.
        EXPECT_EQ(dialog->GetWavePage()->IsVisible(), !c.master);
        if (c.master) {
            EXPECT_TRUE(dialog->GetPassNotePage()->IsVisible());
            EXPECT_FALSE(dialog->GetKickPage()->IsVisible());
        }
    }
}

// A part of the sound page that cannot be built is named by its bit in the page's one warning.
TEST_F(OptionDialog, TheSoundPageNamesWhatDidNotLoad) {
    // Each row spoils one key of the skin and gives the whole mask expected. The thumb's row adds
    // up to 0x2510, and it still has to arrive as a single warning.
    const struct {
        const char* key;
        const char* value;
        std::uint32_t mask;
    } cases[] = {
        {"AssistBmp", "no_such.bmp", 0x40},
        {"EffectBmp", "no_such.bmp", 0x200},
        // One thumb for all four sliders; the spoken prompts' slider shares the effects'
        // check-box bit.
        {"SliderThumbBmp", "", 0x10 | 0x100 | 0x400 | 0x2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The skin stays loaded from row to row, so the old value is put back at the end;
        // otherwise the next row would report this row's bit too.
        const std::string saved = g_SkinIni.GetString("WaveOption", c.key, "");
        OverrideSkin("WaveOption", c.key, c.value);
        // Open does not clear the warnings, and the count below is for this row alone.
        warnings.clear();
        Open(false);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], FormatCreateFailure("WaveOptionPage", c.mask));
        Close();
        OverrideSkin("WaveOption", c.key, saved);
    }
}

TEST_F(OptionDialog, EachTabShowsItsOwnPageOnly) {
    Open(true);
    // The order matters: the sound page is entered once from the kick page and once from the
    // password page, so a page that fails to hide when left is caught either way.
    struct Case {
        int tab;
        bool passNote, kick, wave;
    } cases[] = {{1, false, true, false},
                 {2, false, false, true},
                 {0, true, false, false},
                 {2, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        SelectTab(c.tab);
        EXPECT_EQ(dialog->GetTabCtrl()->GetCurSel(), c.tab);
        EXPECT_EQ(dialog->GetPassNotePage()->IsVisible(), c.passNote);
        EXPECT_EQ(dialog->GetKickPage()->IsVisible(), c.kick);
        EXPECT_EQ(dialog->GetWavePage()->IsVisible(), c.wave);
    }
}

// ---- OK: the password and note, the sound settings ----

TEST_F(OptionDialog, OkSendsThePasswordAndNoteOnlyWhenTheMasterChangedOne) {
    // One byte over the longest password accepted. The password is then dropped and the old one
    // stays, but a changed note in the same OK still goes out.
    const QString seventeen = QStringLiteral("abcdefghijklmnopq");
    // "中文備註"; and "密碼密碼密碼密碼", 16 bytes of Big5.
    const QString chinese = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87\xE5\x82\x99\xE8\xA8\xBB");
    // Eight characters, 24 bytes in UTF-8 but 16 in Big5. The row passes only if the limit is
    // measured on the Big5 text.
    const QString sixteenBytes = QString::fromUtf8("\xE5\xAF\x86\xE7\xA2\xBC\xE5\xAF\x86\xE7\xA2"
                                                   "\xBC\xE5\xAF\x86\xE7\xA2\xBC\xE5\xAF\x86\xE7"
                                                   "\xA2\xBC");
    // The same eight characters as they travel and as the table settings keep them.
    const std::string sixteenBig5 =
        "\xB1\x4B\xBD\x58\xB1\x4B\xBD\x58\xB1\x4B\xBD\x58\xB1\x4B\xBD\x58";
    // The longest note accepted and one byte more. The longer one is refused whole, not cut:
    // nothing is sent and "hello" stays.
    const QString n64(64, QLatin1Char('n')), n65(65, QLatin1Char('n'));
    const std::string sent64(64, 'n');
    // kFormerMaster opens the dialog as master and loses the flag before OK; kPlayer never has the
    // page with the password and note.
    enum Who { kMaster, kFormerMaster, kPlayer };
    struct Case {
        const char* what;
        Who who;
        QString password, note;        // typed; empty: left as it was
        // The row that uses this splits its literal after \x01, because "\x01b" would be read as
        // the single escape 0x1B. The separator in a note would make the body's password and note
        // impossible to tell apart.
        std::string pastedNote;        // put into the note edit as a paste would
        std::vector<std::string> sent; // bodies of NET_TABLE_NOTE_SET
        std::string passwordAfter, noteAfter;
    } cases[] = {
        {"only the note",
         kMaster,
         {},
         QStringLiteral("new note"),
         "",
         {NoteSetBody("old", "new note")},
         "old",
         "new note"},
        {"a 17-byte password and a note",
         kMaster,
         seventeen,
         QStringLiteral("new note"),
         "",
         {NoteSetBody("old", "new note")},
         "old",
         "new note"},
        {"a 17-byte password alone", kMaster, seventeen, {}, "", {}, "old", "hello"},
        {"16 bytes of Big5 and a Big5 note",
         kMaster,
         sixteenBytes,
         chinese,
         "",
         {NoteSetBody(sixteenBig5, kChineseNote)},
         sixteenBig5,
         kChineseNote},
        {"a 64-byte note", kMaster, {}, n64, "", {NoteSetBody("old", sent64)}, "old", sent64},
        {"a 65-byte note", kMaster, {}, n65, "", {}, "old", "hello"},
        {"a note holding the separator byte",
         kMaster,
         {},
         {},
         "a\x01"
         "b",
         {},
         "old",
         "hello"},
        {"both texts retyped unchanged",
         kMaster,
         QStringLiteral("old"),
         QStringLiteral("hello"),
         "",
         {},
         "old",
         "hello"},
        {"no longer master",
         kFormerMaster,
         QStringLiteral("pw"),
         QStringLiteral("new note"),
         "",
         {},
         "old",
         "hello"},
        {"a player", kPlayer, {}, {}, "", {}, "old", "hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted row changes both texts, so each row has to start from the same pair.
        g_TableSettings.password = "old";
        g_TableSettings.note = "hello";
        Open(c.who != kPlayer);
        if (c.who != kPlayer) {
            CPassNotePage& page = *dialog->GetPassNotePage();
            // The page shows the current texts when it opens; the check that something changed is
            // measured against these.
            EXPECT_EQ(page.GetPasswordEdit().GetText(), "old");
            EXPECT_EQ(page.GetNoteEdit().GetText(), "hello");
            if (!c.password.isEmpty()) Retype(page.GetPasswordEdit(), c.password);
            if (!c.note.isEmpty()) Retype(page.GetNoteEdit(), c.note);
            if (!c.pastedNote.empty()) {
                // Set directly rather than typed, and read back to prove that the edit really
                // holds the separator byte when OK is pressed.
                page.GetNoteEdit().SetText(c.pastedNote);
                ASSERT_EQ(page.GetNoteEdit().GetText(), c.pastedNote);
            }
        }
        // Done after typing and before OK. The texts are valid and changed, so an empty list of
        // packets shows that the flag is looked at again when OK is handled.
        if (c.who == kFormerMaster) g_Users[0].m_byMaster = 0;
        Click(*dialog->GetChild(IDOK));
        Settle();

        std::vector<std::string> bodies;
        for (const std::string& packet : server.SentBeforeMarker()) {
            EXPECT_EQ(testsupport::FrameCommand(packet), NET_TABLE_NOTE_SET);
            // The length field counts the whole frame, its 8-byte head included: for "old" and
            // "new note" it is 8 + 16 = 24.
            EXPECT_EQ(testsupport::FrameLength(packet), packet.size());
            bodies.push_back(packet.substr(8));
        }
        EXPECT_EQ(bodies, c.sent);
        EXPECT_EQ(g_TableSettings.password, c.passwordAfter);
        EXPECT_EQ(g_TableSettings.note, c.noteAfter);
        // OK reports once with result 1 in every row, also when a text was refused or nothing was
        // sent.
        EXPECT_EQ(Reports(1), 1);
        EXPECT_EQ(AllReports(), 1);
        // OK never closes the dialog itself: the owner does.
        EXPECT_TRUE(dialog->IsCreated());
    }
}

TEST_F(OptionDialog, OkSavesTheSoundSettingsForEveryone) {
    // Both kinds of player save the same settings, though the master first has to go to the third
    // tab to reach the page.
    for (const bool master : {false, true}) {
        SCOPED_TRACE(master ? "master" : "player");
        // The page changes g_SoundSettings at once and OK stores it, so the second round would
        // otherwise start from the first one's values.
        g_SoundSettings = SoundSettings();
        g_SoundSettings.Save(g_Registry);
        Open(master);
        if (master) SelectTab(2);
        CWaveOptionPage& page = *dialog->GetWavePage();
        Click(page.GetCheckBox(kSoundComputer));
        CBitmapSlider& effect = page.GetSlider(kSoundEffect);
        effect.SetFocus();
        // Home goes to the bottom of the range and Right adds one step, so the volume ends at 1
        // whatever it was before.
        QTest::keyClick(NativeOf(effect), Qt::Key_Home);
        QTest::keyClick(NativeOf(effect), Qt::Key_Right);
        Settle();
        // Applied at once, before OK.
        EXPECT_EQ(g_SoundSettings.on[kSoundComputer], 0u);
        EXPECT_EQ(g_SoundSettings.volume[kSoundEffect], 1u);
        // Memory has already changed here, but the registry still holds the value SetUp saved.
        EXPECT_EQ(StoredInt("WaveComputer"), 1);

        Click(*dialog->GetChild(IDOK));
        Settle();
        EXPECT_EQ(StoredInt("WaveComputer"), 0);
        EXPECT_EQ(StoredInt("WaveEffectVolume"), 1);
        EXPECT_EQ(StoredInt("WaveAssist"), 1);
        // A volume nobody touched is stored as its default, which shows that OK writes the
        // settings as a whole and leaves the others unharmed.
        EXPECT_EQ(StoredInt("WaveAssistVolume"), static_cast<int>(SoundSettings().volume[1]));
        // The players' voices are never switched on from here.
        EXPECT_EQ(StoredInt("WavePlayer"), 0);
        // Sound settings stay on this machine. In the master's round the password and note are
        // unchanged as well, so OK has nothing to send.
        EXPECT_TRUE(server.SentBeforeMarker().empty());
        EXPECT_EQ(Reports(1), 1);
    }
}

TEST_F(OptionDialog, ARegistryThatCannotBeWrittenKeepsTheSettingsForThisRunAndIsLogged) {
    Open(false);
    // Turned off in memory before the registry is blocked; only the save at OK meets the failure.
    Click(dialog->GetWavePage()->GetCheckBox(kSoundEffect));
    // The registry's folder cannot be made: a file stands where it would go.
    testsupport::WriteFile(config.File("blocked"), "");
    // A folder cannot be created beneath a plain file, so this path fails whatever rights the test
    // runs with. The reload makes the registry take up the blocked place.
    setenv("XDG_CONFIG_HOME", config.File("blocked").c_str(), 1);
    RegistryReload();
    Click(*dialog->GetChild(IDOK));
    Settle();
    // Points back to the readable folder before the checks, so StoredInt sees what was last really
    // saved, which is 1.
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    RegistryReload();
    EXPECT_FALSE(g_SoundSettings.IsOn(kSoundEffect));
    EXPECT_EQ(StoredInt("WaveEffect"), 1);
    EXPECT_NE(ErrorLog().find("Sound settings not saved"), std::string::npos) << ErrorLog();
    // A failed save does not hold the dialog open: OK still ends with its usual result.
    EXPECT_EQ(Reports(1), 1);
}

// ---- The sound page's live changes ----

TEST_F(OptionDialog, ASwitchTurnedOffGreysItsSliderAndSilencesAtOnceButCancelSavesNothing) {
    Open(false);
    CWaveOptionPage& page = *dialog->GetWavePage();
    // The players' voices are not listed, since their box is disabled and is checked on its own
    // below.
    struct Case {
        SoundKind kind;
        const char* name;
    } cases[] = {{kSoundComputer, "WaveComputer"},
                 {kSoundAssist, "WaveAssist"},
                 {kSoundEffect, "WaveEffect"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSkinButton& box = page.GetCheckBox(c.kind);
        CBitmapSlider& slider = page.GetSlider(c.kind);
        ASSERT_TRUE(box.GetCheck());
        ASSERT_TRUE(slider.IsSliderEnabled());
        const WindowPicture before = slider.Grab();
        Click(box);
        Settle();
        EXPECT_FALSE(box.GetCheck());
        EXPECT_FALSE(g_SoundSettings.IsOn(c.kind));
        EXPECT_FALSE(slider.IsSliderEnabled());
        // The thumb is gone from the slider's picture.
        EXPECT_NE(slider.Grab().pixels, before.pixels);
        // A press on a greyed slider changes nothing.
        const std::uint32_t volume = g_SoundSettings.volume[c.kind];
        fixtures::Press(slider, CPoint(5, 10));
        fixtures::Release(slider, CPoint(5, 10));
        Settle();
        EXPECT_EQ(g_SoundSettings.volume[c.kind], volume);
    }
    // The players' voices start off and cannot be switched on.
    CSkinButton& player = page.GetCheckBox(kSoundPlayer);
    EXPECT_FALSE(player.GetCheck());
    EXPECT_FALSE(player.IsEnabled());
    EXPECT_FALSE(page.GetSlider(kSoundPlayer).IsSliderEnabled());

    // The key goes to the dialog and not to a control on the page. It ends the dialog as Cancel
    // does.
    QTest::keyClick(NativeOf(*dialog), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Reports(2), 1);
    // The running program keeps the change; the registry keeps what it had.
    for (const Case& c : cases) {
        EXPECT_FALSE(g_SoundSettings.IsOn(c.kind)) << c.name;
        EXPECT_EQ(StoredInt(c.name), 1) << c.name;
    }
    // Cancel leaves the stored 1 from SetUp alone, although the page shows the box unchecked.
    // After OK the same entry becomes 0.
    EXPECT_EQ(StoredInt("WavePlayer"), 1);
}

TEST_F(OptionDialog, ASwitchTurnedBackOnEnablesItsSliderAgain) {
    // Set before Open, because the page takes the state of its boxes and sliders from
    // g_SoundSettings when it is built.
    g_SoundSettings.on[kSoundAssist] = 0;
    Open(false);
    CWaveOptionPage& page = *dialog->GetWavePage();
    EXPECT_FALSE(page.GetCheckBox(kSoundAssist).GetCheck());
    EXPECT_FALSE(page.GetSlider(kSoundAssist).IsSliderEnabled());
    Click(page.GetCheckBox(kSoundAssist));
    Settle();
    EXPECT_TRUE(g_SoundSettings.IsOn(kSoundAssist));
    EXPECT_TRUE(page.GetSlider(kSoundAssist).IsSliderEnabled());
}

// ---- The kick ----

TEST_F(OptionDialog, AKickSendsOneRequestAndEndsAsCancelWithoutSavingOrSending) {
    // The expected body is the kicked player's id, 0x0101, followed by two zero bytes. The length
    // of 4 is given explicitly, because the constructor would otherwise stop at the first NUL.
    struct Case {
        const char* what;
        bool loseMaster;
        int presses;
        std::vector<std::string> sent;
    } cases[] = {
        {"one press", false, 1, {std::string("\x01\x01\x00\x00", 4)}},
        {"a second press before the first is handled",
         false,
         2,
         {std::string("\x01\x01\x00\x00", 4)}},
        {"no longer master", true, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(true);
        // A note typed and a sound switched off: neither is kept by a kick.
        Retype(dialog->GetPassNotePage()->GetNoteEdit(), QStringLiteral("not sent"));
        SelectTab(2);
        Click(dialog->GetWavePage()->GetCheckBox(kSoundEffect));
        SelectTab(1);
        CKickPage& page = *dialog->GetKickPage();
        // The kick page still exists after this, so OnKick can be called and has to check the flag
        // itself.
        if (c.loseMaster) g_Users[0].m_byMaster = 0;
        // OnKick is called directly, with no messages handled between two presses, so the second
        // comes while the Cancel posted by the first is still waiting. It must not send a second
        // request.
        for (int i = 0; i < c.presses; ++i)
            page.OnKick(0);
        Settle();

        std::vector<std::string> bodies;
        for (const std::string& packet : server.SentBeforeMarker()) {
            EXPECT_EQ(testsupport::FrameCommand(packet), NET_KICK_REQ);
            // 8 bytes of head and 4 of body.
            EXPECT_EQ(testsupport::FrameLength(packet), 12u);
            bodies.push_back(packet.substr(8));
        }
        EXPECT_EQ(bodies, c.sent);
        // The dialog ends as cancelled in every row, even when the lost master flag kept the
        // request from being sent.
        EXPECT_EQ(Reports(2), 1);
        EXPECT_EQ(AllReports(), 1);
        EXPECT_EQ(g_TableSettings.note, "hello");
        EXPECT_EQ(StoredInt("WaveEffect"), 1);
        // The kick does not undo the switch made above, which took effect in memory at once.
        // Without this the next row's click would turn the sound on instead of off.
        g_SoundSettings = SoundSettings();
    }
}

TEST_F(OptionDialog, KickButtonsAreForPeopleOnly) {
    // Fills the empty seat, so that slots 0 and 2 hold people with the computer player between
    // them.
    FillSeat(3, {0x0202, 202, kHua, 2});
    Open(true);
    CKickPage& page = *dialog->GetKickPage();
    struct Case {
        int slot;
        bool enabled;
        std::string name;
        std::uint16_t userId;
    } cases[] = {{0, true, kMing, 0x0101}, {1, false, "", 0}, {2, true, kHua, 0x0202}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(page.GetKickButton(c.slot).IsEnabled(), c.enabled);
        EXPECT_EQ(page.GetNameLabel(c.slot).GetText(), c.name);
        EXPECT_EQ(page.GetName(c.slot), c.name);
        EXPECT_EQ(page.GetUserId(c.slot), c.userId);
        // The kick page is hidden behind the first tab at this point, so plain visibility would be
        // false for every picture; visibility relative to the page is asked for instead. The &&
        // keeps WidgetOf from being called for a picture that was not created.
        EXPECT_EQ(page.GetPicture(c.slot).IsCreated() &&
                      WidgetOf(page.GetPicture(c.slot))->isVisibleTo(WidgetOf(page)),
                  c.enabled);
    }
    // A real click on the third slot's button kicks the player it showed.
    SelectTab(1);
    // The tab is selected first so that the click lands on a button that is really showing.
    Click(page.GetKickButton(2));
    Settle();
    const std::vector<std::string> sent = server.SentBeforeMarker();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(8), std::string("\x02\x02\x00\x00", 4));
    EXPECT_EQ(Reports(2), 1);
}

TEST_F(OptionDialog, EachSeatShowsItsPictureOrTheRightPlaceholder) {
    // The strip holds n stock icons in cells 0 to n - 1 and the nine placeholders from cell n on,
    // so n + 1 below means the second placeholder.
    const int n = g_nIconCount;
    // The first ten bytes of a JPEG file with no image after them, so decoding has to fail. The
    // length is explicit because the fifth byte is a NUL.
    const std::string jpegHeaderOnly("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
    struct Case {
        const char* what;
        std::uint8_t iconType;
        std::string avatarCode;
        std::string pictureBytes;
        int cell;
    } cases[] = {
        {"a stock icon", 5, "", "", 5},
        {"an avatar code that cannot be composed", kIconTypeAvatar, "not a code", "", n + 1},
        {"no avatar code", kIconTypeAvatar, "", "", n + 1},
        {"picture bytes cut short", kIconTypeJpeg, "", jpegHeaderOnly, n + 2},
        {"no animated picture", kIconTypeGif, "", "", n + 2},
        {"a type past the stock icons", static_cast<std::uint8_t>(n), "", "", n + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillSeat(1, {0x0101, 101, kMing, c.iconType});
        g_Users[1].m_strAvatarCode = c.avatarCode;
        g_Users[1].SetPicture(reinterpret_cast<const std::uint8_t*>(c.pictureBytes.data()),
                              c.pictureBytes.size());
        // Written again after SetPicture, so that the dialog meets exactly the type named in the
        // row.
        g_Users[1].m_byIconType = c.iconType;
        Open(true);
        SelectTab(1);
        CKickPage& page = *dialog->GetKickPage();
        // Slot 0 shows seat 1, the one filled above.
        EXPECT_EQ(page.GetPictureCell(0), c.cell);
        // The window shows that cell of the strip, pixel for pixel.
        const WindowPicture shown = page.GetPicture(0).Grab();
        // An ASSERT, since pixels of a picture of another size would not match the cell and the
        // count below would mean nothing.
        ASSERT_EQ(shown.width, CKickPage::kIconSize);
        int wrong = 0;
        // Mismatches are counted and checked once, so a wrong cell gives one failure and not
        // thousands. Cell 5 is compared from x = 500 in the strip.
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x)
                wrong += shown.At(x, y) != strip->GetPixel(c.cell * 100 + x, y);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(OptionDialog, TheDialogDestroyedWhileItsKickIsInFlightReportsNothing) {
    Open(true);
    // The request goes out during this call, while the Cancel that ends the dialog is only posted.
    // That gap is what the test closes the dialog in.
    dialog->GetKickPage()->OnKick(0);
    Close(); // before the posted Cancel is handled
    Settle();
    // The posted Cancel must not reach the owner through a dialog that is gone, yet the request
    // already sent still stands.
    EXPECT_EQ(AllReports(), 0);
    ASSERT_EQ(server.SentBeforeMarker().size(), 1u);
}

// ---- The one report ----

TEST_F(OptionDialog, TheFirstEndIsTheOnlyOneTheOwnerAndTheServerHearOf) {
    enum Step { kOk, kCancel, kEnter, kEscape };
    // The first step alone decides the row. Starting with OK or Enter gives result 1 and one note
    // packet; starting with Cancel or Escape gives 2 and none, even if OK follows.
    struct Case {
        std::vector<Step> steps;
        std::intptr_t result;
        std::size_t noteSets;
    } cases[] = {{{kOk, kOk}, 1, 1},
                 {{kOk, kCancel, kEscape}, 1, 1},
                 {{kEscape, kOk, kEnter}, 2, 0},
                 {{kCancel, kCancel}, 2, 0},
                 {{kEnter, kEnter}, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps.size());
        // Needed in each row: after an accepted OK the stored note is "changed", and typing the
        // same text again would count as no change and send nothing.
        g_TableSettings.note = "hello";
        Open(true);
        Retype(dialog->GetPassNotePage()->GetNoteEdit(), QStringLiteral("changed"));
        // Every step lands before the owner could destroy the dialog.
        for (const Step step : c.steps) {
            switch (step) {
            case kOk:
                Click(*dialog->GetChild(IDOK));
                break;
            case kCancel:
                Click(*dialog->GetChild(IDCANCEL));
                break;
            case kEnter:
                QTest::keyClick(NativeOf(*dialog), Qt::Key_Return);
                break;
            case kEscape:
                QTest::keyClick(NativeOf(*dialog), Qt::Key_Escape);
                break;
            }
        }
        // Messages are handled only now, after the last step, so each later step really meets a
        // dialog that has ended but still exists.
        Settle();
        EXPECT_EQ(AllReports(), 1);
        EXPECT_EQ(Reports(c.result), 1);
        EXPECT_EQ(server.SentBeforeMarker().size(), c.noteSets);
        EXPECT_TRUE(dialog->IsCreated());
    }
}

TEST_F(OptionDialog, WithoutAnOwnerOkAndCancelEndNothing) {
    // Without the flag the dialog has the sound page alone, so no password or note takes part.
    g_Users[0].m_byMaster = 0;
    COptionDlg lone;
    ASSERT_TRUE(lone.Create());
    lone.Show(true);
    Settle();
    // Called directly, one after the other. With no owner set there is nobody to report to, and
    // the dialog has to stay open and usable after both.
    lone.OnCancel();
    lone.OnOK();
    Settle();
    EXPECT_TRUE(lone.IsCreated());
    EXPECT_TRUE(lone.IsVisible());
    EXPECT_EQ(AllReports(), 0);
}

// ---- Screenshots ----

struct OptionScreenshot : OptionDialog {
    // Keeps the pictures alive as long as the fixture, because a Layout points at its skin
    // picture. The images sit behind unique pointers, so their addresses hold while the vector
    // grows.
    std::vector<std::unique_ptr<CImage>> pictures;
    // The labels and edits in the skin's default font.
    std::optional<fixtures::SkinDefaultFont> font;

    // The font is put in place after the skin is loaded and before a test opens the dialog, so its
    // controls are created with it.
    void SetUp() override {
        OptionDialog::SetUp();
        font.emplace();
    }
    // The reverse order: the dialog goes before the font its controls use, and the skin last. The
    // base class closes again, which does nothing by then.
    void TearDown() override {
        Close();
        font.reset();
        OptionDialog::TearDown();
    }

    // Takes ownership and returns a reference that stays good until the fixture is destroyed.
    const CImage& Keep(std::unique_ptr<CImage> picture) {
        pictures.push_back(std::move(picture));
        return *pictures.back();
    }
    // The dialog's picture with each page's picture, controls and the tab strip where the
    // skin puts them.
    Layout DialogLayout(const CDib& skin) {
        Layout dialogLayout;
        dialogLayout.size = SizeOf(skin);
        dialogLayout.skin = &skin;
        dialogLayout.parts.push_back(BitmapPart("OK", SkinPlace("Option", "OKPosition"),
                                                Keep(SkinPicture("Option", "OKBmp"))));
        dialogLayout.parts.push_back(BitmapPart("Cancel", SkinPlace("Option", "CancelPosition"),
                                                Keep(SkinPicture("Option", "CancelBmp"))));
        // Beyond the last tab the strip shows its own face.
        const CRect tabStrip = SkinPlace("Option", "OptionTabPosition");
        const CCustomTabCtrl& tabs = *dialog->GetTabCtrl();
        // The tab's rectangle is relative to the strip, so the strip's left edge is added below to
        // get a place on the dialog. With fewer tabs the checked area of plain strip grows: a
        // player's begins after the only tab.
        const int lastRight = tabs.GetItem(tabs.GetItemCount() - 1)->rect.right;
        dialogLayout.parts.push_back(ColourPart(
            "strip face",
            CRect(tabStrip.left + lastRight + 4, tabStrip.top + 3, tabStrip.right, tabStrip.bottom),
            RGB(0xF9, 0xAF, 0x1C)));
        // Given by its place alone, with no picture or colours to compare with.
        dialogLayout.parts.push_back(DrawnPart("tabs", tabStrip));
        return dialogLayout;
    }
    // Repaints the whole dialog and lets pending messages finish before grabbing, so the picture
    // does not show a half-updated page.
    WindowPicture Shot() {
        dialog->Invalidate();
        dialog->UpdateWindow();
        Settle();
        return dialog->Grab();
    }

    // The dialog's layout with the page of `section` (its picture `bitmap`) centred in the
    // option area, where the dialog shows it.
    Layout layout;
    // The page's top left corner on the dialog. LayOutPage sets it, and InPage and ExpectPage
    // depend on it.
    CPoint origin;
    const CImage* page = nullptr;
    // Call it after Open, since the layout reads the dialog's tabs, and before InPage or
    // ExpectPage. It starts a new layout and finds the page's corner: an area 400 wide and a page
    // 360 wide put the page 20 pixels in.
    void LayOutPage(const char* section, const char* bitmap) {
        layout = DialogLayout(Keep(SkinPicture("Option", "OptionBmp")));
        page = &Keep(SkinPicture(section, bitmap));
        const CRect area = SkinPlace("Option", "OptionArea");
        origin = CPoint(area.left + (area.Width() - page->GetWidth()) / 2,
                        area.top + (area.Height() - page->GetHeight()) / 2);
    }
    // A place the page's skin section gives, on the dialog.
    CRect InPage(const char* section, const std::string& key) const {
        // The skin gives these places relative to the page, so the page's corner is added.
        return Shift(SkinPlace(section, key.c_str()), origin);
    }
    // The page's own picture under its parts; the dialog's picture checked and saved as `name`.
    void ExpectPage(const std::string& name) {
        // Appended last, so the test has to push its own parts before calling ExpectPage.
        layout.parts.push_back(BitmapPart(
            "page", Shift(CRect(0, 0, page->GetWidth(), page->GetHeight()), origin), *page));
        const WindowPicture picture = Shot();
        ExpectLayout(name, picture, layout);
        Shoot(name, picture, dialog->GetWindowRegion());
    }
};

TEST_F(OptionScreenshot, MasterPasswordAndNotePage) {
    Open(true);
    LayOutPage("PassNotePage", "PassNotePageBmp");
    // The edits are described by place, background and text colour. The colours come from the
    // skin's own keys, so a changed skin does not need a changed test.
    layout.parts.push_back(
        LabelPart("password", InPage("PassNotePage", "PasswordPosition"),
                  g_SkinIni.GetColor("PassNotePage", "PasswordNormalBackColor", 0),
                  g_SkinIni.GetColor("PassNotePage", "PasswordNormalTextColor", 0)));
    layout.parts.push_back(LabelPart("note", InPage("PassNotePage", "NotePosition"),
                                     g_SkinIni.GetColor("PassNotePage", "NoteNormalBackColor", 0),
                                     g_SkinIni.GetColor("PassNotePage", "NoteNormalTextColor", 0)));
    ExpectPage("option_master_passnote");
}

TEST_F(OptionScreenshot, PlayerSoundPage) {
    // Both values are set before Open, so the page is built with one sound off and one slider away
    // from its default.
    g_SoundSettings.on[kSoundAssist] = 0;
    g_SoundSettings.volume[kSoundComputer] = 30;
    Open(false);
    LayOutPage("WaveOption", "WaveOptionBmp");
    // Each name is the start of that sound's skin keys: "Assist" gives AssistPosition, AssistBmp
    // and AssistSliderPosition.
    const char* kinds[] = {"Computer", "Assist", "Effect", "Player"};
    for (const char* kind : kinds) {
        const CRect box = InPage("WaveOption", std::string(kind) + "Position");
        const CImage& checkFrames =
            Keep(SkinPicture("WaveOption", (std::string(kind) + "Bmp").c_str()));
        // Assist was turned off above, and the players' voices show as off from the start.
        const bool on = std::string(kind) == "Computer" || std::string(kind) == "Effect";
        const bool enabled = std::string(kind) != "Player";
        // Checked frames first: normal 0, disabled 3; unchecked from 4.
        const int frame = (on ? 0 : 4) + (enabled ? 0 : 3);
        // The frames are stacked from top to bottom, each as high as the box, so frame 7 of a box
        // 20 high starts at y = 140.
        layout.parts.push_back(BitmapPart(kind, box, checkFrames, CPoint(0, frame * box.Height())));
        layout.parts.push_back(
            DrawnPart(std::string(kind) + " slider",
                      InPage("WaveOption", std::string(kind) + "SliderPosition")));
    }
    ExpectPage("option_player_sound");
}

TEST_F(OptionScreenshot, MasterKickPageWithThreeSeats) {
    // Replaces the computer player and the empty seat, so that all three slots show a person with
    // a picture and a working button.
    FillSeat(2, {0x0102, 102, kHua, 5});
    FillSeat(3, {0x0103, 103, "Bob", 7});
    Open(true);
    SelectTab(1);
    LayOutPage("KickPage", "KickPageBmp");
    // One picture serves all three buttons. It is owned by this test and lives until after
    // ExpectPage.
    const std::unique_ptr<CImage> kick = SkinPicture("KickPage", "KickBmp1");
    // The skin numbers its places from 1, so KickPosition1 belongs to slot 0, which shows seat 1.
    for (int n = 1; n <= 3; ++n) {
        auto inPage = [&](const std::string& key) {
            return InPage("KickPage", key + std::to_string(n));
        };
        layout.parts.push_back(
            BitmapPart("kick " + std::to_string(n), inPage("KickPosition"), *kick));
        // Each name has its own place, but the colours of the first are expected for all three.
        layout.parts.push_back(LabelPart("name " + std::to_string(n), inPage("AccountPosition"),
                                         g_SkinIni.GetColor("KickPage", "AccountBackColor1", 0),
                                         g_SkinIni.GetColor("KickPage", "AccountTextColor1", 0)));
        layout.parts.push_back(DrawnPart("picture " + std::to_string(n), inPage("IconPosition")));
    }
    ExpectPage("option_master_kick");
}

} // namespace
