/*
 * Builds the three rows of slots and keeps their contents in step with the party, the runes and
 * the spells. Each row comes from `makeSlots`, which ties a slot's touches to `touchSlot`; the
 * refresh methods then fill the slots by the same index, counted from 1. Mana reaches the bar and
 * the spell slots through `updateModaoMana`, called by signals and by a loop during a fight. Rows
 * that a run lacks stay empty, and the methods for spells return early on that.
 */
#include "model/dungeon/dungeon_party.h"
#include "model/modao/info_modao.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/misc_config.h"
#include "runtime/random.h"
#include "view/hud/dungeon_slot.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/frame_main_bard.h"
#include "world/battle/modao.h"
#include "world/battle/skill_pack.h"
#include "world/map/map_frame_manager.h"
#include "world/story/guide_manager.h"
#include "world/unit/hero.h"
#include "world/unit/team_manager.h"

#include <cmath>

using SkillManager::SKILL_TYPE;

namespace {

constexpr int kLargestSeed = 65535;

// A rune entry that is absent counts as one with none left, and a place in the team without a hero
// holds no skill.
bool holdsSkill(SKILL_TYPE skillType, int index) {
    if (skillType == SKILL_TYPE::MODAO) return static_cast<bool>(Modao::current->getActiveSkill(index));
    if (skillType == SKILL_TYPE::ITEM) return InfoDungeon::getRune(index).value_or(InfoDungeon::RuneSlot{}).num > 0;
    const Ref<Hero> hero = TeamManager::getUnit(index);
    return hero && hero->getActiveSkill();
}

}

std::vector<Ref<DungeonSlot>> FRAME_dungeon_battle::makeSlots(const std::string& name, SKILL_TYPE skillType,
                                                              int count) {
    std::vector<Ref<DungeonSlot>> slots;
    for (int index = 1; index <= count; ++index) {
        const std::string flagTag = "flag_" + name + "_" + std::to_string(index);
        // The slot's own touch handler captures this plain pointer; a counted reference there
        // would make the slot keep itself alive.
        DungeonSlot* const slot = slots.emplace_back(bottomUI->widgetOnFlag<DungeonSlot>(flagTag)).get();
        slot->toTouchable();
        slot->addTouch([this, slot, skillType, index](engine::TouchPhase phase, engine::Vec2 point) {
            // Checked at each phase of a touch, not just at its start, so a skill that is locked
            // or used up under the finger ends the freeze instead of going on to `touchSlot`.
            if (SkillManager::isLocked() || !holdsSkill(skillType, index)) return clearBattleFreeze();
            touchSlot(refOf(slot), skillType, index, phase, point);
        });
    }
    expose(name + "Slots", slots);
    return slots;
}

void FRAME_dungeon_battle::initSlots() {
    if (battleItem()) runeSlots = makeSlots("rune", SKILL_TYPE::ITEM, GameConfig::rune_num);
    skillSlots = makeSlots("skill", SKILL_TYPE::HERO, GameConfig::hero_team_num);
}

void FRAME_dungeon_battle::initModao() {
    // Made before the check below, since `ready` and `out` use the bar whether or not spells are
    // enabled.
    manaBar_.emplace(*bottomUI);
    if (!InfoModao::enabled()) {
        for (int index = 1; index <= GameConfig::modao_skill_num; ++index) {
            bottomUI->hide("modao_bg_" + std::to_string(index));
        }
        return manaBar_->hideModaoUI();
    }
    modaoSlots = makeSlots("modao", SKILL_TYPE::MODAO, GameConfig::modao_skill_num);
    notify::safeRegister(this, InfoModao::kManaMaxChanged, [this] {
        manaBar_->updateModaoMax();
        updateModaoMana();
    });
    notify::safeRegister(this, InfoModao::kManaChanged, [this](std::optional<double> mana) { updateModaoMana(mana); });
    notify::safeRegister(this, GuideManager::kModaoHidden, [this] { refreshModaoSlots(); });
    MapFrameManager::startLoop(this, &FRAME_dungeon_battle::updateModaoManaLoop);
}

/// A slot's plate goes with it, so that no empty plate stands where a slot is hidden.
void FRAME_dungeon_battle::showSlot(DungeonSlot& slot, const std::string& plate, int index, bool shown) {
    slot.setVisible(shown);
    bottomUI->show(plate + std::to_string(index), shown);
}

void FRAME_dungeon_battle::refreshSkillAndruneSlots() {
    for (int index = 1; const auto& slot : skillSlots) {
        const Ref<Hero> hero = TeamManager::getUnit(index);
        // The index steps on before the `continue`, so a gap in the team does not shift the rest:
        // without a second hero, slot 2 is hidden and slot 3 still shows unit 3.
        showSlot(*slot, "skill_bg_", index++, static_cast<bool>(hero));
        if (!hero) continue;
        slot->setContent(Ref<HeroBase>(hero), hero->getActiveSkill());
        // Has to precede the next line, which copies the hero's automatic state to the slot.
        hero->refreshAutoSkill();
        slot->setAuto(hero->isAutoSkill());
    }
    for (int index = 1; const auto& slot : runeSlots) {
        const auto rune = InfoDungeon::getRune(index++).value_or(InfoDungeon::RuneSlot{});
        slot->setContent(Modao::current, ItemCount{rune.base_id, rune.num});
    }
    bottomX_ = skillSlots.front()->size.x - notchShift_;
    for (const auto& slot : runeSlots) bottomX_ = std::min(*bottomX_, slot->size.x);
    refreshBardPosition();
}

void FRAME_dungeon_battle::refreshBardPosition() const {
    if (FRAME_main_bard::main_bard) FRAME_main_bard::main_bard->refreshPosition(bottomX_);
}

// `index` counts from 1 and must belong to an existing rune slot, or `at` throws.
void FRAME_dungeon_battle::refreshRuneNum(int index) {
    const int left = InfoDungeon::getRune(index).value_or(InfoDungeon::RuneSlot{}).num;
    runeSlots.at(index - 1)->setNum(left);
    runeSlots.at(index - 1)->setSkillEnabled(left > 0);
}

void FRAME_dungeon_battle::refreshModaoSlots() {
    if (modaoSlots.empty()) return;
    // Runs before the spells are read, with a fresh random seed. The signal `kModaoHidden` leads
    // here too, so it also starts the spells anew.
    Modao::current->initBattle(Unseeded::nextInt(1, kLargestSeed));
    for (int index = 1; const auto& slot : modaoSlots) {
        const Ref<SkillPack> spell = Modao::current->getActiveSkill(index);
        showSlot(*slot, "modao_bg_", index++, spell && !global.modaoHidden);
        if (global.modaoHidden) continue;
        slot->setContent(Modao::current, spell);
        // The cost is given in blocks of mana: if a block were 10, a spell of 30 would cost 3. A
        // slot without a spell costs 0.
        slot->setMp(spell ? spell->data.number("mp") / MiscConfig::MP_BLOCK : 0);
    }
}

void FRAME_dungeon_battle::updateModaoMana(std::optional<double> mana) {
    if (modaoSlots.empty()) return;
    // A given mana of 0 is shown as 0; only an absent one is replaced by the current amount.
    const double shown = mana ? *mana : InfoModao::getMp().current;
    manaBar_->updateModaoMana(shown);
    for (const auto& slot : modaoSlots) slot->onModaoManaChanged(shown);
}

void FRAME_dungeon_battle::updateModaoManaLoop() {
    if (!isBattle) return;
    const double mana = InfoModao::getMp().current;
    // Redraws only when the whole part changes: from 4.2 to 4.9 nothing happens, and 5.0 sends an
    // update with the unrounded value. The remembered number starts at -1, so the first turn with
    // mana of 0 or more draws.
    if (std::exchange(sharpCurrentMp_, std::floor(mana)) != std::floor(mana)) updateModaoMana(mana);
}
