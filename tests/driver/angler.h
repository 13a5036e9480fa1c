#pragma once

#include "driver/game_fixture.h"
#include "rules/map_event.h"
#include "view/fishing/frame_fishing.h"

class Effect;
class UILayout;

/// A player at a pond, who casts by dragging tackle from the bar onto the water and plays the fish as a player reads
/// the bars. It acts through the fixture that drives the client.
class Angler {
public:
    using State = FRAME_fishing::State;
    /// Into the last tenth of a bite, when a strike hooks the fish.
    static constexpr double kStrikeAt = 0.95;

    explicit Angler(GameFixture& player) : player_(player) {}

    Ref<UILayout> openLayout(const std::string& name) const;
    bool isOpen(const std::string& layout) const { return static_cast<bool>(openLayout(layout)); }
    /// The cast's game while it is open.
    Ref<FRAME_fishing> game() const;
    bool isIn(State state) const { return game() && game()->state() == state; }

    /// The caught fish on its way in.
    static Ref<Effect> flyingFish();
    static int fishTaken();
    engine::Vec2 onScreen(const MapEventRef& event) const;
    engine::Vec2 water() const;
    engine::Vec2 actionButton() const;

    /// Drags the tackle until its marker, which runs ahead of the finger, lies on the water.
    void dropOnWater(const std::string& slotFlag);
    /// Lets every lesson that opens be read and closed.
    void readLessons();
    void awaitBite();
    /// Into the bite's last tenth, and the button pressed: true once the fish fights.
    [[nodiscard]] bool strike();
    /// Holds the power in the window as a player reads the bars, until the fight ends.
    void playTheFish();

private:
    GameFixture& player_;
};
