/*
 * Moves the party to a new point at once and then plays its entrance, either a staggered fall or a
 * walk. Both entrances are framed by the same pair: depart locks steering and holds off monster
 * battles, and arrive saves the state and lifts both. Each entrance must therefore end in arrive
 * with the lock tag that depart was given, or steering stays locked.
 */
#include "world/unit/party_jump.h"

#include "model/dungeon/dungeon_state.h"
#include "world/clip/unit_effect.h"
#include "world/map/map_effect.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"

namespace PartyJump {
namespace {

constexpr char kFallLock[] = "enterDest";
constexpr char kWalkLock[] = "teleport";
constexpr double kFallHeight = 1000;
constexpr double kFallFrames = 60;
constexpr double kFramesBetweenFalls = 10;

void depart(const char* lock, MapPoint point, double angle) {
    const Ref<Player> player = Player::current.lock();
    Monster::noCheckBattle = true;
    player->setGoDirectionLocked(lock, true);
    // With this code Player::stop raises no stop trigger on the tile being left.
    player->stop(StopCode::beforeMove);
    player->draw(point.x, point.y, true);
    for (const auto& unit : player->getTrainUnits()) unit->setAngle(angle);
    player->fillTrain();
    player->checkTrain();
}

void arrive(const char* lock) {
    DungeonState::flush();
    Player::current->setGoDirectionLocked(lock, false);
    Monster::noCheckBattle = false;
}

void dropFromAbove(const Ref<Hero>& unit, double delay, bool isLast) {
    const auto land = [isLast] {
        MapEffect::quake();
        if (isLast) arrive(kFallLock);
    };
    const auto fall = [land, falling = unit.get()] {
        falling->getEffectGen()->fall(kFallFrames, kFallHeight, engine::Ease::InQuad, land);
    };
    // Raised at once, so that a hero whose turn has not come waits in the air and not on the
    // ground.
    unit->getEffectGen()->zmove(0, kFallHeight);
    MapFrameManager::setTimeout(fall, delay, unit.get());
}

void endWalk() {
    Player::current->setMapTouchEnabled(true);
    arrive(kWalkLock);
    for (const auto& unit : ClipOnMap::getUnitList({UnitType::kMonster})) unit.as<Monster>()->checkBattle();
}

}

void dropAt(MapPoint point, double angle) {
    depart(kFallLock, point, angle);
    const auto train = Player::current->getTrainUnits();
    for (std::size_t i = 0; i < train.size(); ++i) {
        // Three heroes start to fall at frames 0, 10 and 20. Since each fall lasts 60 frames, the
        // last to start is also the last to land, and it alone ends the entrance.
        dropFromAbove(train[i], kFramesBetweenFalls * i, i + 1 == train.size());
    }
}

void walkIn(MapPoint from, MapPoint to) {
    Player::current->setMapTouchEnabled(false);
    depart(kWalkLock, from, std::atan2(to.y - from.y, to.x - from.x));
    // If no walk starts, no path would finish and call back, so the entrance ends on the spot.
    Player::current->go(to.x, to.y) ? Player::current->setPathFinishedCallback(endWalk) : endWalk();
}

}
