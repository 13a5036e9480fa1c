#pragma once

#include "base/callback.h"
#include "model/attr/combat_attr.h"
#include "runtime/event_listener.h"
#include "runtime/frame_looper.h"
#include "world/battle/caster.h"
#include "world/battle/skill_pack.h"
#include "world/map/tile_set.h"

class Unit;
struct AttackPack;
struct Missile;

/// The column "select_type" of "skill": what is aimed at.
enum class SelectType { kSelf = 0, kUnit = 1, kGround = 2, kDirection = 3 };

/// The column "affect_type" of "skill": the shape that is struck.
enum class AffectType {
    kNone = 0, ///< the skill only summons
    kSingle = 1,
    kDiamond = 2,
    kSquare = 3,
    kCone = 4,
    kLine = 5,
    kWholeArea = 6,
    kCircle = 7,
    kLineToFirst = 8, ///< ends at the first unit struck
};

inline SelectType selectTypeOf(const Row& skill) {
    return SelectType(skill.integer("select_type"));
}
inline AffectType affectTypeOf(const Row& skill) {
    return AffectType(skill.integer("affect_type"));
}

/// One release of a skill, from `SkillManager::cast` until its area has stopped spreading.
struct AffectData {
    Row skillData;
    Ref<const AttackPack> attackPack; ///< absent for another player's hero
    Ref<Caster> caster;
    SkillTarget castPosition; ///< what knocks count from
    MapPoint basePosition;    ///< where the caster stood
    SkillTarget target;
    Ref<Tile> targetTile;

    double stepRange = 0; ///< the radius reached
    double stepCount = 0; ///< frames to the next laying
    TileList preTiles;
    TileSet alreadyTiles;
    UnitIds alreadyTargets;
    TileSet summonMap; ///< where a summon is still due
    Ref<Missile> missle;
    LoopId loop;
};

/// The tiles that are marked while a cast builds up.
struct SkillWarning {
    std::string tag;
    TileList tiles;
};

/// What every caster goes through to use a skill. The order of tiles and of draws is part of the contract.
namespace SkillManager {

/// What the battle screens are aiming with.
enum class SKILL_TYPE { HERO = 1, ITEM = 2, MODAO = 3 };
/// The column "summon_time": where the skill strikes, or at its release.
enum class SUMMON_TIME { AFFECT = 1, CAST = 2 };

struct SkillHit {
    Ref<Caster> caster;
    Ref<CombatUnit> unit;
    const AffectData* affect = nullptr;
    std::optional<double> damage; ///< absent without an attack pack
};
/// Raised for every unit struck.
inline constexpr Signal<SkillHit> kSkillHit{"skill_hit"};

// ---- Switches and the effective row (skill_manager.cpp)

/// While the battle tutorial runs, a long press does not switch a hero's automatic skills.
void setGuide(bool value);
bool isGuide();
/// While they are locked, the slots ignore touches.
void setLocked(bool value);
bool isLocked();
/// Whether the player may let heroes use their skills by themselves.
bool autoEnabled();

/// The pack's row as the unit's buffs rewrite it. Every call counts as a trigger and may draw: never cache one.
Row getSkillData(CombatUnit& unit, const SkillPack& pack);
/// Whether a buff of the unit may change the pack's row; where none may, `getSkillData` is its row and draws nothing.
bool mayChangeSkill(const CombatUnit& unit, const SkillPack& pack);
/// Starts the cooldowns of those buffs, once for each cast.
void buffTriggerCD(CombatUnit& unit, const SkillPack& pack);

bool checkPower(const SkillPack& pack, double frame);
void resetPower(Caster& caster, SkillPack& pack, double frame, bool atStart = false);
void addPowerTimes(SkillPack& pack, int powerType);

/// The ids of the buffs whose "dot_fin_type" is one of the numbers between commas.
const std::vector<int>& getDotFinBuffs(const std::string& kinds);
// What callers have found out about a row of "buff", so that nobody reads it twice.
bool isNoneAttrBuff(int buffID);
void markNoneAttrBuff(int buffID);
bool isNoneAvatarBuff(int buffID);
void markNoneAvatarBuff(int buffID);
bool isAvatarBuff(int buffID);
void markAvatarBuff(int buffID);

// ---- Ranges and areas (skill_areas.cpp)

struct RangeArea {
    TileList legal;
    TileList disabled;
};

struct AffectOptions {
    std::optional<double> radius; ///< in place of the row's radius or length
    bool isAuto = false;          ///< a cone is not snapped to 45 degrees
};

struct AffectTiles {
    TileList tiles;
    std::optional<MapPoint> endPoint; ///< of a line
};

/// In tiles: 0 is melee, and -1 the whole area.
double getRange(const Caster& caster, const Row& skill);
/// Where the skill may be aimed, in sort order.
RangeArea getRangeArea(Caster& caster, const Row& skill, bool noCheckArea = false,
                       std::optional<double> fixedAdditionalRange = {});
/// The tiles of the battle area that are struck when it is aimed at `aim`, in the order in which they are.
AffectTiles getAffectTiles(Caster& caster, const Row& skill, const Ref<Tile>& aim, const AffectOptions& options = {});
/// Whether every tile of `first` is in `second`.
bool compareTilesInclude(const TileList& first, const TileList& second);
/// The tiles of the battle area whose centres lie in that strip. All in map pixels.
TileList getLine(MapPoint from, MapPoint to, double width);
/// Turned by minus the angle, and rounded.
MapPoint rotatePoint(double x, double y, double angle);
/// From 0 to pi.
double getInangle(double first, double second);

/// Whether a knock may land the unit there.
bool checkTileWalkable(const Unit& unit, const Tile& tile);
/// Whether the unit can stand there, whatever is reserved. Without one: a single tile at walk level 1.
bool isTileWalkable(const Tile& tile, Unit* unit = nullptr, bool noUnitBlock = false);
/// A tile of the area within the skill's range to leap to; absent if there is none.
Ref<Tile> findRandomTile(const CombatUnit& caster, const Row& skill, Random* random = nullptr);

// ---- Aiming (skill_targeting.cpp)

struct AutoTarget {
    bool ready = false;
    SkillTarget target; ///< there may be one although it is not ready
};

/// Whether the skill can be used now, and at what. `lockTargets` stand in for the enemy camp.
AutoTarget findAutoSkillTarget(Caster& caster, const Row& skill, const Ref<CombatUnit>& battleTarget = {},
                               const UnitIds& except = {},
                               const std::optional<std::vector<Ref<CombatUnit>>>& lockTargets = {});
/// The same with the row's cells parsed already.
AutoTarget findAutoSkillTarget(Caster& caster, const Row& skill, const SkillTargeting& aim,
                               const Ref<CombatUnit>& battleTarget, const UnitIds& except,
                               const std::optional<std::vector<Ref<CombatUnit>>>& lockTargets);

// ---- The release (skill_cast.cpp)

/// Strikes at once, or when the skill's missile arrives. `castPosition` is by default where the caster stands.
Ref<AffectData> cast(const Row& skill, const Ref<SkillPack>& pack, const AttrSet& attrs, const SkillTarget& target,
                     const Ref<Caster>& caster, const SkillTarget& castPosition = {});
void skillAffect(const Ref<AffectData>& affect);
/// One pass over the area, `passed` frames after the one before.
void affectMultiTargets(AffectData& affect, double passed);
void hitCasterEffect(const AffectData& affect);
void hitEffect(const Ref<CombatUnit>& unit, const AffectData& affect, std::optional<double> damage);

/// In pixels, and pixels in a frame. A negative distance pulls.
struct Knock {
    /// "distance[,speed[,height]]".
    static Knock parse(std::string_view text);

    double distance = 0;
    double speed = 30;
    double height = 20;
};

/// Throws the unit along `angle`, by default away from `center`, as far as it can land. It keeps its facing.
void knock(Unit& unit, const Knock& how, MapPoint center, std::optional<double> angle = {}, bool reverse = false,
           Callback<void()> onEnd = {});
std::optional<MapPoint> getTileForKnock(const Unit& unit, MapPoint center, std::optional<double> angle, double distance,
                                        bool reverse = false);

Ref<SkillWarning> addWarning(CombatUnit& caster, const SkillTarget& target, const SkillPack& pack);
void removeWarning(const SkillWarning& warning);

// ---- Summons (skill_summons.cpp)

bool isSummon(const Row& skill);
std::optional<CombatAttr::Summon> getSummonInfo(const Row& skill, Caster& caster);
/// Makes the summons that are due at that time, at the target.
void trySummon(SUMMON_TIME time, const Row& skill, const Ref<Caster>& caster, const SkillTarget& target,
               bool onlyOne = false);
void arrangeSummonTiles(AffectData& affect);

}
