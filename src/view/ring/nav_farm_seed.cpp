// Planting a better seed, and the show in which it is strewn over the farm.
#include "model/drop/reward_info.h"
#include "model/farm/info_farm.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/random.h"
#include "ui/pop_lock.h"
#include "view/farm/pop_farm_seed.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/ring_parts.h"
#include "world/clip/drop_item.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/player.h"

namespace Rings {
namespace {

// Both impacts of the show shake the map this hard: the figure's landing and its burst.
constexpr double kQuake = 10;
constexpr double kArc = 30;
// This one beat times the fades of the loot, the pause between landing and rising, the zoom in and
// the look back, so changing it shifts them together.
constexpr double kBeatFrames = 30;

// Each stage copies this into its delayed callback, so the show needs nothing from the ring or
// from the caller's locals.
struct Planting {
    Row seed;
    int preSpeed = 0;
    // In map coordinates, already converted from the tile of the "farm_seed" event.
    MapPoint point;
};

/// Crops in an hour; 0 without a row.
int speedOf(const Row& seed) {
    // With farm_num 7 and grow_time 1000, 0.007 a second comes to 25.2 an hour, which floors to
    // 25.
    return seed ? static_cast<int>(std::floor(seed.number("farm_num") / seed.number("grow_time") * 3600)) : 0;
}

Ref<DropItem> makeFigure(const Planting& planting) {
    const auto figure = make<DropItem>();
    figure->setDrop({DropType::ITEM, ItemCount{planting.seed.integer("permit_item"), 1}});
    return figure;
}

/// Once it has faded, it goes: leaving its tiles alone would keep it among the map's pieces of loot.
void fadeAway(const Ref<DropItem>& figure) {
    // The callback's own reference keeps the figure alive until the fade is over.
    figure->getEffectGen()->fadeTo(kBeatFrames, 0, engine::Ease::Linear, [figure] { figure->removeFromParent(); });
}

// Undoes what showSeed set up: camera, zoom, faded party and hidden HUD. It is handed to the
// result window, so the scene stays as it is until that window calls it.
void endShow() {
    constexpr double kFrames = 60;
    lookAt(Player::current->position(), kBeatFrames);
    Map::current->tweenViewZoom(1, kFrames);
    fadeParty(255, kFrames);
    FRAME_dungeon::instance->setVisible(true);
}

void strewSeed(const Planting& planting, const MapEventRef& plot) {
    constexpr double kScale = 0.4;
    constexpr double kHeight = 100;
    const auto map = Map::current.lock();
    const auto seed = makeFigure(planting);
    seed->loadPic(IconManager::getMiscFarm(planting.seed.text("seed_pic")));
    seed->setScale(kScale);
    // The height is given before scaling: 100 / 0.4 = 250, which at scale 0.4 comes to 100 again.
    seed->z = kHeight / kScale;
    seed->display(map, planting.point.x, planting.point.y);
    // Start delay and pace are drawn for each seed, so the seeds spread out instead of moving as
    // one block. The target is worked out here, and the delayed call needs no map.
    const auto fly = [seed, to = map->tileToMap(plot->x, plot->y)] {
        seed->jump(to, Unseeded::nextInt(15, 30), kArc, [seed] { fadeAway(seed); });
    };
    MapFrameManager::setTimeout(fly, Unseeded::nextInt(0, 15));
}

// One seed flies to each farm tile while the big figure fades. The result window waits 80 frames,
// so that the seeds can be seen first.
void burst(const Planting& planting, const Ref<DropItem>& figure) {
    constexpr double kStrewFrames = 80;
    fadeAway(figure);
    MapEffect::quake(kQuake);
    for (const auto& plot : InfoFarm::getFarmTiles()) strewSeed(planting, plot);
    const auto tell = [planting] {
        // The lock opened in showSeed has held the input through all stages; it goes just before
        // the result window, which needs taps.
        POP_lock::close();
        POP_farm_seed::open(planting.seed, planting.preSpeed, speedOf(planting.seed), endShow);
    };
    MapFrameManager::setTimeout(tell, kStrewFrames);
}

void rise(const Planting& planting, const Ref<DropItem>& figure) {
    constexpr double kFrames = 120;
    constexpr double kHeight = 100;
    constexpr double kShake = 20;
    constexpr double kWait = 60;
    figure->flyShake(kFrames, kHeight, kShake, kWait, [=] { burst(planting, figure); });
}

// The old seed is captured while the argument is built, before putSeed runs; read in the callback,
// it would already be the new one.
void plant(int newSeed) {
    InfoFarm::putSeed(newSeed, [preSeed = InfoFarm::getFarmSeed()] {
        renewRing();
        // The show uses the seed that the model now holds, not the one asked for, and is left out
        // if there is none.
        if (const auto planted = InfoFarm::getFarmSeed()) showSeed(preSeed, *planted);
    });
}

}

void showSeed(std::optional<int> preSeed, int newSeed) {
    constexpr double kPace = 10;
    constexpr double kLookFrames = 10;
    constexpr double kZoom = 1.5;
    const auto map = Map::current.lock();
    const MapEventRef spot = MapEventManager::getEventByTagOne("farm_seed");
    // The old seed may be absent or have no row; both give an empty row and thus a speed of 0. The
    // new seed's row is expected to exist.
    const Planting planting{CsvParser::getCsvData("farm_seed", newSeed),
                            speedOf(preSeed ? CsvParser::findCsvData("farm_seed", *preSeed) : Row()),
                            map->tileToMap(spot->x, spot->y)};
    fadeParty(0);
    POP_lock::open();
    FRAME_dungeon::instance->stopControl();
    FRAME_dungeon::instance->setVisible(false);

    const auto figure = makeFigure(planting);
    figure->display(map, Player::current->x, Player::current->y);
    const auto land = [planting, figure] {
        MapEffect::quake(kQuake);
        MapFrameManager::setTimeout([=] { rise(planting, figure); }, kBeatFrames);
    };
    // The figure flies from the player to the farm, and each later stage starts from the callback
    // of the one before: land, rise, burst, result. growing sets the scale to 0 as it is called,
    // so the figure isn't seen at full size first.
    figure->jump(planting.point, kPace, kArc, land, {}, growing(figure));
    lookAt(planting.point, kLookFrames);
    map->tweenViewZoom(kZoom, kBeatFrames);
}

Ring NAV_farm_seed(Owner npc, int newSeed) {
    return openRing(npc, "nav_farm_seed", {[newSeed] { plant(newSeed); }});
}

}
