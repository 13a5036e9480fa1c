// Buffs coming and going, and the states that they hold.
#include "model/dungeon/dungeon_terrain.h"
#include "model/modao/info_modao.h"
#include "runtime/color_util.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "world/battle/damage_rule.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/unit/combat_unit.h"

#include <cmath>

namespace {

// Puts buffs on a unit and takes them off again, and keeps its states, shields, attributes and
// look in step with them. The adding methods meet in _addBuff, which makes room, sets the new buff
// up in full, stores it and then refreshes the unit. The removing ones meet in _removeBuff, which
// undoes the same columns of the same row. The buff's statusKey links the two, as states and
// lasting effects are held and released under it. Refreshes work from the buffs held at that
// moment, so they come after the store has changed.
constexpr int kHarmful = 2;       ///< an "is_helpful"
constexpr int kStacksByGiver = 1; ///< a "stack_type"

/// The columns "shield_target": whose attribute counts. Any other value is the giver.
enum class ShieldSource { kReceiver = 1, kSourceCaster = 2 };

bool isOn(const Buff& buff, std::string_view column) {
    return buff.data.integer(column) == 1;
}

std::string colorTagOf(const Buff& buff) {
    return fmt::format("buff_color_{}", buff.id);
}

// The answer rests on the row alone, so it is remembered by buff id: an id with neither mark has
// not been looked at yet.
bool changesLook(const Buff& buff) {
    if (SkillManager::isNoneAvatarBuff(buff.id)) return false;
    if (SkillManager::isAvatarBuff(buff.id)) return true;
    const Row& row = buff.data;
    const bool changes = row.isSet("change_monster") || row.isSet("change_model") || !Unit::avatarColumns(row).empty();
    if (changes) {
        SkillManager::markAvatarBuff(buff.id);
    } else {
        SkillManager::markNoneAvatarBuff(buff.id);
    }
    return changes;
}

/// What a unit's buffs make of its look. Of two that change the same thing the later holds.
struct BuffLook {
    void take(const Row& buff) {
        if (buff.isSet("change_monster")) monsterID = buff.integer("change_monster");
        if (buff.isSet("change_model")) model = buff.text("change_model");
        if (auto layers = Unit::avatarColumns(buff); !layers.empty()) avatar = std::move(layers);
    }

    std::optional<int> monsterID;
    std::optional<std::string> model;
    std::vector<Unit::ExtraAvatar> avatar;
};

}

Ref<Buff> CombatUnit::addBuff(int buffID, BuffOptions options) {
    if (!options.force && !WarMachine::on()) return {};
    const Row row = CsvParser::getCsvData("buff", buffID);
    if (!row) return {};
    if (options.time && row.integer("is_tough_add") == 1) options.time = resistControl(buffID, *options.time);
    // No time at all is something else than a time of 0: it passes, and _addBuff then sets no end.
    if (options.time && *options.time <= 0) return {};
    return _addBuff(BUFF_TYPE::NORMAL, buffID, options);
}

/// What is left of a control buff's time. The attempt toughens the unit, whatever comes of it.
double CombatUnit::resistControl(int buffID, double time) {
    const double resistance = attrs["debuff_res"];
    double share = 1;
    // Under the older rule, toughness counts only beside some resistance.
    if (resistance != 0 || InfoDungeon::isFixTough()) {
        // With a resistance of 20, a toughness attribute of 10 and getToughness at 3, the share is
        // 0.8 * 0.7 = 0.56, so 100 frames become 56. Neither factor drops below 0, or two negative
        // ones would multiply to a positive share.
        share =
            std::max(0.0, 1 - resistance / 100) * std::max(0.0, 1 - attrs["toughness"] * getToughness(buffID) / 100);
    }
    // Added after the share is known, so that an attempt is weighed only against earlier ones. It
    // counts the full time, not the shortened one: 200 frames at a ratio of 150 toughen for 300.
    addToughness(buffID, time * attrs["toughness_time_ratio"] / 100);
    // Standing shield points turn the whole buff away, since addBuff drops a time of 0.
    return getShield().points > 0 ? 0 : time * share;
}

Ref<Buff> CombatUnit::addShrineBuff(int buffID, double buffSeed) {
    return _addBuff(BUFF_TYPE::SHRINE, buffID, {}, buffSeed);
}

Ref<Buff> CombatUnit::addCardBuff(int buffID, double buffSeed) {
    return _addBuff(BUFF_TYPE::CARD, buffID, {}, buffSeed);
}

// Room is made first, so that the limit is compared with the buffs held without the new one, which
// is stored only once it is complete. An id without a row changes nothing and yields an empty
// reference.
Ref<Buff> CombatUnit::_addBuff(BUFF_TYPE stack, int buffID, const BuffOptions& options, double buffSeed) {
    const Row row = CsvParser::getCsvData("buff", buffID);
    if (!row) return {};
    makeRoomFor(stack, row, options.casterID);

    const auto buff = make<Buff>(row);
    buff->seed = buffSeed;
    buff->statusKey = buffs_.nextStatusKey(stack, buffID);
    buff->startTime = WarMachine::getFrame();
    buff->casterID = options.casterID;
    if (options.time && *options.time >= 0) buff->endTime = buff->startTime + *options.time;

    imposeStates(*buff, options.attackPack);
    if (row.isSet("effect")) addStateEffect(row.text("effect"), buff->statusKey);
    if (row.isSet("effect_color")) addColor(colorTagOf(*buff), ColorUtil::getC3B(row.text("effect_color")));
    playEffect(row.text("start_effect"));
    // Shrine and card buffs get no shield here, whatever their row says.
    if (stack == BUFF_TYPE::NORMAL || stack == BUFF_TYPE::TEST) raiseShield(*buff, options);
    arm(*buff, options);

    buffs_.add(stack, buff);
    refreshAfterBuffChange(*buff);
    return buff;
}

/// At the limit, the oldest gives way.
void CombatUnit::makeRoomFor(BUFF_TYPE stack, const Row& row, std::optional<int> casterID) {
    const int limit = row.integer("buff_stack_max");
    if (limit <= 0) return;
    // When stacking goes by giver, each caster fills a limit of its own: at 3, two casters can
    // have three each on the unit.
    const auto counts = [&, buffID = row.id(),
                         byGiver = row.integer("stack_type") == kStacksByGiver](const auto& buff) {
        return buff->id == buffID && (!byGiver || buff->casterID == casterID);
    };
    const auto& buffs = getBuffs(stack);
    if (std::ranges::count_if(buffs, counts) >= limit) _removeBuff(stack, *std::ranges::find_if(buffs, counts));
}

void CombatUnit::imposeStates(const Buff& buff, const Ref<const AttackPack>& attackPack) {
    if (isOn(buff, UnitState::kNoMove)) {
        addState(UnitState::kNoMove, buff.statusKey);
        removeTargetTile();
        stop();
        if (isJumping() && !jumpForce) stopJump();
        battleData.battleFollowLockTime.reset();
    }
    for (const std::string_view ban : {UnitState::kNoAttack, UnitState::kNoSkill}) {
        if (!isOn(buff, ban)) continue;
        // A ban cuts short only the kind of cast it forbids: kNoSkill a manual one, kNoAttack an
        // automatic one.
        if (!isSkillFree() && casting.isManual == (ban == UnitState::kNoSkill)) interruptSkill();
        addState(ban, buff.statusKey);
        removeTargetTile();
    }
    // Without an attack there is nobody to lock on to. With one whose caster has no unit behind
    // it, the state is held but the target stays as it was.
    if (isOn(buff, UnitState::kLockHate) && attackPack) {
        addState(UnitState::kLockHate, buff.statusKey);
        if (const auto giver = refOf(attackPack->caster->ownerUnit())) {
            setCurrentHate(giver);
            battleData.target = giver;
        }
        clearFleeMark();
    }
}

// A shield_base of 50 and a shield_multi of 0.5 with an atk of 200 make 150; if no term adds to
// it, a shield_ratio of 1.5 turns that into 225.
void CombatUnit::raiseShield(Buff& buff, const BuffOptions& options) const {
    const AttrSet* giver = options.attackPack ? &options.attackPack->attrs : nullptr;
    double points = buff.data.number("shield_base");
    if (giver) points += buff.data.number("shield_multi") * (*giver)["atk"];

    for (const Row& term : SheetUtil::getColumnList(buff.data, {"shield_target", "shield_index", "shield_multi"})) {
        const auto source = ShieldSource(term.integer("shield_target"));
        const AttrSet* set = giver;
        if (source == ShieldSource::kReceiver) set = &attrs;
        if (source == ShieldSource::kSourceCaster) set = options.originalAttrs.get();
        if (set) points += term.number("shield_multi") * (*set)[term.text("shield_index")];
    }
    points = std::floor(points * WarMachine::shield_ratio());
    // With no points the buff gets no shield at all, so the code that wears and reports shields
    // passes it by.
    if (points > 0) buff.shield = buff.shieldTotal = points;
}

/// Gives it what its ticks and its triggers will cast with.
void CombatUnit::arm(Buff& buff, const BuffOptions& options) {
    const Ref<const AttackPack>& attack = options.attackPack;
    const bool castsAsSource = isOn(buff, "origin_trigger");
    if (attack && !castsAsSource && !isOn(buff, "no_ot")) {
        buff.dotPack = DamageRule::generateDotPack(attack->caster, attack->attrs, buff.data);
    }
    if (buff.data.isSet("ammo_times")) {
        buff.ammo = buff.data.integer("ammo_times");
        dispatchAmmo(buff);
    }
    if (castsAsSource && options.originalAttrs) {
        buff.originalAttrs = options.originalAttrs;
    } else if (attack) {
        buff.originalAttrs = attack.share(attack->attrs);
    }
}

void CombatUnit::dispatchAmmo(const Buff& buff) {
    raise(eventFor(kBuffTimes, buff.id), BuffTimes{*buff.ammo, buff.data.integer("ammo_times")});
}

void CombatUnit::refreshAfterBuffChange(const Buff& buff) {
    if (changesLook(buff)) refreshBuffModel();
    if (const auto entries = attrEntriesOf(buff); !entries.empty()) {
        refreshBattleData();
        const bool isOwn = battleData.camp == WarMachine::kOwnCamp;
        if (isOwn && InfoModao::checkModaoAttr(entries)) InfoModao::refreshModaoData();
    }
    // A shield worn down to 0 still has a value, so the loss of a broken one is reported too.
    if (buff.shield) onShieldChanged();
}

// Taken by value, because callers pass an element of the list that buffs_.remove shortens, and the
// buff is still read afterwards.
void CombatUnit::_removeBuff(BUFF_TYPE stack, Ref<Buff> buff) {
    for (const std::string_view ban : {UnitState::kNoMove, UnitState::kNoAttack, UnitState::kNoSkill}) {
        if (isOn(*buff, ban)) removeState(ban, buff->statusKey);
    }
    if (isOn(*buff, UnitState::kLockHate)) {
        removeState(UnitState::kLockHate, buff->statusKey);
        reorderHate();
    }
    const Row& row = buff->data;
    if (row.isSet("effect")) removeStateEffect(row.text("effect"), buff->statusKey);
    if (row.isSet("effect_color")) removeColor(colorTagOf(*buff));
    playEffect(row.text("over_effect"));

    buffs_.remove(stack, buff);
    refreshAfterBuffChange(*buff);
}

void CombatUnit::_clearBuff(BUFF_TYPE stack) {
    // The reference follows the list as it shrinks; each pass takes the front again, as removal
    // would spoil an iterator.
    for (const auto& buffs = getBuffs(stack); !buffs.empty();) _removeBuff(stack, buffs.front());
}

// Picks first and removes afterwards, because removal changes the list that the first loop walks.
// It leaves onRemoveBuff to the caller, who gets the removed buffs for that.
std::vector<Ref<Buff>> CombatUnit::removeBuffsIf(BUFF_TYPE stack, const Callback<bool(const Buff&)>& goes) {
    std::vector<Ref<Buff>> removed;
    for (const auto& buff : getBuffs(stack)) {
        if (goes(*buff)) removed.push_back(buff);
    }
    for (const auto& buff : removed) _removeBuff(stack, buff);
    return removed;
}

std::vector<Ref<Buff>> CombatUnit::_clearBuffTo(BUFF_TYPE stack, int buffID) {
    return removeBuffsIf(stack, [&](const Buff& buff) { return buff.id == buffID; });
}

void CombatUnit::clearBuffTo(int buffID) {
    for (const auto& buff : _clearBuffTo(BUFF_TYPE::NORMAL, buffID)) onRemoveBuff(*buff);
}

void CombatUnit::clearDebuff() {
    removeBuffsIf(BUFF_TYPE::NORMAL, [](const Buff& buff) { return buff.data.integer("is_helpful") == kHarmful; });
}

// The numbered columns are read from 1 up to the first gap, and the first match counts. A ratio of
// 0.25 leaves 75 of 100 frames; a ratio of 1 leaves none.
double CombatUnit::calculateBuffResist(int buffID, double time) const {
    for (int n = 1; data.has({"buff_resist_", n}) || data.has({"buff_resist_ratio_", n}); ++n) {
        if (data.integer({"buff_resist_", n}) == buffID) return time * (1 - data.number({"buff_resist_ratio_", n}));
    }
    return time;
}

void CombatUnit::refreshBuffModel() {
    if (!data) return;
    BuffLook look;
    for (const auto& stack : buffs_.stacks()) {
        for (const auto& buff : stack.buffs) look.take(buff->data);
    }
    takeBuffRow(look.monsterID);

    noAvatar = look.model.has_value();
    const std::string wanted = look.model.value_or(data.text("model"));
    const bool changesModel = wanted != modelName;
    if (changesModel) load(wanted);

    // The layers of the latest buff that has any: they go with it, and give way to those of a later one.
    const bool changesAvatar = look.avatar.empty() ? hasExtraAvatar() : extraAvatar != look.avatar;
    if (changesAvatar && look.avatar.empty()) {
        clearExtraAvatar();
    } else if (changesAvatar) {
        setExtraAvatar(std::move(look.avatar));
    }
    if (changesModel || changesAvatar) setAction(std::string(action));
}

void CombatUnit::addToughness(int buffID, double time) {
    buffs_.addToughness(buffID, WarMachine::getFrame() + time);
}

void CombatUnit::addStateEffect(std::string_view names, const std::string& key) {
    for (const std::string& name : StringUtil::split(names, ";")) {
        if (name.empty()) continue;
        const bool wasOn = getState(name);
        addState(name, key);
        // Buffs may share a state, each under its own key: the picture comes with the first holder
        // and goes with the last.
        if (!wasOn && !global.noEffect) addLastingEffect(name);
    }
}

void CombatUnit::removeStateEffect(std::string_view names, const std::string& key) {
    for (const std::string& name : StringUtil::split(names, ";")) {
        const bool wasOn = getState(name);
        removeState(name, key);
        if (wasOn && !getState(name)) removeLastingEffect(name);
    }
}
