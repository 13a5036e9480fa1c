#pragma once

#include "base/field.h"
#include "base/ref.h"
#include "runtime/event_name.h"
#include "runtime/row.h"
#include "world/clip/anchor.h"

#include <optional>
#include <string>
#include <string_view>

class AttrSet;
class CombatUnit;
class Map;
class Random;
class Tile;
class UnitEffect;

/// The kinds of those who fight.
namespace UnitType {
inline constexpr std::string_view kHero = "hero";
inline constexpr std::string_view kOnlinePlayer = "OnlinePlayer";
inline constexpr std::string_view kHeroCopy = "hero_copy";
inline constexpr std::string_view kHeroGwar = "hero_gwar";
inline constexpr std::string_view kMonster = "monster";
inline constexpr std::string_view kPet = "pet";
inline constexpr std::string_view kSummoned = "summoned";
/// The support caster and its runes, which are no units.
inline constexpr std::string_view kModao = "modao";
}

/// A fighter's standing in battle.
struct BattleData {
    CombatUnit* owner = nullptr; ///< null for the support caster
    int camp = 0;                ///< 1 is the player's side and 2 the enemy's; 0 before its first battle
    int index = 0;               ///< in its camp's list, from 1
    int allIndex = 0;            ///< in the battle's list, from 1
    Field<double> hp;            ///< absent until its kind has filled it
    bool die = false;
    Ref<CombatUnit> target;

    // What the chase last aimed at, and the battle frame up to which it pauses.
    Ref<Tile> preTargetTile;
    std::optional<double> preTargetRange;
    std::optional<double> battleFollowLockTime;

    // In map frames.
    double reviveTotal = 0;
    double reviveCount = 0;
};

/// What a skill is aimed at: a unit, a point in map pixels, or nothing.
class SkillTarget {
public:
    SkillTarget() = default;
    SkillTarget(MapPoint point) : point_(point) {}
    SkillTarget(CombatUnit* unit);
    template <std::convertible_to<Ref<CombatUnit>> UnitRef>
    SkillTarget(const UnitRef& unit) : unit_(unit) {}

    explicit operator bool() const { return unit_ || point_; }
    /// Absent for a point.
    const Ref<CombatUnit>& unit() const { return unit_; }
    /// Where it is now. An `Error` for nothing.
    MapPoint position() const;
    Anchor anchor() const;

private:
    Ref<CombatUnit> unit_;
    std::optional<MapPoint> point_;
};

/// What a cooldown's events carry: that of any skill, that of one skill and the shared one.
struct SkillCD {
    double cd = 0; ///< the battle frame at which it ends
    double cdMax = 0;
    int id = 0;
    std::optional<double> trigger_cd_reduce; ///< when a buff has shortened it
};

/// Whoever uses a skill: a combat unit, the support caster, a rune, or the proxy of a chain, which casts with another's
/// side and strength from the place of the unit that was struck.
class Caster {
public:
    /// Raised as a skill's cooldown starts, and again for that skill by `eventFor(kSkillCD, id)`.
    static constexpr Signal<SkillCD> kSkillCD{"skill_cd"};

    virtual ~Caster() = default;

    // ---- Who casts

    /// One of `UnitType`.
    virtual std::string_view casterType() const = 0;
    /// The caster itself, if it is a unit.
    virtual CombatUnit* asUnit() { return nullptr; }
    /// The unit, or the `tempOwner` of its proxy. Null for the support caster and its proxies.
    virtual CombatUnit* ownerUnit() { return asUnit(); }
    virtual const BattleData& casterBattleData() const = 0;
    virtual const AttrSet& casterAttrs() const = 0;
    virtual std::optional<int> casterLevel() const = 0;
    /// Its `warRandom`.
    virtual Random& casterRandom() = 0;

    // ---- From where

    virtual Ref<Map> casterMap() const = 0;
    virtual MapPoint casterPosition() const = 0;
    virtual Ref<Tile> casterTile() const = 0;
    virtual Anchor casterAnchor() = 0;
    /// The player of its effect strings; may be absent.
    virtual Ref<UnitEffect> casterEffects() = 0;

    /// Whether it may stand on the tile.
    virtual bool checkPathLimited([[maybe_unused]] const Tile& tile) const { return true; }
    /// Whether a skill of that range (0 melee, -1 unlimited) reaches `unit` from here.
    virtual bool checkMeleeAndRangedTile(double skillRange, const CombatUnit& unit, bool isJump) const = 0;
};
