#include "platform/core/text.h"
#include "platform/ui/edit_control.h"

#include "window_fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <string>
#include <vector>

using namespace fixtures;

namespace {

// Big5 texts, with their characters in comments.
const std::string kZhong = "\xA4\xA4";                      // 中
const std::string kZhongWen = "\xA4\xA4\xA4\xE5";           // 中文
const std::string kZhongWenZi = "\xA4\xA4\xA4\xE5\xA6\x72"; // 中文字
// A trail byte that is an ASCII letter and one that is '\': 許 (B3 5C), 功 (A5 5C).
const std::string kXuGong = "\xB3\x5C\xA5\x5C";

QString Utf8(const std::string& big5) {
    return QString::fromStdString(Big5ToUtf8(big5));
}

struct EditFixture : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(dialog.CreateTopLevel(CRect(0, 0, 200, 100), nullptr, kWindowDialog));
        dialog.onMessage = [this](const Message& m, bool&) -> std::intptr_t {
            if (m.id == WM_COMMAND && LParamToHwnd(m.lParam) == edit.Handle())
                notifications.push_back(HighWord(m.wParam));
            return 0;
        };
        ASSERT_TRUE(edit.Create(dialog, CRect(10, 10, 190, 40), 1011));
        edit.Show(true);
        dialog.Show(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(dialog)));
        edit.SetFocus();
        notifications.clear();
    }

    QLineEdit* Line() { return static_cast<QLineEdit*>(WidgetOf(edit)); }

    // What a paste or a typed run does: the text goes in at the caret.
    void Type(const std::string& big5) {
        QInputMethodEvent commit;
        commit.setCommitString(Utf8(big5));
        QCoreApplication::sendEvent(Line(), &commit);
    }

    int Count(unsigned code) const {
        int n = 0;
        for (unsigned c : notifications)
            n += c == code;
        return n;
    }

    Recorder dialog;
    EditControl edit;
    std::vector<unsigned> notifications;
};

struct LimitCase {
    const char* name;
    std::size_t limit;
    std::string before;   // the text already there, caret at its end
    std::string typed;    // inserted at the caret
    std::string expected; // the text after
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class EditLimit : public EditFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(EditLimit, InsertionKeepsWhatFitsWithoutSplittingACharacter) {
    const LimitCase& c = GetParam();
    edit.SetLimit(c.limit);
    edit.SetText(c.before);
    Type(c.typed);
    EXPECT_EQ(edit.GetText(), c.expected);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, static_cast<int>(c.expected.size())); // the caret after what went in
    EXPECT_EQ(end, start);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditLimit,
    ::testing::Values(
        LimitCase{"PasteOfTwentyKeepsSeventeen", 17, "", "abcdefghijklmnopqrst",
                  "abcdefghijklmnopq"},
        LimitCase{"DoubleByteCountsTwo", 5, "", kZhongWenZi, kZhongWen},
        LimitCase{"NoHalfCharacterAtTheEnd", 5, "a", kZhongWenZi, "a" + kZhongWen},
        LimitCase{"FullTextTakesNothing", 4, kZhongWen, "x", kZhongWen},
        LimitCase{"OneByteLeftTakesNoDoubleByte", 5, kZhongWen, kZhong + "b", kZhongWen},
        LimitCase{"OneByteLeftTakesASingleByte", 5, kZhongWen, "b" + kZhong, kZhongWen + "b"},
        LimitCase{"TrailBytesThatLookLikeAscii", 3, "", kXuGong, kXuGong.substr(0, 2)},
        LimitCase{"NoLimit", 0, "", std::string(300, 'z'), std::string(300, 'z')}),
    [](const auto& limit) { return std::string(limit.param.name); });

TEST_F(EditFixture, TypingInTheMiddleOfAFullTextKeepsItsEnd) {
    edit.SetLimit(6);
    edit.SetText("abcdef");
    edit.SetSel(2, 2);
    QTest::keyClick(Line(), Qt::Key_X);
    EXPECT_EQ(edit.GetText(), "abcdef");
    edit.SetSel(2, 4); // "cd" replaced: 2 bytes free for the insertion
    Type(kZhongWen);
    EXPECT_EQ(edit.GetText(), "ab" + kZhong + "ef");
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 4);
}

TEST_F(EditFixture, TypedKeysStopAtTheLimit) {
    edit.SetLimit(3);
    QTest::keyClicks(Line(), "hello");
    EXPECT_EQ(edit.GetText(), "hel");
}

TEST_F(EditFixture, ClipboardPasteIsCut) {
    edit.SetLimit(17);
    QApplication::clipboard()->setText(QStringLiteral("12345678901234567890"));
    if (QApplication::clipboard()->text().isEmpty()) GTEST_SKIP() << "no clipboard here";
    Line()->paste();
    EXPECT_EQ(edit.GetText(), "12345678901234567");
}

TEST_F(EditFixture, SetTextAndALowerLimitCutTheText) {
    edit.SetLimit(5);
    edit.SetText(kZhongWenZi);
    EXPECT_EQ(edit.GetText(), kZhongWen);
    edit.SetLimit(0);
    edit.SetText(kZhongWenZi);
    EXPECT_EQ(edit.GetText(), kZhongWenZi);
    edit.SetLimit(3);
    EXPECT_EQ(edit.GetText(), kZhong);
    EXPECT_EQ(edit.GetLimit(), 3u);
}

TEST_F(EditFixture, SelectionIsCountedInBytes) {
    edit.SetText(kZhong + "a" + kZhongWen);
    edit.SetSel(2, 4); // "a" and the first half of 中: the end goes back to 中's start
    EXPECT_EQ(Line()->selectedText(), QStringLiteral("a"));
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 3);
    edit.SetSel(0, -1);
    edit.GetSel(start, end);
    EXPECT_EQ(end, 7);
}

TEST_F(EditFixture, PasswordModeShowsMasksAndGivesBackTheTypedText) {
    edit.SetPasswordMode(true, '#');
    edit.SetLimit(17);
    QTest::keyClicks(Line(), "ab#c"); // a typed mask character is a character like any other
    EXPECT_EQ(edit.GetText(), "ab#c");
    EXPECT_EQ(Line()->displayText(), QStringLiteral("####"));
    EXPECT_FALSE(Line()->testAttribute(Qt::WA_InputMethodEnabled));

    // Replacing the middle character and deleting the last touch only those characters.
    edit.SetSel(1, 2);
    QTest::keyClick(Line(), Qt::Key_X);
    QTest::keyClick(Line(), Qt::Key_End);
    QTest::keyClick(Line(), Qt::Key_Backspace);
    EXPECT_EQ(edit.GetText(), "ax#");

    edit.SetPasswordMode(false);
    EXPECT_EQ(Line()->displayText(), QStringLiteral("ax#"));
    EXPECT_TRUE(Line()->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(EditFixture, InputMethodTextArrivesAsBig5) {
    Type(kZhongWen);
    EXPECT_EQ(edit.GetText(), kZhongWen);
    EXPECT_TRUE(Line()->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(EditFixture, ReadOnlyTakesNoTyping) {
    // The same keys, Delete and an input-method commit change the text once read-only is off
    // again: what read-only leaves alone is something they do.
    for (const bool readOnly : {false, true, false}) {
        edit.SetReadOnly(readOnly);
        edit.SetText("abc");
        edit.SetSel(1, 1);
        QTest::keyClick(Line(), Qt::Key_X);
        QTest::keyClick(Line(), Qt::Key_Delete);
        Type(kZhong);
        EXPECT_EQ(edit.GetText(), readOnly ? "abc" : "ax" + kZhong + "c") << readOnly;
    }
}

TEST_F(EditFixture, ColoursPaintTheFieldAndTheText) {
    constexpr COLORREF kText = RGB(0xFF, 0, 0), kBack = RGB(0, 0, 0xFF);
    edit.SetColors(kText, kBack);
    edit.SetText("WWWW");
    const WindowPicture picture = edit.Grab();
    ASSERT_EQ(picture.width, 180);
    EXPECT_EQ(picture.At(170, 25), kBack);
    int ink = 0;
    for (COLORREF c : picture.pixels)
        ink += GetRValue(c) > 0x80 && GetBValue(c) < 0x80;
    EXPECT_GT(ink, 10);
}

// A dark skin colour on a light field, in the skins' 12-pixel face and in the default one: the
// strokes are whole pixels of the text colour, not a light blend of it into the background.
TEST_F(EditFixture, TextIsDrawnInWholePixelsOfTheTextColour) {
    constexpr COLORREF kText = RGB(0x3A, 0x24, 0x10), kBack = RGB(0xFB, 0xF3, 0xDF);
    const std::string kTexts[] = {"500", kZhongWen};
    for (bool skinFont : {false, true}) {
        if (skinFont) edit.SetFont(Font("\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9", -12)); // 新細明體
        edit.SetColors(kText, kBack);
        for (const std::string& text : kTexts) {
            edit.SetText(text);
            const WindowPicture picture = edit.Grab();
            int ink = 0, blend = 0;
            for (COLORREF c : picture.pixels) {
                ink += c == kText;
                blend += c != kText && c != kBack;
            }
            EXPECT_GE(ink, 10) << text << " skin font " << skinFont;
            // The caret and the frame's edges are the few blended pixels left.
            EXPECT_GT(ink, blend) << text << " skin font " << skinFont;
        }
    }
}

TEST_F(EditFixture, TransparentBackgroundShowsTheParent) {
    constexpr COLORREF kParent = RGB(0x10, 0xC0, 0x30);
    dialog.colour = kParent;
    edit.SetColors(RGB(0, 0, 0), CLR_NO_COLOR);
    const WindowPicture picture = dialog.Grab();
    EXPECT_EQ(picture.At(180, 25), kParent); // inside the edit, right of any text
    edit.SetColors(RGB(0, 0, 0), RGB(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(dialog.Grab().At(180, 25), RGB(0xFF, 0xFF, 0xFF));
}

TEST_F(EditFixture, FontIsTheFaceTheSkinNames) {
    edit.SetFont(Font("\xBC\xD0\xB7\xA2\xC5\xE9", -16)); // 標楷體
    EXPECT_EQ(QFontInfo(Line()->font()).family(), QStringLiteral("AR PL UKai TW"));
    EXPECT_EQ(Line()->font().pixelSize(), 16);
}

TEST_F(EditFixture, ChangesAndFocusAreReportedToTheParent) {
    edit.SetText("x");
    EXPECT_EQ(Count(EN_CHANGE), 1);
    QTest::keyClick(Line(), Qt::Key_Y);
    EXPECT_EQ(Count(EN_CHANGE), 2);
    edit.SetText("x"); // the program's own change is reported too
    EXPECT_EQ(Count(EN_CHANGE), 3);

    Recorder other;
    ASSERT_TRUE(other.CreateChild(dialog, CRect(0, 60, 10, 70), 2));
    other.Show(true);
    other.SetFocus();
    EXPECT_EQ(Count(EN_KILLFOCUS), 1);
    edit.SetFocus();
    EXPECT_EQ(Count(EN_SETFOCUS), 1);
}

TEST_F(EditFixture, EnterGoesToTheDialogUnlessTheEditTakesIt) {
    QTest::keyClick(Line(), Qt::Key_Return);
    EXPECT_EQ(dialog.oks, 1);
    EXPECT_EQ(Count(EN_RETURN), 0);
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_EQ(dialog.cancels, 1);

    edit.SetWantReturn(true);
    QTest::keyClick(Line(), Qt::Key_Return);
    EXPECT_EQ(dialog.oks, 1);
    EXPECT_EQ(Count(EN_RETURN), 1);
    EXPECT_EQ(dialog.Count(WM_KEYDOWN), 0);
}

TEST_F(EditFixture, SettingsOutliveTheWindow) {
    edit.SetLimit(2);
    edit.SetPasswordMode(true, '#');
    edit.Destroy();
    EXPECT_EQ(edit.GetText(), "");
    ASSERT_TRUE(edit.Create(dialog, CRect(10, 10, 190, 40), 1011));
    edit.SetText("abc");
    EXPECT_EQ(edit.GetText(), "ab");
    EXPECT_EQ(Line()->displayText(), QStringLiteral("##"));
}

TEST_F(EditFixture, ParentDestroyedFromInsideTheChangeNotification) {
    dialog.onMessage = [this](const Message& m, bool&) -> std::intptr_t {
        if (m.id == WM_COMMAND && HighWord(m.wParam) == EN_CHANGE) dialog.Destroy();
        return 0;
    };
    QTest::keyClick(Line(), Qt::Key_Z);
    EXPECT_FALSE(dialog.IsCreated());
    EXPECT_FALSE(edit.IsCreated());
    Settle();
}

} // namespace
