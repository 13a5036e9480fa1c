/*
 * Turns a hero's record and sheet rows into a figure on the map, gives it its skills and handles
 * casts by hand. A row reaches setData, which dresses the figure layer by layer. Attributes arrive
 * through takeAttributes, and since that also stores the skill changes, it has to run before
 * updateSkill looks up the active skill. Casts by hand go through quickCast or castHandSkill,
 * which share one waiting place, readyHandSkill: it is filled while a skill strikes, taken up by
 * onCastOver, and dropped by an interruption or cleanup.
 */
#include "world/unit/hero_base.h"

#include "model/card/info_card.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/unit/unit_kinds.h"

namespace {

constexpr double kFullLight = 255;

/// "cloth_{gender}" becomes "cloth_male".
std::string withFieldsOf(const Row& row, const std::string& text) {
    if (text.find('{') == std::string::npos) return text;
    const NamedCells cells = row.cells();
    return StringUtil::replaceTag(text, StringUtil::Tags(cells.begin(), cells.end()));
}

}

HeroBase::HeroBase(std::string_view type) : CombatUnit(type) {
    alwaysVisible = true;
    alwaysActive = true;
    fixedLight = kFullLight;
}

void HeroBase::onCleanup() {
    CombatUnit::onCleanup();
    readyHandSkill.reset();
}

Row HeroBase::withAvatarColumns(Row row, const Row& source) {
    // The text of an avatar_index_ cell is used unchanged as the field's name, so it must already
    // read like "avatar_3", the form that updateAvatar looks up.
    NamedCells layers;
    for (const Row& couple : SheetUtil::getColumnListFull(source, {"avatar_index_", "avatar_id_"}, {"layer", "look"})) {
        layers.emplace_back(couple.text("layer"), couple["look"]);
    }
    return row.with(layers);
}

Row HeroBase::combineData(const proto::heroInfo& heroInfo) {
    const Row job = InfoHero::getJob(heroInfo);
    // The test is for "female" and not "male", because "female" contains "male" and a search for
    // that would match both.
    const bool isFemale = heroInfo.body->find("female") != std::string::npos;
    return withAvatarColumns(job, job).with({{"gender", isFemale ? "female" : "male"},
                                             {"model", heroInfo.body},
                                             {"avatar_1", heroInfo.hair},
                                             {"name", heroInfo.name}});
}

int HeroBase::infoLevel() const {
    return info ? static_cast<int>(info->level) : 1;
}

std::int64_t HeroBase::infoID() const {
    return info ? *info->id : 0;
}

void HeroBase::setData(const Row& row) {
    CombatUnit::setData(row);
    updateAvatar();
    // The dead refuse a change of action, but a corpse must lie on its new model too.
    const bool wasDead = std::exchange(battleData.die, false);
    setAction(std::string(action));
    battleData.die = wasDead;
    UnitKinds::takeClassActions(*this, row.integer("class"));
}

void HeroBase::updateAvatar() {
    if (!data || noAvatar) return;
    AvatarNames names;
    // A name from extraAvatar replaces the row's even when it comes out empty: "avatar_3" with an
    // empty name takes layer 3 off.
    if (extraAvatar && type != UnitType::kHeroCopy) {
        for (const auto& [key, value] : *extraAvatar) {
            names[key] = SheetUtil::getString(value, random.get()).value_or("");
        }
    }
    for (int avatarLayer = 1; avatarLayer <= kLastAvatarLayer; ++avatarLayer) {
        const std::string key = fmt::format("avatar_{}", avatarLayer);
        const std::string look = withFieldsOf(data, names.contains(key) ? names[key] : data.text(key));
        if (look.empty()) {
            removeAvatar(avatarLayer);
        } else {
            setAvatar(look, avatarLayer);
        }
    }
    raise(kUpdateAvatar);
}

void HeroBase::setBattleData(AttrSet base) {
    CombatUnit::setBattleData(std::move(base));
    refreshHp();
}

void HeroBase::takeAttributes(CombatAttr::HeroAttr model) {
    // This already runs refreshHp, before the two maps below are stored, so refreshHp can't rely
    // on them.
    setBattleData(std::move(model.attrs));
    dustSkillMap = std::move(model.skills);
    skillChangeMap = std::move(model.skillChanges);
}

void HeroBase::addBuffsOfCard(const proto::cardInfo& card) {
    for (const int buffID : InfoCard::getCardBuff(card)) addCardBuff(buffID, static_cast<double>(card.ran));
}

void HeroBase::addSuitBuff(int buffID) {
    addBuff(buffID, {.casterID = id, .force = true});
}

// ---- Skills

int HeroBase::recordedStance() const {
    // An auto_skill of 0 is stance 1, and 1 is stance 2. Needs info to be set.
    return static_cast<int>(info->auto_skill) + 1;
}

void HeroBase::updateSkill() {
    if (isSwitchSkill()) return updateSwitchSkill();
    clearSkill();
    UnitKinds::addSkillOf(*this, "attack_id");
    addActiveSkill(InfoHero::getActiveSkill(*info));
}

void HeroBase::updateSwitchSkill(std::optional<int> index) {
    clearSkill();
    // Asked before skillSwitchIndex is overwritten, since a subclass may answer defaultStance from
    // that very field.
    const int stance = index ? *index : defaultStance();
    skillSwitchIndex = stance;
    UnitKinds::addSkillOf(*this, fmt::format("switch_attack_{}", stance));
    addActiveSkill(InfoHero::getSwitchSkill(*info, stance));
}

void HeroBase::addActiveSkill(int skillID) {
    if (const Row skill = CsvParser::findCsvData("skill", skillID)) {
        // The change is found by base_id but added to the skill's own id: 1203 with a change of 10
        // becomes 1213, or stays 1203 if the sheet has no 1213.
        const auto change = skillChangeMap.find(skill.integer("base_id"));
        if (change != skillChangeMap.end() && CsvParser::findCsvData("skill", skillID + change->second)) {
            skillID += change->second;
        }
    }
    activeSkill = addSkill(skillID);
}

void HeroBase::switchSkill(std::optional<int> index, bool noCD) {
    const int left = skillSwitchIndex.value_or(1);
    // Walks a copy of the list, since removeBuff may change the original during the loop.
    for (const auto& buff : std::vector(getBuffs())) {
        if (buff->data.integer({"is_switch_buff_", left}) == 1) removeBuff(buff);
    }
    // Subtracting from 3 swaps the two stances: 3 - 1 = 2 and 3 - 2 = 1.
    updateSwitchSkill(index.value_or(3 - left));
    initSkills();
    raise(kSwitchSkill, SwitchSkill{*skillSwitchIndex, noCD});
}

// ---- Casts by hand

bool HeroBase::isStrikingWithSkill() const {
    const bool isStriking = casting.step == CastStep::kStrike || casting.step == CastStep::kRepeat;
    return isStriking && casting.skillPack && casting.skillPack->type == SkillKind::kSkill;
}

bool HeroBase::isCharged(const SkillPack& pack) const {
    const int now = WarMachine::getFrame();
    // The cd is compared as a frame number, not as time left: a cd of 300 blocks frame 299 and
    // passes at frame 300.
    return pack.cd <= now && SkillManager::checkPower(pack, now);
}

bool HeroBase::quickCast() {
    const Ref<SkillPack> pack = activeSkill;
    if (isDead() || autoManual || getState(UnitState::kNoSkill) || !pack) return false;
    const bool isStarting = casting.step == CastStep::kWindUp || casting.step == CastStep::kRepeat;
    if (isStarting && casting.skillPack == pack) return false;

    if (!battleData.target) {
        clearTarget();
        battleThink();
    }
    // Even after battleThink there may be no target, and the hero may have died meanwhile, so both
    // are asked again.
    if (!battleData.target || isDead() || !isCharged(*pack) || !pack->trigger) return false;

    const Row skill = SkillManager::getSkillData(*this, *pack);
    const auto [isReady, aim] = SkillManager::findAutoSkillTarget(*this, skill, battleData.target);
    if (!isReady) return false;
    if (isStrikingWithSkill()) {
        readyHandSkill = HandCast{pack, aim};
    } else {
        castManualSkill(pack, aim);
    }
    return true;
}

void HeroBase::castHandSkill(const Ref<SkillPack>& skillPack, const SkillTarget& target) {
    if (isStrikingWithSkill()) {
        readyHandSkill = HandCast{skillPack, target};
        return;
    }
    castManualSkill(skillPack, target);
    // Only a living unit becomes the battle target; a cast at a position leaves the old one in
    // place.
    if (target.unit() && !target.unit()->isDead()) battleData.target = target.unit();
}

void HeroBase::onCastOver() {
    CombatUnit::onCastOver();
    // A cast that is not yet charged stays queued and is tried again when a later cast ends.
    if (!readyHandSkill || !isCharged(*readyHandSkill->skillPack)) return;
    // Emptied before the cast, because castHandSkill may queue it again, and clearing afterwards
    // would lose that.
    const HandCast queued = *std::exchange(readyHandSkill, {});
    castHandSkill(queued.skillPack, queued.target);
}

void HeroBase::interruptSkill() {
    CombatUnit::interruptSkill();
    readyHandSkill.reset();
}
