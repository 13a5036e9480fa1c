#pragma once

#include "driver/game_fixture.h"
#include "rules/map_event.h"
#include "world/map/map_point.h"

#include <functional>
#include <optional>
#include <vector>

class Hero;
class NAV_base;
class Npc;
class Tile;
class Unit;

/// Plays a run as a player does: on foot, and through the rings of what the party meets.
class RunFixture : public GameFixture {
protected:
    void SetUp() override;

    /// Before the login: a party of that level that casts by itself.
    void hireVeterans(int level);
    /// Veterans of that level on that layer of the abyss, which the account has come down to: from before the login
    /// until the party stands on the layer's first floor.
    void standVeteransInAbyss(int layer, int level = 30);
    /// Before the login: every layer has one pack, of that info, and that chance event in place of its chest; its other
    /// events are gatherings of that info.
    void furnishLayers(int chanceID, const std::string& packInfo = "id=1", const std::string& otherInfo = "id=1004");
    /// Marks every checkpoint of every story as played, so that a layer's story no longer stands in for its first
    /// fight.
    void markEveryStoryPlayed();

    /// Finds its way also through what has not been seen, and stops when `hasArrived` or a battle begins. By taps, it
    /// goes as far as the party sees each time.
    void walkTo(MapPoint goal, const std::function<bool()>& hasArrived);
    void walkTo(const std::function<MapPoint()>& goalNow, const std::function<bool()>& hasArrived);
    // Until its ring is open.
    using GameFixture::walkUpTo;
    void walkUpTo(const Ref<Npc>& npc);
    Ref<Npc> walkUpTo(const MapEventRef& event);
    Ref<engine::Node> ringButton(int index = 1) const;
    /// The ring open and shown beside the party for that event's map object; none where another's or none is open.
    static Ref<NAV_base> ringOf(const MapEventRef& event);
    /// Walks the party up to the tile before that event's map object on its way there, as its ring opens when the
    /// party comes beside it, through the fights on the way: by taps on the ground where `byTaps`, or else as the game
    /// walks it, when a way back to an object behind the party may lie out of the view. Whether its ring is open.
    bool walkUpToTheRingOf(const MapEventRef& event, bool byTaps);

    /// In the camp: from the gate's ring.
    void openAbyssMap();
    /// In a naraka court: walks up to its gate, opens the gate's screen from its ring, and goes through into the hollow
    /// with the court's modes as they are chosen.
    void passTheCourtsGate();
    /// Walks onto the tile, until the party stands on it, or a battle begins.
    void walkOnto(const Ref<Tile>& tile);
    /// Walks onto the tile, until the party stands still on it, and waits until the view has come to rest there.
    [[nodiscard]] testing::AssertionResult restOn(const Tile& tile);
    /// Whether the figure stands near enough to the party to be one that it walks up to.
    static bool isNearTheParty(const Unit& unit);

    /// Walks into the pack, and waits until the battle has begun.
    void engage(const MapEventRef& pack);
    void winBattle();
    /// Plays out the story that the party has met on its way, as a player does: taps each line of its words on, through
    /// the vision that it shows on a map of its own and the fight that it starts, until the party stands free on the
    /// floor again. Nothing where no story plays.
    void readTheStoryThrough();
    /// Fells the hero as a fight does: out of health and down, lying where it fell as the fight's end leaves it, at the
    /// stand-in as on the map. In a fight, the fight goes on without it.
    void fell(Hero& hero);
    void clearLayer();
    /// Clears the layer and takes what its packs left, as a player does before walking it.
    void clearLayerAndTakeItsLoot();
    /// Takes the stairs.
    void descend();
    /// How many layouts of its rooms a floor of the grove is drawn in.
    static int groveLayouts();
    /// Opens the run again on its first floor, its events cleared, drawn in that layout of the grove's rooms as the
    /// run's seed draws it, and waits for the party to stand there.
    void reenterInLayout(int layout);
    /// Waits until the party stands on another map.
    void awaitMap(const std::function<void()>& leave);

    /// The party as it comes onto a map: each hero on open ground of its own, none on another's spot, and drawn wholly
    /// in the view, under no panel of the HUD.
    void expectThePartyApartInSight() const;

    /// The relic of that type that lies on the map; absent when none does.
    static Ref<Npc> relicOf(int type);

    /// The box that the figure is drawn in on the screen, and those of the party's heroes.
    static std::vector<engine::Rect> withTheParty(const engine::Rect& figure);
    /// Whether the box lies whole in the view, clear of the HUD's panels.
    static bool isClearOfTheHud(const engine::Rect& box);
    /// A move of the view's picture that shows each box whole in the view clear of the HUD's panels, grown by an eighth
    /// of its size on each side, with the party's leader no further from the view's middle than the camera stands a
    /// walking party there: the camera keeps clear the largest picture that a figure's loops and turns draw, a fifth
    /// wider or taller than the next. None where there is none: then no view shows them all whole.
    static std::optional<engine::Vec2> moveShowingAllWhole(const std::vector<engine::Rect>& boxes);
};
