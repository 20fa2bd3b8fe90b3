// Text from an input method, as the platform's input context delivers it: to the focus object,
// once that object says it takes input-method text. A plain window gets the committed text as
// WM_CHAR in Big5, the edit takes it into its text (within its byte limit); the composition in
// progress types nothing.
#include "platform/core/text.h"
#include "platform/ui/edit_control.h"

#include "window_fixtures.h"

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>

#include <string>
#include <vector>

using namespace fixtures;

namespace {

QString Utf8(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Delivers an input method's event to the focus object, as the platform's input context does:
// only when the object takes input-method text. False when it does not.
bool Compose(const QString& commit, const QString& preedit) {
    QObject* focus = QGuiApplication::focusObject();
    if (!focus) return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    if (!query.value(Qt::ImEnabled).toBool()) return false;
    QList<QInputMethodEvent::Attribute> attributes;
    if (!preedit.isEmpty())
        attributes.append({QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1});
    QInputMethodEvent event(preedit, attributes);
    event.setCommitString(commit);
    QCoreApplication::sendEvent(focus, &event);
    return true;
}

struct ImeCase {
    const char* name;
    const char* commit;             // UTF-8
    const char* preedit;            // UTF-8, the composition left in progress
    std::vector<std::string> chars; // the WM_CHARs a plain window gets, Big5
    const char* editText;           // what the edit holds after it, Big5
};

void PrintTo(const ImeCase& c, std::ostream* os) {
    *os << c.name;
}

// 中 is A4 A4 in Big5, 文 A4 E5.
// A character Big5 lacks (U+1F600) arrives as '?', in WM_CHAR and in the edit's text alike, as
// the system hands it to a Big5 program.
const ImeCase kCases[] = {
    {"OneCharacter", "中", "", {"\xA4\xA4"}, "\xA4\xA4"},
    {"MixedWithAscii",
     "a中b",
     "",
     {"a", "\xA4\xA4", "b"},
     "a\xA4\xA4"
     "b"},
    {"CommitWithTheNextCompositionStarted", "中", "wen", {"\xA4\xA4"}, "\xA4\xA4"},
    {"CompositionOnly", "", "zhong", {}, ""},
    {"OutsideBig5",
     "a\xF0\x9F\x98\x80"
     "b",
     "",
     {"a", "?", "b"},
     "a?b"},
};

class PlainWindowIme : public WindowTest, public ::testing::WithParamInterface<ImeCase> {};

TEST_P(PlainWindowIme, CommittedTextArrivesAsBig5Characters) {
    const ImeCase& c = GetParam();
    Recorder window;
    ASSERT_TRUE(window.CreateTopLevel(CRect(0, 0, 200, 100)));
    window.Show(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(window)));
    window.SetFocus();
    ASSERT_EQ(QGuiApplication::focusObject(), WidgetOf(window));

    ASSERT_TRUE(Compose(Utf8(c.commit), Utf8(c.preedit)));
    std::vector<std::string> typed;
    for (const KeyEvent& key : window.keys) {
        EXPECT_EQ(key.action, KeyAction::Char);
        typed.push_back(key.text);
    }
    EXPECT_EQ(typed, c.chars);
    EXPECT_EQ(window.Count(WM_CHAR), static_cast<int>(c.chars.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainWindowIme, ::testing::ValuesIn(kCases),
                         [](const auto& typing) { return std::string(typing.param.name); });

struct EditImeFixture : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(dialog.CreateTopLevel(CRect(0, 0, 200, 100), nullptr, kWindowDialog));
        ASSERT_TRUE(edit.Create(dialog, CRect(10, 10, 190, 40), 1011));
        edit.Show(true);
        dialog.Show(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(dialog)));
        edit.SetFocus();
        ASSERT_EQ(QGuiApplication::focusObject(), WidgetOf(edit));
    }

    Recorder dialog;
    EditControl edit;
};

class EditIme : public EditImeFixture, public ::testing::WithParamInterface<ImeCase> {};

TEST_P(EditIme, CommittedTextIsTheEditsBig5Text) {
    const ImeCase& c = GetParam();
    edit.SetText("x");
    ASSERT_TRUE(Compose(Utf8(c.commit), Utf8(c.preedit)));
    EXPECT_EQ(edit.GetText(), "x" + std::string(c.editText));
    // The composition still open is no part of the text, and goes when it is given up.
    ASSERT_TRUE(Compose(QString(), QString()));
    EXPECT_EQ(edit.GetText(), "x" + std::string(c.editText));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditIme, ::testing::ValuesIn(kCases),
                         [](const auto& typing) { return std::string(typing.param.name); });

TEST_F(EditImeFixture, CommitsKeepToTheByteLimit) {
    struct Case {
        std::size_t limit;
        const char* commit;
        std::string expected;
    } cases[] = {
        {3, "a中b", "a\xA4\xA4"},        // 3 bytes: b does not fit
        {2, "a中b", "a"},                // no half of 中, and nothing typed after it
        {4, "中文", "\xA4\xA4\xA4\xE5"}, // exactly full
    };
    for (const Case& c : cases) {
        edit.SetText("");
        edit.SetLimit(c.limit);
        ASSERT_TRUE(Compose(Utf8(c.commit), QString()));
        EXPECT_EQ(edit.GetText(), c.expected) << c.limit << " " << c.commit;
        // A full edit takes no more, from a commit that follows.
        ASSERT_TRUE(Compose(Utf8("中"), QString()));
        EXPECT_EQ(edit.GetText(), c.expected) << c.limit << " " << c.commit;
    }
}

TEST_F(EditImeFixture, PasswordAndReadOnlyEditsTakeNoInputMethod) {
    edit.SetPasswordMode(true);
    EXPECT_FALSE(Compose(Utf8("中"), QString()));
    edit.SetPasswordMode(false);
    edit.SetReadOnly(true);
    EXPECT_FALSE(Compose(Utf8("中"), QString()));
    edit.SetReadOnly(false);
    EXPECT_TRUE(Compose(Utf8("中"), QString()));
    EXPECT_EQ(edit.GetText(), "\xA4\xA4");
}

} // namespace
