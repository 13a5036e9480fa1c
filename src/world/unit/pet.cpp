/*
 * Keeps a pet's skills, buffs and attributes in step with its record, and takes it out of battle
 * when it dies. setInfo is the way in: it stores the record, loads the row of its stage through
 * setData and then recomputes the attributes. A change of the record comes back through the same
 * path, so everything is rebuilt from it. getBattleName and refreshBattleData read the record
 * unchecked, so it must be set before they are called.
 */
#include "world/unit/pet.h"

#include "model/attr/copy_attr.h"
#include "model/pet/info_pet.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "world/battle/war_machine.h"
#include "world/unit/unit_kinds.h"

namespace {

constexpr double kPetFullLight = 255;
constexpr double kUsualWeight = 100;

}

Pet::Pet(const BattleMode& mode) : CombatUnit(UnitType::kPet) {
    setSideMode(mode);
    alwaysVisible = true;
    alwaysActive = true;
    fixedLight = kPetFullLight;
    noEntity = true;
}

void Pet::setUp() {
    CombatUnit::setUp();
    notify::safeRegister(this, InfoPet::kAddExp, [this](const proto::pet_add_exp& gain) {
        // The event may concern another pet, so only a gain with this pet's own id is shown.
        if (info && *gain.id == infoID()) onAddExp(gain);
    });
    ManagerInfo::onDataChange(this, InfoPet::kTopic, [this](const DataChange& change) {
        if (!info || !change.contains(infoID())) return;
        if (const PetRef current = InfoPet::getPet(infoID())) setInfo(current);
    });
}

void Pet::setInfo(const PetRef& petInfo) {
    info = petInfo;
    setData(InfoPet::getStage(*info));
    refreshBattleData();
}

void Pet::setData(const Row& row) {
    CombatUnit::setData(row);
    UnitKinds::addSkillOf(*this, "attack_id");
    // setData runs again on each change of the record, so card buffs are cleared before the skills
    // and buffs of the new row are added.
    clearCardBuff();
    addListedSkills();
    UnitKinds::addRowBuffs(*this, "buff_id");
}

void Pet::addListedSkills() {
    const bool isPooled = data.integer("skill_ran") == 1;
    RanSkill pool;
    // The first unset skill_id ends the list, so a gap hides the entries after it. In a pooled
    // row, weights of 30 and an empty cell enter the pool as 30 and 100.
    for (int n = 1; data.isSet({"skill_id", n}); ++n) {
        const auto pack = addSkill(data.integer({"skill_id", n}));
        if (!isPooled || !pack || pack->type != SkillKind::kSkill) continue;
        const Cell weight = data[{"ran_weight_", n}];
        pool.stack.push_back({pack, weight.has() ? weight.number() : kUsualWeight});
    }
    // Assigned even when nothing was pooled, so that no pool from an earlier row lives on.
    ranSkill = pool.stack.empty() ? std::nullopt : std::optional(std::move(pool));
}

std::string Pet::getBattleName() const {
    return InfoPet::getName(*info);
}

int Pet::infoLevel() const {
    return info ? static_cast<int>(info->level) : 1;
}

std::int64_t Pet::infoID() const {
    return info ? *info->id : 0;
}

void Pet::refreshBattleData() {
    customAttrLevel = isArena() ? CopyAttr::getAttrLevel() : Row();
    setBattleData(isArena() ? CopyAttr::getPetAttr(*info) : CombatAttr::getPetAttr(*info));
}

void Pet::setBattleData(AttrSet base) {
    CombatUnit::setBattleData(std::move(base));
    UnitKinds::fillFirstHealth(*this);
}

void Pet::onAddExp(const proto::pet_add_exp& gain) {
    UnitKinds::showExp(*this, {*gain.level > *gain.pre_level, gain.max_type, gain.exp_add}, getSrcText("到达围栏上限"));
}

void Pet::die(bool isBattleOver) {
    // A pet that is already dead returns here, so its exit effect and removal do not run again.
    // The base class has its turn last, once the pet is off the map.
    if (isDead()) return;
    UnitKinds::playExitEffect(*this, isBattleOver);
    clearEffect();
    UnitKinds::standStill(*this);
    WarMachine::removePet(*this);
    UnitKinds::fadeAway(*this);
    removeFromMap();
    CombatUnit::die(isBattleOver);
}

void Pet::setHudVisible(bool shown, std::optional<engine::Color>, bool noSkillbar) {
    // The caller's colour is ignored in favour of the camp's.
    CombatUnit::setHudVisible(shown, campBarColor(), noSkillbar);
}
