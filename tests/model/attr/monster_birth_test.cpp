// The health of a monster as the client makes it, against the health that the stand-in starts a shared stage's
// monster with: both come from one rule, and a floor of each kind shows it.

#include <gmock/gmock.h>

#include "driver/game_fixture.h"
#include "model/attr/monster_birth.h"
#include "model/online/online_camp.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/random.h"
#include "standin/dungeon.h"
#include "standin/online.h"
#include "view/dungeon/dungeon_scene.h"
#include "world/map/monster_set.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"

namespace {

constexpr int kSharedStage = 9101;
/// "强壮": health up by a seeded 25 to 35 percent.
constexpr const char* kHardy = "2";
constexpr int kStageTerrain = 2;
constexpr int kMist = 1;

struct Floor {
    const char* name;
    bool hardy = false;   ///< every monster is born with the hardy affix
    bool stage = false;   ///< the shared stage, else the abyss's first layer
    bool terrain = false; ///< the stage's terrain adds health to its monsters
};

class MonsterFirstHealth : public GameFixture, public testing::WithParamInterface<Floor> {
protected:
    void enter(const Floor& floor) {
        global.ignore = true; // the monsters keep still, and nobody's health changes
        if (floor.hardy) {
            for (const Row& monster : CsvParser::loadFile("monster"))
                patchSheet("monster", monster.key(), "affix", kHardy);
        }
        if (floor.terrain) {
            patchSheet("stage_terrain", std::to_string(kMist), "monster_attr_1", "hp");
            patchSheet("stage_terrain", std::to_string(kMist), "monster_attr_value_1", "120");
        }
        standInCamp();
        if (!floor.stage) return standInAbyss(1);
        standin::startStage(account(), kSharedStage, StageType::tower);
        if (floor.terrain) {
            standin::openRun(account()).run.edit().terrain_type = kStageTerrain;
            standin::openRun(account()).run.edit().terrain_id = kMist;
        }
        standin::summonToStage(server(), {&account()}, 1);
        ASSERT_TRUE(
            waitUntil([] { return OnlineCamp::isOnlineStage() && DungeonScene::running() && Player::current.lock(); }));
    }

    std::vector<Ref<Monster>> anchored() {
        std::vector<Ref<Monster>> found;
        for (const auto& monster : Monster::getAllMonster()) {
            if (monster->onlineAnchor) found.push_back(monster);
        }
        return found;
    }
};

TEST_P(MonsterFirstHealth, TheStandInStartsEachMonsterWithTheHealthThatTheClientGivesIt) {
    enter(GetParam());
    ASSERT_TRUE(waitUntil([&] { return !anchored().empty(); })) << "the floor shows a pack";
    settle();
    bool anyAffix = false;
    for (const auto& monster : anchored()) {
        const OnlineAnchor anchor = *monster->onlineAnchor;
        SCOPED_TRACE(fmt::format("monster {} of event {}", anchor.index, anchor.event_index));
        EXPECT_EQ(monster->battleData.hp, monster->attrs["hp"]) << "untouched";
        EXPECT_EQ(standin::monsterHealth(account(), anchor.map_index, anchor.event_index, anchor.index),
                  monster->battleData.hp);
        anyAffix = anyAffix || !monster->affixArr.empty();
        if (GetParam().hardy) {
            // The affix's share is drawn from the monster's seed, so each may differ; it is always there.
            const double bare = CombatAttr::getMonsterFirstHp(monster->info.base_id, monster->info.level, monster->seed,
                                                              {}, CombatAttr::currentMonsterPlace());
            EXPECT_GE(monster->battleData.hp, std::floor(bare * 1.25));
        }
        if (GetParam().terrain) {
            CombatAttr::MonsterPlace bare = CombatAttr::currentMonsterPlace();
            ASSERT_TRUE(bare.terrain) << "the run stands on its terrain";
            bare.terrain = {};
            EXPECT_GT(monster->battleData.hp, CombatAttr::getMonsterFirstHp(monster->info.base_id, monster->info.level,
                                                                            monster->seed, monster->affixArr, bare));
        }
    }
    EXPECT_EQ(anyAffix, GetParam().hardy);
}

INSTANTIATE_TEST_SUITE_P(Floors, MonsterFirstHealth,
                         testing::Values(Floor{.name = "AbyssLayer"}, Floor{.name = "HardyMonsters", .hardy = true},
                                         Floor{.name = "SharedStage", .stage = true},
                                         Floor{.name = "SharedStageWithTerrain", .stage = true, .terrain = true}),
                         [](const auto& info) { return std::string(info.param.name); });

}
