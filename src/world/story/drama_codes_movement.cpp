#include "runtime/looper.h"
#include "world/battle/skill_manager.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"
#include "world/map/map_frame_manager.h"
#include "world/story/drama_code.h"
#include "world/story/drama_manager.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

namespace DramaManager {
namespace {

/// While this is held, units block no path. Walks that a skip makes overlap share one, so the last restores the switch.
Ref<MapSwitch> passThroughUnits() {
    static Weak<MapSwitch> shared;
    const auto held = shared ? shared.lock() : make<MapSwitch>(Map::NO_UNIT_BLOCK, true);
    shared = held;
    return held;
}

/// The script waits for the walk that `setOff` starts, if it starts one.
void walkAndWait(const Ref<Unit>& unit, const Callback<bool()>& setOff, const Callback<void()>& onArrive = {}) {
    auto passing = passThroughUnits();
    if (!setOff()) return;
    const auto loop = make<LoopId>();
    *loop = Looper::startLoop(&opening, [=, resume = wait()]() mutable {
        if (unit->moving && !unit->isCleanedUp()) return;
        Looper::stopLoop(*loop);
        passing = {};
        if (!unit->isCleanedUp()) protect(onArrive);
        resume();
    });
}

/// The action and the angle that end a walk. An angle of 0 counts as none.
Callback<void()> finalPose(const Ref<Unit>& unit, const Args& args) {
    return [unit = Weak<Unit>(unit), action = args.text(2, ""), angle = args.radians(3)] {
        if (angle != 0) unit->setAngle(angle);
        if (!action.empty()) unit->setAction(action);
    };
}

void goSync(const Args& args) {
    const auto unit = args.unit(0);
    const MapPoint to = args.tileCenter(1);
    walkAndWait(unit, [&] { return unit->go(to.x, to.y); }, finalPose(unit, args));
}

void go(const Args& args) {
    const auto unit = args.unit(0);
    const MapPoint to = args.tileCenter(1);
    const MapSwitch passing(Map::NO_UNIT_BLOCK, true);
    if (!unit->go(to.x, to.y)) return finalPose(unit, args)();
    if (args.has(2) || args.radians(3) != 0) unit->setPathFinishedCallback(finalPose(unit, args));
}

/// From the player to a tile beside the nearest such character; empty if there is none.
Path pathToCharacter(const Unit& unit, int kind, const std::string& ids) {
    const auto character = getNearNpc(unit, kind, ids);
    if (!character || !Player::current) return {};
    return MapUtils::getPathClose(character->x, character->y);
}

void goSyncNpc(const Args& args) {
    const auto unit = args.unit(0);
    walkAndWait(unit, [&] {
        const Path path = pathToCharacter(*unit, args.integer(1), args.text(2, ""));
        return !path.empty() && unit->goPath(path, true);
    });
}

/// Units block no path while it is sought, and the walk along it goes as any other.
void goNpc(const Args& args) {
    const auto unit = args.unit(0);
    const std::string ids = args.number(2, 0) != 0 ? args.text(2) : "";
    Path path;
    {
        const MapSwitch passing(Map::NO_UNIT_BLOCK, true);
        path = pathToCharacter(*unit, args.integer(1), ids);
    }
    if (!path.empty()) unit->goPath(path, true);
}

void walkClose(const Args& args) {
    const auto unit = args.unit<CombatUnit>(0);
    const Path path = unit->findRangedTile(*args.unit<CombatUnit>(1), args.number(2)).path;
    if (!path.empty()) walkAndWait(unit, [&] { return unit->goPath(path); });
}

void display(const Args& args) {
    if (!parseUnit(args.text(0), args.tileCenter(1))) throw Unresolved{"the unit " + args.text(0)};
}

void place(MapPoint to, const Args& args) {
    const auto unit = args.clip(0);
    const auto put = [unit](const TweenValues& at) {
        if (!unit->isCleanedUp()) unit->draw(at[0], at[1], true);
    };
    const double frames = args.number(2, 0);
    if (frames <= 0) return put({to.x, to.y});
    Looper::tween(frames, {unit->x, unit->y}, {to.x, to.y}, args.text(3, "linear"), {}, put);
}

/// Returns its length in map frames.
double jump(const Args& args) {
    return args.unit(0)->jump(args.tileCenter(1), args.positive(2), args.number(3, 0));
}

void jumpSync(const Args& args) {
    const auto unit = args.unit(0);
    const double frames = std::max(0.0, jump(args) - args.number(4, 0));
    const Resume resume = wait();
    MapFrameManager::setTimeout(resume, frames, unit.get());
    // At once; but a unit that goes with its whole map plays no more of the script.
    unit->addNodeListener(engine::NodeEvent::Cleanup, [resume, map = unit->map] {
        const auto stays = map.lock();
        if (stays && !stays->isCleanedUp()) resume();
    });
}

void knockBack(const Args& args) {
    const MapSwitch passing(Map::NO_UNIT_BLOCK, true);
    SkillManager::knock(*args.unit(0), SkillManager::Knock::parse(args.text(2)), args.unitPosition(1));
}

void faceTo(const Args& args) {
    const auto unit = args.clip(0);
    const MapPoint target = args.unitPosition(1);
    unit->setAngle(std::atan2(target.y - unit->y, target.x - unit->x) + args.radians(2));
}

void remove(const Args& args) {
    const auto unit = parseUnit(args.text(0));
    removeFromUnitMap(args.text(0));
    if (!unit) return;
    removeFromUnitMap(*unit);
    unit->removeFromParent();
}

void lockSteering(const Args& args) {
    const auto player = Player::current.lock();
    if (!player) return;
    if (!args.isOn(0)) return player->clearGoDirectionLocked();
    player->setGoDirectionLocked("drama", true);
    player->stop();
}

void setTeamSpeed(const Args& args) {
    Player::normalSpeed = args.positive(0);
    if (Player::current) Player::current->speed = Player::normalSpeed;
}

constexpr Code kDramaCodesMovementCodes[] = {
    {"unit-display", display},
    {"unit-pos", [](const Args& args) { place(args.tileCenter(1), args); }},
    {"unit-pos-map", [](const Args& args) { place(args.mapPoint(1), args); }},
    {"unit-gosync", goSync},
    {"unit-go", go},
    {"unit-gosync-npc", goSyncNpc},
    {"unit-go-npc", goNpc},
    {"unit-jump", [](const Args& args) { jump(args); }},
    {"unit-jump-sync", jumpSync},
    {"unit-stop", [](const Args& args) { args.unit(0)->stop(); }},
    {"unit-stop_patrol", [](const Args& args) { args.unit(0)->stopPatrol(); }},
    {"walk-close", walkClose},
    {"knock-back", knockBack},
    {"face-to", faceTo},
    {"unit-angle", [](const Args& args) { args.clip(0)->setAngle(args.radians(1)); }},
    {"unit-speed", [](const Args& args) { args.clip(0)->speed = args.positive(1); }},
    {"unit-remove", remove},
    {"move_lock", lockSteering},
    {"team-speed", setTeamSpeed},
};

}

std::span<const Code> movementCodes() {
    return kDramaCodesMovementCodes;
}

}
