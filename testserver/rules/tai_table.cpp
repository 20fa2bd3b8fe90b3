#include "testserver/rules/tai_table.h"

namespace rules {

const std::vector<TaiPattern>& TaiTable() {
    static const std::vector<TaiPattern> table = {
        {kTaiDealer, "\xb2\xf8\xae\x61", 1, {}},    // 莊家
        {kTaiStreak, "\xb3\x73\xb2\xf8", 2, {}},    // 連莊
        {kTaiConcealed, "\xaa\xf9\xb2\x4d", 1, {}}, // 門清
        {kTaiSelfDrawn, "\xa6\xdb\xba\x4e", 1, {}}, // 自摸
        {kTaiConcealedSelfDrawn,
         "\xaa\xf9\xb2\x4d\xa6\xdb\xba\x4e", // 門清自摸
         3,
         {kTaiConcealed, kTaiSelfDrawn}},
        {kTaiSingleWait, "\xbf\x57\xc5\xa5", 1, {}},                              // 獨聽
        {kTaiRoundWind, "\xb0\xe9\xad\xb7", 1, {}},                               // 圈風
        {kTaiSeatWind, "\xaa\xf9\xad\xb7", 1, {}},                                // 門風
        {kTaiDragonPong, "\xa4\x54\xa4\xb8\xb5\x50", 1, {}},                      // 三元牌
        {kTaiOwnFlower, "\xa5\xbf\xaa\xe1", 1, {}},                               // 正花
        {kTaiFlowerSet, "\xaa\xe1\xba\x62", 2, {}},                               // 花槓
        {kTaiRobbingKong, "\xb7\x6d\xba\x62", 1, {}},                             // 搶槓
        {kTaiKongBloom, "\xba\x62\xa4\x57\xb6\x7d\xaa\xe1", 1, {}},               // 槓上開花
        {kTaiLastDraw, "\xae\xfc\xa9\xb3\xbc\xb4\xa4\xeb", 1, {}},                // 海底撈月
        {kTaiLastDiscard, "\xaa\x65\xa9\xb3\xbc\xb4\xb3\xbd", 1, {}},             // 河底撈魚
        {kTaiHalfBeg, "\xa5\x62\xa8\x44\xa4\x48", 1, {kTaiSingleWait}},           // 半求人
        {kTaiFullBeg, "\xa5\xfe\xa8\x44\xa4\x48", 2, {kTaiSingleWait}},           // 全求人
        {kTaiPingHu, "\xa5\xad\xad\x4a", 2, {}},                                  // 平胡
        {kTaiThreeConcealed, "\xa4\x54\xb7\x74\xa8\xe8", 2, {}},                  // 三暗刻
        {kTaiFourConcealed, "\xa5\x7c\xb7\x74\xa8\xe8", 5, {kTaiThreeConcealed}}, // 四暗刻
        {kTaiFiveConcealed,
         "\xa4\xad\xb7\x74\xa8\xe8", // 五暗刻
         8,
         {kTaiThreeConcealed, kTaiFourConcealed}},
        {kTaiAllPongs, "\xb8\x49\xb8\x49\xad\x4a", 4, {}},                   // 碰碰胡
        {kTaiMixedSuit, "\xb2\x56\xa4\x40\xa6\xe2", 4, {}},                  // 混一色
        {kTaiPureSuit, "\xb2\x4d\xa4\x40\xa6\xe2", 8, {}},                   // 清一色
        {kTaiAllHonours, "\xa6\x72\xa4\x40\xa6\xe2", 16, {kTaiAllPongs}},    // 字一色
        {kTaiSmallDragons, "\xa4\x70\xa4\x54\xa4\xb8", 4, {kTaiDragonPong}}, // 小三元
        {kTaiBigDragons, "\xa4\x6a\xa4\x54\xa4\xb8", 8, {kTaiDragonPong}},   // 大三元
        {kTaiSmallWinds,
         "\xa4\x70\xa5\x7c\xb3\xdf", // 小四喜
         8,
         {kTaiRoundWind, kTaiSeatWind}},
        {kTaiBigWinds,
         "\xa4\x6a\xa5\x7c\xb3\xdf", // 大四喜
         16,
         {kTaiRoundWind, kTaiSeatWind}},
        {kTaiHeavenly,
         "\xa4\xd1\xad\x4a", // 天胡
         24,
         {kTaiConcealed, kTaiSelfDrawn, kTaiConcealedSelfDrawn, kTaiSingleWait, kTaiKongBloom,
          kTaiLastDraw}},
        {kTaiEarthly,
         "\xa6\x61\xad\x4a", // 地胡
         16,
         {kTaiConcealed, kTaiSelfDrawn, kTaiConcealedSelfDrawn, kTaiSingleWait}},
        {kTaiHuman, "\xa4\x48\xad\x4a", 8, {}}, // 人胡
        {kTaiEightFlowers,
         "\xa4\x4b\xa5\x50\xb9\x4c\xae\xfc", // 八仙過海
         8,
         {kTaiOwnFlower, kTaiFlowerSet}},
        {kTaiSevenRobOne,
         "\xa4\x43\xb7\x6d\xa4\x40", // 七搶一
         8,
         {kTaiOwnFlower, kTaiFlowerSet}},
        {kTaiEarlyReady, "\xa6\x61\xc5\xa5", 4, {}}, // 地聽
        {kTaiReady, "\xb3\xf8\xc5\xa5", 1, {}},      // 報聽
    };
    return table;
}

const TaiPattern& TaiPatternOf(int id) {
    return TaiTable()[std::size_t(id - 1)];
}

} // namespace rules
