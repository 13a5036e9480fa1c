// Another player's fight with monsters of this map, as a show: the hero chases and casts on a clock of its own, and
// its casts carry no attack pack, so that nobody here loses or gains health by them. Its own health is the server's.
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_switch.h"
#include "world/unit/monster.h"
#include "world/unit/online_player.h"

#include <cmath>

namespace {

// Seeds are drawn from 1 up to this, so 0 is not among them.
constexpr int kLargestSeed = 65535;
constexpr double kLeastLeapFrames = 30;
constexpr double kDefaultLeapSpeed = 10;
/// Another player's special skills wait two to three times as long as one's own.
constexpr double kSkillStretch = 2;

// Values of the column "multiple_other", which says whom the next strike of a repeated cast goes
// for: the same target, one not in the pack's `already`, or a fresh choice among all.
enum class RepeatAim { kSameTarget = 0, kAnotherTarget = 1, kAnyTarget = 2 };

// checkAutoSkill passes over such a skill while the fight has no target; after a skill of the
// other kind endFightRecovery clears the target.
bool needsTarget(const Row& row) {
    const auto friendly = row.integer("friend");
    return friendly == 0 || friendly == 3;
}

}

void OnlinePlayer::startFight(std::vector<Ref<Monster>> monsters) {
    resetBattle();
    clearBuff();
    inFighting = true;
    fightMonsters_ = std::move(monsters);
    battleData.target.reset();
    battleData.preTargetTile.reset();
    // Cooldowns and cast times are frames on this clock, so it goes back to 0 before they are set
    // below.
    fightFrame_ = 0;
    battleData.camp = 1;
    // A base speed of 5 with a "battle_speed" of 20 gives 6; a malus beyond -100 stops the hero
    // instead of turning its pace negative.
    speed = std::max(0.0, data.number("speed") * (1 + attrs["battle_speed"] / 100));
    // Has to exist before the loop below, which draws the first cooldowns from it.
    warRandom = make<Random>(Unseeded::nextInt(1, kLargestSeed));
    for (const auto* packs : {&autoSkills, &manualSkills}) {
        for (const auto& pack : *packs) {
            const Cell preCD = pack->data["pre_cd"];
            pack->cd = preCD.isSet() ? SheetUtil::getNumber(preCD, *warRandom).value_or(0) : 0;
        }
    }
    MapFrameManager::stopLoop(this, &OnlinePlayer::fightUpdate);
    MapFrameManager::startLoop(this, &OnlinePlayer::fightUpdate);
    if (action == "idle" && !battleIdleAction.empty()) setAction("idle");
}

void OnlinePlayer::stopFight() {
    clearBuff();
    clearTriggerBuffPack();
    clearSkillWarning();
    inFighting = false;
    fightMonsters_.clear();
    battleData.target.reset();
    // Back to the pace that the spacing of the trail is built on, after the fight's own speed.
    speed = normalSpeed;
    MapFrameManager::stopLoop(this, &OnlinePlayer::fightUpdate);
}

// The order within one update matters. A settled cast is released first, so that a new one can be
// chosen at once; the target comes next, because most choices depend on it; then come the cast or
// the chase, and last the stage of the cast that is due.
void OnlinePlayer::fightUpdate(const Tick& tick) {
    fightFrame_ += tick.passed;
    if (isDead()) return;
    checkCDOver();
    selectTarget();
    bool inPlace = false;
    // A true result has already put the chosen skill into `casting`. In the air or in flight the
    // hero does not begin it here, but it does not chase either.
    if (checkAutoSkill()) {
        if (!isJumping() && !inFlee()) {
            stopMove();
            startFightCast();
        }
        inPlace = true;
    }
    const bool walking = moving && !isJumping();
    if (casting.step == CastStep::kIdle && !inPlace && battleData.target) {
        const Ref<Tile> targetTile = battleData.target->tile;
        // A new path is sought only when the hero stands or its target has changed tiles, not on
        // each update of a walk.
        if (!walking || targetTile != battleData.preTargetTile) {
            battleData.preTargetTile = targetTile;
            // As its walks on this map, its chase is not held to the stretch around it that the player has seen.
            const MapSwitch anywhere(Map::walkOnVislble, false);
            tryBattleFollow();
        }
    }
    // A second look after the chase: a hero that is not walking now may have a skill ready and
    // casts it in this same update. If the cast began above, the step is no longer kIdle and this
    // finds nothing.
    if (!moving && checkAutoSkill()) {
        stopMove();
        startFightCast();
    }
    // Runs after a cast has begun, so a skill with a "pre_time" of 0 passes its wind-up in the
    // same update.
    updateCastSkill();
    if (!isDead() && casting.step == CastStep::kSettle && !moving && !isJumping() && !getState(UnitState::kNoMove) &&
        !checkTileCenter()) {
        moveToTileCenter();
    }
}

// endFightRecovery leaves `casting.time` at a frame that has already come, so kSettle lasts until
// the next update. Clearing the pack and target here makes way for the next choice.
void OnlinePlayer::checkCDOver() {
    if (casting.step != CastStep::kSettle || fightFrame_ < casting.time) return;
    casting.step = CastStep::kIdle;
    casting.time = 0;
    casting.skillPack.reset();
    casting.target = {};
}

void OnlinePlayer::selectTarget() {
    const Ref<CombatUnit> target = battleData.target;
    // A target without a tile, dead or out of the battle is given up here, and a new one is drawn
    // in the same call.
    if (target && (!target->tile || target->isDead() || target->battleOut)) battleData.target.reset();
    if (battleData.target || fightMonsters_.empty()) return;
    // Both bounds are included, hence the minus 1. The list keeps the dead, so the draw may hit
    // one; the next update then drops it and draws again.
    const auto pick = Unseeded::nextInt(0, static_cast<int>(fightMonsters_.size()) - 1);
    battleData.target = fightMonsters_[static_cast<std::size_t>(pick)];
}

// Chooses but does not begin: on success it fills `casting` for startFightCast, otherwise it
// leaves `casting` as it was. The first pack that is ready wins, so manual skills, offered first,
// go before the automatic ones.
bool OnlinePlayer::checkAutoSkill(bool noTarget, const UnitIds& exceptMap) {
    if (casting.step != CastStep::kIdle || isDead() || casting.sharedCD > fightFrame_) return false;
    std::vector<std::pair<Ref<SkillPack>, bool>> offered;
    if (autoManual && !getState(UnitState::kNoSkill)) {
        for (const auto& pack : manualSkills) offered.emplace_back(pack, true);
    }
    if (!getState(UnitState::kNoAttack)) {
        for (const auto& pack : autoSkills) offered.emplace_back(pack, false);
    }
    // Limits the search to the monsters that the server named for this fight, whatever else stands
    // near.
    std::vector<Ref<CombatUnit>> allowed(fightMonsters_.begin(), fightMonsters_.end());
    for (const auto& [pack, isManual] : offered) {
        if (!pack || (pack->type != SkillKind::kAttack && pack->type != SkillKind::kSkill)) continue;
        // `cd` is the frame at which the pack is ready, not a time left: with 100 and a penalty of
        // 20 it can be chosen from frame 120 on.
        if (pack->cd + pack->cdPenal > fightFrame_ || !SkillManager::checkPower(*pack, fightFrame_) || !pack->trigger)
            continue;
        const Row row = SkillManager::getSkillData(*this, *pack);
        if (needsTarget(row) && !battleData.target && !noTarget) continue;
        const auto [ready, target] =
            SkillManager::findAutoSkillTarget(*this, row, battleData.target, exceptMap, allowed);
        if (!ready) continue;
        casting.skillData = row;
        casting.skillPack = pack;
        casting.target = target;
        casting.isManual = isManual;
        // A row other than the pack's own means that another skill stands in for it. The buff
        // behind that is noted here, so that spendFightAmmo can charge it for the strikes.
        casting.addSkillBuffObj = row.id() != pack->id ? ammoBuffFor(row.id()) : Ref<Buff>();
        return true;
    }
    return false;
}

// Expects the choice that checkAutoSkill has left in `casting`. Nothing is paid yet: cooldowns and
// repeats are set by commitFightCast when the wind-up ends.
void OnlinePlayer::startFightCast() {
    const Row& row = casting.skillData;
    casting.step = CastStep::kWindUp;
    casting.time = fightFrame_ + row.number("pre_time");
    playEffect(row.text("focus_effect"));
    if (row.integer("warning") == 1 && casting.target) {
        casting.warnAssets = SkillManager::addWarning(*this, casting.target, *casting.skillPack);
    }
}

/// Pays for the cast: repeats, cooldowns, the shared cooldown, and the news of a special skill's.
void OnlinePlayer::commitFightCast() {
    const Ref<SkillPack> pack = casting.skillPack;
    const Row row = casting.skillData;
    pack->multiple.reset();
    if (row.isSet("multiple")) {
        const auto parts = StringUtil::split(row.text("multiple"), ",");
        SkillPack::Multiple repeats{
            .leftTimes = static_cast<int>(SheetUtil::getNumber(Cell::parse(parts[0]), *warRandom).value_or(1)) - 1};
        if (parts.size() > 1) repeats.interval = SheetUtil::getNumber(Cell::parse(parts[1])).value_or(0);
        pack->multiple = repeats;
    }
    // A fresh list for each cast, shared by its repeats, so that targets of an earlier cast are
    // not passed over.
    pack->already = make<UnitIds>();
    const double drawn = SheetUtil::getNumber(row["cd"], *warRandom).value_or(0);
    // Plain attacks do not profit from the flat reduction, but the division below applies to them
    // too.
    const double reduction = row.integer("type") == SkillKind::kAttack ? 0 : attrs["skillcd_reduce"];
    // A drawn 120 with a reduction of 20 and a division of 25 gives floor(100 * 100 / 125) = 80. A
    // reduction larger than the cooldown counts as 0, not as a negative time.
    pack->cdMax = std::floor(std::max(0.0, drawn - reduction) * 100 / (100 + attrs["skillcd_division"]));
    if (row.integer("type") == SkillKind::kSkill) pack->cdMax *= kSkillStretch + Unseeded::next();
    pack->cd = fightFrame_ + pack->cdMax;
    // Holds back all packs, not just this one. An "attack_time" of 60 with an "attack_speed" of 50
    // gives 60 / 1.5 = 40 frames.
    casting.sharedCD = fightFrame_ + std::floor(attrs["attack_time"] / (1 + attrs["attack_speed"] / 100));
    if (row.integer("type") == SkillKind::kSkill) {
        // Reports the later of the two frames, since the skill cannot be cast before both its own
        // and the shared cooldown are over.
        raiseForSkill(kSkillCD, SkillCD{std::max(pack->cd, casting.sharedCD), pack->cdMax, pack->id});
        // The skill bar follows the first manual skill alone.
        if (!manualSkills.empty() && pack == manualSkills.front()) {
            casting.autoCD = pack->cd;
            casting.autoCDStart = fightFrame_;
            refreshSkillbar();
        }
    }
    SkillManager::resetPower(*this, *pack, fightFrame_);
}

// Takes the cast one stage further once `casting.time` has come: wind-up, strike, back to kRepeat
// while strikes are left, then recovery and kSettle. Each stage sets the next step and its frame.
void OnlinePlayer::updateCastSkill() {
    if (casting.step == CastStep::kIdle || casting.step == CastStep::kSettle || casting.time > fightFrame_) return;
    switch (casting.step) {
    // Falls through on purpose: the first strike pays for the cast and then goes the same way as a
    // repeat, which spends ammunition but sets no new cooldown.
    case CastStep::kWindUp: commitFightCast(); [[fallthrough]];
    case CastStep::kRepeat: spendFightAmmo(); return isLeap(casting.skillData) ? fightLeap() : fightSwing();
    case CastStep::kStrike: return fightStrike();
    case CastStep::kRecovery: return endFightRecovery();
    default: return;
    }
}

/// Each strike of a cast that a buff granted takes one of its rounds; the last takes the buff away.
void OnlinePlayer::spendFightAmmo() {
    const Ref<Buff> buff = casting.addSkillBuffObj.lock();
    if (!buff || !buff->ammo || *buff->ammo <= 0) return;
    --*buff->ammo;
    // Sent while the buff is still in place, before the last round removes it.
    dispatchAmmo(*buff);
    if (*buff->ammo == 0) removeBuff(buff);
}

void OnlinePlayer::fightSwing() {
    // A repeat waits the interval from "multiple" instead of the time of its action, and its
    // animation is cut to fit into that.
    if (casting.step == CastStep::kRepeat && casting.skillPack->multiple) {
        const double interval = casting.skillPack->multiple->interval;
        if (casting.target) attackAnimation(casting.target, interval);
        casting.step = CastStep::kStrike;
        casting.time = fightFrame_ + interval;
        return;
    }
    const std::string name = casting.skillData.text("action");
    const auto blow = name.empty() ? std::nullopt : getSpineEventTime(name, "attack");
    // The blow falls at the "attack" event of the animation, or without one at three quarters of
    // it: at frame 30 of 40. A skill without an action strikes without delay.
    const double delay = name.empty() ? 0 : blow ? *blow : std::floor(getActionTotalFrameTime(name) * 3 / 4);
    if (casting.target) attackAnimation(casting.target);
    casting.step = CastStep::kStrike;
    casting.time = fightFrame_ + delay;
}

void OnlinePlayer::fightLeap() {
    const Row row = casting.skillData;
    const SelectType aim = selectTypeOf(row);
    const bool onTheSpot = aim == SelectType::kSelf || aim == SelectType::kDirection || !casting.target;
    // Worked out before clearTarget below, as the place may come from the target.
    const MapPoint dest = onTheSpot ? map->toTileCenter(position()) : casting.target.position();
    if (aim != SelectType::kUnit && map->mapToTile(dest) != tile) clearTarget();
    const double pace = row.isSet("jump_speed") ? row.number("jump_speed") : kDefaultLeapSpeed;
    // The qualified name calls the version of CombatUnit directly, whatever subclasses override.
    // It yields the length of the leap, on which the buffs, the strike and the animation below all
    // depend.
    const auto frames = CombatUnit::jump(dest, pace, row.number("jump_height"), {}, kLeastLeapFrames, {}, false);
    if (!frames) return;
    getEffectGen()->castEffect(row.text("jump_start_effect"), dest);
    jumpStopEffect = row.text("jump_stop_effect");
    for (const SkillBuff& buff : skillBuffs(row)) {
        // Only buffs on the caster that are marked for the jump; they get its length as their
        // time, so they run as long as the leap.
        if (buff.target != BuffTarget::kCaster || !buff.lastsJump) continue;
        if (warRandom->next() < buff.prob) addBuff(buff.id, {.time = *frames, .casterID = id});
    }
    casting.step = CastStep::kStrike;
    casting.time = fightFrame_ + *frames;
    // The action starts so that its middle falls on the landing: with a leap of 30 frames and an
    // action of 20 it begins at 20, and the hero walks through the air until then. With an action
    // of 80 the result is -10, and it begins at once.
    const double toBlow = *frames - std::floor(getActionTotalFrameTime(row.text("action")) / 2);
    const auto blow = [this, dest, aim] {
        setAction("idle");
        attackAnimation(dest);
        // attackAnimation has turned the hero to the landing place, which for a directed leap is
        // its own tile, so it is turned to the target again.
        if (aim == SelectType::kDirection && casting.target) faceTo(casting.target.position());
    };
    if (toBlow <= 0) return blow();
    setAction("walk");
    MapFrameManager::setTimeout(blow, toBlow, this);
}

void OnlinePlayer::fightStrike() {
    const Ref<SkillPack> pack = casting.skillPack;
    const Row row = casting.skillData;
    clearSkillWarning();
    castDo(row, {.skillPack = pack});
    // castDo can end the cast. That is why the pack and the row were copied above, and why nothing
    // more is scheduled when the pack is gone.
    if (!casting.skillPack) return;
    bool repeats = pack->multiple && pack->multiple->leftTimes > 0;
    const auto aimAgain = RepeatAim(row.integer("multiple_other"));
    if (repeats && (aimAgain == RepeatAim::kAnotherTarget || aimAgain == RepeatAim::kAnyTarget)) {
        const UnitIds except = aimAgain == RepeatAim::kAnotherTarget ? *pack->already : UnitIds();
        std::optional<std::vector<Ref<CombatUnit>>> allowed;
        // While the hero is bound to its target, a repeat may not switch to another one.
        if (getState(UnitState::kLockHate) && battleData.target) allowed = std::vector{battleData.target};
        const auto [ready, target] = SkillManager::findAutoSkillTarget(*this, row, battleData.target, except, allowed);
        if (ready) {
            // The chase after the cast then goes for the new target too.
            if (target.unit()) battleData.target = target.unit();
            casting.target = target;
        } else {
            repeats = false;
            // With nobody left to hit, the remaining strikes are given up and the cast goes on to
            // its recovery.
            pack->multiple->leftTimes = 0;
        }
    }
    if (repeats) {
        --pack->multiple->leftTimes;
        casting.step = CastStep::kRepeat;
        // Due at once; the pause between two strikes is added by fightSwing.
        casting.time = fightFrame_;
        return;
    }
    const double action = getActionTotalFrameTime(row.text("action"));
    casting.step = CastStep::kRecovery;
    // What is left of the animation, then "post_time". For an action of 40 and a "post_time" of 5
    // that is 15 frames after a swing, whose blow falls at three quarters by default, and 25 after
    // a leap, whose blow falls in the middle.
    casting.time = fightFrame_ + std::floor(action / (isLeap(row) ? 2 : 4)) + row.number("post_time");
    // Reached after the last strike, so a cast with repeats counts once towards the power of the
    // packs.
    for (const auto* packs : {&autoSkills, &manualSkills}) {
        for (const auto& each : *packs) SkillManager::addPowerTimes(*each, PowerType::kAttacks);
    }
    onCastOver();
}

void OnlinePlayer::endFightRecovery() {
    const Row row = casting.skillData;
    casting.step = CastStep::kSettle;
    if (!needsTarget(row)) clearTarget();
    if (row.integer("terminate") == 1) {
        // It stands at 0 until the server's word: only the server kills another player's hero.
        const double lost = std::exchange(battleData.hp, 0);
        // The change is passed as a negative number: a hero that had 250 reports 0 and -250. The
        // return leaves out the flee states below.
        WarMachine::onHpChange(*this, 0, -lost);
        return;
    }
    const int kind = row.integer("type");
    if (kind == SkillKind::kAttack) addFleeState(FleeState::kAttacked);
    if (kind == SkillKind::kSkill) addFleeState(FleeState::kUsedSkill);
}

void OnlinePlayer::attackAnimation(const SkillTarget& target, std::optional<double> limitedActionTime) {
    // The blow of a leap comes from a timeout, and the cast may have ended before it fires.
    if (!casting.skillPack) return;
    faceTo(target.position());
    const std::string name = casting.skillData.text("action");
    double startFrame = 1;
    if (limitedActionTime && !name.empty()) {
        const double frames = getFrameCount(name) + 1;
        // Skips the beginning, so that the end of the animation fits into the limit. With 20
        // frames in a time of 40, a limit of 10 covers 5 frames and play starts at frame 15. A
        // limit longer than the action starts at 1.
        const double covered = *limitedActionTime / std::max(1.0, getActionTotalFrameTime(name) / frames);
        startFrame = std::max(1.0, std::floor(frames - covered));
    }
    if (!name.empty()) {
        setAction(name, 1, [](Clip& clip) { clip.setAction("idle"); }, startFrame);
    }
    // Also plays for a skill without an action, which leaves the current animation as it is.
    playEffect(casting.skillData.text("action_effect"));
}
