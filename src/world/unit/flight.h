#pragma once

#include "runtime/cell.h"
#include "world/map/tile_set.h"

#include <optional>
#include <set>
#include <vector>

class CombatUnit;

/// What may make a unit flee.
enum class FleeState { kHit = 1, kAttacked = 2, kUsedSkill = 3 };

/// When a fighter runs from the fight, how far and for how long: an answer to what it saw since its last turn to
/// think. A part of its unit; without flee settings in the unit's row it never flees. Its draws come from the unit's
/// `warRandom`, in the order that the server repeats.
class Flight {
public:
    struct Cause {
        FleeState state;
        double prob = 0;
    };
    /// The unit's `fleeData`.
    struct Data {
        std::vector<Cause> causes;
        Cell step;
        double fleeSmart = 0;
        Cell cd;
        double fleeCD = 0;   ///< before which no flight starts
        double fleeMark = 0; ///< up to which the present one lasts
        std::set<FleeState> states;
    };

    explicit Flight(CombatUnit& owner) : owner_(owner) {}
    Flight(const Flight&) = delete;
    Flight& operator=(const Flight&) = delete;

    /// The cells of the columns "flee_type", "flee_prob", "flee_step", "flee_smart" and "flee_cd".
    void set(const Cell& states, const Cell& prob, const Cell& step, const Cell& smart, const Cell& cd);
    /// Without settings the rest do nothing, and it never flees.
    bool isOn() const { return data_.has_value(); }
    const std::optional<Data>& data() const { return data_; }
    /// Forgets the flight and the pause of the last battle.
    void resetBattle();

    void clearMark();
    bool inFlee() const;
    void addState(FleeState state);
    void clearStates();
    /// Draws whether to flee now.
    bool isFlee();
    /// The turn's flight: true if one starts, or takes a new path.
    bool update();

private:
    bool walkPath(int length);
    Ref<Tile> chooseStep(const TileList& neighbours);

    CombatUnit& owner_;
    std::optional<Data> data_;
};
