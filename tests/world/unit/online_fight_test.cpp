#include "base/json.h"
#include "base/wire/record.h"
#include "driver/run_fixture.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/online/online_camp.h"
#include "proto/online.h"
#include "standin/hero.h"
#include "world/map/map_event_manager.h"
#include "world/unit/monster.h"
#include "world/unit/online_player.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"

namespace {

class OnlineFightTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        standInAbyss(1);
        settle();
    }

    Ref<OnlinePlayer> showOther(std::int64_t userId) {
        Value team = Value::array();
        for (proto::heroInfo hero : standin::teamOf(account())) {
            hero.id = *hero.id + 5000;
            team.push(proto::toValue(hero));
        }
        proto::campPlayer record;
        record.user_info = proto::campUser{{.user_id = userId, .nickname = "Ada"}, "en"};
        const auto player = Player::current.lock();
        record.x = player->tile->x;
        record.y = player->tile->y;
        record.appear = Json::encode(Value::object({{"team", team}}));
        push(proto::camp_enter_push{record});
        frames(2);
        return OnlineCamp::getLeader(userId);
    }

    /// A monster event of this map whose monsters stand on it.
    std::optional<int> packWithMonsters() {
        for (const auto& [eventIndex, group] : MapEventManager::monsterEventGroup()) {
            if (!Monster::getGroup(group).empty()) return eventIndex;
        }
        return std::nullopt;
    }
};

TEST_F(OnlineFightTest, AnotherPlayersFightCountsOnlyOnItsOwnMap) {
    const Ref<OnlinePlayer> leader = showOther(601);
    ASSERT_TRUE(leader);
    ASSERT_TRUE(waitUntil([&] { return packWithMonsters().has_value(); })) << "the layer shows a pack";
    const int pack = *packWithMonsters();
    const int here = InfoDungeon::getMapIndex();

    push(proto::camp_battle_start_push{.user_id = 601, .map_index = here + 1, .event_index = pack});
    frames(2);
    EXPECT_FALSE(leader->isFighting) << "the same event index on another map is another pack";

    push(proto::camp_battle_start_push{.user_id = 601, .map_index = here, .event_index = pack});
    frames(2);
    for (const auto& unit : leader->getTrainUnits()) {
        EXPECT_TRUE(unit->isFighting);
        EXPECT_TRUE(unit->inFighting);
    }
    const std::vector<Ref<Monster>> monsters = Monster::getGroup(MapEventManager::monsterEventGroup().at(pack));
    const double before = monsters.front()->battleData.hp;
    wait(3); // the show's own clock is what runs here
    EXPECT_GT(leader->fightFrame(), 100);
    EXPECT_EQ(monsters.front()->battleData.hp, before) << "another player's blows take no health here";

    leader->startFight(monsters);
    EXPECT_LT(leader->fightFrame(), 1) << "a second start begins the clock anew";

    push(proto::camp_battle_over_push{.user_id = 601});
    frames(2);
    for (const auto& unit : leader->getTrainUnits()) {
        EXPECT_FALSE(unit->isFighting);
        EXPECT_FALSE(unit->inFighting);
    }
    EXPECT_EQ(leader->speed, OnlinePlayer::normalSpeed);
}

}
