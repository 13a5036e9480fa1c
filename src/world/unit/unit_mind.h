#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/script.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

class CombatUnit;
class Weakpoint;

/// The script that steers a fighter, with what it keeps for the script: the weak point that it may open and its
/// marks in time. A part of its unit; without a script it is empty, and hooks cost nothing.
class UnitMind {
public:
    struct WeakpointInfo {
        double value = 0;
        double startTime = 0;
        double maxValue = 0;
        Callback<void()> onBreak;
    };

    explicit UnitMind(CombatUnit& owner) : owner_(owner) {}
    UnitMind(const UnitMind&) = delete;
    UnitMind& operator=(const UnitMind&) = delete;

    /// Loads "res/script/ai/" + name + ".lu"; an empty name, a missing or a broken script leaves none, with a warning
    /// for the last two.
    void load(const std::string& name);
    /// The unit's `ai`: nil without a script.
    const engine::ScriptValue& script() const { return script_; }
    /// After a failure the unit fights on without it.
    void dropScript() { script_ = {}; }
    /// Calls that hook of the script, if it has one, with the unit and `argument`.
    void runHook(std::string_view hook, const engine::ScriptValue& argument = {});

    /// A ring that breaks when it has taken `maxValue` damage. `maxTime` is in map frames.
    void openWeakPoint(double maxTime, double maxValue, Callback<void()> onBreak);
    void closeWeakPoint(bool isBreak = false);
    void addWeakpointValue(double value);
    void refreshWeakPoint();
    /// Absent while none is open.
    const Ref<Weakpoint>& weakpoint() const { return weakpoint_; }
    const std::optional<WeakpointInfo>& weakpointInfo() const { return weakpointInfo_; }

    /// Map frames.
    double markTime(const std::string& timeTag = {});
    std::optional<double> timeMark(const std::string& timeTag) const;

    /// The farthest enemy, or absent.
    Ref<CombatUnit> targetFar() const;

    /// Drops what holds other nodes. The ring goes with the unit.
    void forget() { weakpointInfo_.reset(); }

private:
    CombatUnit& owner_;
    engine::ScriptValue script_;
    Ref<Weakpoint> weakpoint_;
    std::optional<WeakpointInfo> weakpointInfo_;
    std::map<std::string, double> timeTags_;
};
