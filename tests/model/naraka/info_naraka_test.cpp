/*
 * Checks the naraka's modes, rewarded tries, stage list and shop. The account's record is set
 * before logIn() or altered by a push, and progress through the layers arrives with reload().
 * Tries are worked out from the stored count and its time, so moving the clock alone can bring
 * them back. The shop has to be asked for its list and settled before its goods are read.
 */
#include "driver/game_fixture.h"
#include "model/naraka/info_naraka.h"
#include "model/shop/shop_provider.h"
#include "proto/naraka.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "standin/dungeon.h"
#include "standin/item.h"

#include <gmock/gmock.h>

#include <limits>

using testing::ElementsAre;

namespace {

constexpr int kGiantCourt = 301;
constexpr int kWyrmCourt = 302;
constexpr int kGiantLayer = 4;
constexpr int kWyrmLayer = 22;
constexpr int kMark = 370001;
/// `times` 0 and `no_supply` 1: it never sells out.
constexpr int kEndlessGood = 1;
/// `times` 1 and `no_supply` 1: it leaves the shelf once bought.
constexpr int kRareGood = 3;
constexpr int kMostInt = std::numeric_limits<int>::max();

class NarakaModel : public GameFixture {
protected:
    // Replaces the whole record, so fields that are not named fall back to their defaults. Calling
    // it again in one test logs in anew with the next record.
    void logInWith(proto::narakaInfo record) {
        account().state<proto::narakaInfo>() = std::move(record);
        logIn();
    }

    static std::vector<int> ids(const std::vector<Row>& rows) {
        std::vector<int> found;
        for (const Row& row : rows) found.push_back(row.id());
        return found;
    }

    // The goods are read in shelf order across the groups. std::get throws if the shop answers
    // with its other form of list, so the test fails there instead of reading wrong data.
    static std::vector<int> shownGoods() {
        std::vector<int> shown;
        const ShopItems items = InfoNaraka::shop().getShopItems();
        for (const GoodsGroup& group : std::get<std::vector<GoodsGroup>>(items)) {
            for (const ShopItem& item : group.items) shown.push_back(static_cast<int>(*item->shop_id));
        }
        return shown;
    }
};

// Each case gives the stored text, the ids read from it and the sums over their rows. Modes 1 and
// 3 make 3 points, 2 and 4 another 3, and the four together reach the 6 allowed.
TEST_F(NarakaModel, ModesAreReadFromTheChosenListAndPiecesWithoutARowAddNothing) {
    struct Case {
        const char* modes;
        std::vector<int> ids;
        InfoNaraka::Points points;
        int level, affixes;
        std::vector<int> buffs;
        double difficulty;
    };
    // In "1,x,,9,3" the letter and the empty piece are dropped. The 9 stays in the id list in its
    // place, but without a row it adds no points, level or buff.
    const Case cases[] = {
        {"", {}, {0, 6}, 0, 0, {}, 0},
        {"1,x,,9,3", {1, 9, 3}, {3, 6}, 3, 0, {1031}, 0},
        {"2,4", {2, 4}, {3, 6}, 0, 1, {}, 2},
        {"1,2,3,4", {1, 2, 3, 4}, {6, 6}, 3, 1, {1031}, 2},
    };
    for (const Case& test : cases) {
        logInWith({.mode_arr = test.modes});
        EXPECT_EQ(InfoNaraka::getModes(), test.ids) << test.modes;
        EXPECT_EQ(InfoNaraka::getPoints(), test.points) << test.modes;
        EXPECT_EQ(InfoNaraka::getModeExLevel(), test.level) << test.modes;
        EXPECT_EQ(InfoNaraka::getModeAffixAdd(), test.affixes) << test.modes;
        EXPECT_EQ(InfoNaraka::getModeBuffs(), test.buffs) << test.modes;
        EXPECT_EQ(InfoNaraka::getModeExDifficulty(), test.difficulty) << test.modes;
    }
}

TEST_F(NarakaModel, TheRewardedTriesComeBackAtTheNextResetWithoutAMessage) {
    const auto now = static_cast<std::int64_t>(Time::now());
    logInWith({.reward_count = 3, .reward_time = now});
    EXPECT_EQ(InfoNaraka::getRewardTimes(), (InfoNaraka::Times{.left = 0, .most = 3}));

    // The reset is computed from the same clock that stamped the count. One second past it the
    // count belongs to an earlier period, so all three tries are free again.
    const double reset = RefreshManager::getNextTime(RefreshManager::TYPE::NAKARA, Time::now());
    Time::setServerTime(reset + 1, Time::getTimezoneOffset());
    EXPECT_EQ(InfoNaraka::getRewardTimes(), (InfoNaraka::Times{.left = 3, .most = 3}));

    logInWith({.reward_count = 5, .reward_time = static_cast<std::int64_t>(Time::now())});
    EXPECT_EQ(InfoNaraka::getRewardTimes().left, -2) << "more than the period allows is shown as it is";

    // Counts that no server means: below none, and beyond an int, which cut to 32 bits would read as 1.
    const struct {
        std::int64_t count;
        int left;
    } nonsense[] = {{-5, 3}, {std::numeric_limits<std::int64_t>::min(), 3}, {4'294'967'297LL, 3 - kMostInt}};
    // A negative count is taken as 0 and leaves 3. The last one, 2^32 + 1, is held at the greatest
    // int, so 3 - 2147483647 remains, and not the 2 that a cut to 32 bits would give.
    for (const auto& [count, left] : nonsense) {
        push(proto::naraka_sync{{.reward_count = count}});
        frames(2);
        EXPECT_EQ(InfoNaraka::getRewardTimes().left, left) << count;
    }
}

TEST_F(NarakaModel, StagesOfTheChapterAreListedOpenOnesFirstAndTheDeepestAreaFirst) {
    logIn();
    EXPECT_FALSE(InfoNaraka::isOpen(kGiantCourt));
    // With both stages locked, the area alone decides, so the deeper court leads.
    EXPECT_THAT(ids(InfoNaraka::getList()), ElementsAre(kWyrmCourt, kGiantCourt));
    std::string refused;
    InfoNaraka::enterStage(kGiantCourt, {}, [&](const std::string& err) { refused = err; });
    settle();
    EXPECT_EQ(refused, "naraka_locked");

    // Layer 4 opens the giant court and leaves the wyrm court shut, so being open outweighs the
    // deeper area. At layer 22 both are open and the area decides again.
    standin::reachLayer(account(), kGiantLayer, kGiantLayer);
    reload();
    EXPECT_TRUE(InfoNaraka::isOpen(kGiantCourt));
    EXPECT_THAT(ids(InfoNaraka::getList()), ElementsAre(kGiantCourt, kWyrmCourt)) << "open before locked";

    standin::reachLayer(account(), kWyrmLayer, kWyrmLayer);
    reload();
    EXPECT_THAT(ids(InfoNaraka::getList()), ElementsAre(kWyrmCourt, kGiantCourt));
}

TEST_F(NarakaModel, AGoodWithoutALimitNeverSellsOutWhileALimitedOneLeavesTheShelf) {
    logIn();
    bool listed = false;
    InfoNaraka::shop().getShopList([&] { listed = true; });
    settle();
    // Without the list the goods below would say nothing about the shop, so the test stops here.
    ASSERT_TRUE(listed);
    EXPECT_THAT(shownGoods(), ElementsAre(1, 2, 3));
    EXPECT_EQ(InfoNaraka::shop().getCostNeed(), kMark);

    standin::grant(account(), {{kMark, 20}});
    std::vector<std::string> errors;
    const auto failed = [&](const std::string& err) { errors.push_back(err); };
    InfoNaraka::shop().buy(kEndlessGood, 5, {}, failed);
    InfoNaraka::shop().buy(kRareGood, 1, {}, failed);
    settle();
    // Bought after the first five are settled, so a limit on the running total would refuse it.
    // The second order costs five marks again, which makes 13 spent and 7 left of the 20.
    InfoNaraka::shop().buy(kEndlessGood, 5, {}, failed);
    settle();
    EXPECT_THAT(errors, ElementsAre());
    EXPECT_THAT(shownGoods(), ElementsAre(1, 2)) << "a good of no limit stays after any number of sales";
    EXPECT_EQ(standin::held(account(), kMark), 20 - 5 - 3 - 5);
}

}
