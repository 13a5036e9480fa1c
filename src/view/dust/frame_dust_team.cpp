/*
 * Shows the run's team: for each place the hero on duty, followed by its substitutes, with their
 * health and a button that sends a substitute in. `entries` gathers the places from the hero,
 * dungeon and dust models, and the list draws them, taking every bar, percentage and label from
 * one health share. A tap on the button only changes the model; the pop-up listens to the dust
 * topic and rebuilds its list from there. Opening shifts and zooms the map, and closing must undo
 * both.
 */
#include "view/dust/frame_dust_team.h"

#include "engine/director.h"
#include "model/attr/combat_attr.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dust/info_dust.h"
#include "model/hero/info_hero.h"
#include "proto/dungeon.h"
#include "proto/dust.h"
#include "proto/hero.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/manager_info.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/hero/frame_hero.h"
#include "view/hero/hero_display.h"
#include "world/battle/skill_manager.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTeamCellHeight = 205;
constexpr int kColumns = 3;
constexpr double kLeaderOpacity = 150;
constexpr double kTeamSkillOpacity = 200;
constexpr double kStarPitch = 16;
constexpr int kPeakStarFrame = 4;
constexpr const char* kTeamMapOffset = "ui_open";
constexpr double kFocusInFrames = 10;
constexpr double kFocusOutFrames = 15;
constexpr double kFocusZoom = 1.4;

/// The hero's maximum health with every shrine of the run added.
double runMaxHealth(const proto::heroInfo& hero) {
    // `base` stays as it is while `set` gathers the shrines, so every shrine is added against the
    // same starting values, not against those raised by earlier ones.
    const AttrSet base = CombatAttr::getHeroAttr(hero).attrs;
    AttrSet set = base;
    for (const auto& [slot, shrine] : InfoDungeon::getShrineData()) {
        if (SkillManager::isNoneAttrBuff(shrine.id)) continue;
        const auto entries = CombatAttr::getBuffAttrs(CsvParser::getCsvData("buff", shrine.id));
        if (entries.empty()) {
            // Remembered so that the next call skips this buff before reading its row; this
            // function runs again for every redraw of a hero on duty with known health.
            SkillManager::markNoneAttrBuff(shrine.id);
            continue;
        }
        CombatAttr::attrAddup(entries, set, base, CombatAttr::BUFF_TYPE::SHRINE, static_cast<double>(shrine.seed));
    }
    // Must follow the last shrine and come before the health is read.
    CombatAttr::finalize(set);
    return set["hp"];
}

// The defaults describe a place without a record: no hero, and the -1 that `healthShare` reads as
// full health.
struct SubPlace {
    HeroId id = 0;
    std::int64_t hp = -1;
};

// The record keeps separate arrays for each place. `index` is passed on unchanged and counts from
// 1, as in `entries`; a place outside 1 to 3 gives the defaults.
SubPlace subOf(const proto::dustSeasonRecord& record, int pos, int index) {
    switch (pos) {
    case 1: return {record.hero1[index], record.hero_hp1[index]};
    case 2: return {record.hero2[index], record.hero_hp2[index]};
    case 3: return {record.hero3[index], record.hero_hp3[index]};
    default: return {};
    }
}

// A health of 300 out of 1200 gives 0.25. Health above the maximum gives 1, below zero gives 0,
// and a maximum of 0 gives 0 instead of a division by zero.
double share(double hp, double most) {
    return most > 0 ? std::clamp(hp / most, 0.0, 1.0) : 0.0;
}

void showLeader(UILayout& ui, const proto::heroInfo& sample) {
    ui.createLabelOnFlag("flag_leader_name", InfoHero::getName(sample),
                         {.color = InfoHero::getQualityColor(sample.quality), .noLocal = true});
    const InfoHero::Stars stars = InfoHero::getStar(sample);
    const int frame = stars.type == InfoHero::STAR_TYPE::PEAK ? kPeakStarFrame : 1;
    UIUtil::createStar(ui, "star", stars.count, {.dx = kStarPitch, .align = Style::right, .frame = frame});
    ui.replaceLabelOnFlag("flag_level", {InfoHero::getExp(sample).level});
    HeroDisplay::showPortrait(ui, "flag_leader", sample, {})->setOpacity(kLeaderOpacity);
}

}

// ---- The list

LIST_dust_team::LIST_dust_team(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_dust_team", .extent = kTeamCellHeight, .cols = kColumns, .isBounc = false}) {}

// The two kinds of hero are measured differently: the one on duty against a maximum that includes
// the run's shrines, a substitute against its plain attributes. Health that is not known counts as
// full for both, and so does -1 for a substitute. An empty place gives 0.
double LIST_dust_team::healthShare(const DustTeamEntry& entry) {
    if (entry.empty || !entry.heroInfo) return 0;
    if (entry.index == 0) return entry.hp ? share(*entry.hp, runMaxHealth(*entry.heroInfo)) : 1.0;
    if (!entry.hp || *entry.hp == -1) return 1.0;
    return share(*entry.hp, CombatAttr::getHeroAttr(*entry.heroInfo).attrs["hp"]);
}

void LIST_dust_team::onCellInit(UILayout& ui, const Item& entry, int) {
    ui.setVisible(!entry.empty);
    if (entry.empty || !entry.heroInfo) {
        // The cell may have shown a hero before, so its slot is cleared even though the cell is
        // hidden.
        ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->clearDrop();
        return;
    }
    const HeroRef hero = entry.heroInfo;
    ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop({DropType::HERO, hero});
    HeroDisplay::showName(ui, *hero);
    ui.show("line", entry.index == 0);
    const bool hasLeader = entry.index == 0 && entry.leader;
    ui.show("leader_bg", hasLeader);
    // Removed before the check, so that a reused cell never keeps the portrait of another place's
    // leader.
    ui.removeNodeOnFlag("flag_leader");
    if (hasLeader) {
        showLeader(ui, *entry.leader);
    } else {
        ui.removeLabelOnFlag("flag_leader_name");
        ui.removeLabelOnFlag("flag_level");
        // A count of 0 clears the stars of an earlier leader, as the lines above do for its name
        // and level.
        UIUtil::createStar(ui, "star", 0, {});
    }

    const double part = healthShare(entry);
    const Row row = CsvParser::getCsvData("hero", hero->base_id);
    ui.createIconOnFlag("flag_skill", IconManager::getSkillIcon(row.integer("skill_id")), {.fit = SCALE_TYPE::SMALL})
        ->setOpacity(kTeamSkillOpacity);
    ui.createBarByTag("hp_bar", InfoHero::getHpColor(part));
    ui.setBarProgressByTag("hp_bar", part);
    // Rounded up, so a hero barely alive does not read as 0: a share of 0.004 shows 1 percent.
    const int percent = static_cast<int>(std::ceil(part * 100));
    if (part <= 0) {
        ui.replaceLabelOnFlag("flag_hp_percent", {percent}, {.color = Style::red});
    } else {
        ui.replaceLabelOnFlag("flag_hp_percent", {percent});
    }
    ui.show("label_on", entry.index == 0 && part > 0);
    ui.show("label_die", part <= 0);
    // Only a living substitute can be sent in. The hero on duty has index 0 and gets the
    // `label_on` mark instead.
    const bool canGoOn = entry.index > 0 && part > 0;
    ui.show("bt_on", canGoOn);
    // Place and index are copied into the tap, so it does not depend on `entry` after this call.
    if (canGoOn) ui.button("bt_on", [pos = entry.pos, index = entry.index] { InfoDust::setSubOn(pos, index); });
    ui.tapArea("slot_area", [hero] { FRAME_hero::open(hero); });
}

void LIST_dust_team::onCellRemove(UILayout& ui, const Item&, int) {
    ui.removeNodeOnFlag("flag_leader");
}

// ---- The pop-up

std::vector<DustTeamEntry> FRAME_dust_team::entries() {
    std::vector<DustTeamEntry> list;
    const auto team = InfoHero::getTeamInPos();
    const InfoDust::RecordRef record = InfoDust::getData().record;
    // Each place gives one entry for duty and then one for each substitute, also when they are
    // empty. Leaving empty ones out would move all later entries to other cells of the grid.
    for (int pos = 1; pos <= InfoDust::kTeamSlots; ++pos) {
        DustTeamEntry duty{.pos = pos, .index = 0};
        // A place can be missing from the team or be there with a null hero; both count as empty.
        if (const auto found = team.find(pos); found != team.end() && found->second) {
            duty.heroInfo = found->second;
            duty.hp = InfoDungeon::getHeroHP(found->second->id);
            duty.leader = InfoDust::getSampleHero(pos);
        } else {
            duty.empty = true;
        }
        list.push_back(duty);
        for (int index = 1; index <= InfoDust::kSubsPerSlot; ++index) {
            DustTeamEntry sub{.pos = pos, .index = index};
            // By its place: a place whose hero has left shows empty.
            const HeroRef hero = record ? InfoHero::getHero(subOf(*record, pos, index).id) : nullptr;
            if (hero) {
                sub.heroInfo = hero;
                sub.hp = static_cast<double>(subOf(*record, pos, index).hp);
            } else {
                sub.empty = true;
            }
            list.push_back(sub);
        }
    }
    return list;
}

void FRAME_dust_team::open() {
    const auto popUp = make<FRAME_dust_team>();
    popUp->onOpen();
    // The callback holds the pop-up itself, so `onClose` can still be called on it when the
    // manager closes it.
    PopManager::open(
        popUp, {.onClose = [popUp] { popUp->onClose(); }, .animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = 100});
}

void FRAME_dust_team::initUI() {
    blockTouches("bg");
    blockTouches("mask");
    list_ = createListOnFlag<LIST_dust_team>("flag_list");
    list_->setTapGroup();
}

void FRAME_dust_team::refresh() {
    list_->setItems(entries(), true);
}

void FRAME_dust_team::subscribe() {
    // The redraw goes through `delayCall` instead of running inside the notice, which a tap on one
    // of the list's own cells may have caused.
    ManagerInfo::onDataChange(this, InfoDust::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
}

void FRAME_dust_team::onOpen() {
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    // Half of the panel's x less half the screen's width: 700 / 2 - 1200 / 2 = -250 puts the map's
    // middle in the room beside the panel.
    map->setPositionOffset(kTeamMapOffset, component("bg")->x / 2 - engine::Director::viewSize().width / 2, 0);
    MapUtils::focusIn(Ref<ClipOnMap>(), {.time = kFocusInFrames, .zoom = kFocusZoom});
}

// Mirrors `onOpen` with the same offset key. Without a map there is nothing to restore.
void FRAME_dust_team::onClose() {
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    map->setPositionOffset(kTeamMapOffset, 0, 0);
    MapUtils::focusOut(Ref<ClipOnMap>(), {.time = kFocusOutFrames});
}
