// A combat unit's set-up, its attributes, and the start and end of its battle.
#include "world/unit/combat_unit.h"

#include "base/callback.h"
#include "base/ref.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/info_dungeon.h"
#include "runtime/app.h"
#include "runtime/config.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "ui/question.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/unit/unit_bars.h"

namespace {

/// The units made since the registry was opened, in order. Absent while it is closed.
std::optional<std::vector<Weak<CombatUnit>>> indexMap;

}

CombatUnit::CombatUnit(std::string_view type)
    : Unit(std::string(type)), battleData{.owner = this}, warRandom(make<Random>()) {}

CombatUnit::~CombatUnit() = default;

// Units that are set up while the registry is closed get no index from it.
void CombatUnit::setUp() {
    Unit::setUp();
    if (!indexMap) return;
    indexMap->push_back(refOf(this));
    // The size after the insertion makes the index count from 1. The registry holds units weakly,
    // so one that dies leaves its slot behind and the later numbers do not shift.
    combatIndex = static_cast<int>(indexMap->size());
}

// Opening it again while it is open drops the old list, and the numbers start from 1 once more.
void CombatUnit::startIndex() {
    indexMap.emplace();
}

void CombatUnit::clearIndex() {
    indexMap.reset();
}

// Empty when the registry is closed, the index is out of range or the unit is gone.
Ref<CombatUnit> CombatUnit::getByIndex(int index) {
    if (!indexMap || index < 1 || index > std::ssize(*indexMap)) return {};
    return (*indexMap)[index - 1].lock();
}

void CombatUnit::setData(const Row& row) {
    Unit::setData(row);
    noKnock = row.integer("no_knock") == 1;
    if (row.isSet("flee_type")) {
        setFlee(row["flee_type"], row["flee_prob"], row["flee_step"], row["flee_smart"], row["flee_cd"]);
    }
    mind_.load(data.text("ai"));
}

std::string CombatUnit::getBattleName() const {
    return data.text("name");
}

// Computes the attributes afresh from `base`, in a fixed order: base values, buffs, the final
// pass, then the debug overrides.
void CombatUnit::setBattleData(AttrSet base) {
    level = infoLevel();
    const double speedBefore = speed;
    // The loop below resets only what `base` lists. These two are put in it so that the bonus of
    // an earlier call does not stay in `attrs` and add up.
    base.add("attack_speed", 0);
    base.add("battle_speed", 0);
    // Back to the row's speed, so that the pace of a buff that has ended does not linger;
    // `attrAddup` applies the pace of those that remain.
    if (map && map->isBattle()) speed = data.number("speed");

    for (const auto& [attr, value] : base.entries()) attrs.set(attr, value);
    for (const auto& stack : buffs_.stacks()) {
        for (const auto& buff : stack.buffs) attrAddup(attrEntriesOf(*buff), base, stack.type, buff->seed);
    }
    CombatAttr::finalize(attrs, customAttrLevel);
    // Overrides come last so that neither buffs nor the final pass change them; one of
    // "shape_change" still acts on the scale below.
    if (debugAttrs_) {
        for (const auto& [attr, value] : debugAttrs_->entries()) attrs.set(attr, value);
    }

    if (speed != speedBefore) reMovePath();
    // The attribute is in percent: 20 makes a scale of 1.2.
    setExScale(1 + attrs["shape_change"] / 100);
}

std::vector<CombatAttr::BuffAttr> CombatUnit::attrEntriesOf(const Buff& buff) {
    // Buffs without attributes are remembered by id, which spares reading their rows again at each
    // refresh. This holds because the entries depend on the row alone.
    if (SkillManager::isNoneAttrBuff(buff.id)) return {};
    auto entries = CombatAttr::getBuffAttrs(buff.data);
    if (entries.empty()) SkillManager::markNoneAttrBuff(buff.id);
    return entries;
}

void CombatUnit::attrAddup(const std::vector<CombatAttr::BuffAttr>& entries, const AttrSet& base, BUFF_TYPE stack,
                           double buffSeed) {
    if (entries.empty()) return;
    // The two enums share a name but not their values: only shrine buffs keep their own source,
    // and cards and test buffs count as normal.
    const auto source = stack == BUFF_TYPE::SHRINE ? CombatAttr::BUFF_TYPE::SHRINE : CombatAttr::BUFF_TYPE::NORMAL;
    CombatAttr::attrAddup(entries, attrs, base, source, buffSeed);

    const bool changesPace = std::ranges::count(entries, AttrId("battle_speed"), &CombatAttr::BuffAttr::attr) > 0;
    // Always reckoned from the row's speed and the sum so far, so several buffs do not compound: a
    // speed of 5 with 20 percent gives 6, and with 30 in all 6.5.
    if (changesPace && WarMachine::on() && data) speed = data.number("speed") * (1 + attrs["battle_speed"] / 100);
}

// An absent value lifts the override of that one attribute and leaves the others in force.
void CombatUnit::setdebugAttrs(AttrId attr, std::optional<double> value) {
    if (!DEV_MODE) return;
    if (!debugAttrs_) debugAttrs_.emplace();
    if (value) {
        debugAttrs_->set(attr, *value);
    } else {
        AttrSet kept;
        for (const auto& [other, overridden] : debugAttrs_->entries())
            if (other != attr) kept.set(other, overridden);
        debugAttrs_ = std::move(kept);
    }
    refreshBattleData();
}

void CombatUnit::dropDebugAttrs() {
    // The overrides are taken away before the refresh, which therefore computes without them; a
    // unit that had none is not refreshed.
    if (std::exchange(debugAttrs_, {})) refreshBattleData();
}

// The pointer leads into `dustSkillMap` and is good only while that entry stays as it is.
const CombatAttr::SkillProps* CombatUnit::getDustSkill(int skillBaseID) const {
    const auto found = dustSkillMap.find(skillBaseID);
    return found != dustSkillMap.end() && found->second.props ? &*found->second.props : nullptr;
}

// An entry with an empty set counts as none, so callers need only test for null.
const AttrSet* CombatUnit::getDustSkillAttrs(int skillBaseID) const {
    const auto found = dustSkillMap.find(skillBaseID);
    return found != dustSkillMap.end() && !found->second.attrs.empty() ? &found->second.attrs : nullptr;
}

void CombatUnit::resetBattle() {
    battleData.target.reset();
    // These count the frames of one battle, and would hold up the next.
    battleData.battleFollowLockTime.reset();
    flight_.resetBattle();
    casting = {};
    thinkFreezed = false;
    thinkFreezedAI = false;
    hpResumeFrame_.reset();
    clearBuff();
    buffs_.clearToughness();
}

void CombatUnit::onBattleStart(int battleSeed) {
    summonQueueMap.clear();
    warSeed = battleSeed;
    // Seeded before any hook or skill below runs, so that their draws from it repeat for the same
    // seed.
    warRandom = make<Random>(battleSeed);
    warStartFrame = WarMachine::getFrame();
    stop();
    // Has to come before the skills and the buffs below, as it clears `casting` and the buffs and
    // would wipe out what they begin.
    resetBattle();
    if (!noEntity) setHudVisible(true);
    initSkills();
    if (isUseHate) startHate();
    mind_.runHook("onBattleStart");
    if (data.isSet("skill_born")) castManualSkill(data.integer("skill_born"), this);
    onShieldChanged();
    // Only a unit that still idles changes its stance; one that the hook or the born skill has set
    // in motion keeps its action.
    if (action == "idle" && !battleIdleAction.empty()) setAction(battleIdleAction);
    dropDebugAttrs();

    if (battleData.camp != WarMachine::kOwnCamp) return;
    // A buff number of 0 means that there is none.
    if (const int friendBuff = Cell(InfoDungeon::getMutateFriendBuff()).integer()) addBuff(friendBuff, {.force = true});
}

// Undoes what the start set up. The trigger packs go too, so no cooldown carries over into the
// next battle.
void CombatUnit::onBattleOver() {
    clearBuff();
    clearTriggerBuffPack();
    clearSkillWarning();
    setHudVisible(false);
    stopRevive();
    if (isUseHate) stopHate();
    setAction("idle");
    dropDebugAttrs();
}

void CombatUnit::onExit() {
    // Skipped during a change of scene; it matters for a unit that leaves a scene which itself
    // stays.
    if (!MyApp::sceneChanging()) {
        clearSkillWarning();
        closeWeakPoint();
        display_.removeBars();
    }
    Unit::onExit();
}

// Goes further than `resetBattle`, which prepares the unit for another fight: hate and mind are
// forgotten here as well.
void CombatUnit::onCleanup() {
    Unit::onCleanup();
    // Fighters hold one another through all of these.
    battleData.target.reset();
    casting = {};
    buffs_.forget();
    summonQueueMap.clear();
    hate_.forget();
    mind_.forget();
}
