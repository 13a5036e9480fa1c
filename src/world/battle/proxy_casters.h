#pragma once

#include "rules/attr_set.h"
#include "runtime/random.h"
#include "world/battle/caster.h"
#include "world/battle/skill_pack.h"

#include <map>

/// Who casts a support skill or a rune. It has no body, and stands wherever its last cast was aimed.
class SupportCaster : public Caster {
public:
    /// `name` tells its effects from those of others.
    SupportCaster(Weak<Map> map, std::string name, int level, AttrSet attrs);

    /// Also starts its generator afresh.
    void prepareCast(MapPoint at, int seed);

    std::string_view casterType() const override { return UnitType::kModao; }
    const BattleData& casterBattleData() const override { return battleData_; }
    const AttrSet& casterAttrs() const override { return attrs_; }
    std::optional<int> casterLevel() const override { return level_; }
    Random& casterRandom() override { return warRandom_; }
    Ref<Map> casterMap() const override { return map_.lock(); }
    MapPoint casterPosition() const override { return position_; }
    Ref<Tile> casterTile() const override;
    Anchor casterAnchor() override { return position_; }
    Ref<UnitEffect> casterEffects() override { return effects_; }
    bool checkMeleeAndRangedTile(double skillRange, const CombatUnit& unit, bool isJump) const override;

    std::map<int, std::vector<Ref<CombatUnit>>> summonQueueMap;

private:
    Weak<Map> map_;
    std::string name_;
    int level_;
    AttrSet attrs_;
    BattleData battleData_;
    Random warRandom_;
    MapPoint position_;
    Ref<UnitEffect> effects_;
};

/// Who casts the next link of a chain: with one caster's side and strength, from where the struck unit stood.
class ChainCaster : public Caster {
public:
    /// When `struck` is no unit, the chain goes on from the source's own place.
    ChainCaster(Ref<Caster> source, const SkillTarget& struck);

    Caster& source() const { return *source_; }

    std::string_view casterType() const override { return source_->casterType(); }
    CombatUnit* ownerUnit() override { return source_->ownerUnit(); }
    const BattleData& casterBattleData() const override { return source_->casterBattleData(); }
    const AttrSet& casterAttrs() const override { return source_->casterAttrs(); }
    std::optional<int> casterLevel() const override { return source_->casterLevel(); }
    Random& casterRandom() override { return source_->casterRandom(); }

    Ref<Map> casterMap() const override { return map_.lock(); }
    MapPoint casterPosition() const override { return body_.position; }
    Ref<Tile> casterTile() const override { return tile_; }
    Anchor casterAnchor() override { return body_; }
    Ref<UnitEffect> casterEffects() override { return place_->casterEffects(); }
    bool checkPathLimited(const Tile& tile) const override { return place_->checkPathLimited(tile); }
    bool checkMeleeAndRangedTile(double skillRange, const CombatUnit& unit, bool isJump) const override {
        return place_->checkMeleeAndRangedTile(skillRange, unit, isJump);
    }

private:
    Ref<Caster> source_;
    Ref<Caster> place_;
    Weak<Map> map_;
    Anchor::Body body_;
    Ref<Tile> tile_;
};
