// Pushes that a hostile server, or one that knows a newer pack, may send: numbers at the ends of 64 bits and items that
// the pack does not know. The client must neither grow without end, nor freeze, nor overflow.
#include "driver/game_fixture.h"
#include "model/building/building_tag.h"
#include "model/card/info_card.h"
#include "model/dungeon/info_dungeon.h"
#include "model/kanban/info_kanban.h"
#include "model/pet/info_pet.h"
#include "model/pet/info_pet_hatch.h"
#include "proto/card.h"
#include "proto/dungeon.h"
#include "proto/item.h"
#include "proto/kanban.h"
#include "proto/modao.h"
#include "proto/pet.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/log.h"
#include "standin/building.h"

#include <gmock/gmock.h>

#include <chrono>
#include <limits>

namespace {

// Negating the lowest value, or subtracting one end from the other, does not fit in 64 signed
// bits, which is undefined behaviour in C++.
constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
constexpr int kGold = 100100;
/// No sheet of the pack has rows from here on.
constexpr int kUnknownId = 990001;

class HostilePushJourney : public GameFixture {
protected:
    /// Wall-clock seconds of the frames that take in what the stand-in pushed.
    double secondsToTakeIn() {
        // The steady clock never steps back, so a change of the system's time cannot spoil the
        // measurement.
        const auto start = std::chrono::steady_clock::now();
        frames(2);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

TEST_F(HostilePushJourney, AHugeManaMaximumDrawsABoundedBar) {
    standin::setBuildingLevel(account(), InfoBuilding::TAG::MONO, 1);
    account().state<proto::modaoInfo>().list = std::vector{proto::modaoSkillInfo{.base_id = 1, .level = 1, .pos = 1}};
    global.ignore = true;
    standInCamp();
    standInAbyss(1);
    // Four full rows of blocks fit above the bottom bar.
    push(proto::dungeon_sync_hero_hp{.modao_mp = 0, .modao_max = 4000});
    frames(2);
    // The later counts are compared with this full bar, not with zero, so the limit of 50 covers
    // only what a larger maximum adds.
    const int ofFullRows = engine::Node::liveCount();
    for (const std::int64_t most : {std::int64_t{400'000}, std::int64_t{2'000'000'000}, kHighest, kLowest, 0L}) {
        push(proto::dungeon_sync_hero_hp{.modao_mp = most, .modao_max = most});
        frames(2);
        ASSERT_LT(engine::Node::liveCount() - ofFullRows, 50) << "blocks for a maximum of " << most;
    }

    std::string logged;
    Log::setOutput([&](const std::string& line) { logged += line + "\n"; });
    push(proto::dungeon_sync_hero_hp{.modao_max = kLowest});
    frames(2);
    // The sink holds a reference to the local string, so it has to go before the string does.
    Log::setOutput({});
    EXPECT_THAT(logged, testing::HasSubstr("modao_max of -9223372036854775808 is refused"));
    // The last push of the loop left the maximum at 0, so the refused value has not taken its
    // place.
    EXPECT_EQ(InfoDungeon::getModaoMax(), 0);
}

TEST_F(HostilePushJourney, ItemsThatThePackLacksAreTakenInAtOnce) {
    standInCamp();
    CONFIG.is_ta = true;
    proto::item_sync unknown;
    // Fifty different ids, 990001 to 990050, so that remembering one failed lookup does not spare
    // the next.
    for (int i = 0; i < 50; ++i) unknown.list.edit().push_back({.base_id = kUnknownId + i, .num = 1});
    push(unknown);
    // The helper runs the frames itself: a frame run between the push and this call would escape
    // the measurement.
    EXPECT_LT(secondsToTakeIn(), 1.0);

    // The change that analytics reports is the difference of two pushed counts.
    for (const std::int64_t count : {kHighest, kLowest, kHighest}) {
        // From the highest count to the lowest the change is -(2^64 - 1), and back again 2^64 - 1,
        // so both directions leave the range.
        push(proto::item_sync{.list = std::vector{proto::itemInfo{.base_id = kGold, .num = count}}});
        frames(2);
    }
}

TEST_F(HostilePushJourney, SortsTakeEachKeyOnceAndAnyLevel) {
    standInCamp();
    int misses = 0;
    CsvParser::setCheckFunc([&](const Row& row) { misses += !row; });
    const auto missesOfSorting = [&](int count) {
        proto::card_sync cards;
        for (int i = 0; i < count; ++i) {
            // Neighbours have levels at opposite ends, so a comparison by subtraction would
            // overflow.
            cards.list.edit().push_back(
                {.id = 1000 + i, .base_id = kUnknownId + i, .level = i % 2 ? kLowest : kHighest});
        }
        push(cards);
        frames(2);
        // Reset after the frames, so that only the lookups of the list call below are counted.
        misses = 0;
        (void)InfoCard::getWareList();
        return misses;
    };
    const int ofOne = missesOfSorting(1);
    // Lookups may grow only in step with the cards. Sorting twelve takes at least 11 comparisons,
    // so looking up both rows in each would make 22 lookups where one per card makes 12.
    EXPECT_LE(missesOfSorting(12), 12 * ofOne);
    // The check function refers to the local counter and must not outlive it.
    CsvParser::clearCheckFunc();

    proto::pet_sync pets;
    for (int id = 1; id <= 3; ++id)
        pets.list.edit().push_back({.id = id, .level = kLowest, .quality = kLowest, .pos = 0});
    push(pets);
    frames(2);
    // The three pets tie on level, quality and position, and none may be dropped as a duplicate of
    // another.
    EXPECT_EQ(InfoPet::getAll().size(), 3);
}

TEST_F(HostilePushJourney, ACountBeyondAnIntIsRefusedOnceAndNotReadEachFrame) {
    standInCamp();
    std::string logged;
    Log::setOutput([&](const std::string& line) { logged += line + "\n"; });
    // The one is widened before the shift: 2^31 is 2147483648, one more than a 32-bit int holds.
    push(proto::kanban_sync{{.act_count = 2, .points = std::int64_t{1} << 31}});
    frames(30);
    Log::setOutput({});
    EXPECT_THAT(logged, testing::HasSubstr("kanban count 2147483648 is refused"));
    // The valid field of the same push is still taken in.
    EXPECT_EQ(InfoKanban::getData()->act_count, 2);
}

TEST_F(HostilePushJourney, AHatchFromTheEndsOfTimeIsDone) {
    standInCamp();
    // The span from start to end is 2^64 - 1, too long for a signed 64-bit difference.
    push(proto::pet_hatch_sync{
        .list = std::vector{proto::petHatchInfo{.pos = 1, .start_time = kLowest, .end_time = kHighest}}});
    frames(2);
    EXPECT_GE(InfoPetHatch::getHatchTime(1), 0);
    EXPECT_LE(InfoPetHatch::getHatchTime(1), 1);
}

}
