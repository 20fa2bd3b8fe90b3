// The scoring patterns (台) the test server counts: ids, names, Tai and which patterns each
// one replaces. This table is the one place they are defined; the ids are the ones the result
// command carries and the client's [TaiName] section names, so they never change.
#pragma once

#include <array>
#include <vector>

namespace rules {

enum TaiId : int {
    kTaiDealer = 1,             // 莊家
    kTaiStreak = 2,             // 連莊, 2 per stay
    kTaiConcealed = 3,          // 門清
    kTaiSelfDrawn = 4,          // 自摸
    kTaiConcealedSelfDrawn = 5, // 門清自摸
    kTaiSingleWait = 6,         // 獨聽
    kTaiRoundWind = 7,          // 圈風
    kTaiSeatWind = 8,           // 門風
    kTaiDragonPong = 9,         // 三元牌, 1 per pong
    kTaiOwnFlower = 10,         // 正花, 1 per flower
    kTaiFlowerSet = 11,         // 花槓, 2 per set
    kTaiRobbingKong = 12,       // 搶槓
    kTaiKongBloom = 13,         // 槓上開花
    kTaiLastDraw = 14,          // 海底撈月
    kTaiLastDiscard = 15,       // 河底撈魚
    kTaiHalfBeg = 16,           // 半求人
    kTaiFullBeg = 17,           // 全求人
    kTaiPingHu = 18,            // 平胡
    kTaiThreeConcealed = 19,    // 三暗刻
    kTaiFourConcealed = 20,     // 四暗刻
    kTaiFiveConcealed = 21,     // 五暗刻
    kTaiAllPongs = 22,          // 碰碰胡
    kTaiMixedSuit = 23,         // 混一色
    kTaiPureSuit = 24,          // 清一色
    kTaiAllHonours = 25,        // 字一色
    kTaiSmallDragons = 26,      // 小三元
    kTaiBigDragons = 27,        // 大三元
    kTaiSmallWinds = 28,        // 小四喜
    kTaiBigWinds = 29,          // 大四喜
    kTaiHeavenly = 30,          // 天胡
    kTaiEarthly = 31,           // 地胡
    kTaiHuman = 32,             // 人胡
    kTaiEightFlowers = 33,      // 八仙過海
    kTaiSevenRobOne = 34,       // 七搶一
    kTaiEarlyReady = 35,        // 地聽
    kTaiReady = 36,             // 報聽
};
constexpr int kTaiIdCount = 37; // ids run 1-36

struct TaiPattern {
    int id;
    const char* name;            // Big5
    int tai;                     // per unit: per stay, pong, flower or set where it counts them
    std::array<int, 6> replaces; // ids not counted as well; 0 ends the list
};

const std::vector<TaiPattern>& TaiTable();
// The row of an id 1-36.
const TaiPattern& TaiPatternOf(int id);

} // namespace rules
