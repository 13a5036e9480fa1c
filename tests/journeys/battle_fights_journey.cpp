// The party's fights in the abyss, from the first sight of a pack to the loot or the defeat.
#include "driver/party_fixture.h"
#include "engine/sprite.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_state.h"
#include "runtime/notify.h"
#include "standin/dungeon.h"
#include "standin/pet.h"
#include "view/dungeon/dungeon_scene.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/map/map_event_manager.h"
#include "world/unit/monster.h"

#include <set>

namespace {

using WarMachine::kEnemyCamp;
using WarMachine::kOwnCamp;

constexpr int kFox = 200010;
constexpr int kPoison = 1002;
constexpr int kShield = 1021;
constexpr int kStoneGiant = 101501;
constexpr int kThrow = 200900;
constexpr int kFumble = 201100;
constexpr int kGiantsLayer = 4;
constexpr int kWyrmsLayer = 22;
constexpr int kWyrmsBreath = 21108;
constexpr int kFirstLevelOfSecondJobs = 20;

class BattleJourneyFights : public PartyFixture {
protected:
    void SetUp() override {
        PartyFixture::SetUp();
        Unseeded::seed(1);
        notify::registerHandler(SkillManager::kSkillHit, [this](const SkillManager::SkillHit& hit) {
            struckBy[hit.affect->skillData.id()] = hit.unit;
        });
    }

    /// The party at that level, with every skill on auto.
    void train(int level) {
        for (const HeroId id : heroes) {
            standin::heroOf(account(), id).level = level;
            standin::heroOf(account(), id).auto_skill = 1;
        }
        reload();
    }

    void enterLayer(int layer) {
        standin::reachLayer(account(), layer, layer);
        standInAbyss(layer);
        map = Map::current.lock();
    }

    /// The monster event that is nearest to the party and not yet beaten.
    static MapEventRef nextPack() {
        MapEventList packs = MapEventManager::getEventByTagArray("monster");
        std::erase_if(packs, [](const MapEventRef& pack) { return InfoDungeon::getEventInfo(pack->index)->fin > 0; });
        const auto nearest = std::ranges::min_element(packs, {}, [](const MapEventRef& pack) {
            return player()->getRange(MapEventManager::getEventCenter(pack));
        });
        return nearest == packs.end() ? nullptr : *nearest;
    }

    /// Walks toward the pack until a battle starts.
    void engage(const MapEventRef& pack) {
        const auto approach = [&] {
            if (map->isBattle() || player()->moving) return WarMachine::on();
            const MapSwitch unseen(Map::walkOnVislble, false);
            const MapSwitch through(Map::NO_UNIT_BLOCK, true);
            const auto group = Monster::getGroup(pack->monsterGroupID.value_or(kNonGrouped));
            const MapPoint goal = group.empty() ? MapEventManager::getEventCenter(pack) : group.front()->position();
            player()->go(goal.x, goal.y);
            return false;
        };
        ASSERT_TRUE(waitUntil(approach, 40));
    }

    void fightToTheEnd() {
        ASSERT_TRUE(waitUntil([] { return !WarMachine::on(); }, 90));
        ASSERT_FALSE(WarMachine::locked()) << "the party has lost";
        ASSERT_TRUE(waitUntil([&] { return !map->isBattle() && !WarMachine::mapLocked(); }));
    }

    void clearLayer(int layer) {
        enterLayer(layer);
        for (int fight = 1; const MapEventRef pack = nextPack(); ++fight) {
            ASSERT_NO_FATAL_FAILURE(engage(pack));
            shot(fmt::format("fight_layer_{}_{}", layer, fight));
            ASSERT_NO_FATAL_FAILURE(fightToTheEnd());
        }
        EXPECT_GE(InfoDungeon::getEventTimes("monster").finished, 2);
    }

    /// The nearest pack, made again as a swarm of one kind that a second wave follows. Its looks draw from here on.
    static MapEventRef twoWavePack() {
        Unseeded::seed(1);
        const MapEventRef pack = nextPack();
        for (const auto& monster : Monster::getAllMonster()) monster->removeFromParent();
        MapEventManager::clearMonsterSet(pack);
        pack->info = "id=3";
        pack->monsterGroupID = MapEventManager::makeMonsterSet(pack, MapEventManager::monsterSetIndex++)->index;
        return pack;
    }

    static void holdFire(bool isHeld) {
        for (const auto& hero : TeamManager::getTeam()) {
            hero->isTestBattle = isHeld;
            hero->setUndeadable(isHeld);
        }
    }

    std::map<int, Ref<CombatUnit>> struckBy; ///< by skill, its last victim
};

/// The glyphs of the numbers and marks over the fighters, where they stand on the map's layer.
std::vector<engine::Rect> shownGlyphs(const Map& map) {
    std::set<const engine::SpriteFrame*> glyphs;
    for (const char* font : {"font_dmg_", "font_dmg_s_", "font_heal_", "font_mana_", "font_misc_"}) {
        for (const char character : std::string_view("0123456789m")) {
            const auto frame = engine::FrameCache::find(fmt::format("map_assets_{}{}", font, character));
            if (frame) glyphs.insert(frame.get());
        }
    }
    std::vector<engine::Rect> boxes;
    for (const Ref<engine::Node>& child : map.hudHighLayer->getChildren()) {
        const auto sprite = child.as<engine::Sprite>();
        if (sprite && sprite->isVisible() && glyphs.contains(sprite->getSpriteFrame().get()))
            boxes.push_back(sprite->getBoundingBox());
    }
    return boxes;
}

/// The pairs of glyphs that cover one another by more than a pixel each way: those of one word stand side by side.
int countCovered(const std::vector<engine::Rect>& glyphs) {
    int covered = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        for (std::size_t j = i + 1; j < glyphs.size(); ++j) {
            const engine::Rect both = glyphs[i].intersection(glyphs[j]);
            if (both.width > 1 && both.height > 1) ++covered;
        }
    }
    return covered;
}

TEST_F(BattleJourneyFights, ThreeNewHeroesClearTheFirstLayer) {
    clearLayer(1);
    EXPECT_EQ(TeamManager::getTeamNum(), 3);
}

TEST_F(BattleJourneyFights, TheNumbersOfHitsThatLandTogetherCanEachBeRead) {
    walksByTaps = true;
    enterLayer(1);
    const MapEventRef pack = nextPack();
    ASSERT_TRUE(pack);
    const auto group = Monster::getGroup(pack->monsterGroupID.value_or(kNonGrouped));
    ASSERT_FALSE(group.empty());
    walkByTapsTo(map->mapToTile(group.front()->position()), [] { return WarMachine::on(); });
    ASSERT_TRUE(waitUntil([] { return WarMachine::on(); }));
    std::size_t mostGlyphs = 0;
    int coveredFrames = 0;
    for (int frame = 0; frame < 90 * 60 && WarMachine::on(); ++frame) {
        frames(1);
        const auto glyphs = shownGlyphs(*map);
        if (countCovered(glyphs) > 0 && coveredFrames++ == 0) shot("fight_numbers_covered");
        if (glyphs.size() > mostGlyphs + 2) {
            mostGlyphs = glyphs.size();
            shot("fight_numbers");
        }
    }
    EXPECT_GE(mostGlyphs, 6u) << "the fight showed few numbers at once";
    EXPECT_EQ(coveredFrames, 0) << "numbers were drawn over each other";
}

TEST_F(BattleJourneyFights, SeasonedHeroesBeatTheWyrm) {
    train(20);
    clearLayer(kWyrmsLayer);
    EXPECT_TRUE(struckBy.contains(kWyrmsBreath));
}

TEST_F(BattleJourneyFights, ATwoWavePackIsFoughtWithSkillsASummonAndThePet) {
    // On their second jobs the warrior shields itself, the ranger poisons and the mage summons.
    const int branches[] = {2, 1, 2};
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        proto::heroInfo& hero = standin::heroOf(account(), heroes[i]);
        hero.base_id = hero.base_id + 1;
        hero.skill_enc[1] = branches[i];
    }
    standin::petOf(account(), standin::addPet(account(), kFox, 1)).pos = 1;
    train(kFirstLevelOfSecondJobs);
    enterLayer(1);
    // The fight starts from the party at rest and its looks draw from here on, however long the loading took.
    ASSERT_TRUE(waitUntil([] { return !player()->moving; }));
    settle();
    const MapEventRef pack = twoWavePack();
    ASSERT_NO_FATAL_FAILURE(engage(pack));
    shot("fight_start");

    const auto warrior = TeamManager::getUnit(1);
    const auto ranger = TeamManager::getUnit(2);
    // The warrior's whirlwind fells the pack's front before the ranger's poisoned arrow, which flies along its line,
    // reaches it: the warrior holds back until the poison has landed.
    warrior->isTestBattle = true;
    std::map<int, double> firstReach; // by hero, in tiles
    std::set<std::string> seen;
    const auto watch = [&] {
        for (const auto& unit : WarMachine::getUnits()) {
            if (unit->inCastingStep() && unit->casting.skillPack->type == SkillKind::kAttack) {
                firstReach.try_emplace(unit->id, unit->getRange(*unit->casting.target.unit()) / map->ptPerTile);
            }
            if (unit->hasBuff(kPoison) && unit->battleData.camp == kEnemyCamp && seen.insert("poison").second) {
                warrior->isTestBattle = false;
            }
            if (unit->type != UnitType::kHero && !unit->isSkillFree()) seen.insert(unit->type);
            const auto monster = unit.as<Monster>();
            if (monster && monster->isNextWave && monster->opacity == 255 && seen.insert("wave").second) {
                shot("fight_second_wave");
            }
        }
        if (warrior->hasBuff(kShield)) seen.insert("shield");
        return !WarMachine::on();
    };
    ASSERT_TRUE(waitUntil(watch, 90));
    EXPECT_EQ(seen, (std::set<std::string>{"monster", "pet", "poison", "shield", "summoned", "wave"}));
    EXPECT_LT(firstReach.at(warrior->id), 1.6);
    EXPECT_GT(firstReach.at(ranger->id), 2);

    ASSERT_TRUE(waitUntil([] { return !ClipOnMap::getUnitList({"dropItem"}).empty(); }));
    wait(0.5); // the picture is of the loot as it scatters, in its own time
    shot("fight_won");
    ASSERT_NO_FATAL_FAILURE(fightToTheEnd());
    EXPECT_EQ(InfoDungeon::getEventInfo(pack->index)->fin, 1);
}

/// A later wave joins on the battle's fenced field. Sent off to the far side of a pack whose ground reaches past the
/// field, as that of a story's fight at its own place may, it could reach nobody, and the battle would never end.
TEST_F(BattleJourneyFights, ALaterWaveJoinsOnTheFieldWhereverThePacksGroundReaches) {
    train(kFirstLevelOfSecondJobs);
    enterLayer(1);
    ASSERT_TRUE(waitUntil([] { return !player()->moving; }));
    settle();
    const MapEventRef pack = twoWavePack();
    ASSERT_NO_FATAL_FAILURE(engage(pack));
    // Its ground now takes in the whole map, most of it far from the field.
    static_cast<TileRect&>(*pack) = {0, 0, map->tileW, map->tileH};
    std::vector<Ref<Monster>> wave;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& monster : Monster::getAllMonster()) {
                if (monster->isNextWave) wave.push_back(monster);
            }
            return !wave.empty() || !WarMachine::on();
        },
        90));
    ASSERT_FALSE(wave.empty()) << "no second wave came";
    for (const auto& monster : wave) EXPECT_TRUE(WarMachine::checkAreaTileMap(monster->tile)) << monster->tile->tag;
    ASSERT_NO_FATAL_FAILURE(fightToTheEnd());
    EXPECT_EQ(InfoDungeon::getEventInfo(pack->index)->fin, 1);
}

TEST_F(BattleJourneyFights, ADeadLeaderHandsTheLeadOnAndAWipeLoses) {
    train(5);
    enterLayer(1);
    ASSERT_NO_FATAL_FAILURE(engage(nextPack()));
    player()->battleData.hp = 0;
    ASSERT_NO_FATAL_FAILURE(fightToTheEnd());
    EXPECT_EQ(player()->infoID(), heroes[1]);
    EXPECT_FALSE(player()->isDead());
    EXPECT_EQ(TeamManager::getTeamNum(), 2);
    EXPECT_EQ(TeamManager::getDieHero()->infoID(), heroes[0]);
    EXPECT_EQ(TeamManager::getDieHero()->action, "die");
    EXPECT_TRUE(DungeonState::getCorpse(heroes[0]));
    shot("fight_lead_handed_on");

    const MapEventRef pack = nextPack();
    ASSERT_NO_FATAL_FAILURE(engage(pack));
    for (const auto& hero : TeamManager::getTeam()) {
        hero->battleData.hp = 1;
        hero->isTestBattle = true;
    }
    ASSERT_TRUE(waitUntil([] { return !WarMachine::on(); }, 30));
    EXPECT_TRUE(WarMachine::locked());
    EXPECT_EQ(InfoDungeon::getEventInfo(pack->index)->fin, 0);
}

/// A party that is set down beside a pack, on ground that it has not seen yet, fights it with all its heroes: the
/// battle's field takes in only seen ground, and began with no hero (lost at once) or with one and no monster.
TEST_F(BattleJourneyFights, APartySetDownOnUnseenGroundBesideAPackFightsWithAllItsHeroes) {
    enterLayer(1);
    ASSERT_TRUE(waitUntil([] { return !player()->moving; }));
    // A pack waits in another room, out of the party's sight.
    const auto packs = MapEventManager::getEventByTagArray("monster");
    const auto unseen = std::ranges::find_if(packs, [&](const MapEventRef& pack) {
        return !map->mapToTile(MapEventManager::getEventCenter(pack))->getVisible();
    });
    ASSERT_NE(unseen, packs.end());
    const MapPoint beside = MapEventManager::getEventCenter(*unseen) - MapPoint{map->ptPerTile, 0};
    ASSERT_FALSE(map->mapToTile(beside)->getVisible());
    player()->draw(beside.x, beside.y, true);
    player()->fillTrain();
    player()->checkTrain();
    ASSERT_TRUE(waitUntil([] { return WarMachine::on(); }));
    EXPECT_EQ(WarMachine::getUnitsByCamp(kOwnCamp).size(), 3u);
    EXPECT_FALSE(WarMachine::getUnitsByCamp(kEnemyCamp).empty());
    ASSERT_NO_FATAL_FAILURE(fightToTheEnd());
}

TEST_F(BattleJourneyFights, ASceneThatEndsInMidBattleLeavesNothingBehind) {
    train(5);
    enterLayer(1);
    ASSERT_NO_FATAL_FAILURE(engage(nextPack()));
    wait(1); // a second into the battle, by its own clock
    ASSERT_TRUE(WarMachine::on());
    DungeonScene::enterDungeon();
    ASSERT_TRUE(waitUntil([&] { return Map::current && Map::current.lock() != map && TeamManager::ready; }));
    map = Map::current.lock();
    EXPECT_FALSE(WarMachine::locked() || TeamManager::heroHPLocked || Monster::noCheckBattle || Map::NO_UNIT_BLOCK);
    for (const auto& monster : Monster::getAllMonster()) EXPECT_EQ(monster->map.lock(), map);

    ASSERT_NO_FATAL_FAILURE(engage(nextPack()));
    ASSERT_NO_FATAL_FAILURE(fightToTheEnd());
}

TEST_F(BattleJourneyFights, TheGiantThrowsItsRockAtTheFarthestHeroUnlessTheLiftIsBroken) {
    train(6);
    enterLayer(kGiantsLayer);
    while (!Monster::getMonsterByBaseID(kStoneGiant) ||
           Monster::getMonsterByBaseID(kStoneGiant)->battleData.camp == 0) {
        if (WarMachine::on()) ASSERT_NO_FATAL_FAILURE(fightToTheEnd());
        ASSERT_NO_FATAL_FAILURE(engage(nextPack()));
    }
    const auto giant = Monster::getMonsterByBaseID(kStoneGiant);
    holdFire(true);
    ASSERT_TRUE(waitUntil([&] { return bool(giant->mind().weakpoint()); }, 30));
    giant->addWeakpointValue(25);
    frames(50); // the pictures are of the giant's lift and throw at moments of their own animations
    shot("fight_giant_lifts");
    Ref<CombatUnit> farthest;
    ASSERT_TRUE(waitUntil([&] {
        if (giant->mind().weakpoint()) farthest = giant->aiGetTargetFar();
        return !giant->mind().weakpoint();
    }));
    frames(8);
    shot("fight_giant_throws");
    ASSERT_TRUE(waitUntil([&] { return struckBy.contains(kThrow); }));
    EXPECT_EQ(struckBy.at(kThrow), farthest);
    EXPECT_NE(farthest, player()) << "the warrior stands next to it";
    EXPECT_FALSE(struckBy.contains(kFumble));

    struckBy.clear();
    ASSERT_TRUE(waitUntil([&] { return bool(giant->mind().weakpoint()); }, 30));
    holdFire(false);
    ASSERT_TRUE(waitUntil([&] { return !giant->mind().weakpoint(); }));
    frames(8);
    shot("fight_giant_fumbles");
    ASSERT_TRUE(waitUntil([&] { return struckBy.contains(kFumble); }));
    EXPECT_FALSE(struckBy.contains(kThrow));
    EXPECT_FALSE(giant->thinkFreezedAI);
    EXPECT_GE(giant->getSkillPack(kThrow)->cdMax, 360);
}

}
