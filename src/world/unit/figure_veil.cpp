#include "world/unit/figure_veil.h"

#include "base/ref.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <algorithm>
#include <vector>

namespace FigureVeil {
namespace {

/// A figure that must not be hidden, and the part of the screen that must show of it.
struct Watched {
    const Unit* unit = nullptr;
    engine::Rect box;
    bool isOfTheParty = false;
    /// The share of `box` that a figure in front must cover to be veiled.
    double least = 0;
};

/// The figures whose veil is not yet gone, to bring them back once they hide nothing.
std::vector<Weak<ClipOnMap>> veiled;

double shareCovered(const engine::Rect& watched, const engine::Rect& cover) {
    const engine::Rect both = watched.intersection(cover);
    if (both.width <= 0 || both.height <= 0 || watched.width <= 0 || watched.height <= 0) return 0;
    return both.width * both.height / (watched.width * watched.height);
}

bool isOn(const Unit& unit, const Map& map) {
    return unit.map.lock().get() == &map && unit.getParent().get() == map.baseLayer.get() && unit.isShown();
}

/// The party's faces, and the objects that the party stands by and may use.
std::vector<Watched> watchedOn(const Map& map) {
    std::vector<Watched> watched;
    const Ref<Player> player = Player::current.lock();
    if (!player || !isOn(*player, map)) return watched;
    for (const Ref<Hero>& hero : player->getTrainUnits()) {
        if (!isOn(*hero, map)) continue;
        if (const std::optional<engine::Rect> face = hero->faceOnScreen(0))
            watched.push_back({.unit = hero.get(), .box = *face, .isOfTheParty = true, .least = kHidingShare});
        if (const std::optional<engine::Rect> figure = hero->figureOnScreen(0))
            watched.push_back(
                {.unit = hero.get(), .box = *figure, .isOfTheParty = true, .least = kHidingShareOfAFigure});
    }
    for (const Ref<Unit>& near : player->nearNpcStack) {
        const Ref<Npc> object = near.as<Npc>();
        if (!object || !isOn(*object, map) || object->isHidden() || !object->isInteractive()) continue;
        if (const std::optional<engine::Rect> figure = drawnOnScreen(*object))
            watched.push_back({.unit = object.get(), .box = *figure, .least = kHidingShareOfAnObject});
    }
    return watched;
}

bool isOfTheParty(const Unit& unit, const std::vector<Watched>& watched) {
    return std::ranges::any_of(watched, [&](const Watched& one) { return one.isOfTheParty && one.unit == &unit; });
}

/// Drawn in front of one that is watched, and covering most of what must show of it.
bool hides(const Unit& front, const std::vector<Watched>& watched) {
    const std::optional<engine::Rect> figure = drawnOnScreen(front);
    if (!figure) return false;
    const bool isPartys = isOfTheParty(front, watched);
    return std::ranges::any_of(watched, [&](const Watched& one) {
        if (one.unit == &front || (one.isOfTheParty && isPartys)) return false;
        return front.getDepth() > one.unit->getDepth() && shareCovered(one.box, *figure) >= one.least;
    });
}

/// Moves its veil toward `most` while it hides, toward none once it does not.
void step(ClipOnMap& clip, bool isHiding, double most, double frames) {
    const double by = frames / kVeilFrames;
    const double aim = isHiding ? most : 0;
    const double now = clip.veil();
    clip.setVeil(now < aim ? std::min(aim, now + by) : std::max(aim, now - by));
}

}

void refresh(const Map& map, double frames) {
    const std::vector<Watched> watched = Map::isDrawn ? watchedOn(map) : std::vector<Watched>{};
    std::vector<Weak<ClipOnMap>> stillVeiled;
    std::vector<const ClipOnMap*> hiding;
    const double most = WarMachine::on() ? kFightVeil : 1;
    if (!watched.empty()) {
        for (const Ref<engine::Node>& node : map.baseLayer->getChildren()) {
            const Ref<Unit> unit = node.as<Unit>();
            if (!unit || !isOn(*unit, map) || !hides(*unit, watched)) continue;
            step(*unit, true, most, frames);
            stillVeiled.emplace_back(unit);
            hiding.push_back(unit.get());
        }
    }
    for (const Weak<ClipOnMap>& was : veiled) {
        const Ref<ClipOnMap> clip = was.lock();
        if (!clip || std::ranges::count(hiding, clip.get()) > 0) continue;
        step(*clip, false, most, frames);
        if (clip->veil() > 0) stillVeiled.emplace_back(clip);
    }
    veiled = std::move(stillVeiled);
}

}

/// The box that its picture is drawn in, or its figure's while it shows none: a figure's box is as wide as its feet, up
/// to a tile, and such boxes of a hero and a chest beside him met where their pictures did not. Of a building, only
/// the part that has pixels: its picture leaves room above and beside its dais, over which the camp's altar turned
/// see-through for the leader beside it.
std::optional<engine::Rect> FigureVeil::drawnOnScreen(const Unit& unit) {
    if (unit.bmp && unit.bmp->isShown()) {
        const engine::Rect box = unit.size > 1 ? unit.bmp->getPaintedScreenBox() : unit.bmp->getScreenBox();
        if (box.width > 0 && box.height > 0) return box;
    }
    return unit.figureOnScreen(0);
}
