// The main dialog's rules that need no window: the picture choice at start-up, the machine
// texts and the user-store key, the expiry reminder, the chat notices, the account's expiry
// date and the texts of a failed login.
#include "net/notify_post.h"
#include "shell/account_state.h"
#include "shell/chat_notice.h"
#include "shell/expiry_reminder.h"
#include "shell/login_status.h"
#include "shell/machine_info.h"
#include "shell/picture_choice.h"
#include "skin/route_url.h"
#include "skin/screen_wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// ---- Picture choice ----

struct ChoiceCase {
    // Label for SCOPED_TRACE, so that a failing row can be told from its neighbours.
    const char* what;
    int stored;
    const char* picture;
    const char* avatar;
    int expected; // -1: the random stock icon
    // True in just the row with stored type 250. The other rows that end on a drawn icon expect
    // false, so a replaced choice alone does not ask to be stored.
    bool storeAtOnce;
};

TEST(PictureChoice, TypesThatCannotBeShownBecomeARandomStockIcon) {
    // 40 stock icons, 3 default animations (100-102); the random draw is 47, so 47 % 40 = 7.
    const int kIcons = 40, kAnims = 3, kRandom = 47, kDrawn = 7;
    // The rows sit on both sides of each limit. With 40 icons the indexes run from 0 to 39, yet 40
    // is kept and 41 is the first value redrawn; with 3 animations 102 is kept and 103 redrawn.
    // Types 252 to 254 depend on the avatar or picture argument that goes with them, which is why
    // the JPEG and GIF rows without a file carry an avatar code that must not help.
    const ChoiceCase cases[] = {
        {"first run", 250, "", "", kDrawn, true},
        {"stock icon 0", 0, "", "", 0, false},
        {"last stock icon", 39, "", "", 39, false},
        {"the count itself stays", 40, "", "", 40, false},
        {"past the stock icons", 41, "", "", kDrawn, false},
        {"just below 100", 99, "", "", kDrawn, false},
        {"100 stays", 100, "", "", 100, false},
        {"last default animation", 102, "", "", 102, false},
        {"past the default animations", 103, "", "", kDrawn, false},
        {"251 is past them too", 251, "", "", kDrawn, false},
        {"avatar with a code", 252, "", "ABC", 252, false},
        {"avatar without a code", 252, "", "", kDrawn, false},
        {"JPEG with a file", 253, "/p/a.img", "", 253, false},
        {"JPEG without a file", 253, "", "x", kDrawn, false},
        {"GIF without a file", 254, "", "x", kDrawn, false},
        {"255 is a stock icon index", 255, "", "", 255, false},
        {"a negative registry value", -3, "", "", kDrawn, false},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        int draws = 0;
        // The random source is handed in as a callback, which makes the drawn icon predictable and
        // lets the test count how often it is asked.
        const PictureChoice choice =
            NormalisePictureChoice(c.stored, kIcons, kAnims, c.picture, c.avatar, [&] {
                ++draws;
                return kRandom;
            });
        EXPECT_EQ(choice.iconType, c.expected);
        EXPECT_EQ(choice.storeAtOnce, c.storeAtOnce);
        // A replaced choice draws exactly once and a kept one not at all. The second condition is
        // for a row that stores icon 7 itself: its result would equal the drawn icon without any
        // draw.
        EXPECT_EQ(draws, c.expected == kDrawn && c.stored != kDrawn ? 1 : 0);
    }
}

TEST(PictureChoice, NoStockIconsNeverDividesAndGivesIconZero) {
    // A strip of 900 pixels gives 0 stock icons, a strip that did not load -1, a 600-pixel
    // strip -3: the draw must not take a remainder by those.
    for (int count : {0, -1, -3}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(RandomStockIcon(12345, count), 0);
        // The first-run type still asks to be stored when there is no icon to draw from, with icon
        // 0 as the result.
        const PictureChoice first = NormalisePictureChoice(250, count, 0, "", "", [] { return 9; });
        EXPECT_EQ(first.iconType, 0);
        EXPECT_TRUE(first.storeAtOnce);
    }
    // In C++ -7 % 5 is -2, and the expected icon is its magnitude 2, not the 3 that a floored
    // modulo would give.
    EXPECT_EQ(RandomStockIcon(-7, 5), 2); // a negative draw still lands on an icon
}

// ---- Machine texts and the store key ----

TEST(MachineInfo, AdaptersLastFirstWithoutZeroAddressesAndTheStoreKey) {
    struct Case {
        const char* what;
        // In the order the machine lists them. The text reverses this order, while the key is the
        // first entry as it stands, zeros included.
        std::vector<std::string> adapters;
        const char* text;
        const char* key;
    } cases[] = {
        {"no adapter", {}, "", kDefaultUserStoreKey},
        {"one adapter", {"001122334455"}, "001122334455,", "001122334455"},
        {"two adapters, last first",
         {"001122334455", "66778899AABB"},
         "66778899AABB,001122334455,",
         "001122334455"},
        {"an all-zero first adapter keys the store but is not sent",
         {"000000000000", "66778899AABB"},
         "66778899AABB,",
         "000000000000"},
        {"only an all-zero adapter", {"000000000000"}, "", "000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFacts facts;
        facts.operatingSystem = "Debian";
        // Unlike the adapters, these keep their order in the record; both texts end each entry
        // with a comma, the last one too.
        facts.localAddresses = {"10.0.0.2", "192.168.1.5"};
        facts.adapterAddresses = c.adapters;
        facts.codePage = 950;
        LoginRecord record;
        // A leftover value shows that the text is replaced and not appended to. The rows expecting
        // an empty text would otherwise still read "stale,".
        record.adapterAddresses = "stale,";
        FillMachineTexts(record, facts);
        EXPECT_EQ(record.adapterAddresses, c.text);
        EXPECT_EQ(record.localAddresses, "10.0.0.2,192.168.1.5,");
        EXPECT_EQ(record.operatingSystem, "Debian");
        EXPECT_EQ(record.codePage, 950u);
        EXPECT_EQ(UserStoreKey(c.adapters), c.key);
    }
    // Same length as the adapter addresses above, so the fallback key has the shape of a real one.
    EXPECT_EQ(std::string(kDefaultUserStoreKey).size(), 12u);
}

// ---- Expiry reminder ----

TEST(ExpiryReminder, ThresholdSequenceAsTheHoursRunDown) {
    // The lobby sets 24 hours. Each row: hours left at a clock tick, what the tick does, the
    // threshold after it.
    struct Step {
        long hoursLeft;
        ExpiryReminderStep expected;
        int thresholdAfter;
    } steps[] = {
        {30, ExpiryReminderStep::kNothing, 24},
        {24, ExpiryReminderStep::kShow, 23},
        {24, ExpiryReminderStep::kNothing, 23}, // the same hour, a second later: once only
        {20, ExpiryReminderStep::kShow, 19},
        {20, ExpiryReminderStep::kNothing, 19},
        {19, ExpiryReminderStep::kShow, 18},
        {3, ExpiryReminderStep::kShow, 2},
        {1, ExpiryReminderStep::kShow, 0},
        {0, ExpiryReminderStep::kNothing, 0}, // a threshold below 1 is off
    };
    // One threshold runs through all the steps, so their order matters: each row starts from the
    // value the row before left behind.
    int threshold = 24;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.hoursLeft);
        // The call changes the threshold in place. Hours at or below it show the reminder and set
        // it to one less than those hours: 20 against 23 shows and leaves 19, so a second tick at
        // 20 is above the threshold and stays quiet.
        EXPECT_EQ(StepExpiryReminder(threshold, s.hoursLeft), s.expected);
        EXPECT_EQ(threshold, s.thresholdAfter);
    }
}

TEST(ExpiryReminder, FarExpirySwitchesOffAndPastExpiryShowsOnce) {
    int threshold = 24;
    // 50 hours switches the reminder off, while 48 further down leaves it armed and silent.
    EXPECT_EQ(StepExpiryReminder(threshold, 50), ExpiryReminderStep::kSwitchOff);
    EXPECT_EQ(threshold, -1);
    // 10 hours is well below the original 24, but a threshold of -1 stays off until something sets
    // it again.
    EXPECT_EQ(StepExpiryReminder(threshold, 10), ExpiryReminderStep::kNothing);
    threshold = 24;
    EXPECT_EQ(StepExpiryReminder(threshold, 48), ExpiryReminderStep::kNothing);
    EXPECT_EQ(StepExpiryReminder(threshold, -5), ExpiryReminderStep::kShow);
    // Not one less than the hours, which would be -6: after the expiry has passed, the reminder
    // goes off altogether.
    EXPECT_EQ(threshold, -1);
    EXPECT_EQ(StepExpiryReminder(threshold, -6), ExpiryReminderStep::kNothing);
}

// ---- Chat notices ----

TEST(ChatNotice, PeriodPlusOneSecondsOnTheScreensOfItsMask) {
    struct Case {
        // Bit 1 stands for the lobby, 2 for the wait screen and 4 for the table; 0 shows on the
        // lobby and the table alike. Higher bits do not restrict: 0x100 acts like 0 and 0x101 like
        // 1.
        std::uint32_t mask;
        int screen;
        bool shows;
    } cases[] = {
        {0, kScreenLobby, true},     {0, kScreenTable, true}, {1, kScreenLobby, true},
        {1, kScreenWait, false},     {2, kScreenWait, true},  {4, kScreenTable, true},
        {6, kScreenLobby, false},    {6, kScreenTable, true}, {0x100, kScreenLobby, true},
        {0x101, kScreenWait, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mask) + " on " + std::to_string(c.screen));
        ChatNotice notice;
        notice.screenMask = c.mask;
        notice.period = 10;
        std::vector<int> shownAt;
        // With a period of 10, ten ticks pass silently and the eleventh shows the notice and
        // restarts the count, hence 11, 22 and 33.
        for (int second = 1; second <= 33; ++second)
            if (TickChatNotice(notice, c.screen)) shownAt.push_back(second);
        EXPECT_EQ(shownAt, c.shows ? std::vector<int>({11, 22, 33}) : std::vector<int>());
    }
}

TEST(ChatNotice, NeverOnTheWelcomeScreenAndACounterPastItsPeriodCatchesUp) {
    ChatNotice notice;
    notice.period = 2;
    for (int second = 0; second < 10; ++second)
        EXPECT_FALSE(TickChatNotice(notice, kScreenWelcome));
    EXPECT_EQ(notice.counter, 0u); // it does not even count there
    notice.counter = 1000;         // a period shortened under a running counter
    // 1000 is far beyond the period of 2, so a test for equality would miss it. The notice shows
    // at once and the count restarts from 0.
    EXPECT_TRUE(TickChatNotice(notice, kScreenLobby));
    EXPECT_EQ(notice.counter, 0u);
}

// ---- The account's expiry date ----

TEST(AccountDate, ServerFormatsAndRefusedTexts) {
    struct Case {
        const char* text;
        bool valid;
        // Days since 1899/12/30, with the time as a fraction: 12:00 adds 0.5. Day 0 itself is
        // refused, as are mixed separators and trailing text.
        double days;
    } cases[] = {
        {"2099/12/31 00:00:00", true, 73050.0},
        {"2020-01-01", true, 43831.0},
        {"2026/01/01 12:00", true, 46023.5},
        {"1899/12/30", false, 0},
        {"2024/02/30 00:00:00", false, 0},
        {"2024/13/01", false, 0},
        {"2024-01/01", false, 0},
        {"2024/01/01 25:00:00", false, 0},
        {"2024/01/01 10:00:00 extra", false, 0},
        {"", false, 0},
        {"tomorrow", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AccountDate date = ParseAccountDate(c.text);
        EXPECT_EQ(date.IsValid(), c.valid);
        // The 0 in the refused rows is a filler, so the day number is compared for valid dates
        // alone.
        if (c.valid) {
            EXPECT_DOUBLE_EQ(date.days, c.days);
        }
    }
}

TEST(AccountDate, WholeHoursUntilTheExpiry) {
    // Fixes the local zone, so that the time below is midnight and gives a whole day number on any
    // machine; tzset makes the C library take the change up.
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t now = 1767225600; // 2026-01-01 00:00:00 UTC
    const AccountDate today = AccountDateFromTime(now);
    EXPECT_DOUBLE_EQ(today.days, 46023.0);
    AccountDate date = today;
    for (long hours : {30L, 20L, 1L, 0L, -3L}) {
        // Most twenty-fourths have no exact binary form, so the sum can land a hair under the
        // whole hour. The conversion back must still give that hour and not one less.
        date.days = today.days + static_cast<double>(hours) / 24.0;
        EXPECT_EQ(HoursUntil(date, now), hours);
    }
    date.days = today.days + 19.5 / 24.0;
    EXPECT_EQ(HoursUntil(date, now), 19);
    date.days = today.days - 0.5 / 24.0;
    // Rounding down would give -1 here; half an hour past the expiry still reads as 0 hours.
    EXPECT_EQ(HoursUntil(date, now), 0); // truncated toward zero
}

// ---- Failed login texts ----

TEST(LoginStatusText, TextsLinksAndRoutePages) {
    // "您輸入的帳號或密碼錯誤"
    const std::string wrongPassword = "\xB1\x7A\xBF\xE9\xA4\x4A\xAA\xBA\xB1\x62\xB8\xB9\xA9\xCE"
                                      "\xB1\x4B\xBD\x58\xBF\xF9\xBB\x7E";
    // "連線被取消"
    const std::string cancelled = "\xB3\x73\xBD\x75\xB3\x51\xA8\xFA\xAE\xF8";
    EXPECT_EQ(LoginStatusText(11004, ""), wrongPassword);
    EXPECT_EQ(LoginStatusText(kLoginCancelled, ""), cancelled);
    EXPECT_EQ(LoginStatusText(11007, ""), LoginStatusText(11008, ""));
    // A socket error reported during the wait shows the text of 11001.
    EXPECT_EQ(LoginStatusText(0x30000 | 10061, ""), LoginStatusText(11001, ""));
    EXPECT_EQ(LoginStatusText(kLoginRefusedWithText, "server text"), "server text");
    // An empty server text is passed on purpose: these statuses must bring a text of their own,
    // whereas 11020 below shows what the server sent.
    for (int status = 11001; status <= 11019; ++status)
        EXPECT_FALSE(LoginStatusText(status, "").empty()) << status;

    // The hex escape ends at the "h", which is no hex digit, so the text holds a single byte 1
    // before the address.
    const LoginStatusBox whole = MakeLoginStatusBox(11020, "closed\x01http://x/");
    EXPECT_EQ(whole.message, "closed\x01http://x/"); // shown whole, no link
    EXPECT_TRUE(whole.link.empty());
    EXPECT_EQ(whole.routeType, 0);

    // A server's text of any length shows its first kilobyte, never half a character.
    const std::string longText = "a" + std::string(1 << 20, '\xA4');
    const LoginStatusBox cut = MakeLoginStatusBox(11020, longText);
    // The "a" puts the two-byte characters at odd offsets: 1 + 511 * 2 = 1023 bytes are whole, and
    // a 1024th would be the first half of the next character.
    EXPECT_EQ(cut.message, longText.substr(0, 1023));

    const LoginStatusBox update = MakeLoginStatusBox(11018, "");
    EXPECT_EQ(update.routeType, kRouteUpdate);
    EXPECT_TRUE(update.link.empty());
    EXPECT_EQ(MakeLoginStatusBox(11019, "").routeType, kRouteBuyPoints);
    // Route type 0 means that no page goes with the message, as for a wrong password.
    EXPECT_EQ(MakeLoginStatusBox(11004, "").routeType, 0);
    EXPECT_EQ(MakeLoginStatusBox(11004, "").message, wrongPassword);
}

} // namespace
