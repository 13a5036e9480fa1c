/*
 * Decodes one arena summary from JSON and checks the heroes that come out of it, in order, with
 * their gear. A hero of an unknown kind is left out, while a known hero whose card is unknown
 * stays.
 */
#include "driver/engine_fixture.h"
#include "proto/records/equip.h"
#include "proto/records/hero.h"
#include "view/arena/arena_show.h"

#include <gmock/gmock.h>

namespace {

class ArenaShowTest : public EngineFixture {};

constexpr std::int64_t kWarrior = 100020, kArcher = 100030;
constexpr std::int64_t kSword = 211001;

// Reads base_id without a check, so a decoded hero must have one.
std::vector<std::int64_t> heroKinds(const ArenaShow::Snapshot& snapshot) {
    std::vector<std::int64_t> kinds;
    for (const auto& hero : snapshot.heroes) kinds.push_back(*hero->base_id);
    return kinds;
}

// A summary's heroes come as their stored team holds them, the gear keyed by its slot.
TEST_F(ArenaShowTest, AGearedHeroOfASummaryShowsWithItsGear) {
    const ArenaShow::Snapshot snapshot = ArenaShow::decodeSnapshot(
        R"({"score":812,"hero":[{"base_id":100020,"level":20,"name":"Lark","equips":{"1":{"id":49,"base_id":211001}}},
            {"base_id":987654},{"base_id":100030,"level":18,"cards":[{"base_id":987654}]}]})");
    EXPECT_EQ(snapshot.score, 812);
    ASSERT_THAT(heroKinds(snapshot), testing::ElementsAre(kWarrior, kArcher));
    const proto::heroInfo& lark = *snapshot.heroes[0];
    EXPECT_EQ(*lark.name, "Lark");
    EXPECT_EQ(*lark.level, 20);
    ASSERT_EQ(lark.equips->size(), 1U);
    EXPECT_EQ(*lark.equips->at(0).base_id, kSword);
    // The slot is the key "1" in the JSON and becomes equip_pos, while the list itself counts from
    // 0.
    EXPECT_EQ(*lark.equips->at(0).equip_pos, 1);
    EXPECT_EQ(*snapshot.heroes[1]->level, 18);
}

}
