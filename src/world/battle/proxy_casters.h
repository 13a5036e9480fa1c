#pragma once

#include "rules/attr_set.h"
#include "runtime/random.h"
#include "world/battle/caster.h"
#include "world/battle/skill_pack.h"

#include <map>

/// Who casts a support skill or a rune. It has no body, and stands wherever its last cast was aimed.
class SupportCaster : public Caster {
public:
    struct Info {
        int level = 0;
        std::optional<int> id; ///< the row of "modao_skill"; absent for a rune
    };

    /// A rune's caster is made without a `supportSkillID`.
    SupportCaster(Weak<Map> map, int level, AttrSet attrs, std::optional<int> supportSkillID = {});

    /// Places it, and gives it both generators afresh from the battle's seed.
    void prepareCast(MapPoint at, int seed);

    std::string_view casterType() const override { return UnitType::kModao; }
    const BattleData& casterBattleData() const override { return battleData_; }
    const AttrSet& casterAttrs() const override { return attrs_; }
    std::optional<int> casterLevel() const override { return info.level; }
    Random& casterRandom() override { return warRandom; }
    Ref<Map> casterMap() const override { return map_.lock(); }
    MapPoint casterPosition() const override { return position_; }
    Ref<Tile> casterTile() const override;
    Anchor casterAnchor() override { return position_; }
    Ref<UnitEffect> casterEffects() override { return effects_; }
    bool checkMeleeAndRangedTile(double skillRange, const CombatUnit& unit, bool isJump) const override;

    const Info info;
    /// "modao_" and the support skill; absent for a rune, like `isModao`.
    const std::optional<std::string> id;
    const bool isModao;
    // Both start from the battle's seed at each cast. The skills draw from `warRandom`.
    Random random;
    Random warRandom;
    std::map<int, std::vector<Ref<CombatUnit>>> summonQueueMap;

private:
    Weak<Map> map_;
    AttrSet attrs_;
    BattleData battleData_;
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
