/*
 * Links the dungeon model to the running world: it answers questions about where the party stands
 * and how it fares, and passes orders on to the managers of team, battle, story and map. Most
 * functions are thin and keep no state of their own. Where a player, hero or map may be absent,
 * the answer is empty or the order does nothing. The one longer course is the fall at the
 * entrance, which locks the player's direction and sets the units falling one by one, until the
 * last landing flushes DungeonState and lifts the lock.
 */
#include "base/not_built.h"
#include "model/battle/dmg_count.h"
#include "model/dungeon/ports.h"
#include "proto/records/hero.h"
#include "rules/room_plan.h"
#include "runtime/looper.h"
#include "world/battle/war_machine.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/story/drama_manager.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <cmath>

namespace dungeon::ports {
namespace {

constexpr double kHpRefreshFramesInBattle = 30;
// The lock is set and lifted under this name, so both calls must use the same one.
constexpr char kFallLock[] = "enterDest";
constexpr double kFallHeight = 1000;
constexpr double kFallFrames = 60;
constexpr double kFramesBetweenFalls = 10;

DungeonState::Stance stanceOf(const Unit& unit) {
    return {unit.x, unit.y, unit.angle, unit.getDir()};
}

// Runs from the landing of the last unit and needs a current player at that time.
void onPartyLanded() {
    DungeonState::flush();
    Player::current->setGoDirectionLocked(kFallLock, false);
    Monster::noCheckBattle = false;
}

void dropFromAbove(const Ref<Hero>& unit, double delay, bool isLast) {
    const auto land = [isLast] {
        MapEffect::quake();
        if (isLast) onPartyLanded();
    };
    const auto fall = [land, falling = unit.get()] {
        falling->getEffectGen()->fall(kFallFrames, kFallHeight, engine::Ease::InQuad, land);
    };
    // Lifted at once, not when the delay ends, so a waiting unit is already up at its starting
    // height.
    unit->getEffectGen()->zmove(0, kFallHeight);
    MapFrameManager::setTimeout(fall, delay, unit.get());
}

}

// The first hero in team order who is alive gives the stance. If all have fallen it is the
// player's own, and without a player there is none.
std::optional<DungeonState::Stance> leaderStance() {
    const Ref<Player> player = Player::current.lock();
    if (!player) return {};
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        if (!hero->battleData.die) return stanceOf(*hero);
    }
    return stanceOf(*player);
}

std::optional<DungeonState::Stance> heroStance(HeroId id) {
    const Ref<Hero> hero = TeamManager::getHeroByID(id);
    return hero ? std::optional(stanceOf(*hero)) : std::nullopt;
}

std::optional<int> roomAt(double x, double y) {
    const Ref<Map> map = Map::current.lock();
    // A map without its top layer gives no tile, so the line below may use map->top freely once
    // there is a tile.
    const Ref<Tile> tile = map && map->top ? map->mapToTile(x, y) : nullptr;
    return tile ? map->top->rooms->roomAt(tile->x, tile->y) : std::nullopt;
}

std::optional<Fighter> fighterAt(int position) {
    const Ref<Hero> hero = TeamManager::getHeroByPos(position);
    if (!hero) return {};
    return Fighter{hero->battleData.hp, DmgCount::getHeroDmg(hero->info->id)};
}

bool isBattleOn() {
    return WarMachine::on;
}

bool isStoryBranchPlaying() {
    return DramaManager::isBranch();
}

void showBattleLose() {
    WarMachine::showBattleLose();
}

void clearOnRetry() {
    Monster::noCheckBattle = false;
    DramaManager::clearOnRetry();
    WarMachine::clearOnRetry();
}

void refreshTeamHp() {
    if (!WarMachine::on) return TeamManager::refreshTeamHp();
    // In battle the refresh comes 30 frames late; outside it runs at once.
    MapFrameManager::setTimeout(TeamManager::refreshTeamHp, kHpRefreshFramesInBattle);
}

void refreshTeamSneak() {
    TeamManager::refreshTeamSneak();
}

void refreshTeamShrineBuff() {
    TeamManager::refreshTeamShrineBuff();
}

void showTrapHits(const std::map<int, std::int64_t>& hits, std::optional<double> delay) {
    const Ref<Player> player = Player::current.lock();
    if (!player) return;
    // The hits are copied, since the caller's map may be gone when a delayed show runs. Heroes are
    // looked up by position only then, so a position emptied in the meantime is skipped.
    const auto show = [hits] {
        for (const auto& [position, damage] : hits) {
            const Ref<Hero> hero = TeamManager::getHeroByPos(position);
            if (!hero) continue;
            hero->jumpWord(std::to_string(damage), "font_dmg_");
            hero->hurtAnimation();
        }
    };
    // Only a missing delay shows the hits within this call; a delay of 0 still goes through the
    // Looper.
    if (!delay) return show();
    Looper::setTimeout(show, *delay, player.get());
}

// False means that nothing was changed, because there is no player or no enter event.
bool dropPartyAtEntrance() {
    const Ref<Player> player = Player::current.lock();
    const MapEventRef enter = MapEventManager::getEventByTagOne("enter");
    if (!player || !enter) return false;
    const MapEventRef dest = MapEventManager::findLinkOne(enter, "enter_dest");
    // Without a linked destination the party lands on the enter event itself.
    const MapEvent& landing = dest ? *dest : *enter;

    const MapPoint at = player->map->tileToMap(landing.x, landing.y);
    player->draw(at.x, at.y, true);
    player->setGoDirectionLocked(kFallLock, true);
    const auto train = player->getTrainUnits();
    // The units face away from the entrance: from (2, 3) to a landing at (2, 5) the angle is
    // atan2(2, 0), a quarter turn. If both are the same place it is 0.
    for (const auto& unit : train) unit->setAngle(std::atan2(landing.y - enter->y, landing.x - enter->x));
    player->fillTrain();
    player->checkTrain();
    // The units start 10 frames apart and fall for 60, so the third starts at 20 and lands at
    // about 80. As all fall equally long, the last to start is the last to land, which is why it
    // carries the isLast mark.
    for (std::size_t i = 0; i < train.size(); ++i)
        dropFromAbove(train[i], kFramesBetweenFalls * i, i + 1 == train.size());
    return true;
}

void linkTrigger(const MapEventRef& event) {
    MapEventManager::linkTrigger(event);
}

void showEventOpened(int eventIndex) {
    if (const auto npc = Npc::getByEvent(eventIndex)) npc->refreshOpened();
}

void npcChanged() {
    if (Player::current) Player::current->npcChanged(true);
}

void addRelic(int) {
    NOT_BUILT("InfoDungeon::addRelic");
}

}
