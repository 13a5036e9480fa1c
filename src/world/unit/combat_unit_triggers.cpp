// Buffs at work: their ticks, their end, and their answers to what happens.
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/random.h"
#include "world/battle/attack_pack.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/unit/combat_unit.h"

#include <chrono>
#include <cmath>

namespace {

/// Adds its lifetime to the developer's benchmark.
class BuffTimer {
public:
    ~BuffTimer() {
        if (DEV_MODE) WarMachine::addBuffTime(std::chrono::duration<double>(Clock::now() - start_).count());
    }

private:
    using Clock = std::chrono::steady_clock;

    // Outside DEV_MODE the clock is not read at all.
    Clock::time_point start_ = DEV_MODE ? Clock::now() : Clock::time_point();
};

bool isAboutDamage(BUFF_TIMING timing) {
    return timing == BUFF_TIMING::BEHURT_TRIGGER || timing == BUFF_TIMING::HURT_TRIGGER;
}

/// Counts one occasion. True for every one, or for every n-th.
bool countOccasion(Buff& buff) {
    // With trigger_count 3 the first two occasions return false, the third returns true, and the
    // count begins again at 0. Each call counts, so it must be made once per occasion.
    const int every = buff.data.integer("trigger_count");
    if (every == 0) return true;
    if (++buff.triggerCount < every) return false;
    buff.triggerCount = 0;
    return true;
}

/// A buff that answers damage may want only that of attacks, or only that of skills and ticks.
bool acceptsDamage(const Buff& buff, const Ref<const AttackPack>& attackPack) {
    enum : int { kOfAttacks = 1, kOfSkills = 2, kPure = 4 };
    if (!isAboutDamage(buff.timing) || !attackPack || !attackPack->skillData) return true;
    // 1 lets through only dmg_type 1, 2 lets through 2 and 4, and other values let through
    // everything. Buffs that do not answer damage, and damage without skill data, passed above.
    const int wanted = buff.data.integer("trigger_value_2");
    const int dealt = attackPack->skillData.integer("dmg_type");
    if (wanted == kOfAttacks) return dealt == kOfAttacks;
    return wanted != kOfSkills || dealt == kOfSkills || dealt == kPure;
}

void startTriggerCooldown(TriggerBuffPack& pack) {
    // The cooldown sits on the pack that getTriggerBuffPack gives for a buff id, not on the single
    // buff. Without trigger_cd the pack's cd is left as it was.
    if (pack.data.isSet("trigger_cd")) pack.cd = WarMachine::getFrame() + pack.data.number("trigger_cd");
}

}

void CombatUnit::updateBuff() {
    // Timed as a whole, as each reading of the clock is a system call.
    std::optional<BuffTimer> timer;
    for (const auto& stack : buffs_.stacks()) {
        if (stack.buffs.empty()) continue;
        // The timer starts at the first stack that holds a buff, so a unit without buffs never
        // reads the clock.
        if (!timer) timer.emplace();
        // By position, since a tick may add and remove buffs.
        for (std::size_t i = 0; i < stack.buffs.size(); ++i) updateTicks(stack.buffs[i]);
        // Expiry comes after the ticks, so a tick due in a buff's last frame is still dealt.
        if (stack.type == BUFF_TYPE::NORMAL) expireBuffs();
    }
    // Stops the measurement here, so that the toughness update is not counted.
    timer.reset();
    updateToughness();
}

// The Ref is taken by value on purpose: it keeps the buff alive if its own tick removes it from
// the stack.
void CombatUnit::updateTicks(Ref<Buff> buff) {
    const double now = WarMachine::getFrame();
    if (!buff->hasTicksBy(now)) return;
    // However many ticks have come due since buff->frame, only one is dealt: going from index 2 to
    // 4 hurts once.
    if (buff->tickIndex(buff->frame) < buff->tickIndex(now)) {
        // The tick shows before its trigger answers, which may take the buff or the unit away.
        if (buff->dotPack) beDamage(buff->dotPack);
        showTick(*buff);
        answerTick(*buff);
    }
    buff->frame = now;
}

// Deals one tick without showing it, so finishTicks can deal several and show them once.
void CombatUnit::tickBuff(Buff& buff, std::optional<double> ratio) {
    if (buff.dotPack) beDamage(buff.dotPack, ratio);
    answerTick(buff);
}

void CombatUnit::answerTick(Buff& buff) {
    // The occasion is counted here, because castBuffTriggerOne checks only the chance and the
    // cooldown.
    if (buff.timing == BUFF_TIMING::INTERVAL_TRIGGER && countOccasion(buff)) castBuffTriggerOne(buff, buff.dotPack);
}

void CombatUnit::showTick(const Buff& buff) {
    playEffect(buff.data.text("hurt_effect"), buff.dotPack ? buff.dotPack->caster->casterAnchor() : Anchor());
}

void CombatUnit::expireBuffs() {
    // The buffs are gathered first, since removing them changes the list being walked. A buff ends
    // when its ammo is used up or when its endTime is reached, that frame included; one with
    // neither stays.
    std::vector<Ref<Buff>> over;
    for (const auto& buff : getBuffs()) {
        const bool isSpent = buff->ammo && *buff->ammo <= 0;
        if (isSpent || (buff->endTime && *buff->endTime <= WarMachine::getFrame())) over.push_back(buff);
    }
    for (const auto& buff : over) {
        removeBuff(buff);
        onRemoveBuff(*buff);
    }
}

void CombatUnit::dotFin(const Row& skillData) {
    if (!skillData.isSet("dot_fin_buff") || !skillData.isSet("dot_fin_time") || !skillData.isSet("dot_fin_ratio"))
        return;
    const std::vector<int>& finished = SkillManager::getDotFinBuffs(skillData.text("dot_fin_buff"));
    // Walks a copy, as a finished tick can add or remove buffs. finishTicks reads endTime without
    // a check, so buffs without one must be skipped here.
    for (const auto& buff : std::vector(getBuffs())) {
        if (!buff->endTime || !buff->hasTicksBy(WarMachine::getFrame())) continue;
        if (std::ranges::count(finished, buff->id) == 0) continue;
        finishTicks(*buff, skillData.number("dot_fin_time"), skillData.number("dot_fin_ratio"));
    }
}

/// Deals the ticks of that share of its remaining time at once, and takes the time off its end.
void CombatUnit::finishTicks(Buff& buff, double share, double ratio) {
    const double now = WarMachine::getFrame();
    const double left = *buff.endTime - now;
    // At frame 100 with the end at 200 and a share of 0.5, the buff now ends at 150 and the ticks
    // of the next 50 frames are dealt at once. Rounding down here and up below keeps the parts
    // whole: 5 frames left split into 2 kept and 3 dealt.
    buff.endTime = now + std::floor(left * (1 - share));
    // Index -1 stands for no tick dealt yet. A lower index is raised to it, or ticks before the
    // first would be counted too: from -3 up to 2 gives 3 ticks, not 5.
    const double dealt = std::max(-1.0, buff.tickIndex(buff.frame));
    const int ticks = static_cast<int>(buff.tickIndex(now + std::ceil(left * share)) - dealt);
    for (int i = 0; i < ticks; ++i) tickBuff(buff, ratio);
    if (ticks > 0) showTick(buff);
    buff.frame = now;
}

/// The buffs whose count, filter and chance let them answer, whether or not they are cooling down.
BuffAnswers CombatUnit::selectBuffs(BUFF_TIMING timing, const Ref<const AttackPack>& attackPack) {
    BuffAnswers answers;
    if (!buffs_.mayAnswer(timing)) return answers;
    for (const auto& stack : buffs_.stacks()) {
        for (const auto& buff : stack.buffs) {
            // The count comes first, so damage of the unwanted kind moves it as well. The chance
            // is drawn only for buffs that pass all three tests.
            if (buff->timing != timing || !countOccasion(*buff) || !acceptsDamage(*buff, attackPack)) continue;
            if (drawsTriggerChance(*buff)) answers.push_back({getTriggerBuffPack(buff->id), buff->originalAttrs});
        }
    }
    return answers;
}

bool CombatUnit::drawsTriggerChance(const Buff& buff) {
    const auto chance = buff.data.numberIf("trigger_prob");
    // A buff without trigger_prob always answers, and draws no random number.
    return !chance || warRandom->next() < *chance;
}

BuffAnswers CombatUnit::triggerBuff(BUFF_TIMING timing, const Ref<const AttackPack>& attackPack) {
    if (!buffs_.mayAnswer(timing)) return {};
    BuffAnswers answers = selectBuffs(timing, attackPack);
    // Cooling packs are taken out only after selectBuffs, so occasions are counted and chances
    // drawn during the cooldown too.
    std::erase_if(answers, [](const BuffAnswer& answer) { return !answer.pack->isReady(WarMachine::getFrame()); });
    return answers;
}

BuffAnswers CombatUnit::triggerBuffOne(const Buff& buff) {
    if (!drawsTriggerChance(buff)) return {};
    const auto pack = getTriggerBuffPack(buff.id);
    if (!pack->isReady(WarMachine::getFrame())) return {};
    return {{pack, buff.originalAttrs}};
}

void CombatUnit::castBuffSkill(const BuffAnswers& answers, const Ref<const AttackPack>& attackPack,
                               const Ref<CombatUnit>& target) {
    for (const BuffAnswer& answer : answers) {
        const Row& row = answer.pack->data;
        // Only an answer to damage can be forced onto the unit passed in. The others look for
        // their own target, starting from the unit's battle target.
        const bool aimsAtOther =
            isAboutDamage(BUFF_TIMING(row.integer("trigger_timing"))) && row.integer("trigger_value_1") == 1;
        bool done = castTriggerSkill(answer, aimsAtOther ? target : nullptr);

        if (row.isSet("trigger_buff_add") && row.isSet("trigger_buff_time")) {
            done = true;
            addBuff(row.integer("trigger_buff_add"), {.time = row.number("trigger_buff_time"),
                                                      .attackPack = attackPack,
                                                      .casterID = id,
                                                      .originalAttrs = answer.originalAttrs});
        }
        // Counts as done even if there was no such buff to clear.
        if (row.isSet("trigger_buff_clear")) {
            done = true;
            clearBuffTo(row.integer("trigger_buff_clear"));
        }
        // The call stands on the right of |=, so the cooldown is shortened even when done is
        // already true.
        if (row.isSet("trigger_cd_reduce")) done |= shortenActiveCooldown(row.number("trigger_cd_reduce"));
        if (done) startTriggerCooldown(*answer.pack);
    }
}

/// True if it was cast at least once.
bool CombatUnit::castTriggerSkill(const BuffAnswer& answer, const Ref<CombatUnit>& forcedTarget) {
    const Row& row = answer.pack->data;
    // Only whole casts are made: a drawn 2.5 gives two and 0.5 gives none. Without the column
    // there is one cast; a column that yields no number gives none.
    const double times = row.has("trigger_skill_times") ? drawNumber(row["trigger_skill_times"]) : 1;
    const auto pack = row.isSet("trigger_skill") ? getOrAddSkill(row.integer("trigger_skill"), false) : nullptr;
    if (!pack) return false;
    // A fresh set for each answer, so units struck by an earlier one can be struck again.
    pack->already = make<UnitIds>();

    int cast = 0;
    for (; cast + 1 <= times; ++cast) {
        // The target is sought anew before each cast, as the previous one may have killed or moved
        // it. When none is ready, the remaining casts are dropped.
        const auto [ready, aim] =
            SkillManager::findAutoSkillTarget(*this, pack->data, forcedTarget ? forcedTarget : battleData.target);
        if (!ready) break;
        // Started before the cast, so whatever that cast sets off already finds this pack cooling
        // down.
        startTriggerCooldown(*answer.pack);
        if (leapsAtRandom(pack->data)) {
            // Passes a copy of the running cast's target, which holds even if the new cast
            // replaces casting.target. The aim found above only served to show that a cast is
            // possible.
            castManualSkill(pack, SkillTarget(casting.target));
        } else {
            castDo(pack->data, {.skillPack = pack,
                                .target = aim,
                                .isBuffTrigger = true,
                                .snapshot = answer.originalAttrs,
                                .useSnapshot = row.integer("origin_trigger") == 1});
        }
    }
    return cast > 0;
}

/// False if its active skill is not cooling down.
bool CombatUnit::shortenActiveCooldown(double frames) {
    const auto pack = getActiveSkill();
    if (!pack || WarMachine::getFrame() >= pack->cd + pack->cdPenal) return false;
    // cd may fall behind the present frame, which simply makes the skill ready: with cd 300, 80
    // frames off at frame 250 give 220.
    pack->cd -= frames;
    raiseForSkill(kSkillCD, SkillCD{pack->cd, pack->cdMax, pack->id, frames});
    return true;
}

void CombatUnit::castBuffTrigger(BUFF_TIMING timing, const Ref<const AttackPack>& attackPack,
                                 const Ref<CombatUnit>& target) {
    // One mark for each timing: an attack made in answer to an attack does not wake the attack
    // triggers again, but an answer may still wake another timing. The return comes before
    // triggerBuff, so a nested occasion is neither counted nor drawn for.
    bool& isAnswering = buffs_.answering(timing);
    if (isAnswering) return;
    const BuffAnswers answers = triggerBuff(timing, attackPack);
    if (answers.empty()) return;
    const MapSwitch answering(isAnswering, true);
    castBuffSkill(answers, attackPack, target);
}

void CombatUnit::castBuffTriggerOne(const Buff& buff, const Ref<const AttackPack>& attackPack) {
    castBuffSkill(triggerBuffOne(buff), attackPack);
}

void CombatUnit::onDieTrigger(const Ref<const AttackPack>& attackPack) {
    castBuffTrigger(BUFF_TIMING::SELF_DIE_TRIGGER, attackPack);
}

void CombatUnit::onRemoveBuff(const Buff& removed) {
    BuffAnswers answers = triggerBuff(BUFF_TIMING::BUFF_OVER);
    std::erase_if(answers, [&](const BuffAnswer& answer) {
        const Row& row = answer.pack->data;
        // A buff waits for the end of the buff named in trigger_value_1, or of one with its own id
        // if that is unset: with 7 there, only the end of buff 7 is answered. The filter follows
        // triggerBuff, so counts and chances are spent on other endings too.
        return row.integer(row.isSet("trigger_value_1") ? "trigger_value_1" : "id") != removed.id;
    });
    castBuffSkill(answers);
}
