/*
 * Plays out hits whose results are already known. A cast call fills `casting` and starts a frame
 * loop; updateCastSkill then goes from step to step, each waiting until the map frame reaches
 * `casting.time`. The strike passes its entries to castDoTarget, which flashes, knocks back and
 * damages the target and may start its death. The caller's callback runs when the last hit has
 * landed, which can be before the attack animation ends. `casting` holds a single cast, so a new
 * one overwrites whatever the last still had to do.
 */
#include "world/gwar/hero_gwar.h"

#include "proto/union.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/misc_config.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "world/battle/caster.h"
#include "world/clip/unit_effect.h"
#include "world/gwar/gwar_play.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/hero_base.h"
#include "world/unit/unit_kinds.h"

#include <cmath>
#include <fmt/format.h>
#include <numbers>

namespace {

/// Map pixels in a frame, for the row and for walking.
constexpr double kSpeed = 8;
// The leap of castMonster. The strike's loop starts only on landing, so a slower pace also
// lengthens the cast.
constexpr double kMonsterJumpSpeed = 10;
constexpr double kMonsterJumpHeight = 30;
// These shape the default missile, which flies when the row names no `gwar_fly_effect`.
constexpr double kMissileSpeed = 30;
constexpr double kMissileHeight = 30;
constexpr const char* kMissileModel = "effect_enegyball";
constexpr engine::Color kHurtTint{128, 0, 0, 255};
// A flash lasts 10 frames. A hit during a flash starts a new one after a gap of 2, so that quick
// hits show as separate flashes.
constexpr int kHurtFrames = 10;
constexpr int kHurtRestart = 2;
/// Half a second of fading, in map frames.
constexpr double kFadeFrames = 30;
constexpr double kDeathHeight = 60;
// Bounds of the death jump's distance in map pixels, well beyond the 32 of an ordinary knock-back.
constexpr int kDeathLeast = 200;
constexpr int kDeathMost = 250;
/// A melee approach that finds no way for this long strikes from where it stands.
constexpr int kGiveUpFrames = 120;
constexpr int kCriticalDepth = 100;
/// How a knock-back stops a unit.
constexpr int kKnockBackStop = 14;

using STEP = HeroGwar::STEP;

}

// Starts from the job's row and lays the record's body, hair and name over it. An unknown job
// fails here, before anything is drawn.
Row HeroGwar::combineData(const proto::gwarHeroInfo& heroInfo) {
    const Row hero = CsvParser::getCsvData("hero", *heroInfo.base_id);
    if (!hero) fail("hero has no row {}", *heroInfo.base_id);
    // The search is for "female" because "male" is contained in both words and would match either.
    const bool isFemale = heroInfo.body->find("female") != std::string::npos;
    NamedCells cells{{"gender", isFemale ? "female" : "male"},
                     {"model", *heroInfo.body},
                     {"avatar_1", *heroInfo.hair},
                     {"name", *heroInfo.name}};
    for (const Row& couple : SheetUtil::getColumnListFull(hero, {"avatar_index_", "avatar_id_"}, {"layer", "look"})) {
        cells.emplace_back(couple.text("layer"), couple["look"]);
    }
    return hero.with(cells);
}

HeroGwar::HeroGwar() : CombatUnit(UnitType::kHeroGwar) {
    alwaysVisible = true;
    alwaysActive = true;
    fixedLight = 255;
    isBlock = false;
    noBlock = true;
    // backJump measures every knock-back from the unit's tile, so a jump must not hand the unit to
    // another tile.
    jumpNoRetile = true;
}

HeroGwar::~HeroGwar() = default;

void HeroGwar::setUp() {
    CombatUnit::setUp();
}

void HeroGwar::onCleanup() {
    CombatUnit::onCleanup();
    // A cast's callback holds the playback's hold on this very unit.
    casting = {};
    originalTile = nullptr;
}

// ---- Looks

void HeroGwar::setInfo(std::shared_ptr<const proto::gwarHeroInfo> heroInfo) {
    info = std::move(heroInfo);
    Row row = combineData(*info);
    // Worn items are laid over the job's looks in the order of `display_equip_pos`, so the later
    // of two items on one layer is the one seen. An id of 0, an unknown item or one without an
    // avatar leaves the row as it was.
    for (const int position : GameConfig::display_equip_pos) {
        const std::int64_t equipID = info->equip[position].get();
        if (equipID == 0) continue;
        const Row equip = CsvParser::findCsvData("equip", equipID);
        if (equip && equip.has("avatar")) row = row.with(equip.text("avatar"), equip["avatar_id"]);
    }
    setData(row);
}

void HeroGwar::setMonster(int baseID) {
    const Row monster = CsvParser::getCsvData("gwar_monster", baseID, {.returnNewObject = true});
    if (!monster) fail("gwar_monster has no row {}", baseID);
    NamedCells layers;
    for (const Row& couple :
         SheetUtil::getColumnListFull(monster, {"avatar_index_", "avatar_id_"}, {"layer", "look"})) {
        layers.emplace_back(couple.text("layer"), couple["look"]);
    }
    base_id = baseID;
    // The size counts tiles and enters the path search and the reach of castDoMonster; the scale
    // below changes only the drawing.
    size = monster.integer("size", 1);
    setData(monster.with(layers));
    setScale(monster.number("scale", 1));
}

// `row_` keeps the row as it was given, for the effect and `action_type` columns that the casts
// read. The fixed speed goes in last, over whatever the row and the class brought, and into both
// `data` and `speed` so that the two agree.
void HeroGwar::setData(const Row& row) {
    row_ = row;
    CombatUnit::setData(row);
    updateAvatar();
    // The dead refuse a change of action, but a corpse must lie on its new model too.
    const bool wasDead = std::exchange(battleData.die, false);
    setAction(std::string(action));
    battleData.die = wasDead;
    UnitKinds::takeClassActions(*this, row.integer("class"));
    data = data.with("speed", kSpeed);
    speed = kSpeed;
}

void HeroGwar::updateAvatar() {
    if (!data || noAvatar) return;
    // Layers without a look are visited too, so that a new row leaves nothing of the former one on
    // the unit.
    for (int layer = 1; layer <= kLastAvatarLayer; ++layer) {
        const std::string look = data.text(fmt::format("avatar_{}", layer));
        if (look.empty()) {
            removeAvatar(layer);
        } else {
            setAvatar(look, layer);
        }
    }
}

void HeroGwar::setAction(const std::string& name, std::optional<int> loop, OnOver onOver,
                         std::optional<double> startFrame) {
    CombatUnit::setAction(name == "idle" ? std::string("idle_atk") : name, loop, std::move(onOver), startFrame);
}

void HeroGwar::rawSetAction(const std::string& name, std::optional<int> loop, OnOver onOver,
                            std::optional<double> startFrame) {
    CombatUnit::setAction(name, loop, std::move(onOver), startFrame);
}

// ---- Hit points and the die lock

void HeroGwar::init(const TeamOneRef& record) {
    // The unit takes a copy of the record's hp. From here on the copy falls with the hits as they
    // are shown, not with the record; resetHp brings the two together again.
    teamOne = record;
    battleData = {};
    battleData.hp = record->battleData.hp;
}

void HeroGwar::onBattleStart(int) {}

void HeroGwar::resetHp() {
    if (teamOne) battleData.hp = teamOne->battleData.hp;
}

void HeroGwar::damageHp(double dmg) {
    // Damage beyond what is left stops at zero: 50 on 30 hp gives 0, not -20, so the bar's share
    // never goes negative. The death check comes last, after the listeners and the bar have the
    // new value.
    battleData.hp = std::max(0.0, battleData.hp - dmg);
    raise(kHpChanged);
    if (teamOne && teamOne->battleData.hpMax > 0) hudSetHP(battleData.hp / teamOne->battleData.hpMax);
    checkDie();
}

void HeroGwar::checkDie() {
    // A boss is never killed by its shown hp, not even at zero.
    if (teamOne && teamOne->isBoss) return;
    if (!dieLocked && battleData.hp <= 0) die();
}

// While locked, a unit at zero hp stays up. Unlocking makes the check that the lock held back, so
// a death can happen inside this call.
void HeroGwar::lockDie(bool isLocked) {
    dieLocked = isLocked;
    if (!isLocked) checkDie();
}

void HeroGwar::die(bool isBattleOver) {
    // Several hits can land on a unit at zero hp; only the first death may start the fade and the
    // jump.
    if (isDead()) return;
    CombatUnit::die(isBattleOver);
    if (updateFunc_) MapFrameManager::stopLoop(updateFunc_);
    updateFunc_ = {};
    bladeDisabled = true;
    setShadowEnabled(false);
    // The fade and the timeout hold the unit weakly, so neither keeps it alive if it is dropped
    // before they end.
    const Weak<HeroGwar> self = refOf(this);
    getEffectGen()->fadeTo(kFadeFrames, 0, engine::Ease::Linear, [self] {
        MapFrameManager::setTimeout(
            [self] {
                if (const auto unit = self.lock()) unit->removeFromParent();
            },
            MiscConfig::unit_delay_remove);
    });
    // The jump needs the tile and the map, so it must start before removeFromMap. Its distance
    // comes from the unseeded generator, as it is for show and must not use up a seeded draw.
    backJump(Unseeded::nextInt(kDeathLeast, kDeathMost), kDeathHeight);
    removeFromMap();
}

void HeroGwar::backJump(double dis, double height, double pace) {
    if (!tile || !map.lock()) return;
    const Ref<Map> onMap = map.lock();
    // Half a turn from the camp's facing: with a `campAngle` of 0 and a distance of 32 the unit
    // lands 32 pixels towards smaller x.
    const double direction = campAngle + std::numbers::pi;
    stop(kKnockBackStop);
    // Each knock-back starts from the tile's centre, wherever the last one had brought the unit,
    // so a row of hits does not push it further and further off.
    const MapPoint center = onMap->tileToMap(tile);
    draw(center.x, center.y, true);
    const MapPoint dest{center.x + std::cos(direction) * dis, center.y + std::sin(direction) * dis};
    jump(dest, pace, height);
    angle = campAngle;
}

// The flash's end is a timeout of the map's clock, which counts the frames that pass however many a tick carries.
void HeroGwar::hurtAnimation() {
    if (!hurtFlash_) {
        startHurtFlash();
    } else {
        // The pending timeout goes first, or it would cut the new flash short. A hit at frame 100
        // plans the end for 110; a second at 105 cancels that, starts again at 107 and ends at
        // 117.
        MapFrameManager::clearTimeout(*hurtFlash_);
        refreshVisible(true);
        hurtFlash_ = MapFrameManager::setTimeout([this] { startHurtFlash(); }, kHurtRestart, this);
    }
    backJump();
}

void HeroGwar::startHurtFlash() {
    // Both idle names are tested, since setAction turns "idle" into "idle_atk" while rawSetAction
    // leaves it. A unit in the middle of an attack only takes the tint and keeps its action.
    if (action == "idle_atk" || action == "idle") {
        if ((casting.step == STEP::IDLE || casting.step == 4) && hasAction("hurt")) rawSetAction("hurt");
    }
    setColor(kHurtTint);
    // Clearing `hurtFlash_` lets the next hit start a flash at once. The idle action returns only
    // if "hurt" is still playing, so an attack begun meanwhile goes on.
    const auto end = [this] {
        hurtFlash_.reset();
        refreshVisible(true);
        if (action == "hurt") setAction("idle");
    };
    hurtFlash_ = MapFrameManager::setTimeout(end, kHurtFrames, this);
}

// ---- Showing one hit

void HeroGwar::castDoTarget(const Ref<HeroGwar>& target, const dmgPack& pack) {
    if (!target) return;
    // The flash and the short knock-back come before the damage, because the damage may kill the
    // target and start its longer death jump, which must be the last to move it.
    target->hurtAnimation();
    target->damageHp(pack.dmg);
    if (pack.isCritical) {
        target->jumpDmg(fmt::format("{}", pack.dmg), "font_dmg_s_", kCriticalDepth);
    } else {
        target->jumpDmg(fmt::format("{}", pack.dmg), "font_dmg_", 0);
    }
    // The playback keeps its own hp for the boss bar, so it has to hear of each hit as it is
    // shown.
    if (target->teamOne && target->teamOne->isBoss) {
        if (const auto play = GwarPlay::current()) play->onCastBoss(pack.dmg);
    }
    if (pack.isBlock) {
        if (const Ref<Effect> block = target->addEffect(MiscConfig::block_effect)) block->setRotate(getAngle(*target));
    }
    if (pack.isDodge) target->jumpWord("m", "font_misc_");
    if (pack.isShield) {
        target->removeLastingEffect(MiscConfig::shield_effect);
        target->playEffect(MiscConfig::shield_hit_effect);
    }
    if (row_.has("gwar_hurt_effect")) target->playEffect(row_.text("gwar_hurt_effect"));
}

// Strikes every target of a monster's cast, the distant ones later, as if the blow travelled to
// them. The cast completes after the last hit, or at once when no hit is delayed, an empty list
// included.
void HeroGwar::castDoMonster() {
    const Ref<Map> onMap = map.lock();
    const double affectSpeed = row_.number("affect_speed");
    const int rightEdge = tile ? tile->x + size : 0;
    std::vector<std::pair<CastEntry, double>> delayed;
    for (const CastEntry& entry : casting.castArr) {
        double delay = 0;
        if (affectSpeed > 0 && entry.target && entry.target->tile && onMap) {
            // Columns are counted from the monster's right edge. At x 10 with size 3 the edge is
            // 13, so a target at x 17 is 4 columns off; with 40 pixels a tile and an
            // `affect_speed` of 16 its hit waits floor(160 / 16) = 10 frames.
            const double columns = std::max(0, entry.target->tile->x - rightEdge);
            delay = std::floor(columns * onMap->ptPerTile / affectSpeed);
        }
        if (delay <= 0) {
            castDoTarget(entry.target, entry.pack);
        } else {
            delayed.emplace_back(entry, delay);
        }
    }
    // A monster that leapt away is put back on its own tile before the caller hears of the end.
    // The callback is emptied before it runs, so it cannot run twice.
    const auto finish = [self = refOf(this)] {
        if (self->row_.integer("action_type") != 1 && self->originalTile) {
            if (const Ref<Map> at = self->map.lock()) {
                const MapPoint back = at->tileToMap(self->originalTile);
                self->draw(back.x, back.y, true);
            }
        }
        if (self->casting.onComplete) std::exchange(self->casting.onComplete, {})();
    };
    if (delayed.empty()) return finish();
    // The delayed hits share one counter, so whichever lands last finishes the cast, whatever the
    // order of the delays.
    auto left = std::make_shared<std::size_t>(delayed.size());
    for (const auto& [entry, delay] : delayed) {
        MapFrameManager::setTimeout(
            [self = refOf(this), entry, left, finish] {
                self->castDoTarget(entry.target, entry.pack);
                if (--*left == 0) finish();
            },
            delay);
    }
}

void HeroGwar::gwarCastDo() {
    playEffect(row_.text("gwar_cast_effect"));
    // The entry is copied because a missile lands later, when `casting` may already hold the next
    // shot's target.
    const CastEntry entry{.target = casting.target, .pack = casting.dmgPack};
    const auto land = [self = refOf(this), entry] {
        self->castDoTarget(entry.target, entry.pack);
        // `hurtLeft` starts at the number of shots. With 3, the first two landings lower it to 2
        // and then 1, and the third completes the cast. Melee starts at 1 and completes on its
        // only hit.
        if (self->casting.hurtLeft > 1) {
            --self->casting.hurtLeft;
        } else if (self->casting.onComplete) {
            std::exchange(self->casting.onComplete, {})();
        }
    };
    if (casting.isRange && entry.target) {
        if (row_.has("gwar_fly_effect")) {
            getEffectGen()->castEffect(row_.text("gwar_fly_effect"), entry.target.get(), land);
        } else {
            getEffectGen()->missle(land, this, entry.target.get(), kMissileModel,
                                   {.speed = kMissileSpeed, .topZ = kMissileHeight});
        }
        return;
    }
    land();
}

// ---- Scripted casts

void HeroGwar::startCast() {
    // An earlier loop is stopped first, or two loops would drive the same steps.
    if (updateFunc_) MapFrameManager::stopLoop(updateFunc_);
    updateFunc_ = MapFrameManager::startLoop(this, &HeroGwar::updateCastSkill);
}

// Ends only the steps and their loop. It does not run the callback, which belongs to the landing
// of the hits.
void HeroGwar::finishCast() {
    casting.step = STEP::IDLE;
    if (updateFunc_) MapFrameManager::stopLoop(updateFunc_);
    updateFunc_ = {};
}

// True means the cast is already done and the caller must return. The callback comes by reference
// so that it is emptied only in that case; otherwise the caller still has it to move into
// `casting`.
bool HeroGwar::showAtOnce(const std::vector<CastEntry>& entries, Callback<void()>& onComplete) {
    if (tile && map.lock()) return false;
    // An attacker that has left the map shows its hits at once, without animation, so that the turn goes on.
    for (const CastEntry& entry : entries) castDoTarget(entry.target, entry.pack);
    if (onComplete) std::exchange(onComplete, {})();
    return true;
}

void HeroGwar::castMelee(CastEntry castObj, bool isFinal, Callback<void()> onComplete) {
    if (showAtOnce({castObj}, onComplete)) return;
    casting = {.isMelee = true,
               .isMeleeFinal = isFinal,
               .step = STEP::APPROACH,
               .time = MapFrameManager::getFrame(),
               .castObj = castObj,
               .target = castObj.target,
               .dmgPack = castObj.pack,
               .hurtLeft = 1,
               .onComplete = std::move(onComplete)};
    startCast();
}

void HeroGwar::castRange(std::vector<CastEntry> attackArr, Callback<void()> onComplete) {
    if (showAtOnce(attackArr, onComplete)) return;
    casting = {.isRange = true,
               .step = STEP::WIND_UP,
               .time = MapFrameManager::getFrame(),
               .hurtLeft = static_cast<int>(attackArr.size()),
               .onComplete = std::move(onComplete)};
    casting.castArr = std::move(attackArr);
    startCast();
}

void HeroGwar::castMonster(std::vector<CastEntry> attackArr, Callback<void()> onComplete) {
    if (showAtOnce(attackArr, onComplete)) return;
    casting = {.isMonster = true,
               .step = STEP::WIND_UP,
               .time = MapFrameManager::getFrame(),
               .onComplete = std::move(onComplete)};
    casting.castArr = std::move(attackArr);
    // Holding the unit strongly keeps it alive through the leap. The loop starts only on landing,
    // so no step can run in mid-air.
    const auto begin = [self = refOf(this)] {
        self->playEffect(self->row_.text("gwar_cast_effect"));
        self->startCast();
    };
    const int actionType = row_.integer("action_type");
    const Ref<Map> onMap = map.lock();
    if (actionType == 1 || !tile || !onMap) return begin();
    // Remembered for castDoMonster, which draws the monster back here after its last hit.
    originalTile = tile;
    const TilePos spot = GwarPlay::getMonsterCenter(*this, actionType);
    jump(onMap->tileToMap(spot.x, spot.y), kMonsterJumpSpeed, kMonsterJumpHeight, begin);
}

double HeroGwar::attackFrames() const {
    return getActionTotalFrameTime(getMappedAction(attackAction));
}

// The frames from the start of the attack to its blow: the animation's own "attack" event if it
// has one, else three quarters of its length. An attack of 40 frames then strikes at 30.
double HeroGwar::strikeDelay() const {
    if (const auto at = getSpineEventTime(getMappedAction(attackAction), "attack")) return *at;
    return std::floor(attackFrames() * 3 / 4);
}

void HeroGwar::gwarAttackAnimation(const Ref<HeroGwar>& unit, std::optional<double> limitedActionTime) {
    if (unit) angle = getAngle(*unit);
    std::optional<double> startFrame;
    // A limit skips the beginning so that only the action's last part plays. With 40 frames and a
    // limit of 10 it starts at the frame shown at time 30; the start is never below frame 1.
    if (limitedActionTime)
        startFrame = std::max(1.0, getFrameByFrameTime(attackAction, attackFrames() - *limitedActionTime));
    setAction(attackAction, 1, [](Clip& clip) { clip.setAction("idle"); }, startFrame);
}

// Returns true once the target is in reach, and otherwise walks on. The unit must be non-null and
// stand on a tile. The way is sought anew on each call, so a target that moves is still followed.
bool HeroGwar::gwarBattleFollow(const Ref<HeroGwar>& unit) {
    if (checkMeleeTile(*unit)) {
        stop();
        return true;
    }
    if (getState("no_move")) return false;
    const Ref<Map> onMap = map.lock();
    if (!onMap || !tile) return false;
    // The search ends on the first tile from which the target can be struck; the target's own tile
    // only gives the direction.
    const Path found = onMap->findPath(
        tile, unit->tile, {.walkLevel = walkLevel, .size = size, .endTileMap = [this, unit](const Tile& at) {
                               return checkMeleeTile(*unit, &at);
                           }});
    if (found.empty()) return false;
    goPath(found);
    return false;
}

void HeroGwar::updateCastSkill() {
    if (casting.step <= 0 || MapFrameManager::getFrame() < casting.time) return;
    switch (casting.step) {
    case STEP::APPROACH: return stepApproach();
    case STEP::WIND_UP:
    case STEP::NEXT_RANGED: return stepTake();
    case STEP::STRIKE: return stepStrike();
    case STEP::FOLLOW_THROUGH: return finishCast();
    default: return;
    }
}

void HeroGwar::stepApproach() {
    if (!casting.target || !casting.target->tile) {
        // The target has left the map, so there is nothing to walk to. The callback is taken out
        // first and run last: it may start another cast on this unit, which finishCast would
        // otherwise stop.
        const auto done = std::exchange(casting.onComplete, {});
        finishCast();
        if (done) done();
        return;
    }
    if (gwarBattleFollow(casting.target)) {
        casting.step = STEP::WIND_UP;
    } else if (!moving && ++casting.stuckFrames >= kGiveUpFrames) {
        // No way to the target for this long: it strikes from where it stands.
        stop();
        casting.step = STEP::WIND_UP;
    }
}

// Picks the entry to strike and sets the frame of the blow. The first shot waits for the full
// wind-up, each later one for `multiple_interval`.
void HeroGwar::stepTake() {
    const double now = MapFrameManager::getFrame();
    // `casting.time` is left as it is, so a monster strikes on the next update after its animation
    // starts.
    if (casting.isMonster) {
        gwarAttackAnimation(nullptr);
        casting.step = STEP::STRIKE;
        return;
    }
    if (casting.isRange) {
        if (casting.castArr.empty()) {
            casting.step = STEP::FOLLOW_THROUGH;
            return;
        }
        const CastEntry next = casting.castArr.front();
        casting.castArr.erase(casting.castArr.begin());
        casting.target = next.target;
        casting.dmgPack = next.pack;
    } else if (casting.castObj) {
        casting.target = casting.castObj->target;
        casting.dmgPack = casting.castObj->pack;
    }
    if (casting.step == STEP::NEXT_RANGED) {
        casting.time = now + GwarPlay::multiple_interval;
        gwarAttackAnimation(casting.target, GwarPlay::multiple_interval);
    } else {
        casting.time = now + strikeDelay();
        gwarAttackAnimation(casting.target);
    }
    casting.step = STEP::STRIKE;
}

void HeroGwar::stepStrike() {
    const double now = MapFrameManager::getFrame();
    if (casting.isMonster) {
        castDoMonster();
    } else {
        gwarCastDo();
    }
    // `casting.time` has already passed, so the next shot is taken on the following update and
    // strikes 10 frames after that.
    if (casting.isRange && !casting.castArr.empty()) {
        casting.step = STEP::NEXT_RANGED;
        return;
    }
    casting.step = STEP::FOLLOW_THROUGH;
    // Only the last melee blow of a turn holds the unit for a further quarter of its action: with
    // 40 frames, 10 more after a strike at 30. Other casts end on the next update.
    casting.time = casting.isMelee && casting.isMeleeFinal ? now + std::floor(attackFrames() / 4) : now;
}

// ---- Walking to a place

bool HeroGwar::goTile(const Ref<Tile>& destination, Callback<void()> onComplete) {
    const Ref<Map> onMap = map.lock();
    if (!onMap || !tile || !destination) return false;
    const Path found =
        onMap->findPath(tile, destination,
                        {.walkLevel = walkLevel, .size = size, .occupiedCheckUnit = [](const Tile&, const TileUnits&) {
                             return true;
                         }});
    if (found.empty()) return false;
    if (!goPath(found, true)) return false;
    // Set after the walk starts, which clears any earlier one.
    setPathFinishedCallback(std::move(onComplete));
    return true;
}
