#pragma once

#include "driver/game_fixture.h"
#include "model/fishing/info_fishing.h"
#include "runtime/ports/screens.h"
#include "view/fishing/fishing_fight.h"
#include "view/fishing/frame_fishing.h"
#include "view/hud/drag_aim.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/quick_slots.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/player.h"

/// A player at a pond, who casts by dragging tackle from the bar onto the water and plays the fish as a player reads
/// the bars.
class FishingFixture : public GameFixture {
protected:
    using State = FRAME_fishing::State;
    static constexpr double kStrikeAt = 0.95;

    Ref<UILayout> openLayout(const std::string& name) const {
        for (const auto& child : scene()->getChildren()) {
            if (const auto layout = child.as<UILayout>(); layout && layout->ui_title == name) return layout;
        }
        return {};
    }

    /// The cast's game while it is open.
    Ref<FRAME_fishing> game() const {
        const auto found = openLayout("frame_fishing");
        return found ? found.as<FRAME_fishing>() : nullptr;
    }

    bool isOpen(const std::string& layout) const { return static_cast<bool>(openLayout(layout)); }

    bool isIn(State state) const { return game() && game()->state() == state; }

    /// The caught fish on its way in.
    static Ref<Effect> flyingFish() {
        for (const Ref<engine::Node>& child : Map::current->highLayer->getChildren()) {
            if (const auto clip = child.as<Effect>(); clip && clip->fixedLight == 255 && clip->alwaysVisible)
                return clip;
        }
        return {};
    }

    engine::Vec2 onScreen(const MapEventRef& event) const {
        return Map::current->mapToScreen(MapEventManager::getEventCenter(event));
    }

    engine::Vec2 water() const { return onScreen(InfoFishing::getFishingEvent().target); }

    /// Drags the tackle until its marker, which runs ahead of the finger, lies on the water.
    void dropOnWater(const std::string& slotFlag) {
        const auto hud = FRAME_dungeon::instance.lock();
        press(screen("frame_dungeon.bottomUI")->flag(slotFlag).center());
        moveTo(water() + engine::Vec2{1, 1});
        frames(10);
        const MapPoint target = MapEventManager::getEventCenter(InfoFishing::getFishingEvent().target);
        moveTo(hud->quickSlots->aim->drag->mapToFinger(target));
        frames(5);
        release();
        frames(2);
    }

    /// Lets every lesson that opens be read and closed.
    void readLessons() {
        for (int i = 0; i < 10 && ports::isStoryOpening(); ++i) {
            tap(engine::Vec2{480, 320});
            frames(10);
        }
    }

    void awaitBite() {
        ASSERT_TRUE(waitUntil([this] { return isIn(State::Biting); }, 20));
    }

    engine::Vec2 actionButton() { return centerOf(find("frame_fishing.button_1")); }

    /// Holds the power in the window as a player reads the bars, until the fight ends.
    void playTheFish() {
        for (int i = 0; i < 60 * 40 && game() && game()->state() == State::Fighting; ++i) {
            readLessons();
            const FishingFight* fight = game()->fight();
            const bool wantsPull = fight->power < fight->tensionPos;
            if (wantsPull != fight->pulling) wantsPull ? press(actionButton()) : release();
            frames(1);
        }
    }

    static int fishTaken() { return InfoFishing::getFishAmount()->count; }
};
