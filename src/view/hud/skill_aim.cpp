/*
 * Runs one skill aim from start to cast. Either createSkillSelection finds the skill pack and
 * hands over to beginAim, which marks the range and darkens the bystanders. Every refreshSkillArea
 * call then turns a point into selectedTarget by the skill's select type and updates the marks,
 * and cast reads that target. cast does not end the aim itself. clearSkillSelection has to run
 * before another aim starts, because beginAim overwrites range_ and darkened_, which are needed to
 * undo the marks and lights.
 */
#include "view/hud/skill_aim.h"

#include "engine/action.h"
#include "engine/sprite.h"
#include "model/dungeon/dungeon_party.h"
#include "runtime/misc_config.h"
#include "view/hud/aim_arc.h"
#include "world/battle/modao.h"
#include "world/battle/skill_pack.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/tile.h"
#include "world/unit/hero.h"
#include "world/unit/team_manager.h"

#include <algorithm>

using SkillManager::SKILL_TYPE;

namespace {

constexpr double kBystanderLight = 64;
constexpr double kMarkGrowSeconds = 0.1;
/// A second value of "select_type" for a tile within the range.
constexpr SelectType kGroundToo{10};
/// The column "friend" of "skill".
constexpr int kAtFriends = 1;
constexpr int kAtBothCamps = 3;

/// The first of the nearest; absent of none.
template <class T, class PlaceOf>
Ref<T> nearestOf(const std::vector<Ref<T>>& candidates, MapPoint point, PlaceOf placeOf) {
    const auto found =
        std::ranges::min_element(candidates, {}, [&](const Ref<T>& one) { return (placeOf(*one) - point).length(); });
    return found == candidates.end() ? nullptr : *found;
}

}

SkillAim::SkillAim() = default;

// Defined here, where AimArc and HeroBase are complete types; the header only declares them.
SkillAim::~SkillAim() = default;

void SkillAim::setUp() {
    Node::setUp();
    // Null until set-up has run, and both refreshSkillArea and clearSkillSelection use it
    // unchecked.
    selectionArrow = add<AimArc>();
}

bool SkillAim::createSkillSelection(SKILL_TYPE skillType, int index) {
    selectedSkillType = skillType;
    selectedSkillIndex = index;
    if (skillType == SKILL_TYPE::HERO) {
        hero_ = TeamManager::getUnit(index);
        skillSelectPack = hero_ ? hero_->getActiveSkill() : nullptr;
    } else if (skillType == SKILL_TYPE::MODAO) {
        skillSelectPack = Modao::current->getActiveSkill(index);
    } else {
        skillSelectPack = Modao::current->getItemSkillPack(InfoDungeon::getRune(index)->base_id);
    }
    std::vector<Ref<HeroBase>> team;
    for (const auto& member : TeamManager::getTeam()) team.push_back(member);
    return beginAim(std::move(team));
}

bool SkillAim::createSkillSelection(const Ref<HeroBase>& hero, std::vector<Ref<HeroBase>> others) {
    selectedSkillType = SKILL_TYPE::HERO;
    selectedSkillIndex = 0;
    hero_ = hero;
    skillSelectPack = hero_ ? hero_->getActiveSkill() : nullptr;
    return beginAim(std::move(others));
}

bool SkillAim::beginAim(std::vector<Ref<HeroBase>> others) {
    if (!skillSelectPack) return false;

    caster_ = hero_ ? Ref<Caster>(hero_) : skillSelectPack->caster;
    // Paired with onResume in clearSkillSelection, which tests hero_ in the same way.
    if (!hero_) Modao::current->onPause();
    refreshRangeArea();
    darkened_ = std::move(others);
    // The aiming hero may be among the others and must keep his normal light.
    std::erase(darkened_, hero_);
    for (const auto& member : darkened_) member->setForceLight(kBystanderLight);
    return true;
}

void SkillAim::refreshRangeArea() {
    // Worked out once per aim, so the legal tiles stay those of the moment it began, even if the
    // caster moves.
    range_ = SkillManager::getRangeArea(*caster_, skillSelectPack->data);
    for (const auto& tile : range_.legal) tile->openAsset("skill_range");
    for (const auto& tile : range_.disabled) tile->openAsset("skill_range_disable");
}

void SkillAim::refreshSkillArea(MapPoint point) {
    const Map& map = *Map::current.lock();
    const SelectType kind = selectTypeOf(skillSelectPack->data);
    if (kind == SelectType::kUnit) {
        // With no unit to choose this clears the target, whereas the tile branches below leave the
        // previous target and marks in place when they find no tile.
        selectUnit(nearestUnit(point));
    } else if (kind == SelectType::kSelf) {
        if (const Ref<Tile> own = caster_->casterTile()) selectTile(own, map.tileToMap(own), false);
    } else if (kind == SelectType::kGround || kind == kGroundToo) {
        if (const Ref<Tile> tile = nearestTileInRange(point)) selectTile(tile, map.tileToMap(tile), true);
    } else if (kind == SelectType::kDirection) {
        // The target stays the exact point, not the tile's own position, so the aim follows the
        // point within a tile.
        if (const Ref<Tile> tile = map.mapToTile(point)) selectTile(tile, point, false);
    }
    hero_&& selectedTarget ? selectionArrow->aim(hero_->position(), selectedTarget.position())
                           : selectionArrow->clear();
}

Ref<CombatUnit> SkillAim::nearestUnit(MapPoint point) const {
    const int ownCamp = std::max(caster_->casterBattleData().camp, WarMachine::kOwnCamp);
    const int camp = skillSelectPack->data.integer("friend") == 0 ? WarMachine::getEnemyCamp(ownCamp) : ownCamp;
    const double range = skillSelectPack->data.number("range");
    const bool isHeal = skillSelectPack->data.integer("is_heal") == 1;
    const Ref<Tile> from = caster_->casterTile();
    WarMachine::Units units = WarMachine::getUnitsByCamp(camp);
    std::erase_if(units, [&](const Ref<CombatUnit>& unit) {
        if (unit->isDead() || !unit->tile || (isHeal && unit->attrs["no_heal"] != 0)) return true;
        // Distance is counted in steps along the tile axes: with range 3, a unit 2 and 1 tiles
        // away (3) stays, one 2 and 2 away (4) is dropped. A negative range, or a caster without a
        // tile, sets no limit.
        return range >= 0 && from && std::abs(unit->tile->x - from->x) + std::abs(unit->tile->y - from->y) > range;
    });
    return nearestOf(units, point, [](const CombatUnit& unit) { return unit.position(); });
}

Ref<Tile> SkillAim::nearestTileInRange(MapPoint point) const {
    const Map& map = *Map::current.lock();
    if (!map.mapToTile(point)) return {};
    return nearestOf(range_.legal, point, [&](const Tile& tile) { return map.tileToMap(tile); });
}

void SkillAim::selectUnit(const Ref<CombatUnit>& unit) {
    // The same unit again keeps its mark untouched while the point moves.
    if (unit == selectedTarget.unit()) return;
    if (selectedTarget.unit()) selectedTarget.unit()->closeSkillSelect();
    selectedTarget = unit;
    if (unit) unit->openSkillSelect();
}

void SkillAim::selectTile(const Ref<Tile>& tile, MapPoint target, bool atLeastItself) {
    selectedTarget = target;
    TileList tiles = SkillManager::getAffectTiles(*caster_, skillSelectPack->data, tile).tiles;
    // A ground skill that affects no tile still marks the chosen one, so the player sees where it
    // would land.
    if (tiles.empty() && atLeastItself) tiles = {tile};
    refreshSelectArea(tiles);
}

// Compares with the last selection: a tile in both keeps its mark without growing again, and
// whatever remains in `before` is unmarked.
void SkillAim::refreshSelectArea(const TileList& tiles) {
    TileMap before = std::exchange(selectedTilesMap, {});
    for (const Ref<Tile>& tile : tiles) {
        // The order matters: a hidden tile stays in `before` and so loses its mark, and a
        // duplicate stops at the failed emplace.
        if (!tile->getVisible() || !selectedTilesMap.emplace(tile->tag, tile).second || before.erase(tile->tag))
            continue;
        if (const auto mark = tile->openAsset("skill_select")) {
            // Read before the scale is set to 0, or the mark would grow to nothing.
            const double fullScale = mark->getScale();
            mark->setScale(0);
            mark->runAction(engine::action::scaleTo(kMarkGrowSeconds, fullScale));
        }
    }
    for (const auto& [tag, tile] : before) tile->closeAsset("skill_select");
    // Gets the full list, so units on hidden tiles are marked too.
    refreshSelectedUnits(tiles);
}

void SkillAim::refreshSelectedUnits(const TileList& tiles) {
    const int aimedAt = skillSelectPack ? skillSelectPack->data.integer("friend") : 0;
    // With "friend" 1 only the own camp is marked, with 0 only the enemy; with 3 the enemy is the
    // main camp and own units are added, flagged as friends.
    const int mainCamp = aimedAt == kAtFriends ? WarMachine::kOwnCamp : WarMachine::kEnemyCamp;
    auto before = std::exchange(selectedUnitsMap, {});
    for (const Ref<Tile>& tile : tiles) {
        for (const auto& [id, standing] : tile->unitMap) {
            const auto unit = standing.as<CombatUnit>();
            if (!unit || unit->noEntity) continue;
            const bool isFriend = aimedAt == kAtBothCamps && unit->battleData.camp == WarMachine::kOwnCamp;
            if (unit->battleData.camp != mainCamp && !isFriend) continue;
            // A unit found on several tiles is opened once, since its second emplace fails. One
            // marked before only leaves `before`, which spares it from the closing loop.
            if (selectedUnitsMap.emplace(id, unit).second && !before.erase(id)) unit->openSkillSelect({}, isFriend);
        }
    }
    for (const auto& [id, unit] : before) unit->closeSkillSelect();
}

void SkillAim::cast() {
    const int frame = WarMachine::getFrame();
    // opCD is the last frame that still refuses: if castCD were 30, a cast at frame 100 would
    // block up to 130 and allow 131. A skill whose "cd" is 0 sets no such lock.
    if (!skillSelectPack || !selectedTarget || (skillSelectPack->opCD && *skillSelectPack->opCD >= frame)) return;
    if (skillSelectPack->data.number("cd") != 0) skillSelectPack->opCD = frame + MiscConfig::castCD;
    // A cast may end the battle, and with it this aim.
    const Ref<SkillPack> pack = skillSelectPack;
    const SkillTarget target = selectedTarget;
    if (const Ref<HeroBase> hero = hero_) {
        hero->castHandSkill(pack, target);
    } else if (selectedSkillType == SKILL_TYPE::MODAO) {
        Modao::current->castSkill(pack, target);
    } else if (InfoDungeon::getRune(selectedSkillIndex)->num > 0) {
        Modao::current->castSkill(pack, target, true);
        InfoDungeon::useRuneBattle(selectedSkillIndex);
    }
}

void SkillAim::clearMarks() {
    // range_ is emptied first, so a second call finds nothing to close.
    const SkillManager::RangeArea range = std::exchange(range_, {});
    for (const auto& tile : range.legal) tile->closeAsset("skill_range");
    for (const auto& tile : range.disabled) tile->closeAsset("skill_range_disable");
    refreshSelectArea({});
}

void SkillAim::clearSkillSelection() {
    // Without this, a call with no aim under way would resume Modao without a matching pause.
    if (!skillSelectPack) return;
    selectionArrow->clear();
    // Must come before selectedTarget is reset, as it finds the unit to unmark there.
    selectUnit({});
    clearMarks();
    if (!hero_) Modao::current->onResume();
    selectedTarget = {};
    hero_ = {};
    caster_ = {};
    skillSelectPack = {};
    for (const auto& member : std::exchange(darkened_, {})) member->clearForceLight();
}
