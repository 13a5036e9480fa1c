#include "world/map/teleport.h"

#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_where.h"
#include "model/guide/info_guide.h"
#include "runtime/localization.h"
#include "runtime/notify.h"
#include "runtime/ta_helper.h"
#include "ui/alert.h"
#include "world/clip/unit_effect.h"
#include "world/map/dungeon_event.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"

namespace DungeonEvent {
namespace {

// The modes of a pad.
constexpr int kFloat = 1;
constexpr int kArrivalOnly = 2;

constexpr char kLock[] = "teleport";
constexpr double kDefaultFloatHeight = 40;
constexpr double kLandingQuake = 5;
constexpr int kFirstDescentGuide = 1;
constexpr int kFirstDescentStep = 11200;
constexpr char kBackToCampFirst[] = "请先返回营地继续引导";

/// The loop that takes the leader's words about the shut way down away as the party steps off its pad.
LoopId shutWordsLoop;

/// The frames in which the party crosses a tile.
double tileFrames() {
    return Map::current->ptPerTile / Player::normalSpeed;
}

/// Acts on each member of the train as it reaches the place where the player is now.
void alongTrain(Player& player, const Callback<void(Unit&)>& act) {
    double delay = 0;
    for (const auto& unit : player.getTrainUnits()) {
        MapFrameManager::setTimeout([act, member = unit.get()] { act(*member); }, delay, unit.get());
        delay += tileFrames();
    }
}

void fade(Unit& unit, double opacity, double darkness) {
    unit.getEffectGen()->fadeTo(tileFrames() / 2, opacity, engine::Ease::InQuart);
    unit.getEffectGen()->darkTo(tileFrames() / 2, darkness);
}

void fadeOut(Unit& unit) {
    fade(unit, 0, 0);
}

void fadeIn(Unit& unit) {
    fade(unit, 255, unit.darkness);
}

/// Through whatever is in the way. `onThere` also runs when there is no way to go.
void walkStraight(Player& player, TilePos to, const Callback<void()>& onThere = {}) {
    player.speed = Player::normalSpeed;
    const Ref<Tile> tile = Map::current->getTile(to.x, to.y);
    if (!tile || !player.goPath({tile}, true)) return onThere();
    player.setPathFinishedCallback(onThere);
}

void lock(Player& player, bool locked) {
    player.setMapTouchEnabled(!locked);
    player.setGoDirectionLocked(kLock, locked);
    Monster::noCheckBattle = locked;
    if (locked) return;
    for (const auto& monster : Monster::getAllMonster()) monster->checkBattle();
}

void walkToDescent(const Ref<Player>& player, const MapEventRef& descent) {
    if (InfoGuide::getFreeRecord(kFirstDescentGuide) == 0) TaHelper::taGuideDetail(kFirstDescentStep);
    alongTrain(*player, fadeOut);
    walkStraight(*player, {descent->x, descent->y}, [player, descent] {
        lock(*player, false);
        onMapTrigger(descent, {}, player->tile);
        player->inTeleport = false;
    });
}

void arrive(const Ref<Player>& player, const TeleportWay& way, bool floats) {
    const MapPoint at = Map::current->tileToMap(way.arrival.x, way.arrival.y);
    player->draw(at.x, at.y, true);
    Unit::setFocusUnit(player);
    alongTrain(*player, [floats](Unit& unit) { floats ? MapEffect::quake(kLandingQuake) : fadeIn(unit); });
    walkStraight(*player, way.exit, [player] {
        lock(*player, false);
        notify::dispatch(InfoDungeon::kGuideRantile);
        player->inTeleport = false;
    });
}

void travel(const Ref<Player>& player, const TeleportWay& way, const Value& info) {
    const Ref<Map> map = Map::current.lock();
    const bool floats = info["mode"] == kFloat;
    const MapPoint at = map->tileToMap(way.arrival.x, way.arrival.y);
    const double frames = std::max(1.0, player->getRange(at) / Player::normalSpeed);
    map->tweenScrollTo(at.x, at.y,
                       {.frames = frames,
                        .onComplete = [=] { arrive(player, way, floats); },
                        .easing = "linear",
                        .onUpdate = [](MapPoint view) { Map::current->setMaskPosition(view.x, view.y); }});
    Unit::setFocusUnit({});
    player->inTeleport = true;
    walkStraight(*player, way.arrival);

    const double height = info["height"].number(kDefaultFloatHeight);
    alongTrain(*player, [=](Unit& unit) {
        floats ? unit.getEffectGen()->updown(std::max(frames, tileFrames()), height) : fadeOut(unit);
    });
}

/// The toast is gone in a second, before a newcomer who stands on the pad has read it: the leader says it too, for as
/// long as the party stands there, so that the pad does not seem to do nothing.
void sayTheWayDownIsShut(const MapEventRef& pad, const std::string& words) {
    const Ref<Player> player = Player::current.lock();
    if (!player || !pad) return;
    MapFrameManager::stopLoop(shutWordsLoop);
    player->say(words);
    shutWordsLoop = MapFrameManager::startLoop(player, [speaker = weakOf(player.get()), pad, words] {
        const Ref<Player> leader = speaker.lock();
        const bool isSaying = leader && leader->sayBallon && leader->sayBallon->text == words;
        if (isSaying && leader->tile && pad->contains(leader->tile->x, leader->tile->y)) return;
        if (isSaying) leader->removeSay();
        MapFrameManager::stopLoop(shutWordsLoop);
    });
}

}

void teleport(const MapEventRef& pad) {
    const Value info = pad->parsedInfo();
    const Ref<Player> player = Player::current.lock();
    const MapEventRef destination = MapEventManager::findLinkOne(pad, "teleport");
    const MapEventRef descent = MapEventManager::findLinkOne(pad, "go_next");
    if (info["mode"] == kArrivalOnly || (!destination && !descent) || player->checkGoDirectionLocked(kLock)) return;
    if (descent && refusesDescent(pad)) return;

    lock(*player, true);
    if (!destination) return walkToDescent(player, descent);
    const int trainLength = static_cast<int>(player->getTrainUnits().size());
    travel(player, wayBetween({pad->x, pad->y}, {destination->x, destination->y}, trainLength), info);
}

bool refusesDescent(const MapEventRef& pad) {
    // A stage is played on the rooms of an abyss layer, the ring down included, and has no layer below it.
    if (InfoDungeon::getType() != InfoDungeon::TYPE::ABYSS && !InfoDungeon::inDust()) {
        Alert::open(getSrcText("这里没有下一层，请从右上角离开关卡"));
        return true;
    }
    if (!InfoGuide::isAbyssNextLocked()) return false;
    const std::string words = getSrcText(kBackToCampFirst);
    Alert::open(words);
    sayTheWayDownIsShut(pad, words);
    return true;
}

TeleportWay wayBetween(TilePos source, TilePos destination, int trainLength) {
    // Quarters of the circle from 45 degrees on; a diagonal belongs to the quarter that begins on it.
    const int dx = destination.x - source.x;
    const int dy = destination.y - source.y;
    TilePos step{1, 0};
    if (dy >= dx && dy > -dx) step = {0, 1};
    if (dy <= -dx && dy > dx) step = {-1, 0};
    if (dy <= dx && dy < -dx) step = {0, -1};
    const int beyond = std::max(2, trainLength) - 1;
    return {{destination.x - step.x, destination.y - step.y},
            {destination.x + step.x * beyond, destination.y + step.y * beyond}};
}

}
