// A fighter's script, its weak point and its marks in time.
#include "world/unit/unit_mind.h"

#include "base/error.h"
#include "runtime/log.h"
#include "runtime/script_loader.h"
#include "world/battle/war_machine.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/combat_unit.h"
#include "world/unit/unit_script.h"
#include "world/unit/weakpoint.h"

namespace {

constexpr const char* kWeakpointTag = "weakpoint";
constexpr int kWeakpointDepth = 10000;
/// Numbers the rings that are closing, each of which goes when its own animation ends.
int closingRings = 0;

}

// The old script goes first, and `script_` is set only from a table, so a load that throws or
// yields anything else leaves it nil and reaches the last warning.
void UnitMind::load(const std::string& name) {
    script_ = {};
    if (name.empty()) return;
    try {
        if (const auto hooks = ScriptLoader::load("res/script/ai/" + name + ".lu"); hooks.isTable()) script_ = hooks;
    } catch (const Error& error) {
        Log::warn("{}", error.what());
    }
    if (script_.isNil()) Log::warn("not found monster ai:{}", name);
}

void UnitMind::runHook(std::string_view hook, const engine::ScriptValue& argument) {
    if (script_.isNil()) return;
    UnitScript::call(owner_, script_[hook], {UnitScript::wrap(refOf(&owner_)), argument});
}

void UnitMind::openWeakPoint(double maxTime, double maxValue, Callback<void()> onBreak) {
    // Ends a ring still open, without a break, which frees the tag and stops its loop before both
    // are taken again.
    closeWeakPoint();
    weakpointInfo_ = WeakpointInfo{0, MapFrameManager::getFrame(), maxValue, std::move(onBreak)};
    weakpoint_ = make<Weakpoint>(maxTime, maxValue);
    weakpoint_->setPosition(0, owner_.getTotalHeight() / 2);
    owner_.addUI(kWeakpointTag, weakpoint_, CombatUnit::kHighLayer, kWeakpointDepth);
    MapFrameManager::startLoop(&owner_, &CombatUnit::refreshWeakPoint);
    // Shows time 0 at once rather than at the loop's first pass.
    refreshWeakPoint();
}

void UnitMind::refreshWeakPoint() {
    // Tests the info, not the ring, since `forget` drops the info and leaves the ring in place.
    if (weakpointInfo_) weakpoint_->setTime(MapFrameManager::getFrame() - weakpointInfo_->startTime);
}

void UnitMind::addWeakpointValue(double value) {
    if (!weakpointInfo_) return;
    // Stops at the maximum: with 80 of 100 taken, another 30 gives 100, which meets the test for a
    // break below.
    weakpointInfo_->value = std::min(weakpointInfo_->maxValue, weakpointInfo_->value + value);
    weakpoint_->setValue(weakpointInfo_->value);
    weakpoint_->shock();
    // A copy, since the script may close the weak point.
    if (const Callback<void()> onBreak = weakpointInfo_->onBreak; weakpointInfo_->value >= weakpointInfo_->maxValue)
        onBreak();
}

void UnitMind::closeWeakPoint(bool isBreak) {
    if (!weakpoint_) return;
    // Emptying the member first makes a nested call return at the guard above, while `ring` keeps
    // the node for the steps below.
    const auto ring = std::exchange(weakpoint_, {});
    weakpointInfo_.reset();
    MapFrameManager::stopLoop(&owner_, &CombatUnit::refreshWeakPoint);
    // A ring opened while this one closes takes the tag, and this one still plays out beside it.
    const std::string closingTag = std::string(kWeakpointTag) + "_closing_" + std::to_string(++closingRings);
    // Extracting the map node changes its key without removing the ring from the unit's UI.
    if (auto holder = owner_.additionalUI.extract(kWeakpointTag)) {
        holder.key() = closingTag;
        owner_.additionalUI.insert(std::move(holder));
    }
    // The tag is captured by value, so each ring removes its own entry, such as
    // "weakpoint_closing_1", however many have closed since.
    ring->close(isBreak, [self = refOf(&owner_), closingTag] { self->removeUI(closingTag); });
}

double UnitMind::markTime(const std::string& timeTag) {
    const double now = MapFrameManager::getFrame();
    // An empty tag only reads the clock; a tag used before has its mark overwritten.
    if (!timeTag.empty()) timeTags_[timeTag] = now;
    return now;
}

std::optional<double> UnitMind::timeMark(const std::string& timeTag) const {
    const auto found = timeTags_.find(timeTag);
    return found == timeTags_.end() ? std::nullopt : std::optional(found->second);
}

Ref<CombatUnit> UnitMind::targetFar() const {
    const auto& enemies = WarMachine::getUnitsByCamp(owner_.enemyCamp());
    const auto farthest =
        std::ranges::max_element(enemies, {}, [this](const auto& enemy) { return owner_.getRange(*enemy); });
    // With no enemies the search returns `end`, which must not be dereferenced; among equally far
    // ones the first wins.
    return farthest == enemies.end() ? nullptr : *farthest;
}
