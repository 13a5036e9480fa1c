// What a combat unit offers its script: hooks, a weak point, time marks and its own skills.
#include "world/battle/skill_manager.h"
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

void CombatUnit::runAiHook(std::string_view hook, const engine::ScriptValue& argument) {
    UnitScript::call(*this, ai[hook], {UnitScript::wrap(refOf(this)), argument});
}

void CombatUnit::openWeakPoint(double maxTime, double maxValue, Done onBreak) {
    closeWeakPoint();
    weakpointInfo = WeakpointInfo{0, MapFrameManager::getFrame(), maxValue, std::move(onBreak)};
    weakpoint = make<Weakpoint>(maxTime, maxValue);
    weakpoint->setPosition(0, getTotalHeight() / 2);
    addUI(kWeakpointTag, weakpoint, kHighLayer, kWeakpointDepth);
    MapFrameManager::startLoop(this, &CombatUnit::refreshWeakPoint);
    refreshWeakPoint();
}

void CombatUnit::refreshWeakPoint() {
    if (weakpointInfo) weakpoint.as<Weakpoint>()->setTime(MapFrameManager::getFrame() - weakpointInfo->startTime);
}

void CombatUnit::addWeakpointValue(double value) {
    if (!weakpointInfo) return;
    weakpointInfo->value = std::min(weakpointInfo->maxValue, weakpointInfo->value + value);
    const auto ring = weakpoint.as<Weakpoint>();
    ring->setValue(weakpointInfo->value);
    ring->shock();
    // A copy, since the script may close the weak point.
    if (const Done onBreak = weakpointInfo->onBreak; weakpointInfo->value >= weakpointInfo->maxValue) onBreak();
}

void CombatUnit::closeWeakPoint(bool isBreak) {
    if (!weakpoint) return;
    const auto ring = std::exchange(weakpoint, {}).as<Weakpoint>();
    weakpointInfo.reset();
    MapFrameManager::stopLoop(this, &CombatUnit::refreshWeakPoint);
    // A ring opened while this one closes takes the tag, and this one still plays out beside it.
    const std::string closingTag = std::string(kWeakpointTag) + "_closing_" + std::to_string(++closingRings);
    if (auto holder = additionalUI.extract(kWeakpointTag)) {
        holder.key() = closingTag;
        additionalUI.insert(std::move(holder));
    }
    ring->close(isBreak, [self = refOf(this), closingTag] { self->removeUI(closingTag); });
}

double CombatUnit::markTime(const std::string& timeTag) {
    const double now = MapFrameManager::getFrame();
    if (!timeTag.empty()) aiTimeTagMap[timeTag] = now;
    return now;
}

std::optional<double> CombatUnit::timeMark(const std::string& timeTag) const {
    const auto found = aiTimeTagMap.find(timeTag);
    return found == aiTimeTagMap.end() ? std::nullopt : std::optional(found->second);
}

bool CombatUnit::aiCheckSkillReady(int skillID) const {
    const auto pack = getSkillPack(skillID);
    if (!pack || getState(UnitState::kNoSkill)) return false;
    const int now = WarMachine::getFrame();
    return pack->cd + pack->cdPenal <= now && SkillManager::checkPower(*pack, now);
}

void CombatUnit::aiSetSkillCD(int skillID, std::optional<double> customCD) {
    const auto pack = getSkillPack(skillID);
    if (!pack) return;
    startCooldown(*pack, customCD ? *customCD : drawNumber(pack->data["cd"]));
    startSharedCooldown();
}

void CombatUnit::aiCastSkill(int skillID, const SkillTarget& target) {
    if (target) {
        castManualSkill(skillID, target);
    } else {
        castManualSkill(skillID, battleData.target ? battleData.target : refOf(this));
    }
}

Ref<CombatUnit> CombatUnit::aiGetTargetFar() const {
    const auto& enemies = WarMachine::getUnitsByCamp(enemyCamp());
    const auto farthest = std::ranges::max_element(enemies, {}, [this](const auto& enemy) { return getRange(*enemy); });
    return farthest == enemies.end() ? nullptr : *farthest;
}
