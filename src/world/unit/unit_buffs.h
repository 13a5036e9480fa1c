#pragma once

#include "world/unit/buff.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CombatUnit;

/// What a fighter's buffs leave on it: the buffs of each stack, oldest first, the states that they hold, its toughness
/// against control, and the packs with which its buffs answer. A part of its unit; the unit adds and removes the buffs,
/// and this keeps their records.
class UnitBuffs {
public:
    struct Stack {
        BUFF_TYPE type;
        std::vector<Ref<Buff>> buffs;
    };

    explicit UnitBuffs(CombatUnit& owner) : owner_(owner) {}
    UnitBuffs(const UnitBuffs&) = delete;
    UnitBuffs& operator=(const UnitBuffs&) = delete;

    /// In the order of `BUFF_TYPE`.
    const std::array<Stack, 4>& stacks() const { return stacks_; }
    const std::vector<Ref<Buff>>& of(BUFF_TYPE stack) const;
    /// At the end of its stack.
    void add(BUFF_TYPE stack, const Ref<Buff>& buff);
    void remove(BUFF_TYPE stack, const Ref<Buff>& buff);
    /// Whether a buff of any stack may answer that timing, so that a unit without one need not look through them all.
    bool mayAnswer(BUFF_TIMING timing) const {
        const auto code = static_cast<int>(timing);
        return beyondCounted_ > 0 || code < 0 || code >= kCountedTimings || byTiming_[code] > 0;
    }
    /// In the normal stack.
    bool has(int buffID) const;
    bool anyNoDie() const;
    /// The key under which a new buff holds its states: one of its own, by stack, id and a running number.
    std::string nextStatusKey(BUFF_TYPE stack, int buffID);
    /// Drops every buff without a word: they hold other units.
    void forget();

    /// Each mark shortens the next control buff of that id, until the battle frame it holds.
    void addToughness(int buffID, double until);
    void updateToughness();
    int toughness(int buffID) const;
    void clearToughness() { toughnessMap_.clear(); }

    /// A state is on while any key holds it. Its start and its end raise
    /// `eventFor(CombatUnit::kStateChanged, state)` on the unit.
    void addState(std::string_view state, const std::string& key);
    void removeState(std::string_view state, const std::string& key);
    /// Raises no event.
    void clearState(std::string_view state) { stateMap_.erase(std::string(state)); }
    bool hasState(std::string_view state) const { return !stateMap_.empty() && stateMap_.contains(state); }

    /// Made on first use from the row of "buff".
    Ref<TriggerBuffPack> triggerPack(int buffID);
    void clearTriggerPacks() { triggerPackMap_.clear(); }
    /// Whether the unit is answering that timing now, so that an answer does not set itself off.
    bool& answering(BUFF_TIMING timing) { return answering_[timing]; }

private:
    /// Timings are counted up to this code; a buff of a higher one is looked for whenever its timing is asked.
    static constexpr int kCountedTimings = 128;

    void raiseStateChange(std::string_view state);
    std::vector<Ref<Buff>>& of(BUFF_TYPE stack);
    void count(const Buff& buff, int change);

    CombatUnit& owner_;
    std::array<Stack, 4> stacks_{{{BUFF_TYPE::NORMAL}, {BUFF_TYPE::SHRINE}, {BUFF_TYPE::CARD}, {BUFF_TYPE::TEST}}};
    int buffIndex_ = 0;
    std::map<int, std::vector<double>> toughnessMap_;
    std::map<std::string, std::set<std::string>, std::less<>> stateMap_;
    std::map<int, Ref<TriggerBuffPack>> triggerPackMap_;
    std::map<BUFF_TIMING, bool> answering_;
    std::array<int, kCountedTimings> byTiming_{};
    int beyondCounted_ = 0;
};
