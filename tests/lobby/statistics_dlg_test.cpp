// The statistics dialog as the program shows it: NET_STATS packets posted to the main dialog
// become the twelve label texts (every field at its offset, rates with two decimals, large,
// negative and zero values, account names that fill their 24 bytes), a second packet replaces
// the open dialog, OK and Escape report to the main dialog, which closes it; and its picture.
#include "lobby/statistics_dlg.h"

#include "skin/screenshot_layout.h"
#include "statistics_buy_time_fixture.h"

#include <QTest>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using namespace platform;
using namespace screenshot;
using accounttest::MainDialogWithSkin;

// "帳號: " and "　　　點數: "
const std::string kAccount = "\xB1\x62\xB8\xB9: ";
const std::string kPoints = "\xA1\x40\xA1\x40\xA1\x40\xC2\x49\xBC\xC6: ";

// The members follow the order of the packet, with hu before zhimo, while the labels show Zhimo
// first.
struct StatsBody {
    std::string name; // the bytes at 8, at most 24, without a NUL when 24
    std::int64_t points;
    std::uint32_t hu, zhimo, gun, lose;
    float winRate, loseRate;
    std::uint32_t winRound, loseRound, winTai, loseTai, round;
};

struct Case {
    const char* what;
    StatsBody body;
    // Zhimo, Hu, Gun, Lose, WinRate, LoseRate, WinRound, LoseRound, WinTai, LoseTai, Round, Info
    std::array<std::string, kStatLabelCount> texts;
};

// Printed as a signed number this would read -1, so it shows that the counts are treated as
// unsigned.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// The first row gives neighbouring fields different values, so a swapped offset shows: hu 1 and
// zhimo 2 come out as "2", "1". Rates are rounded, not cut: 0.126 gives "0.13" and 99.999 gives
// "100.00". In the last row byte 24 of the name is A4, the first half of a Big5 character; it is
// dropped, and 23 letters remain.
const Case kCases[] = {
    {"every field apart, a name of 24 bytes without its NUL, points beyond 32 bits",
     {"abcdefghijklmnopqrstuvwx", 5000000000LL, 1, 2, 3, 4, 0.5f, 50.0f, 5, 6, 7, 8, 9},
     {"2", "1", "3", "4", "0.50", "50.00", "5", "6", "7", "8", "9",
      kAccount + "abcdefghijklmnopqrstuvwx" + kPoints + "5000000000"}},
    {"all zero, no name",
     {"", 0, 0, 0, 0, 0, 0.0f, 0.0f, 0, 0, 0, 0, 0},
     {"0", "0", "0", "0", "0.00", "0.00", "0", "0", "0", "0", "0", kAccount + kPoints + "0"}},
    {"negative points, the largest counts, a Big5 name",
     // "中文" is A4 A4 A4 E5
     {"\xA4\xA4\xA4\xE5", -5, kMax, kMax, kMax, kMax, 0.126f, 99.999f, kMax, kMax, kMax, kMax,
      kMax},
     {"4294967295", "4294967295", "4294967295", "4294967295", "0.13", "100.00", "4294967295",
      "4294967295", "4294967295", "4294967295", "4294967295",
      kAccount + "\xA4\xA4\xA4\xE5" + kPoints + "-5"}},
    {"a name whose 24 bytes end inside a character, the lowest points",
     {"abcdefghijklmnopqrstuvw\xA4", std::numeric_limits<std::int64_t>::min(), 0, 0, 0, 0, -1.5f,
      1e6f, 0, 0, 0, 0, 1},
     {"0", "0", "0", "0", "-1.50", "1000000.00", "0", "0", "0", "0", "1",
      kAccount + "abcdefghijklmnopqrstuvw" + kPoints + "-9223372036854775808"}},
};

struct Statistics : MainDialogWithSkin {
    // Offsets count from the start of the packet, whose first 8 bytes are not written here. The
    // name takes 8 to 31, the points 32 to 39, and eleven fields of 4 bytes fill 40 to 83, which
    // makes the length 84.
    void PostStats(const StatsBody& body) {
        Post(1526, 84, [&](unsigned char* b) {
            // The limit of 24 keeps a name from running into the points at 32. A full name has no
            // NUL, so the dialog has to stop at the length of the field.
            std::memcpy(b + 8, body.name.data(), std::min<std::size_t>(body.name.size(), 24));
            Put(b, 32, body.points);
            Put(b, 40, body.hu);
            Put(b, 44, body.zhimo);
            Put(b, 48, body.gun);
            Put(b, 52, body.lose);
            Put(b, 56, body.winRate);
            Put(b, 60, body.loseRate);
            Put(b, 64, body.winRound);
            Put(b, 68, body.loseRound);
            Put(b, 72, body.winTai);
            Put(b, 76, body.loseTai);
            Put(b, 80, body.round);
        });
    }
    // A hidden label gives "(hidden)" in place of its text, so the comparison fails even when the
    // text itself is right.
    static std::array<std::string, kStatLabelCount> Shown(CStatisticsDlg& dialog) {
        std::array<std::string, kStatLabelCount> texts;
        for (int i = 0; i < kStatLabelCount; ++i) {
            CStaticEx& label = dialog.GetLabel(static_cast<StatisticsLabel>(i));
            texts[i] = label.IsVisible() ? label.GetText() : "(hidden)";
        }
        return texts;
    }
};

TEST_F(Statistics, EachPacketReplacesTheDialogWithItsOwnTexts) {
    // Null until the first row has been shown, as there is no older dialog to check then. It is a
    // handle rather than a pointer because the dialog it came from is replaced by the next packet.
    Hwnd previous;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PostStats(c.body);
        ASSERT_TRUE(Drain());
        CStatisticsDlg* dialog = dlg->Stats().StatisticsDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->IsVisible());
        EXPECT_EQ(Shown(*dialog), c.texts);
        EXPECT_EQ(dialog->GetFailureMask(), 0u);
        if (!previous.IsNull()) {
            EXPECT_FALSE(IsWindow(previous)) << "the old dialog stays open";
        }
        previous = dialog->Handle();
    }
    // Checked once at the end, so it covers the dialogs of all the rows.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Statistics, OkAndEscapeReportToTheMainDialogWhichClosesIt) {
    enum End { kOkButton, kEnter, kEscape };
    for (const End end : {kOkButton, kEnter, kEscape}) {
        SCOPED_TRACE(end);
        PostStats(kCases[0].body);
        ASSERT_TRUE(Drain());
        CStatisticsDlg* dialog = dlg->Stats().StatisticsDialog();
        ASSERT_NE(dialog, nullptr);
        // Kept before the key or click, since the dialog pointer must not be used once the main
        // dialog has closed it.
        const Hwnd window = dialog->Handle();
        switch (end) {
        case kOkButton:
            lobbytest::Click(dialog->GetOkButton());
            break;
        case kEnter:
            QTest::keyClick(fixtures::NativeOf(*dialog), Qt::Key_Return);
            break;
        case kEscape:
            QTest::keyClick(fixtures::NativeOf(*dialog), Qt::Key_Escape);
            break;
        }
        // The main dialog's pointer and the window itself are waited for separately, so a window
        // left open after the pointer is cleared would be noticed.
        ASSERT_TRUE(
            fixtures::PumpUntil([&] { return dlg->Stats().StatisticsDialog() == nullptr; }));
        EXPECT_TRUE(fixtures::PumpUntil([&] { return !IsWindow(window); }));
    }
}

TEST_F(Statistics, ASwitchToTheWelcomeScreenOrTheLobbyClosesIt) {
    struct ScreenSwitch {
        int screen;
        bool open;
    } cases[] = {{kScreenWait, true},
                 {kScreenTable, true},
                 {kScreenLobby, false},
                 {kScreenWait, true},
                 {kScreenWelcome, false}};
    // The screens are entered in turn, starting from the welcome screen that SetUp shows. The
    // second kScreenWait moves away from the lobby, so the last row reaches the welcome screen
    // from another one. Each row posts the packet again, so a dialog is open before each switch.
    for (const ScreenSwitch& c : cases) {
        SCOPED_TRACE(c.screen);
        PostStats(kCases[0].body);
        ASSERT_TRUE(Drain());
        ASSERT_NE(dlg->Stats().StatisticsDialog(), nullptr);
        const Hwnd window = dlg->Stats().StatisticsDialog()->Handle();
        ASSERT_TRUE(dlg->Screens().SwitchScreen(c.screen, 0));
        // Handles what the switch has posted, so that a close on its way has taken effect before
        // the checks.
        ASSERT_TRUE(fixtures::PumpPostedSoFar());
        EXPECT_EQ(dlg->Stats().StatisticsDialog() != nullptr, c.open);
        EXPECT_EQ(IsWindow(window), c.open);
    }
}

struct StatisticsAlone : accounttest::SkinWithFont {};

// Here the recording window main takes the report and does not act on it, so the dialog stays open
// and a second key press can reach it.
TEST_F(StatisticsAlone, ReportsOkAsOneAndCancelAsTwoOnceAndStaysOpen) {
    for (const bool ok : {true, false}) {
        CStatisticsDlg dialog(&main);
        dialog.SetNotify(main.Handle(), WM_APP_DIALOG_CLOSED);
        ASSERT_TRUE(dialog.Create());
        dialog.Show(true);
        // Drops the messages caused by opening the dialog, so the counts below start from the
        // first key press.
        main.seen.clear();
        for (int press = 0; press < 2; ++press)
            QTest::keyClick(fixtures::NativeOf(dialog), ok ? Qt::Key_Return : Qt::Key_Escape);
        Settle();
        // This counts the message whatever its parameters, the next line only with the expected
        // ones. Both being 1 means that the single report carried the right result, 1 for OK or 2
        // for Cancel.
        EXPECT_EQ(main.Count(WM_APP_DIALOG_CLOSED), 1);
        EXPECT_EQ(main.Count(WM_APP_DIALOG_CLOSED, CStatisticsDlg::kTemplateId, ok ? 1 : 2), 1);
        EXPECT_TRUE(dialog.IsVisible());
    }
}

TEST_F(StatisticsAlone, ShowsItsCardEveryValueOnItsPanelAndOk) {
    CStatisticsDlg dialog(&main);
    // The values are set directly and before Create, without a packet or the main dialog.
    dialog.m_values = {23, 112, 15, 40, 21.43f, 35.71f, 18, 31, 416, 188, 56, "alice", 1234567};
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    Settle();
    const WindowPicture picture = dialog.Grab();
    Shoot("statistics", picture, dialog.GetWindowRegion());
    const auto skin = SkinPicture("Statistics", "StatisticsBmp");
    const auto ok = SkinPicture("Statistics", "OKBmp");
    // The skin's picture is the background, and the parts added below are the places where the
    // dialog may look different from it.
    Layout layout{SizeOf(*skin), skin.get(), {}};
    layout.parts.push_back(BitmapPart("OK", SkinPlace("Statistics", "OKPosition"), *ok));
    // The twelve position keys of the skin, one for each label; each key also names its part in
    // the layout.
    const char* keys[] = {"ZhimoPosition",    "HuPosition",        "GunPosition",
                          "LosePosition",     "WinRatePosition",   "LoseRatePosition",
                          "WinRoundPosition", "LoseRoundPosition", "WinTaiPosition",
                          "LoseTaiPosition",  "RoundPosition",     "InfoPosition"};
    for (const char* key : keys)
        layout.parts.push_back(LabelPart(key, SkinPlace("Statistics", key), RGB(0xFB, 0xF3, 0xDF),
                                         RGB(0x3A, 0x24, 0x10)));
    ExpectLayout("statistics", picture, layout);
    EXPECT_EQ(dialog.GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());
}

} // namespace
