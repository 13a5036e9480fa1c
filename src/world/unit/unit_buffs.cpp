// The records of a fighter's buffs and of the states that they hold.
#include "world/unit/unit_buffs.h"

#include "runtime/csv_parser.h"
#include "world/battle/war_machine.h"
#include "world/unit/combat_unit.h"

#include <algorithm>

// The type must be one of the four set up in `stacks_`, since the search result is used without a
// check.
const std::vector<Ref<Buff>>& UnitBuffs::of(BUFF_TYPE stack) const {
    return std::ranges::find(stacks_, stack, &Stack::type)->buffs;
}

std::vector<Ref<Buff>>& UnitBuffs::of(BUFF_TYPE stack) {
    return std::ranges::find(stacks_, stack, &Stack::type)->buffs;
}

void UnitBuffs::add(BUFF_TYPE stack, const Ref<Buff>& buff) {
    of(stack).push_back(buff);
    count(*buff, 1);
}

// The count falls by as many entries as were erased: a buff added twice lowers it by 2, and one
// that is not in the stack leaves it as it was.
void UnitBuffs::remove(BUFF_TYPE stack, const Ref<Buff>& buff) {
    auto& buffs = of(stack);
    const auto before = buffs.size();
    std::erase(buffs, buff);
    count(*buff, -static_cast<int>(before - buffs.size()));
}

// Timing 5 changes `byTiming_[5]`; 128 or -1 changes `beyondCounted_`, and while that is above 0
// `mayAnswer` says yes to every timing. A buff must keep its timing while it is in a stack, or its
// removal lowers another counter than its adding raised.
void UnitBuffs::count(const Buff& buff, int change) {
    const auto code = static_cast<int>(buff.timing);
    (code >= 0 && code < kCountedTimings ? byTiming_[code] : beyondCounted_) += change;
}

bool UnitBuffs::has(int buffID) const {
    return std::ranges::any_of(of(BUFF_TYPE::NORMAL), [&](const auto& buff) { return buff->id == buffID; });
}

bool UnitBuffs::anyNoDie() const {
    return std::ranges::any_of(stacks_, [](const Stack& stack) {
        return std::ranges::any_of(stack.buffs, [](const auto& buff) { return buff->noDie; });
    });
}

// The running number is not reset by `forget`, so a later buff of the same stack and id does not
// get an earlier key again.
std::string UnitBuffs::nextStatusKey(BUFF_TYPE stack, int buffID) {
    return fmt::format("buff_type_{}_status_{}_{}", static_cast<int>(stack), buffID, buffIndex_++);
}

// The counters must be cleared along with the stacks they mirror. States, toughness and trigger
// packs stay.
void UnitBuffs::forget() {
    for (Stack& stack : stacks_) stack.buffs.clear();
    byTiming_ = {};
    beyondCounted_ = 0;
}

void UnitBuffs::addToughness(int buffID, double until) {
    toughnessMap_[buffID].push_back(until);
}

// A mark for frame 100 still counts on frame 100 and goes on 101. `toughness` does not look at the
// clock, so ended marks count until this runs.
void UnitBuffs::updateToughness() {
    for (auto& [buffID, marks] : toughnessMap_) {
        std::erase_if(marks, [](double end) { return end < WarMachine::getFrame(); });
    }
}

int UnitBuffs::toughness(int buffID) const {
    const auto marks = toughnessMap_.find(buffID);
    return marks == toughnessMap_.end() ? 0 : static_cast<int>(marks->second.size());
}

// Only the first key raises the event, after it is stored, so a listener already finds the state
// on. The same key added twice is held once, and one removal frees it.
void UnitBuffs::addState(std::string_view state, const std::string& key) {
    const auto [entry, isNew] = stateMap_.try_emplace(std::string(state));
    entry->second.insert(key);
    if (isNew) raiseStateChange(state);
}

// The entry goes before the event is raised, so a listener finds the state off. While another key
// remains, nothing is raised.
void UnitBuffs::removeState(std::string_view state, const std::string& key) {
    const auto entry = stateMap_.find(state);
    if (entry == stateMap_.end()) return;
    entry->second.erase(key);
    if (!entry->second.empty()) return;
    stateMap_.erase(entry);
    raiseStateChange(state);
}

void UnitBuffs::raiseStateChange(std::string_view state) {
    owner_.raise(eventFor(CombatUnit::kStateChanged, state));
}

// The lookup creates an empty slot for a new id, which is filled here; later calls share that pack
// until `clearTriggerPacks`.
Ref<TriggerBuffPack> UnitBuffs::triggerPack(int buffID) {
    Ref<TriggerBuffPack>& pack = triggerPackMap_[buffID];
    if (!pack) pack = make<TriggerBuffPack>(TriggerBuffPack{.data = CsvParser::getCsvData("buff", buffID)});
    return pack;
}
