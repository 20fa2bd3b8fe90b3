// The own-phrase editor from the default skin, driven by clicks: which buttons a list of each
// length allows, Add's percent rule, length limit and duplicates, the moves, Edit, Delete and
// Insert, what OK stores in the registry (read back from its file) and what it reports, and a
// screenshot checked against the skin's layout.
#include "lobby/define_say_dlg.h"

#include "foundation/error_log.h"
#include "phrase_dialogs_fixture.h"
#include "skin/screenshot_layout.h"

#include <memory>

namespace {

using namespace phrasetest;
using namespace screenshot;

// Each test opens a dialog on the fixture's main window, works it with Press, Select and Type, and
// reads the outcome through List, Enabled or the registry. Expected lists are compared whole, so
// the order of the phrases counts as well.
struct DefineSay : PhraseDialogFixture {
    std::unique_ptr<CDefineSayDlg> dialog;

    void TearDown() override {
        // The dialog goes first because it was built on `main` and reports to its handle, so it
        // must not outlive what the base class takes down.
        dialog.reset();
        PhraseDialogFixture::TearDown();
    }
    void Open(const Phrases& stored = {}) {
        // An empty list is not written, so Open() shows whatever the store already holds. A test
        // that opens several times must therefore put its case without phrases first, as the table
        // of button states does.
        if (!stored.empty()) StoreOwnPhrases(stored);
        dialog = std::make_unique<CDefineSayDlg>(&main);
        dialog->SetNotify(main.Handle(), WM_APP_DIALOG_CLOSED);
        // ASSERT_TRUE needs a function that returns void, so Open cannot hand the dialog back and
        // leaves it in the member instead.
        ASSERT_TRUE(dialog->Create());
        dialog->Show(true);
        fixtures::Settle();
    }
    void Press(int id) { ClickButton(dialog->GetButton(id)); }
    void Select(int index) { ClickItem(dialog->GetList(), index); }
    void Type(const std::string& text) { dialog->GetEdit().SetText(text); }
    Phrases List() const { return Items(dialog->GetList()); }
    bool Enabled(int id) { return dialog->GetButton(id)->IsEnabled(); }
};

TEST_F(DefineSay, TheButtonsFollowTheNumberOfPhrases) {
    // The thresholds are one phrase for Delete and Edit, two for Up and Down, and three for First
    // and Last. With two phrases a move by one place already reaches either end.
    const struct {
        Phrases stored;
        bool upDown, firstLast, deleteEdit;
    } cases[] = {
        {{}, false, false, false},
        {{"a"}, false, false, true},
        {{"a", "b"}, true, false, true},
        {{"a", "b", "c"}, true, true, true},
    };
    for (const auto& c : cases) {
        Open(c.stored);
        const std::string what = std::to_string(c.stored.size()) + " phrases";
        EXPECT_EQ(List(), c.stored) << what;
        EXPECT_EQ(Enabled(CDefineSayDlg::kUpId), c.upDown) << what;
        EXPECT_EQ(Enabled(CDefineSayDlg::kDownId), c.upDown) << what;
        EXPECT_EQ(Enabled(CDefineSayDlg::kFirstId), c.firstLast) << what;
        EXPECT_EQ(Enabled(CDefineSayDlg::kLastId), c.firstLast) << what;
        EXPECT_EQ(Enabled(CDefineSayDlg::kDeleteId), c.deleteEdit) << what;
        EXPECT_EQ(Enabled(CDefineSayDlg::kEditButtonId), c.deleteEdit) << what;
        // These four do not depend on the length of the list and must stay on even when it is
        // empty.
        for (int id :
             {platform::IDOK, platform::IDCANCEL, CDefineSayDlg::kAddId, CDefineSayDlg::kInsertId})
            EXPECT_TRUE(Enabled(id)) << what << " button " << id;
        EXPECT_EQ(dialog->GetFailureMask(), 0u);
        // Without this the next Open would build its dialog while the old one still lives, as the
        // assignment destroys the old one only after the new one is made.
        dialog.reset();
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DefineSay, AddTakesTheTextThroughThePercentRuleWithinSixtyFourBytes) {
    Open();
    // Each percent sign not followed by "s" is dropped: the first stands before another percent
    // sign and the second before "d", so "50%%d" becomes "50d".
    Type("50%%d");
    Press(CDefineSayDlg::kAddId);
    EXPECT_EQ(List(), (Phrases{"50d"}));
    EXPECT_EQ(dialog->GetEdit().GetText(), "");
    // The limit exactly, then one byte past it (refused, the text stays for the user to cut).
    const std::string sixtyFour = "%s" + std::string(62, 'x');
    // Two bytes of "%s" and 62 of "x" make 64, and the percent rule leaves "%s" alone, so the
    // length is the same before and after it.
    Type(sixtyFour);
    Press(CDefineSayDlg::kAddId);
    EXPECT_EQ(List(), (Phrases{"50d", sixtyFour}));
    Type(sixtyFour + "y");
    Press(CDefineSayDlg::kAddId);
    // The size is compared rather than the content, since a cut-down copy of the refused text
    // would also show up as a third phrase.
    EXPECT_EQ(List().size(), 2u);
    EXPECT_EQ(dialog->GetEdit().GetText(), sixtyFour + "y");
    // 65 bytes before the rule that are 64 after it are taken.
    Type("%d" + std::string(63, 'z'));
    Press(CDefineSayDlg::kAddId);
    EXPECT_EQ(List().back(), "d" + std::string(63, 'z'));
    // An empty edit: nothing.
    Type("");
    Press(CDefineSayDlg::kAddId);
    EXPECT_EQ(List().size(), 3u);
    // Up and Down came on with the second phrase, First and Last with the third.
    EXPECT_TRUE(Enabled(CDefineSayDlg::kLastId));
}

TEST_F(DefineSay, ADuplicateIsNotAddedAndItsTextStays) {
    Open({"gg", kHello});
    // The selection is made only to be checked at the end. It also puts "gg" into the edit, which
    // the next Type replaces.
    Select(0);
    Type(kHello);
    Press(CDefineSayDlg::kAddId);
    EXPECT_EQ(List(), (Phrases{"gg", kHello}));
    EXPECT_EQ(dialog->GetEdit().GetText(), kHello);
    // The comparison is exact: another case is another phrase. The selection stays.
    Type("GG");
    Press(CDefineSayDlg::kAddId);
    EXPECT_EQ(List(), (Phrases{"gg", kHello, "GG"}));
    EXPECT_EQ(dialog->GetList().GetCurSel(), 0);
}

TEST_F(DefineSay, AFullListTakesNoMoreThanCanBeReadBack) {
    Phrases full;
    // The phrases all differ ("p0", "p1" and so on), and "one more" is short, new and free of
    // percent signs, so the full list is the only ground left for refusing it.
    for (int i = 0; i < phrase_store::kMaxPhrases; ++i)
        full.push_back("p" + std::to_string(i));
    Open(full);
    // If the store gave back fewer phrases, the list would still have room and the refusal below
    // would prove nothing.
    ASSERT_EQ(List().size(), full.size());
    Type("one more");
    Press(CDefineSayDlg::kAddId);
    EXPECT_EQ(List().size(), full.size());
    EXPECT_EQ(dialog->GetEdit().GetText(), "one more");
}

TEST_F(DefineSay, MovesTakeTheSelectedPhraseAndShowIt) {
    Open({"a", "b", "c", "d"});
    // Nothing selected: nothing moves.
    Press(CDefineSayDlg::kLastId);
    EXPECT_EQ(List(), (Phrases{"a", "b", "c", "d"}));
    // Selecting a row makes it the current phrase and loads its text into the edit, so the edit
    // should read "b" through all the moves that follow.
    Select(1);
    EXPECT_EQ(dialog->GetEdit().GetText(), "b");
    // The rows build on each other, each starting from the list the one before left. From {b, a,
    // c, d}, Last takes "b" out and puts it at the end, the others closing up to {a, c, d, b}. Up
    // and Down only swap neighbours.
    const struct {
        int button;
        Phrases list;
        int selected;
    } steps[] = {
        {CDefineSayDlg::kUpId, {"b", "a", "c", "d"}, 0},
        {CDefineSayDlg::kUpId, {"b", "a", "c", "d"}, 0}, // already the first
        {CDefineSayDlg::kLastId, {"a", "c", "d", "b"}, 3},
        {CDefineSayDlg::kDownId, {"a", "c", "d", "b"}, 3}, // already the last
        {CDefineSayDlg::kFirstId, {"b", "a", "c", "d"}, 0},
        {CDefineSayDlg::kDownId, {"a", "b", "c", "d"}, 1},
        {CDefineSayDlg::kDownId, {"a", "c", "b", "d"}, 2},
    };
    for (const auto& step : steps) {
        Press(step.button);
        EXPECT_EQ(List(), step.list) << step.button;
        EXPECT_EQ(dialog->GetList().GetCurSel(), step.selected) << step.button;
        // The list's own selection and the dialog's current index are separate values. They must
        // agree after each move, or the next button would act on a different phrase from the one
        // highlighted.
        EXPECT_EQ(dialog->GetCurrentIndex(), step.selected) << step.button;
        EXPECT_EQ(dialog->GetEdit().GetText(), "b") << step.button;
    }
}

TEST_F(DefineSay, EditReplacesTheCurrentPhraseAndDeleteSelectsTheLast) {
    Open({"a", "b", "c"});
    // No current phrase yet: Edit and Delete do nothing.
    Type("new");
    // Three phrases keep both buttons enabled, so here it is the missing current phrase that stops
    // them, not a disabled button.
    Press(CDefineSayDlg::kEditButtonId);
    Press(CDefineSayDlg::kDeleteId);
    EXPECT_EQ(List(), (Phrases{"a", "b", "c"}));

    Select(1);
    // Edit applies the same percent rule as Add: the sign before "x" goes and "%s" stays.
    Type("%x%s, hurry");
    Press(CDefineSayDlg::kEditButtonId);
    EXPECT_EQ(List(), (Phrases{"a", "x%s, hurry", "c"}));
    EXPECT_EQ(dialog->GetList().GetCurSel(), 1);
    // Edit does not look for duplicates; a refused length changes nothing.
    Type("a");
    Press(CDefineSayDlg::kEditButtonId);
    EXPECT_EQ(List(), (Phrases{"a", "a", "c"}));
    Type(std::string(65, 'q'));
    Press(CDefineSayDlg::kEditButtonId);
    EXPECT_EQ(List(), (Phrases{"a", "a", "c"}));

    // The list is {a, a, c} by now. Deleting row 0 leaves {a, c} and makes row 1 current, which is
    // the last row and not the one that moved up into the gap.
    Select(0);
    Press(CDefineSayDlg::kDeleteId);
    EXPECT_EQ(List(), (Phrases{"a", "c"}));
    EXPECT_EQ(dialog->GetCurrentIndex(), 1);
    EXPECT_EQ(dialog->GetEdit().GetText(), "c");
    // The list fell from three phrases to two, so the button states are worked out again after a
    // deletion and not only on opening.
    EXPECT_FALSE(Enabled(CDefineSayDlg::kFirstId));
}

TEST_F(DefineSay, DeletingTheOnlyPhraseLeavesNothingToMoveOrEdit) {
    Open({"only"});
    Select(0);
    Press(CDefineSayDlg::kDeleteId);
    EXPECT_TRUE(List().empty());
    // -1 stands for no current phrase, the state in which Edit and Delete have nothing to act on.
    EXPECT_EQ(dialog->GetCurrentIndex(), -1);
    for (int id : {CDefineSayDlg::kUpId, CDefineSayDlg::kDownId, CDefineSayDlg::kFirstId,
                   CDefineSayDlg::kLastId, CDefineSayDlg::kDeleteId, CDefineSayDlg::kEditButtonId})
        EXPECT_FALSE(Enabled(id)) << id;
    // A Delete that reaches the dialog anyway finds no phrase to take.
    platform::SendMessage(
        dialog->Handle(),
        platform::Message{platform::WM_COMMAND,
                          platform::MakeWParam(CDefineSayDlg::kDeleteId, BN_CLICKED), 0});
    EXPECT_TRUE(List().empty());
}

TEST_F(DefineSay, InsertAppendsThePlaceholder) {
    Open();
    Type("hi ");
    // Each press adds another "%s" straight after the text, with no space between and without
    // replacing an earlier one.
    Press(CDefineSayDlg::kInsertId);
    Press(CDefineSayDlg::kInsertId);
    EXPECT_EQ(dialog->GetEdit().GetText(), "hi %s%s");
}

TEST_F(DefineSay, OkStoresTheListWholeAndReportsOnce) {
    Open({"a", "b", "c", "d", "e"});
    // Row 4 is "e", and First turns the list into {e, a, b, c, d}. Row 4 is then "d", so the
    // deletion leaves {e, a, b, c}.
    Select(4);
    Press(CDefineSayDlg::kFirstId);
    Select(4);
    Press(CDefineSayDlg::kDeleteId);
    Press(platform::IDOK);
    EXPECT_EQ(Reports(CDefineSayDlg::kTemplateId, 1), 1);
    // A second OK must not send another report, so the total over all kinds stays at one.
    Press(platform::IDOK);
    EXPECT_EQ(AllReports(), 1);
    // The next run of the program reads the new list and nothing of the old fifth phrase.
    platform::RegistryReload();
    EXPECT_EQ(phrase_store::ReadOwnPhrases(), (Phrases{"e", "a", "b", "c"}));
    // Phrases are stored under numbers from "1" beside their Count. Five became four, so the value
    // "5" must be removed and not just left outside the count.
    EXPECT_EQ(g_Registry.GetInt(phrase_store::kOwnPhrasesKey, "Count", -1), 4);
    EXPECT_EQ(g_Registry.GetString(phrase_store::kOwnPhrasesKey, "5", "none"), "none");
}

TEST_F(DefineSay, OkWithAnEmptyListStoresCountZero) {
    Open({"a"});
    Select(0);
    Press(CDefineSayDlg::kDeleteId);
    Press(platform::IDOK);
    platform::RegistryReload();
    // The default of -1 tells a stored zero from a Count that was never written.
    EXPECT_EQ(g_Registry.GetInt(phrase_store::kOwnPhrasesKey, "Count", -1), 0);
    EXPECT_EQ(g_Registry.GetString(phrase_store::kOwnPhrasesKey, "1", "none"), "none");
}

TEST_F(DefineSay, CloseStoresNothing) {
    Open({"a", "b"});
    Type("c");
    // The new phrase is now in the dialog's list only; Close must leave the store with the two it
    // had.
    Press(CDefineSayDlg::kAddId);
    Press(platform::IDCANCEL);
    EXPECT_EQ(Reports(CDefineSayDlg::kTemplateId, 2), 1);
    platform::RegistryReload();
    EXPECT_EQ(phrase_store::ReadOwnPhrases(), (Phrases{"a", "b"}));
}

TEST_F(DefineSay, AListTheSkinDoesNotPlaceStillKeepsThePhrases) {
    // The key is emptied before Open because the dialog is created there.
    OverrideSkin("DefineSay", "ListTextPosition", "");
    Open({"a", "b"});
    EXPECT_FALSE(dialog->GetList().IsVisible());
    // OK writes the list back even though it is hidden. If the hidden list had been left unfilled,
    // this would wipe the user's phrases.
    Press(platform::IDOK);
    platform::RegistryReload();
    EXPECT_EQ(phrase_store::ReadOwnPhrases(), (Phrases{"a", "b"}));
}

TEST_F(DefineSay, PicturesThatDoNotLoadAreReportedByTheirBits) {
    // First has a default picture of its own: its key is left out.
    std::string text = testsupport::ReadFile(skinPath);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"FirstBmp=", "NoKey="},
                                   {"AddBmp=", "AddBmp=missing"},
                                   {"LastBmp=", "LastBmp=missing"}}) {
        // The search starts at the section's header, so a key of the same name in an earlier
        // section is not changed by mistake.
        const std::size_t at = text.find(from, text.find("[DefineSay]"));
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    testsupport::TempDir copy;
    // The edited text goes into a temporary copy, which leaves the skin file that other tests read
    // as it was.
    testsupport::WriteFile(copy.File("Qinvar16.ini"), text);
    g_SkinIni.SetFileName(copy.File("Qinvar16.ini"));
    Open();
    // Only Add and Last count as failures; First falls back on its default picture and sets no
    // bit.
    EXPECT_EQ(dialog->GetFailureMask(), CDefineSayDlg::kFailCloseOrAdd | CDefineSayDlg::kFailLast);
    // "警告 : DefineSay 有元件建立錯誤 [264]"
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"\xC4\xB5\xA7\x69 : DefineSay \xA6\xB3\xA4\xB8"
                                        "\xA5\xF3\xAB\xD8\xA5\xDF\xBF\xF9\xBB\x7E [264]"}));
    EXPECT_FALSE(dialog->GetButton(CDefineSayDlg::kAddId)->IsVisible());
    EXPECT_TRUE(dialog->GetButton(CDefineSayDlg::kFirstId)->IsVisible());
}

TEST_F(DefineSay, ScreenshotShowsEachPartWhereTheSkinPutsIt) {
    Open({"%s, " + kHello, "gg", kHelloAll});
    Select(1);
    const std::unique_ptr<CImage> skin = SkinPicture("DefineSay", "DefineSayBmp");
    Layout layout;
    layout.size = SizeOf(*skin);
    layout.skin = skin.get();
    // Holds the button pictures until the layout has been checked, as the parts are made from
    // references to them. Growth of the vector moves only the pointers, never the pictures.
    std::vector<std::unique_ptr<CImage>> strips;
    const char* buttons[] = {"OK",   "Close", "Add",  "Delete", "Up",
                             "Down", "First", "Last", "Edit",   "Insert"};
    // A position has five numbers; the first is not used here, and the rest are left, top, width
    // and height. For example 0,10,20,30,40 gives a rectangle from (10,20) to (40,60). Any other
    // count fails the test and yields an empty rectangle instead of reading past the end.
    auto anchored = [](const std::string& key) {
        std::vector<int> v;
        g_SkinIni.GetIntArray("DefineSay", key, v);
        EXPECT_EQ(v.size(), 5u) << key;
        return v.size() == 5 ? CRect(v[1], v[2], v[1] + v[3], v[2] + v[4]) : CRect();
    };
    for (const char* name : buttons) {
        strips.push_back(SkinPicture("DefineSay", (std::string(name) + "Bmp").c_str()));
        layout.parts.push_back(
            BitmapPart(name, anchored(std::string(name) + "Position"), *strips.back()));
    }
    const COLORREF editBack = g_SkinIni.GetColor("DefineSay", "TextNormalBackColor", 0);
    layout.parts.push_back(LabelPart("edit", anchored("TextPosition"), editBack,
                                     g_SkinIni.GetColor("DefineSay", "TextNormalColor", 0)));
    // The list is expected in plain black on white, while the edit's colours come from the skin.
    layout.parts.push_back(
        LabelPart("list", anchored("ListTextPosition"), RGB(255, 255, 255), RGB(0, 0, 0)));
    // Away from the edit's caret and its hover colours.
    fixtures::MoveMouse(*dialog, CPoint(5, 5));
    dialog->GetButton(platform::IDOK)->SetFocus();
    // Invalidate and UpdateWindow force a repaint, so the picture shows the state after the mouse
    // and the focus have moved.
    dialog->Invalidate();
    dialog->UpdateWindow();
    fixtures::Settle();
    // One grab serves both the check and the saved screenshot, so the image on disk is the one
    // that was judged.
    const platform::WindowPicture picture = dialog->Grab();
    ExpectLayout("definesay", picture, layout);
    Shoot("definesay", picture, dialog->GetWindowRegion());
}

} // namespace
