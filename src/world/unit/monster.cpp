// A monster's row, affixes, skills, attributes and lasting buffs.
#include "world/unit/monster.h"

#include "model/attr/monster_birth.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/naraka/info_naraka.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "world/battle/war_machine.h"
#include "world/unit/unit_kinds.h"

namespace {

using UnitKinds::drawSeed;

/// The lower end of a health window that names only its upper one.
constexpr double kNoLeastHealth = -100;

// Pieces that do not read as numbers are dropped and later ones move up: "5,x,9" gives {5, 9}.
// Callers tell a cell's meaning by how many numbers are left.
std::vector<double> numbersOf(const Cell& cell) {
    std::vector<double> numbers;
    for (const std::string& item : StringUtil::split(cell.text(), ",")) {
        if (const auto number = toNumber(item)) numbers.push_back(*number);
    }
    return numbers;
}

/// `levels` is empty, the least level, or the least and the greatest.
bool admits(const Cell& levels, int level) {
    const std::vector<double> bounds = numbersOf(levels);
    // Both ends are included: "3,7" admits levels 3 to 7, "3" admits 3 and above, and an empty
    // cell admits every level.
    return (bounds.empty() || bounds[0] <= level) && (bounds.size() < 2 || level <= bounds[1]);
}

std::optional<SkillPack::HpWindow> windowOf(const Cell& health) {
    const std::vector<double> bounds = numbersOf(health);
    if (!health.isSet() || bounds.empty()) return std::nullopt;
    // A lone number is the upper end, so "30" gives a window from -100 to 30. Two numbers may
    // stand in either order: "80,30" gives 30 to 80.
    if (bounds.size() == 1) return SkillPack::HpWindow{kNoLeastHealth, bounds[0]};
    return SkillPack::HpWindow{std::min(bounds[0], bounds[1]), std::max(bounds[0], bounds[1])};
}

}

void Monster::setUp() {
    CombatUnit::setUp();
    // Kept in a member because watching and unwatching a tile must hand over the same listener.
    onUnitNear_ = [this](const Ref<Unit>& unit, bool added) { onTileUnitChanged(unit, added); };
    addToGroup(*this);
}

void Monster::onExit() {
    removeFromGroup(*this);
    CombatUnit::onExit();
}

void Monster::setInfo(const monsterInfo& identity) {
    info = identity;
    // The level is raised before `setBaseID`, which works out skills and attributes from it. As
    // `info` has just been overwritten, a second call does not add the bonus twice.
    if (InfoNaraka::inNarakaBoss()) info.level += InfoNaraka::getModeExLevel();
    setBaseID(info.base_id);
}

void Monster::setBaseID(int rowID) {
    // The row comes first: `setData` draws the affixes that `refreshBattleData` then adds to the
    // attributes. Listeners of `kInfoSet` therefore find both ready.
    setData(MonsterGroups::monsterRow(rowID));
    refreshBattleData();
    raise(kInfoSet);
    if (data.isSet("free_action") && data.isSet("free_action_cd")) {
        setFreeActionData(data.text("free_action"), data["free_action_cd"]);
    }
}

void Monster::setData(const Row& row) {
    CombatUnit::setData(row);
    updateAvatar();
    drawAffixes();
    warn = row.integer("warn");
    UnitKinds::addSkillOf(*this, "attack_id");
    // Loading a row drops the card buffs, so born buffs have to be added after this, as `display`
    // and `takeBuffRow` do.
    clearCardBuff();
    addLevelSkills();
    for (const double skillID : numbersOf(row["ex_skills"])) {
        if (skillID != 0) addSkill(toInteger(skillID), false);
    }
    UnitKinds::addSkillOf(*this, "skill_born", false);
    UnitKinds::takeClassActions(*this, row.integer("hero_class"));
}

void Monster::drawAffixes() {
    const int narakaDraws = InfoNaraka::inNarakaBoss() ? InfoNaraka::getModeAffixAdd() : 0;
    CombatAttr::Affixes drawn =
        CombatAttr::drawMonsterAffixes(data, random.get(), InfoDungeon::getMutateMonster(), narakaDraws);
    affixArr = std::move(drawn.rows);
    if (data.isSet("affix")) bornAffix = drawn.born;
}

void Monster::addLevelSkills() {
    const int highest = CsvParser::getMaxID("monster_base_num").value_or(1);
    // Kept between 1 and the last row of the level sheet: level 58 with an `ex_level` of 5 and a
    // highest row of 60 gives 60. Skills are gated by this level, born buffs by the plain
    // `info.level`.
    const int sheetLevel = std::clamp(info.level + data.integer("ex_level"), 1, highest);
    // The columns count from 1 and the first unset one ends the loop, so a gap hides whatever
    // follows it. A skill refused for its level is merely skipped.
    for (int n = 1; data.isSet({"skill_", n}); ++n) {
        if (!admits(data[{"skill_level_", n}], sheetLevel)) continue;
        addSkill(data.integer({"skill_", n}), true, {.hp = windowOf(data[{"skill_hp_", n}])});
    }
}

void Monster::takeBuffRow(std::optional<int> monsterID) {
    // Without an ID it goes back to the row of `info.base_id`, which `setBaseID` leaves unchanged.
    const int wanted = monsterID.value_or(info.base_id);
    if (wanted == data.id()) return;
    // The old row's buffs and skills go before the new row brings its own, and `initSkills` comes
    // last, when the new list is complete.
    clearBornBuff();
    clearSkill();
    setBaseID(wanted);
    addBornBuff();
    initSkills();
}

std::string Monster::getBattleName() const {
    if (affixArr.empty()) return data.text("name");
    std::vector<std::string> names;
    for (const Row& affix : affixArr) names.push_back(affix.text("name"));
    return fmt::format("[{}]{}", StringUtil::join(names, "."), data.text("name"));
}

void Monster::refreshBattleData() {
    setBattleData(CombatAttr::getMonsterAttr(info.base_id, info.level));
}

void Monster::setBattleData(AttrSet base) {
    // The base class takes the plain attributes first; the affixes are then added to `attrs`,
    // reckoned from the same `base`.
    CombatUnit::setBattleData(base);
    // All affixes share one seed: the server does the same, and the stand-in's shared stages reckon with it.
    CombatAttr::addMonsterAffixes(attrs, base, affixArr, seed, info.level, CombatAttr::currentMonsterPlace());
    const auto changesPace = [](const Row& affix) {
        return std::ranges::count(CombatAttr::getBuffAttrs(affix), AttrId("battle_speed"),
                                  &CombatAttr::BuffAttr::attr) > 0;
    };
    // The pace is reckoned from the row's speed, not the current one, so repeated calls do not
    // pile up. A row speed of 5 with a `battle_speed` of 20 gives 5 * 1.2 = 6.
    if (WarMachine::on() && data && std::ranges::any_of(affixArr, changesPace)) {
        speed = data.number("speed") * (1 + attrs["battle_speed"] / 100);
    }
    UnitKinds::fillFirstHealth(*this);
    // Last, because the tower-defence ratios scale the attributes with the affixes already in
    // them.
    if (isTD()) overrideTDAttributes();
}

void Monster::display(const Ref<Map>& onMap, std::optional<double> atX, std::optional<double> atY,
                      const Ref<engine::Node>& customLayer) {
    CombatUnit::display(onMap, atX, atY, customLayer);
    takePlacementGifts();
    addBornBuff();
}

void Monster::display(const Ref<Map>& onMap, MapPoint at, bool hidden) {
    display(onMap, at.x, at.y);
    // `displayVisible` must clear the same "unrevealed" key, or the monster stays hidden.
    if (hidden) setHidden("unrevealed", true);
}

void Monster::displayVisible() {
    setHidden("unrevealed", false);
}

/// What its affixes, the run's mutation and the naraka modes give it.
void Monster::takePlacementGifts() {
    // One generator serves all gifts in a fixed order: affix buffs, the mutation's buffs, then the
    // naraka modes' buffs. Adding, dropping or moving a draw changes the seeds of all buffs after
    // it.
    Random seeds(seed);
    const auto give = [&](int buffID) { addShrineBuff(buffID, drawSeed(seeds)); };
    for (const Row& affix : affixArr) {
        for (const Cell& skillID : SheetUtil::getColumnValueList(affix, "skill_")) addSkill(skillID.integer());
        for (const Cell& buffID : SheetUtil::getColumnValueList(affix, "buff_")) give(buffID.integer());
        if (affix.isSet("aura_effect")) addAura(affix.text("aura_effect"));
    }
    if (const Row mutation = InfoDungeon::getMutateMonster()) {
        // The mutation gives up to two buffs: one from the column for this monster's class, one
        // from the column for all. The choice within a cell uses the same generator as the buff
        // seeds.
        for (const Cell& choices : {mutation[{"buff_", data.integer("class")}], mutation["all_buff"]}) {
            if (choices.isSet()) give(Cell(SheetUtil::getString(choices, seeds)).integer());
        }
    }
    if (InfoNaraka::inNarakaBoss()) std::ranges::for_each(InfoNaraka::getModeBuffs(), give);
}

void Monster::addBornBuff() {
    // A fresh generator from the same seed, so these draws do not depend on how many gifts came
    // before and repeat after a change of row.
    Random seeds(seed);
    for (int n = 1; data.isSet({"buff_", n}); ++n) {
        // The seed is drawn only for an admitted buff; a refused one uses up no draw.
        if (admits(data[{"buff_level_", n}], info.level)) addCardBuff(data.integer({"buff_", n}), drawSeed(seeds));
    }
}

Value Monster::eventInfo() const {
    // The empty object lets callers ask `has` without testing for an event first.
    return eventPack && eventPack->eventData ? eventPack->eventData->parsedInfo() : Value::object();
}

void Monster::setFreeActionData(const std::string& name, const Cell& cd) {
    freeAction = FreeAction{name, cd, SheetUtil::getNumber(cd).value_or(0)};
}

void Monster::playLoop(const Tick& tick) {
    CombatUnit::playLoop(tick);
    // The countdown stands still in battle and during any action but idling.
    if (WarMachine::on() || !freeAction || action != "idle") return;
    // The action plays on the first tick that finds the count below zero. With a count of 10 and
    // ticks of 1, eleven ticks bring it to -1 and the twelfth plays.
    if (freeAction->count >= 0) {
        freeAction->count -= tick.passed;
        return;
    }
    playOnce(freeAction->action);
    freeAction->count = SheetUtil::getNumber(freeAction->cd).value_or(0);
}
