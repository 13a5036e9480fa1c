/*
 * Stages a practice fight on the current map between one attacker and one or more targets made
 * from the same choice. Opening the stage scrolls to the battle centre, benches the party and
 * builds the first fight; the callback handed to the skill test panel builds it anew, reading both
 * choices from cookies again. The running fight is kept in one optional that the builder, the tap
 * handler and the cleanup share. Each build clears the previous fight first, so units and tap
 * handlers do not pile up.
 */
#include "world/map/skill_test_stage.h"

#include "base/callback.h"
#include "base/ref.h"
#include "model/modao/info_modao.h"
#include "rules/run_plan.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/notify.h"
#include "runtime/ports/devtools.h"
#include "runtime/ports/hud.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_utils.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

namespace DungeonEvent {
namespace {

using MapEventManager::findLinkOne;

constexpr double kViewFrames = 15;
constexpr MapUtils::SpreadRange kArea{6, 10000};
/// By the attacker's class, from 1.
constexpr const char* kAttackActions[] = {"atk_w", "atk_a", "atk_m"};

// Adds the id of the map tap handler to the units that the panel is given, since clearBattle needs
// it to unregister.
struct SkillTest : ports::SkillTestUnits {
    HandlerId map_tap_id = 0;
};

// Empty when no fight is set up. moveAttacker reads it unchecked, so the tap handler is registered
// only after it has been filled.
std::optional<SkillTest> skillTestObj;

struct Choice {
    bool isHero = false;
    int id = 0;
};

int anySeed() {
    return Unseeded::nextInt(1, RunPlan::kMaxSeed);
}

/// The stored text is "hero:" and a template, or "monster:" and a monster. Absent unless that has a row.
std::optional<Choice> checkBattleUnit(std::string_view key) {
    const auto parts = StringUtil::split(Cookie::get(key).text(), ":");
    // An empty cookie, a missing colon or a second one fails here, as does a kind other than the
    // two; "hero:12" gives the parts "hero" and "12".
    if (parts.size() != 2 || (parts[0] != "hero" && parts[0] != "monster")) return {};
    const bool isHero = parts[0] == "hero";
    const Row row = CsvParser::findCsvData(isHero ? "hero_templete" : "monster", parts[1]);
    return row ? std::optional(Choice{isHero, row.id()}) : std::nullopt;
}

Ref<CombatUnit> makeBattleUnit(Choice choice, const MapEventRef& event) {
    if (choice.isHero) {
        const auto hero = make<Hero>();
        hero->setHeroTempleteID(choice.id, {}, true);
        return hero;
    }
    const auto monster = make<Monster>();
    monster->random = make<Random>(anySeed());
    monster->setInfo({.base_id = choice.id, .level = 1, .id = anySeed()});
    monster->setEventPack(make<monsterSetPack>(monsterSetPack{.eventData = event}));
    return monster;
}

/// It stands still, thinks of nothing and cannot die.
Ref<CombatUnit> placeUnit(Choice choice, const MapEventRef& event, const MapEventRef& place) {
    const Ref<CombatUnit> unit = makeBattleUnit(choice, event);
    const MapPoint at = Map::current->tileToMap(place->x, place->y);
    unit->setUndeadable(true);
    unit->display(Map::current.lock(), at.x, at.y);
    // Speed 0 also makes Tile::isMasterUnit count the unit as one that cannot move, so it may stay
    // on a tile that it shares.
    unit->speed = 0;
    unit->isTestBattle = true;
    unit->thinkFreezed = true;
    unit->random = make<Random>(anySeed());
    return unit;
}

// Lets skills that name either the general action or a class action play on a unit that has only
// one of them.
void mapAttackActions(CombatUnit& attacker) {
    const int heroClass = attacker.data.integer("class");
    // Classes count from 1: class 2 reads index 1, "atk_a". The range is tested first, so that
    // class 0 or 4 never indexes the array.
    if (heroClass >= 1 && heroClass <= std::ssize(kAttackActions) &&
        attacker.hasAction(kAttackActions[heroClass - 1])) {
        return attacker.setMappedAction("attack", kAttackActions[heroClass - 1]);
    }
    // The other way round: all class actions fall back to "attack". A unit with neither keeps its
    // actions unmapped.
    if (!attacker.hasAction("attack")) return;
    for (const char* action : kAttackActions) attacker.setMappedAction(action, "attack");
}

std::vector<Ref<CombatUnit>> targetsOf(const SkillTest& test) {
    std::vector<Ref<CombatUnit>> targets{test.target};
    targets.insert(targets.end(), test.otherTargets.begin(), test.otherTargets.end());
    return targets;
}

void clearBattle() {
    ports::setSkillTestUnits({});
    WarMachine::clean();
    WarMachine::clear();
    WarMachine::over();
    global.fake_battle = false;
    // Leaves the shared optional empty from here on, while the local copy keeps the units alive
    // until they have been taken down.
    const std::optional<SkillTest> test = std::exchange(skillTestObj, {});
    if (!test) return;
    test->attacker->removeFromParent();
    test->target->die();
    for (const auto& other : test->otherTargets) other->removeFromParent();
    notify::unregister(Map::kTap, test->map_tap_id);
}

std::optional<SkillTest> makeBattleUnits(const MapEventRef& event) {
    const auto attacker = checkBattleUnit("POP_skill_test_attacker");
    const auto target = checkBattleUnit("POP_skill_test_target");
    // Both choices are checked before a unit is placed, so a refusal leaves nothing on the map.
    // With both missing, the message asks for the attacker.
    if (!attacker || !target) {
        Alert::open(attacker ? getSrcText("请输入受击方信息") : getSrcText("请输入攻击方信息"));
        return {};
    }
    const MapEventRef targetPlace = findLinkOne(event, "skill_test_target");
    SkillTest test;
    test.attacker = placeUnit(*attacker, event, findLinkOne(event, "skill_test_attacker"));
    test.target = placeUnit(*target, event, targetPlace);
    // Further targets are linked from the first target's place, not from the stage event, and each
    // repeats the same choice.
    for (const MapEventRef& place : MapEventManager::findLinkAll(targetPlace, "skill_test_target")) {
        test.otherTargets.push_back(placeUnit(*target, event, place));
    }
    test.attacker->faceTo(*test.target);
    for (const auto& unit : targetsOf(test)) unit->faceTo(*test.attacker);
    mapAttackActions(*test.attacker);
    return test;
}

void moveAttacker(MapPoint to) {
    skillTestObj->attacker->draw(to.x, to.y, true);
    if (skillTestObj->target->map) skillTestObj->attacker->faceTo(*skillTestObj->target);
}

void makeBattle(const MapEventRef& event) {
    InfoModao::initDungeon(true);
    // Must come before the assignment below: it empties skillTestObj and needs the old handler id.
    // If the new choices are then refused, the old fight is gone all the same.
    clearBattle();
    skillTestObj = makeBattleUnits(event);
    if (!skillTestObj) return;
    SkillTest& test = *skillTestObj;

    const Ref<Tile> center = MapEventManager::getEventCenterTile(findLinkOne(event, "battle-center"));
    WarMachine::addEventData(event);
    WarMachine::reseed(anySeed());
    WarMachine::setAreaTileMap(MapUtils::spreadArea(*Map::current.lock(), center, kArea).area);
    WarMachine::addUnit(test.attacker, WarMachine::kOwnCamp, "skill test");
    for (const auto& unit : targetsOf(test)) WarMachine::addUnit(unit, WarMachine::kEnemyCamp, "skill test");
    WarMachine::start();
    global.fake_battle = true;

    // `test` refers into skillTestObj, so the id stored here is the one that clearBattle finds.
    test.map_tap_id = notify::safeRegister(Player::current.lock().get(), Map::kTap, moveAttacker);
    for (const auto& unit : WarMachine::getUnits()) unit->thinkFreezed = true;
    ports::setSkillTestUnits(test);
}

/// A party that counts as dead is left out of battles.
void benchParty(bool isBenched) {
    for (const auto& unit : TeamManager::getUnits()) unit->battleData.die = isBenched;
    ports::dimMapHud(isBenched);
}

void openStage(const MapEventRef& event) {
    const MapPoint center = MapEventManager::getEventCenter(findLinkOne(event, "battle-center"));
    Map::current->tweenScrollTo(center.x, center.y, {.frames = kViewFrames});
    Map::current->setFov(center.x, center.y);
    Player::current->stop();
    // Before makeBattle, so that the party already counts as dead when the battle starts.
    benchParty(true);
    ports::openSkillTest(event, [event] { makeBattle(event); });
    Unit::setFocusUnit({});
    makeBattle(event);
}

void closeStage() {
    const Ref<Player> player = Player::current.lock();
    benchParty(false);
    ports::closeSkillTest();
    Unit::setFocusUnit(player, true);
    Map::current->tweenToUnit(player);
    clearBattle();
}

}

void setSkillTest(const MapEventRef& event, bool on) {
    global.isTestBattle = on;
    // The flag above is set in any case, but the stage changes only if the panel's state differs:
    // switching on twice builds one fight.
    if (on == ports::isSkillTestOpen()) return;
    on ? openStage(event) : closeStage();
}

}
