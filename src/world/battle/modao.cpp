/*
 * Holds the support skills and runes of a battle as packs by skill id, and casts them through
 * proxies. `initBattle` must come first, as it stores the seed and builds the packs of the
 * equipped positions. `castSkill` places the pack's proxy, takes the mana, starts the cooldown
 * and, after any wind-up, calls `castDo`. That hands the skill to `SkillManager`, then calls
 * itself for combined skills and is called back for each link of a chain. Follow-up skills take
 * over the caster of the pack that set them off.
 */
#include "world/battle/modao.h"

#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_where.h"
#include "model/modao/info_modao.h"
#include "proto/modao.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/log.h"
#include "runtime/notify.h"
#include "runtime/sheet_util.h"
#include "world/battle/proxy_casters.h"
#include "world/battle/skill_chain.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/combat_unit.h"

namespace {

constexpr int kEnhancementPlugIn = 402;
constexpr double kAimingZoom = 0.9;
constexpr double kZoomOutFrames = 20;
constexpr double kZoomBackFrames = 10;

/// By skill family; of two plug-ins for one, the later holds.
std::map<int, int> enhancements() {
    std::map<int, int> levels;
    for (const Row& plugIn : InfoBuilding::getPlusDataList(InfoBuilding::TAG::MONO, kEnhancementPlugIn)) {
        levels[plugIn.integer("value1")] = plugIn.integer("value2");
    }
    return levels;
}

// Takes the set by value, because `CombatAttr::finalize` changes it in place.
AttrSet finalized(AttrSet attrs) {
    CombatAttr::finalize(attrs);
    return attrs;
}

void playOnCaster(const SkillPack& pack, const char* column) {
    if (!pack.data.isSet(column)) return;
    if (const auto effects = pack.caster->casterEffects()) {
        effects->castEffect(pack.data.text(column), pack.caster->casterAnchor());
    }
}

}

Modao::Modao() : map_(Map::current) {}

void Modao::initBattle(int seed) {
    warSeed_ = seed;
    skills_.clear();
    skillIndexMap_.clear();
    auto enhanced = enhancements();
    for (int position = 1; position <= GameConfig::modao_skill_num; ++position) {
        const auto learnt = InfoModao::getSkillByPos(position);
        // An empty position gets no entry, so `getActiveSkill` answers null for it.
        if (!learnt) continue;
        const int supportSkillID = toInteger(learnt->base_id);
        const int level = toInteger(learnt->level);
        // Three ids meet here: the learnt `base_id` is a row of "modao_skill", its "skill_id" is a
        // category of the "skill" sheet, and the pack is stored under the id of the row that is
        // found there.
        const int family = CsvParser::getCsvData("modao_skill", supportSkillID).integer("skill_id");
        // A family without a plug-in reads as 0 from the map and so gets the row with "enhance" 0.
        // A plug-in with "value1" 30 and "value2" 2 selects the row with "enhance" 2 for family
        // 30.
        const Row row = CsvParser::getFilteredData(
            "skill", {{"category", family}, {"level", level}, {"enhance", enhanced[family]}});
        if (!row) continue;
        addSkill(row.id())->caster = getBattleData(level, supportSkillID);
        skillIndexMap_[position] = row.id();
    }
}

Ref<SkillPack> Modao::getActiveSkill(int position) const {
    const auto found = skillIndexMap_.find(position);
    return found == skillIndexMap_.end() ? nullptr : getSkillPack(found->second);
}

Ref<SkillPack> Modao::getSkillPack(int skillID) const {
    const auto found = skills_.find(skillID);
    return found == skills_.end() ? nullptr : found->second;
}

Ref<SkillPack> Modao::addSkill(int skillID, bool trigger) {
    const Row row = CsvParser::findCsvData("skill", skillID);
    if (!row) {
        Log::warn("add skill not found id {}", skillID);
        return {};
    }
    const auto pack = make<SkillPack>(row, trigger);
    // Stored before the buffs are followed, which ends a circle: if A's buff triggers B and B's
    // buff triggers A, the second look for A finds it here. A pack already stored under this id is
    // replaced.
    skills_[skillID] = pack;
    for (const Cell& buffID : SheetUtil::getColumnValueList(row, "buff_")) {
        const Row buff = CsvParser::getCsvData("buff", buffID);
        if (buff && buff.isSet("trigger_skill")) getOrAddSkill(buff.integer("trigger_skill"), false);
    }
    return pack;
}

// `trigger` counts only for a new pack; one that exists keeps the flag it was made with.
Ref<SkillPack> Modao::getOrAddSkill(int skillID, bool trigger) {
    const auto pack = getSkillPack(skillID);
    return pack ? pack : addSkill(skillID, trigger);
}

Ref<SkillPack> Modao::getItemSkillPack(int itemID) {
    const auto pack = getOrAddSkill(CsvParser::getCsvData("item", itemID).integer("use_skill"), true);
    // The dungeon's level is taken at the first use; the pack then keeps this caster until
    // `initBattle` clears the packs.
    if (pack && !pack->caster) pack->caster = getItemBattleData(InfoDungeon::getLevel());
    return pack;
}

Ref<Caster> Modao::getBattleData(int level, int supportSkillID) const {
    return make<SupportCaster>(map_, level, finalized(CombatAttr::getModaoAttr(level)), supportSkillID);
}

Ref<Caster> Modao::getItemBattleData(int level) const {
    return make<SupportCaster>(map_, level, finalized(CombatAttr::getItemAttr(level)));
}

bool Modao::castSkill(const Ref<SkillPack>& pack, const SkillTarget& target, bool isItem) {
    // The pack must have a `SupportCaster`, as those from `initBattle` and `getItemSkillPack` do.
    const Ref<SupportCaster> proxy = pack->caster.as<SupportCaster>();
    // Comes before the effects below, which play through what is made here for the new position.
    proxy->prepareCast(target.position(), warSeed_);
    const double cost = pack->data.number("mp");
    // A rune costs no mana. A refusal leaves before any effect, cooldown or payment.
    if (!isItem && !InfoModao::checkMp(cost)) return false;

    playOnCaster(*pack, "focus_effect");
    startCooldown(*pack);
    if (!isItem) InfoModao::useMp(cost);
    // Each cast starts with an empty list, so whoever was struck by the last cast can be struck
    // again.
    pack->already = make<UnitIds>();

    // Holds references to this object, the pack and the proxy, so that they outlive the wind-up.
    const auto release = [self = refOf(this), pack, target, proxy] {
        if (proxy->isModao) WarMachine::addCheckSum(*proxy);
        self->castDo(pack, target);
    };
    if (const double windUp = pack->data.number("pre_time"); windUp > 0) {
        MapFrameManager::setTimeout(release, windUp);
    } else {
        release();
    }
    return true;
}

void Modao::startCooldown(SkillPack& pack) {
    const auto announce = [&](std::string_view event, double frames) {
        const SkillCD cooldown{.cd = WarMachine::getFrame() + frames, .cdMax = frames, .id = pack.id};
        dispatchEvent({std::string(event), Payload(cooldown)});
    };
    pack.cdMax = SheetUtil::getNumber(pack.data["cd"]).value_or(0);
    // `cd` is the frame at which the skill is ready, and `cdMax` the length of the wait: 300
    // frames started at frame 1200 give 1500 and 300.
    pack.cd = WarMachine::getFrame() + pack.cdMax;
    announce(Caster::kSkillCD.name.text(), pack.cdMax);
    announce(eventFor(Caster::kSkillCD, pack.id).name, pack.cdMax);
    // The shared cooldown is only announced; the other packs' own `cd` stays as it is.
    if (pack.data.isSet("shared_cd")) announce(kSharedCD.name.text(), pack.data.number("shared_cd"));
}

void Modao::castDo(const Ref<SkillPack>& pack, const SkillTarget& target, const Ref<Caster>& proxy) {
    const Ref<Caster> caster = proxy ? proxy : pack->caster;
    playOnCaster(*pack, "cast_effect");
    // The strength is that of the pack's own caster, even where a proxy casts from another place.
    SkillManager::cast(pack->data, pack, pack->caster->casterAttrs(), target, caster, target.position());

    for (const Cell& id : SheetUtil::getColumnValueList(pack->data, "combine_")) {
        const auto combined = getOrAddSkill(id.integer(), true);
        if (!combined) continue;
        combined->caster = pack->caster;
        castDo(combined, target, proxy);
    }
    // Combined skills and chain links set this trigger off too, since each of them comes through
    // `castDo`.
    for (const auto& unit : WarMachine::Units(WarMachine::getUnits())) unit->castBuffTrigger(BUFF_TIMING::CAST_MODAO);
    // Must precede the chain, which receives this list as the units already struck.
    if (target.unit() && selectTypeOf(pack->data) == SelectType::kUnit) pack->already->insert(target.unit()->id);
    if (pack->data.isSet("trigger_skill")) chainTriggerSkill(*pack, target, caster);
}

void Modao::chainTriggerSkill(const SkillPack& pack, const SkillTarget& target, const Ref<Caster>& caster) {
    const auto followUp = getOrAddSkill(pack.data.integer("trigger_skill"), false);
    if (!followUp) return;
    followUp->caster = pack.caster;
    const SkillChain chain{.skill = pack.data,
                           .alreadyStruck = pack.already,
                           .followUp = followUp,
                           .source = pack.caster,
                           .shooter = caster,
                           .struck = target};
    chain.run([&](const SkillChain::Link& link) {
        // Copies the link, because the call may come long after `chain.run` has returned. Whether
        // the battle is still on is asked at that later time.
        const auto castLink = [self = refOf(this), followUp, link] {
            if (WarMachine::on()) self->castDo(followUp, link.target, link.proxy);
        };
        if (link.delay <= 0) return castLink();
        // A delayed link is timed on the first unit of the party; with an empty party it is
        // dropped.
        const auto& party = WarMachine::getUnitsByCamp(WarMachine::kOwnCamp);
        if (!party.empty()) MapFrameManager::setTimeout(castLink, link.delay, party.front().get());
    });
}

void Modao::onPause() {
    notify::dispatch(Modao::kPause);
    // The view goes to nine tenths of the battle's zoom, say from 2 to 1.8, and `onResume` brings
    // it back in half the frames.
    map_->tweenViewZoomLooper(kAimingZoom * map_->battleZoom(), kZoomOutFrames);
}

void Modao::onResume() {
    notify::dispatch(Modao::kResume);
    map_->tweenViewZoomLooper(map_->battleZoom(), kZoomBackFrames);
}
