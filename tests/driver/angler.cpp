/*
 * Plays the fishing game through the driven client: it looks up layouts, clips and events, turns
 * them into screen points and sends finger input through `player_`. Nothing found is kept between
 * calls, so a closed or reopened game is seen at once. A catch runs in order: drop the tackle,
 * await the bite, strike, play the fish.
 */
#include "driver/angler.h"

#include "model/fishing/info_fishing.h"
#include "runtime/ports/screens.h"
#include "view/fishing/fishing_fight.h"
#include "view/hud/drag_aim.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/quick_slots.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"

namespace {

/// Lessons that a cast opens, at most, and the frames that a fish fights at most.
constexpr int kMostLessons = 10, kLongestFight = 60 * 40;

}

// Looks at the scene's direct children only, and the first layout with the title wins. The
// reference is empty when none is open.
Ref<UILayout> Angler::openLayout(const std::string& name) const {
    for (const auto& child : player_.scene()->getChildren()) {
        if (const auto layout = child.as<UILayout>(); layout && layout->ui_title == name) return layout;
    }
    return {};
}

Ref<FRAME_fishing> Angler::game() const {
    const auto found = openLayout("frame_fishing");
    return found ? found.as<FRAME_fishing>() : nullptr;
}

// The clip is known by its full fixed light together with `alwaysVisible`, so another effect on
// the high layer with both would match too. A map must be current.
Ref<Effect> Angler::flyingFish() {
    for (const Ref<engine::Node>& child : Map::current->highLayer->getChildren()) {
        if (const auto clip = child.as<Effect>(); clip && clip->fixedLight == 255 && clip->alwaysVisible) return clip;
    }
    return {};
}

int Angler::fishTaken() {
    return InfoFishing::getFishAmount()->count;
}

engine::Vec2 Angler::onScreen(const MapEventRef& event) const {
    return Map::current->mapToScreen(MapEventManager::getEventCenter(event));
}

engine::Vec2 Angler::water() const {
    return onScreen(InfoFishing::getFishingEvent().target);
}

engine::Vec2 Angler::actionButton() const {
    return player_.centerOf(player_.find("frame_fishing.button_1"));
}

// The finger stays down from the slot to the release. It first moves near the water and lets
// frames run, and only then is the drag asked which finger position puts the marker on the target.
void Angler::dropOnWater(const std::string& slotFlag) {
    const auto hud = FRAME_dungeon::instance.lock();
    player_.press(player_.screen("frame_dungeon.bottomUI")->flag(slotFlag).center());
    player_.moveTo(water() + engine::Vec2{1, 1});
    player_.frames(10);
    const MapPoint target = MapEventManager::getEventCenter(InfoFishing::getFishingEvent().target);
    player_.moveTo(hud->quickSlots->aim->drag->mapToFinger(target));
    player_.frames(20);
    player_.release();
    player_.frames(2);
}

void Angler::readLessons() {
    for (int i = 0; i < kMostLessons && ports::isStoryOpening(); ++i) {
        player_.tap(engine::Vec2{480, 320});
        player_.frames(10);
    }
}

// A failed assertion leaves only this function, so the caller runs on unless it checks for the
// failure itself.
void Angler::awaitBite() {
    ASSERT_TRUE(player_.waitUntil([this] { return isIn(State::Biting); }, 20)) << "no fish bites";
}

// The wait counts from this call, so call it as soon as the bite begins. The button is left held,
// and `playTheFish` goes on from there.
bool Angler::strike() {
    player_.wait(kStrikeAt);
    player_.press(actionButton());
    return player_.waitUntil([this] { return isIn(State::Fighting); });
}

// Input is sent only when the wish changes: with the tension at 50, a power of 49 presses and a
// power of 50 lets go.
void Angler::playTheFish() {
    for (int i = 0; i < kLongestFight && isIn(State::Fighting); ++i) {
        readLessons();
        const FishingFight* fight = game()->fight();
        const bool wantsPull = fight->power < fight->tensionPos;
        if (wantsPull != fight->pulling) wantsPull ? player_.press(actionButton()) : player_.release();
        player_.frames(1);
    }
}
