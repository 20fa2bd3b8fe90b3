/*
 * Holds the scoring patterns as one constant table, a row per pattern with its id, name, Tai and
 * the ids it replaces. The rows stand in id order without gaps, so a lookup is plain indexing by
 * id - 1 and not a search. The table only states which patterns give way to which; whoever adds up
 * a hand has to apply the replaces lists.
 */
#include "testserver/rules/tai_table.h"
#include "testserver/server_texts.h"

namespace rules {

// A row must sit at position id - 1. Inserting, removing or swapping rows would make TaiPatternOf
// return the wrong pattern without any error, so a new pattern goes at the end with the next id,
// and kTaiIdCount grows with it.
const std::vector<TaiPattern>& TaiTable() {
    // Built on the first call and kept until the program ends, so references to the table and its
    // rows stay valid. Unfilled replaces slots become 0, which ends the list; kTaiHeavenly fills
    // all six, so a reader must also stop at the end of the array.
    static const std::vector<TaiPattern> table = {
        {kTaiDealer, server_texts::kTaiDealerName, 1, {}},
        {kTaiStreak, server_texts::kTaiStreakName, 2, {}},
        {kTaiConcealed, server_texts::kTaiConcealedName, 1, {}},
        {kTaiSelfDrawn, server_texts::kTaiSelfDrawnName, 1, {}},
        {kTaiConcealedSelfDrawn,
         server_texts::kTaiConcealedSelfDrawnName,
         3,
         {kTaiConcealed, kTaiSelfDrawn}},
        {kTaiSingleWait, server_texts::kTaiSingleWaitName, 1, {}},
        {kTaiRoundWind, server_texts::kTaiRoundWindName, 1, {}},
        {kTaiSeatWind, server_texts::kTaiSeatWindName, 1, {}},
        {kTaiDragonPong, server_texts::kTaiDragonPongName, 1, {}},
        {kTaiOwnFlower, server_texts::kTaiOwnFlowerName, 1, {}},
        {kTaiFlowerSet, server_texts::kTaiFlowerSetName, 2, {}},
        {kTaiRobbingKong, server_texts::kTaiRobbingKongName, 1, {}},
        {kTaiKongBloom, server_texts::kTaiKongBloomName, 1, {}},
        {kTaiLastDraw, server_texts::kTaiLastDrawName, 1, {}},
        {kTaiLastDiscard, server_texts::kTaiLastDiscardName, 1, {}},
        {kTaiHalfBeg, server_texts::kTaiHalfBegName, 1, {kTaiSingleWait}},
        {kTaiFullBeg, server_texts::kTaiFullBegName, 2, {kTaiSingleWait}},
        {kTaiPingHu, server_texts::kTaiPingHuName, 2, {}},
        {kTaiThreeConcealed, server_texts::kTaiThreeConcealedName, 2, {}},
        {kTaiFourConcealed, server_texts::kTaiFourConcealedName, 5, {kTaiThreeConcealed}},
        {kTaiFiveConcealed,
         server_texts::kTaiFiveConcealedName,
         8,
         {kTaiThreeConcealed, kTaiFourConcealed}},
        {kTaiAllPongs, server_texts::kTaiAllPongsName, 4, {}},
        {kTaiMixedSuit, server_texts::kTaiMixedSuitName, 4, {}},
        {kTaiPureSuit, server_texts::kTaiPureSuitName, 8, {}},
        {kTaiAllHonours, server_texts::kTaiAllHonoursName, 16, {kTaiAllPongs}},
        {kTaiSmallDragons, server_texts::kTaiSmallDragonsName, 4, {kTaiDragonPong}},
        {kTaiBigDragons, server_texts::kTaiBigDragonsName, 8, {kTaiDragonPong}},
        {kTaiSmallWinds, server_texts::kTaiSmallWindsName, 8, {kTaiRoundWind, kTaiSeatWind}},
        {kTaiBigWinds, server_texts::kTaiBigWindsName, 16, {kTaiRoundWind, kTaiSeatWind}},
        {kTaiHeavenly,
         server_texts::kTaiHeavenlyName,
         24,
         {kTaiConcealed, kTaiSelfDrawn, kTaiConcealedSelfDrawn, kTaiSingleWait, kTaiKongBloom,
          kTaiLastDraw}},
        {kTaiEarthly,
         server_texts::kTaiEarthlyName,
         16,
         {kTaiConcealed, kTaiSelfDrawn, kTaiConcealedSelfDrawn, kTaiSingleWait}},
        {kTaiHuman, server_texts::kTaiHumanName, 8, {}},
        {kTaiEightFlowers, server_texts::kTaiEightFlowersName, 8, {kTaiOwnFlower, kTaiFlowerSet}},
        {kTaiSevenRobOne, server_texts::kTaiSevenRobOneName, 8, {kTaiOwnFlower, kTaiFlowerSet}},
        {kTaiEarlyReady, server_texts::kTaiEarlyReadyName, 4, {}},
        {kTaiReady, server_texts::kTaiReadyName, 1, {}},
    };
    return table;
}

const TaiPattern& TaiPatternOf(int id) {
    // Id 1 is row 0 and id 36 is row 35. The index is not checked, so the caller must pass an id
    // from 1 to 36.
    return TaiTable()[std::size_t(id - 1)];
}

} // namespace rules
