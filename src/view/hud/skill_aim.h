#pragma once

#include "engine/node.h"
#include "world/battle/caster.h"
#include "world/battle/skill_manager.h"

#include <map>

class AimArc;
class HeroBase;

/// What a dragged skill would hit: it marks the range, chooses the target nearest to a point, and marks what that
/// affects. Add it to the HUD.
class SkillAim final : public engine::Node {
public:
    SkillAim();
    ~SkillAim() override;

    /// Starts to aim what that slot, counted from 1, holds. False if it holds nothing.
    bool createSkillSelection(SkillManager::SKILL_TYPE skillType, int index);
    /// Starts to aim the active skill of a hero that stands outside the team; `others` are darkened meanwhile.
    bool createSkillSelection(const Ref<HeroBase>& hero, std::vector<Ref<HeroBase>> others);
    bool isAiming() const { return static_cast<bool>(skillSelectPack); }
    void refreshSkillArea(MapPoint point);
    /// At the target, if there is one and the skill was not cast a moment ago.
    void cast();
    /// Takes the marks off the tiles and the units on them.
    void clearMarks();
    /// Ends the aim.
    void clearSkillSelection();

private:
    using TileMap = std::map<std::string, Ref<Tile>>;

    void setUp() override;

    bool beginAim(std::vector<Ref<HeroBase>> others);
    void refreshRangeArea();
    void selectUnit(const Ref<CombatUnit>& unit);
    Ref<CombatUnit> nearestUnit(MapPoint point) const;
    /// Absent if there is none, or no tile under the point.
    Ref<Tile> nearestTileInRange(MapPoint point) const;
    void selectTile(const Ref<Tile>& tile, MapPoint target, bool atLeastItself);
    void refreshSelectArea(const TileList& tiles);
    void refreshSelectedUnits(const TileList& tiles);

    SkillManager::SKILL_TYPE selectedSkillType = SkillManager::SKILL_TYPE::HERO;
    int selectedSkillIndex = 0;
    Ref<HeroBase> hero_;
    Ref<Caster> caster_;
    Ref<SkillPack> skillSelectPack;
    SkillTarget selectedTarget;
    SkillManager::RangeArea range_;
    TileMap selectedTilesMap;
    std::map<int, Ref<CombatUnit>> selectedUnitsMap;
    Ref<AimArc> selectionArrow;
    std::vector<Ref<HeroBase>> darkened_;
};
