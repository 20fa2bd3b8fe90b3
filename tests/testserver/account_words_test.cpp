// The words of an accounts-file line that set what the account is sent, and the refusal
// forms old and new.
#include "testserver/accounts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Adds the newline, parses the line and looks up account "a", so the lines given to it must name
// their account a. The reference points at what Find returned: finish with it before the same book
// parses again, as the tests below do. Without such an account the default one comes back, so the
// checks do not read through null.
const Account& Parsed(AccountBook& book, const std::string& line) {
    std::string error;
    // ASSERT_TRUE compiles in void functions alone, so here a failure is noted and the run goes
    // on.
    EXPECT_TRUE(book.Parse(line + "\n", error)) << line << ": " << error;
    // Static, because the caller gets a reference that has to outlive this call.
    static const Account none;
    const Account* account = book.Find("a");
    return account ? *account : none;
}

} // namespace

TEST(AccountWords, SetWhatTheAccountIsSent) {
    AccountBook book;
    const Account& plain = Parsed(book, "a pw");
    EXPECT_FALSE(plain.refused);
    EXPECT_EQ(plain.setup.refusalStatus, 0);
    EXPECT_EQ(plain.setup.replyDelayMs, 0);
    EXPECT_EQ(plain.setup.joinDelayMs, 0);
    EXPECT_TRUE(plain.setup.community);
    EXPECT_EQ(plain.setup.expiry, AccountSetup::kDefaultExpiry);
    EXPECT_EQ(plain.setup.info, unsigned{kInfoMarquee | kInfoBanner});
    EXPECT_EQ(plain.setup.pushes, 0u);

    const Account& full = Parsed(book, "a pw community=0 flags=0x200 expiry=46022.5 "
                                       "expiry-status=-1 info=fileupd,chatnotice "
                                       "push=msgbox,notice5 push-on=lobby reply-ms=250 "
                                       "join-ms=3000");
    EXPECT_FALSE(full.setup.community);
    EXPECT_EQ(full.setup.flags, 0x200u);
    EXPECT_EQ(full.setup.expiry, 46022.5);
    EXPECT_EQ(full.setup.expiryStatus, -1);
    EXPECT_EQ(full.setup.info, unsigned{kInfoFileUpdate | kInfoChatNotice});
    // The number in a notice item shifts the first notice's bit by one less than itself: notice5
    // gives kPushNotice1 << 4.
    EXPECT_EQ(full.setup.pushes, unsigned{kPushMessageBox | (kPushNotice1 << 4)});
    EXPECT_EQ(full.setup.pushOn, PushTrigger::kLobby);
    EXPECT_EQ(full.setup.replyDelayMs, 250);
    EXPECT_EQ(full.setup.joinDelayMs, 3000);

    const Account& repeated = Parsed(book, "a pw push=reply,offer,stats,malformed push-every=100");
    EXPECT_EQ(repeated.setup.pushes,
              unsigned{kPushAccountReply | kPushOffer | kPushStats | kPushMalformed});
    EXPECT_EQ(repeated.setup.pushEveryMs, 100u);
    EXPECT_EQ(Parsed(book, "a pw info=all").setup.info, unsigned{kInfoAll});
    EXPECT_EQ(Parsed(book, "a pw info=none").setup.info, 0u);
    // silent has no field of its own here: it puts a special value where reply-ms puts its
    // milliseconds.
    EXPECT_EQ(Parsed(book, "a pw silent").setup.replyDelayMs, AccountSetup::kNeverReply);
    const Account& expired = Parsed(book, "a pw expired");
    EXPECT_TRUE(expired.setup.expired);
    // The one word sets both the flag and a past expiry, so the line needs no expiry= beside it.
    EXPECT_EQ(expired.setup.expiry, AccountSetup::kPastExpiry);
}

TEST(AccountWords, RefusalsWithAndWithoutText) {
    struct Row {
        const char* line;
        std::uint16_t status;
        const char* text;
    };
    // refuse takes the rest of the line as its text and trims both ends, so "refuse  both  " gives
    // "both" and status= has to stand before it. Without status= the refusal carries 11020;
    // status= alone refuses with an empty text.
    const Row rows[] = {
        {"a pw refuse Closed today.", 11020, "Closed today."}, // the old form
        {"a pw status=11020", 11020, ""},
        {"a pw status=11019", 11019, ""},
        {"a pw status=11018 refuse New version\x01http://x/", 11018, "New version\x01http://x/"},
        {"a pw status=11002 refuse  both  ", 11002, "both"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // A new book for each row, so a refusal cannot be left over from the row before.
        AccountBook book;
        const Account& account = Parsed(book, row.line);
        EXPECT_TRUE(account.refused);
        EXPECT_EQ(account.setup.refusalStatus, row.status);
        EXPECT_EQ(account.refusalText, row.text);
    }
}

TEST(AccountWords, BadWordsRefuseTheFileWhole) {
    const char* bad[] = {
        "a pw status=11000",     // the success status is no refusal
        "a pw status=11021",     // past the refusals
        "a pw status=",          // no value
        "a pw reply-ms=600001",  // longer than ten minutes
        "a pw reply-ms=-5",      // negative
        "a pw join-ms=600001",   // longer than ten minutes
        "a pw join-ms",          // no value
        "a pw community=2",      // a flag is 0 or 1
        "a pw flags=0x",         // no digits
        "a pw expiry=abc",       // not a number
        "a pw expiry=1e400",     // not finite
        "a pw expiry=-1",        // before day 0
        "a pw info=marq,banner", // an unknown element
        "a pw info=",            // an empty element
        "a pw push=marquee,",    // an empty item
        "a pw push-on=table",    // no such trigger
        "a pw silent=1",         // takes no value
        "a pw expiry-status=99999999999",
        "a pw Silent", // words are exact
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        AccountBook book;
        std::string error;
        ASSERT_TRUE(book.Parse("kept kept\n", error));
        EXPECT_FALSE(book.Parse(std::string("kept kept\n") + line + "\n", error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_NE(book.Find("kept"), nullptr);
    }
}

TEST(AccountWords, TheShippedFileShowsEachKind) {
    const char* source = std::getenv("QINVAR_SOURCE_DIR");
    // Stops here when the variable is unset, since building a std::string from null is undefined.
    ASSERT_NE(source, nullptr);
    AccountBook book;
    std::string error;
    ASSERT_TRUE(book.Load(std::string(source) + "/testserver/accounts.txt", error)) << error;
    // The accounts of old keep their ids and their plain login.
    EXPECT_EQ(book.Find("alice")->id, 1001u);
    EXPECT_EQ(book.Find("alice")->setup.replyDelayMs, 0);
    EXPECT_EQ(book.Find("mallory")->setup.refusalStatus, 11020);
    // Ids follow the order of the accounts, starting at 1001, so 1007 makes this the seventh; an
    // account put in above it shifts the number.
    EXPECT_EQ(book.Find("mallory")->id, 1007u);
    // Only rosa's login starts the client's updater.
    EXPECT_FALSE(book.Find("grace")->setup.info & kInfoFileUpdate);
    EXPECT_TRUE(book.Find("rosa")->setup.info & kInfoFileUpdate);
    EXPECT_TRUE(book.Find("heidi")->setup.expired);
    EXPECT_EQ(book.Find("ivan")->setup.refusalStatus, 11019);
    EXPECT_EQ(book.Find("kim")->setup.replyDelayMs, AccountSetup::kNeverReply);
    EXPECT_EQ(book.Find("leo")->setup.replyDelayMs, 3000);
    EXPECT_TRUE(book.Find("pat")->setup.pushes & kPushMalformed);
}
