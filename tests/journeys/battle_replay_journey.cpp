/*
 * Runs whole battles and judges them by the skill hits they report. One helper fills a field from
 * a seed, writes down the hits as lines of text and returns them, so that two runs can be compared
 * as lists. The other test compares the damage of hits on one target with figures worked out by
 * hand. In both, the units are placed and the hit listener registered before the battle starts,
 * and the map is left at the end so that the next field can be opened.
 */
#include "driver/sparring_fixture.h"
#include "runtime/notify.h"
#include "world/battle/skill_manager.h"
#include "world/map/map_frame_manager.h"

namespace {

class BattleJourneyReplay : public SparringFixture {
protected:
    // How a fight is watched, kept apart from the seed because it must not change the hits.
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
        // The foes stand at (7,3), (8,4), (7,5), (8,6) and (7,7), with second skills 10101, 10102,
        // 10103, 10101 and 10102.
        for (int i = 0; i < 5; ++i) enemy(7 + i % 2, 3 + i, {.attrs = beastly, .skills = {10001, 10101 + i % 3}});

        std::vector<std::string> hits;
        notify::safeRegister(
            map.get(), SkillManager::kSkillHit, [&hits, first = mage->id](const SkillManager::SkillHit& hit) {
                // Ids are counted from the mage's, so two fights compare equal even if their units
                // are given different raw ids.
                hits.push_back(fmt::format("frame {} unit {} at {} takes {}", WarMachine::frame(), hit.unit->id - first,
                                           hit.unit->tile ? hit.unit->tile->tag : "", hit.damage.value_or(0)));
            });
        // The cast hangs on the battle's own frame number, not on the loop below, so it falls at
        // the same point at any speed.
        WarMachine::setBeforeUpdate([&] {
            if (WarMachine::frame() == 100) mage->castManualSkill(13001, map->tileToMap(5, 5));
        });
        bool won = false;
        WarMachine::start({.onBattleWin = [&] { won = true; }});
        MapFrameManager::setSuperTimeRatio(viewing.speed);
        // The limit of 3600 rounds ends a fight that hangs; won is then still false and the check
        // below fails.
        for (int shown = 0; WarMachine::on() && shown < 3600; ++shown) {
            frames();
            if (viewing.drawn && shown % 20 == 0 && shown <= 200) shot(fmt::format("battle_replay_{}", shown));
        }
        EXPECT_TRUE(won);
        leaveMap();
        frames();
        return hits;
    }
};

TEST_F(BattleJourneyReplay, EachStrikeDealsTheFigureWorkedOutByHand) {
    openField(5);
    const AttrSet striker{{"hp", 5000}, {"atk", 48}};
    ally(4, 4, {.attrs = striker, .skills = {10001}});
    ally(4, 6, {.attrs = striker, .skills = {10004}});
    AttrSet torchBearer = striker;
    torchBearer.set("fire_dmgadd", 25);
    torchBearer.set("normal_dmgadd", 50);
    ally(6, 6, {.attrs = torchBearer, .skills = {10005}});
    // A million hp lets the target outlast the 600 frames, and unlike in fight() neither side is
    // given critical or dodge.
    const AttrSet armoured{{"hp", 1e6}, {"atk", 0}, {"def", 16}, {"fire_res", 20}, {"attack_dmgresis", 25}};
    const auto target = enemy(5, 5, {.attrs = armoured, .skills = {10001}});

    // Defence ratio 48 / (48 + 16) = 0.75; the reduction of attacks gives 100 / 125 = 0.8.
    const std::map<int, double> worked{
        {10001, 29}, // ceil(48 * 0.75 * 0.8) = ceil(28.8)
        {10004, 28}, // ceil(48 * 0.95 * 0.75 * 0.8) = ceil(27.36)
        // ceil((48 * 0.8 * 0.75 + 48 * 0.2 * (100 - 20) * 125 / 10000) * 0.8 * 150 / 100) = ceil(46.08)
        {10005, 47},
    };
    std::map<int, int> struck;
    notify::safeRegister(map.get(), SkillManager::kSkillHit, [&](const SkillManager::SkillHit& hit) {
        if (hit.unit != target) return;
        const int skill = hit.affect->skillData.id();
        ++struck[skill];
        // A hit by a skill missing from the table makes at() throw, so it fails the test too.
        EXPECT_EQ(hit.damage, worked.at(skill)) << skill;
    });
    WarMachine::start();
    frames(600);
    for (const auto& [skill, damage] : worked) EXPECT_GE(struck[skill], 3) << skill;
    // Hp lost must match the reported hits exactly: three of each skill would be 87 + 84 + 141 =
    // 312.
    EXPECT_EQ(lostBy(target), 29 * struck[10001] + 28 * struck[10004] + 47 * struck[10005]);
    leaveMap();
    frames();
}

TEST_F(BattleJourneyReplay, TheSameSeedGivesTheSameHitsDrawnOrNotAndAtAnySpeed) {
    const auto hits = fight(11, {});
    // Without this, two empty lists would count as equal fights.
    EXPECT_GT(hits.size(), 40U);
    EXPECT_EQ(fight(11, {.drawn = true}), hits);
    EXPECT_EQ(fight(11, {.speed = 3}), hits);
    EXPECT_NE(fight(12, {.speed = 3}), hits);
}

}
