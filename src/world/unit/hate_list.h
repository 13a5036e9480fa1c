#pragma once

#include "base/ref.h"
#include "runtime/event_listener.h"

#include <map>
#include <optional>

class CombatUnit;

/// The enemies that a unit hates, by how much, and the one that it hates most: with it the unit chooses its target by
/// hate rather than by distance. A part of its unit, which outlives it; it listens to the enemy camp while it is on.
class HateList {
public:
    /// By this factor another enemy must be hated more, to take over.
    static constexpr double kOrderRatio = 1.5;

    explicit HateList(CombatUnit& owner) : owner_(owner) {}
    HateList(const HateList&) = delete;
    HateList& operator=(const HateList&) = delete;

    /// Lists the enemies of the owner's camp at nought, and those that join later.
    void start();
    void stop();
    /// Without a list the rest do nothing, and `current` is absent.
    bool isOn() const { return list_.has_value(); }

    void add(const Ref<CombatUnit>& enemy, double value);
    void setCurrent(const Ref<CombatUnit>& enemy);
    /// The hate of the current one falls by `kOrderRatio`, and the list chooses again.
    void reduceCurrent();
    Ref<CombatUnit> current();
    void clearCurrent();
    /// Under "lock_hate" it keeps the one it has.
    void reorder();
    /// Drops what holds other units, which may hold the owner in turn. Its handlers go with the owner.
    void forget() { list_.reset(); }

private:
    struct List {
        double of(const CombatUnit& enemy) const;

        std::map<int, double> unitMap; ///< by unit id
        Ref<CombatUnit> current;
        HandlerId addEnemyHandler = 0;
        HandlerId removeEnemyHandler = 0;
        int camp = 0;
    };

    CombatUnit& owner_;
    std::optional<List> list_;
};
