/*
 * Feeds accounts text to an AccountBook and reads the result back through Find, which gives null
 * for a name that is not there. Good text is checked field by field, with ids that count up from
 * 1001 in file order. Malformed text goes to a book that already holds an account, which has to
 * survive the failed read. The last test loads the accounts file from the source tree, so it needs
 * QINVAR_SOURCE_DIR in the environment.
 */
#include "testserver/accounts.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

TEST(Accounts, ReadsNamesPasswordsAndRefusals) {
    AccountBook book;
    std::string error;
    // The comment and the blank line use up no id, so Alice on the third line is 1001.
    ASSERT_TRUE(book.Parse("# comment\n"
                           "\n"
                           "  Alice   pw1  \r\n"
                           "\xB1\x69\xA4\x54 pw2\n" // 張三
                           "bob pw3 refuse  Closed for today.  \n",
                           error))
        << error;
    EXPECT_EQ(book.Count(), 3u);
    struct Row {
        const char* name;
        const char* stored; // null: not found
        const char* password;
        std::uint32_t id;
        bool refused;
        const char* text;
    };
    const Row rows[] = {
        {"alice", "Alice", "pw1", 1001, false, ""},
        {"ALICE", "Alice", "pw1", 1001, false, ""},
        {"\xB1\x69\xA4\x54", "\xB1\x69\xA4\x54", "pw2", 1002, false, ""},
        // A Big5 trail byte that is an ASCII letter is not folded.
        {"\xB1\x49\xA4\x54", nullptr, "", 0, false, ""},
        {"Bob", "bob", "pw3", 1003, true, "Closed for today."},
        {"carol", nullptr, "", 0, false, ""},
        {"", nullptr, "", 0, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Account* account = book.Find(row.name);
        // Compares presence both ways, and stops the test before a missing account is read
        // through.
        ASSERT_EQ(account != nullptr, row.stored != nullptr);
        if (!account) continue;
        EXPECT_EQ(account->name, row.stored);
        EXPECT_EQ(account->password, row.password);
        EXPECT_EQ(account->id, row.id);
        EXPECT_EQ(account->refused, row.refused);
        EXPECT_EQ(account->refusalText, row.text);
    }
}

TEST(Accounts, RefusesMalformedFilesWhole) {
    // ALICE counts as a second alice because names are compared without case. The long password
    // has 17 bytes, one past the limit.
    const char* bad[] = {
        "alice\n",                                 // no password
        "alice a\nALICE b\n",                      // listed twice
        "alice a banned\n",                        // unknown word
        "a123456789012345678901234567890123 pw\n", // name over 32 bytes
        "alice 12345678901234567\n",               // password over 16 bytes
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        AccountBook book;
        std::string error;
        ASSERT_TRUE(book.Parse("kept kept\n", error));
        EXPECT_FALSE(book.Parse(text, error));
        EXPECT_NE(error.find("line"), std::string::npos);
        EXPECT_NE(book.Find("kept"), nullptr) << "a failed read replaced the accounts";
    }
}

TEST(Accounts, TheShippedFileLoads) {
    const char* source = std::getenv("QINVAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    AccountBook book;
    std::string error;
    ASSERT_TRUE(book.Load(std::string(source) + "/testserver/accounts.txt", error)) << error;
    ASSERT_NE(book.Find("alice"), nullptr);
    EXPECT_EQ(book.Find("alice")->password, "alice");
    EXPECT_FALSE(book.Load("/nonexistent/accounts.txt", error));
}
