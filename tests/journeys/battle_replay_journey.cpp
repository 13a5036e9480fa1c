#include "driver/sparring_fixture.h"
#include "runtime/notify.h"
#include "world/battle/skill_manager.h"
#include "world/map/map_frame_manager.h"

namespace {

class BattleJourneyReplay : public SparringFixture {
protected:
    struct Viewing {
        double speed = 1;
        bool drawn = false;
    };

    /// Four heroes against a pack, with one skill aimed by hand. Units go by their numbers within the fight.
    std::vector<std::string> fight(int seed, Viewing viewing) {
        openField(seed);
        const AttrSet heroic{{"hp", 420}, {"atk", 33}, {"def", 10}, {"critical", 25}, {"dodge", 10}};
        ally(3, 5, {.model = "hero_male", .attrs = heroic, .skills = {10001, 11021}});
        ally(2, 4, {.model = "hero_female", .attrs = heroic, .skills = {10002, 12001}});
        const auto mage = ally(2, 6, {.model = "hero_female", .attrs = heroic, .skills = {10003, 13001}});
        ally(3, 6, {.model = "hero_male", .attrs = heroic, .skills = {10004, 14002}});
        mage->autoManual = false;
        const AttrSet beastly{{"hp", 260}, {"atk", 16}, {"def", 5}, {"dodge", 15}};
        for (int i = 0; i < 5; ++i) enemy(7 + i % 2, 3 + i, {.attrs = beastly, .skills = {10001, 10101 + i % 3}});

        std::vector<std::string> hits;
        notify::safeRegister(
            map.get(), SkillManager::kSkillHit, [&hits, first = mage->id](const SkillManager::SkillHit& hit) {
                hits.push_back(fmt::format("frame {} unit {} at {} takes {}", WarMachine::frame, hit.unit->id - first,
                                           hit.unit->tile ? hit.unit->tile->tag : "", hit.damage.value_or(0)));
            });
        WarMachine::setBeforeUpdate([&] {
            if (WarMachine::frame == 100) mage->castManualSkill(13001, map->tileToMap(5, 5));
        });
        bool won = false;
        WarMachine::start({.onBattleWin = [&] { won = true; }});
        MapFrameManager::setSuperTimeRatio(viewing.speed);
        for (int shown = 0; WarMachine::on && shown < 3600; ++shown) {
            frames();
            if (viewing.drawn && shown % 20 == 0 && shown <= 200) shot(fmt::format("battle_replay_{}", shown));
        }
        EXPECT_TRUE(won);
        leaveMap();
        frames();
        return hits;
    }
};

TEST_F(BattleJourneyReplay, TheSameSeedGivesTheSameHitsDrawnOrNotAndAtAnySpeed) {
    const auto hits = fight(11, {});
    EXPECT_GT(hits.size(), 40U);
    EXPECT_EQ(fight(11, {.drawn = true}), hits);
    EXPECT_EQ(fight(11, {.speed = 3}), hits);
    EXPECT_NE(fight(12, {.speed = 3}), hits);
}

}
