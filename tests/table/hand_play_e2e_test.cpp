// Hands played end to end by clicks on the program's own table against the test server: the
// program discards, draws, claims and goes on after each result, and the server never has to
// refuse a request or play for it.
#include "table_e2e_fixture.h"

namespace {

using namespace tablee2e;

TEST_F(TableEndToEnd, HandsArePlayedByClicksAndTheServerRefusesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartGame("alice", 1));
    ASSERT_TRUE(PlayHands(3)) << "hands " << Hands() << "; " << Faults();
    EXPECT_EQ(Faults(), "");
    EXPECT_GT(player->log.discards, 0);
    EXPECT_GT(player->log.draws, 0);
    EXPECT_GT(player->log.continues, 0);
}

} // namespace
