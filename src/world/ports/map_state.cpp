/*
 * Gives access to the current map, the party and the characters on it, and shows results such as
 * damage, healing, loot and relics. The functions look up Map::current, Player::current or a
 * manager's list at each call and hold nothing between calls. Most queries answer with an empty
 * value when the map, player or unit is absent, and many commands then do nothing. Work that is
 * put off goes through MapFrameManager or Looper.
 */
#include "runtime/ports/map_state.h"

#include "model/dungeon/dungeon_state.h"
#include "model/task/info_task_quest.h"
#include "proto/dungeon.h"
#include "proto/records/hero.h"
#include "rules/room_plan.h"
#include "runtime/looper.h"
#include "runtime/misc_config.h"
#include "world/battle/war_machine.h"
#include "world/clip/drop_item.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_utils.h"
#include "world/unit/combat_unit.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/party_jump.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <cmath>

namespace ports {
namespace {

constexpr double kHpRefreshFramesInBattle = 30;
constexpr double kRelicBirthDelay = 30;

DungeonState::Stance stanceOf(const Unit& unit) {
    return {unit.x, unit.y, unit.angle, unit.getDir()};
}

}

// ---- The map

bool isMapLoaded() {
    return static_cast<bool>(Map::current);
}

// Without a map the answer is false, the same as for a cell that has no tile.
bool hasTile(int column, int row) {
    const auto map = Map::current.lock();
    return map && map->tileAt(column, row) != nullptr;
}

// Only the map is needed here; whether the cell holds a tile is not checked, which is what hasTile
// is for.
std::optional<engine::Vec2> tileCentre(int column, int row) {
    const auto map = Map::current.lock();
    if (!map) return std::nullopt;
    const MapPoint centre = map->tileToMap(column, row);
    return engine::Vec2{centre.x, centre.y};
}

std::vector<Ref<MapEvent>> eventsTagged(const std::string& tag) {
    if (!Map::current) return {};
    return MapEventManager::getEventByTagArray(tag);
}

Ref<Npc> findDevice(int deviceID) {
    return Npc::getDevice(deviceID);
}

// ---- The party

std::optional<engine::Vec2> playerPosition() {
    const auto player = Player::current.lock();
    if (!player) return std::nullopt;
    return engine::Vec2{player->x, player->y};
}

// Empty without a player, and also while the player has no hero info.
std::optional<std::int64_t> steeredHero() {
    const auto player = Player::current.lock();
    return player && player->info ? std::optional<std::int64_t>(player->info->id) : std::nullopt;
}

void refreshTeam(bool inDungeon) {
    TeamManager::refreshTeam(inDungeon);
}

void createPartyOnMap() {
    if (Map::current) TeamManager::createUnitsOnMap();
}

void refreshBattleData(std::int64_t heroId) {
    if (const auto unit = TeamManager::getHeroByID(heroId)) unit->refreshBattleData();
}

void refreshPlayerTitle() {
    if (const auto player = Player::current.lock()) player->refreshTitle();
}

// The two flags are separate: a hero with 80 of 100 hp is marked as hurt but not as dead, and dead
// heroes stay in the list.
std::vector<HeroOnMap> heroesOnMap() {
    std::vector<HeroOnMap> heroes;
    for (const auto& clip : ClipOnMap::getUnitList({"hero"})) {
        if (const auto hero = clip.as<CombatUnit>())
            heroes.push_back({hero, hero->battleData.hp < hero->attrs["hp"], hero->isDead()});
    }
    return heroes;
}

// ---- The loot

void removeLootOf(int eventIndex) {
    for (const auto& clip : ClipOnMap::getUnitList({"dropItem"})) {
        const auto drop = clip.as<DropItem>();
        // Drops already removed are passed over, so none is taken off the map or faded a second
        // time.
        if (!drop || drop->eventIndex != eventIndex || drop->alreadyRemoved) continue;
        drop->getLocked = true;
        drop->removeFromMap();
        drop->fadeUp();
    }
}

// ---- The characters

void refreshMooncardChest() {
    if (const auto chest = Npc::mooncardChest.lock()) chest->refreshMooncardChest();
}

void refreshMarks() {
    for (const Ref<Npc>& character : Npc::all()) {
        if (character->npcType != Npc::TYPE::NPC) continue;
        // Marks are counted, so the one that it has goes first.
        character->removeTask();
        // Only characters with quest data get a mark again; the others are left without one.
        if (InfoTaskQuest::getDataForNPC(character->data.id())) character->refreshTaskAndFestival();
    }
    // Told once, after the loop, so that the player sees the marks in their final state.
    if (Player::current) Player::current->npcChanged(true);
}

void setBardTalking(bool isTalking) {
    const auto bard = Npc::getInstance(MiscConfig::bard_npc);
    if (!bard) return;
    if (isTalking) {
        bard->setMappedAction("idle", "talk");
    } else {
        bard->removeMappedAction("idle");
    }
    // Set again after either change, so that the bard takes up the new meaning of "idle": the
    // "talk" action while the mapping is in place, its own once it is removed.
    bard->setAction("idle");
}

// Hidden and inactive relics are listed too, with flags to tell them apart. Other characters are
// left out by their type.
std::vector<RelicOnMap> relicsOnMap() {
    std::vector<RelicOnMap> relics;
    for (const auto& clip : ClipOnMap::getUnitList({"npc"})) {
        const auto npc = clip.as<Npc>();
        if (!npc || npc->npcType != Npc::TYPE::RELIC) continue;
        relics.push_back({npc, npc->data.integer("type"), npc->isInteractive(), npc->isHidden(), {npc->x, npc->y}});
    }
    return relics;
}

// The first hero in team order who is not dead stands for the party. If all are dead, the player's
// own stance is used; without a player there is none, whatever the team holds.
std::optional<DungeonState::Stance> leaderStance() {
    const Ref<Player> player = Player::current.lock();
    if (!player) return {};
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        if (!hero->battleData.die) return stanceOf(*hero);
    }
    return stanceOf(*player);
}

std::optional<DungeonState::Stance> heroStance(std::int64_t heroId) {
    const Ref<Hero> hero = TeamManager::getHeroByID(heroId);
    return hero ? std::optional(stanceOf(*hero)) : std::nullopt;
}

// Takes a position in map coordinates and finds its tile first, as rooms are looked up by column
// and row. Empty off the tiles, or when the map has no top to ask for its rooms.
std::optional<int> roomAt(double x, double y) {
    const Ref<Map> map = Map::current.lock();
    const Ref<Tile> tile = map && map->top ? map->mapToTile(x, y) : nullptr;
    return tile ? map->top->rooms->roomAt(tile->x, tile->y) : std::nullopt;
}

// Runs at once outside a battle. During one, the refresh is handed to the map's frame timer with a
// delay of 30.
void refreshTeamHp() {
    if (!WarMachine::on()) return TeamManager::refreshTeamHp();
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
    // Holds its own copy of the hits, since the caller's map may be gone when a delayed call runs.
    // The heroes are looked up only then, so a position that has become empty is skipped.
    const auto show = [hits] {
        for (const auto& [position, damage] : hits) {
            const Ref<Hero> hero = TeamManager::getHeroByPos(position);
            if (!hero) continue;
            hero->jumpWord(std::to_string(damage), "font_dmg_");
            hero->hurtAnimation();
        }
    };
    // Only a missing delay shows the hits directly; a delay of 0 still goes through the timer.
    if (!delay) return show();
    Looper::setTimeout(show, *delay, player.get());
}

// False, with nothing moved, when there is no player or no "enter" event.
bool dropPartyAtEntrance() {
    const Ref<Player> player = Player::current.lock();
    const MapEventRef enter = MapEventManager::getEventByTagOne("enter");
    if (!player || !enter) return false;
    const MapEventRef dest = MapEventManager::findLinkOne(enter, "enter_dest");
    // Without a linked destination the party lands on the entrance itself.
    const MapEvent& landing = dest ? *dest : *enter;

    // The party faces from the entrance towards the landing: from (3, 4) to (3, 6) the angle is
    // atan2(2, 0), a quarter turn. If both are the same place it is 0.
    PartyJump::dropAt(player->map->tileToMap(landing.x, landing.y),
                      std::atan2(landing.y - enter->y, landing.x - enter->x));
    return true;
}

void linkTrigger(const Ref<MapEvent>& event) {
    MapEventManager::linkTrigger(event);
}

void showEventOpened(int eventIndex) {
    if (const auto npc = Npc::getByEvent(eventIndex)) npc->refreshOpened();
}

void refreshNearbyRings() {
    if (Player::current) Player::current->npcChanged(true);
}

std::optional<int> eventsetIndexOf(const Npc& character) {
    return character.eventsetIndex;
}

void refreshEventset(Npc& character) {
    character.refreshEventset();
}

// A character that has left the map or was cleaned up pops nothing, and the items are not kept for
// later.
void popCharacterItems(Npc& character, const std::vector<proto::droppedItem>& items) {
    if (character.map && !character.isCleanedUp()) character.popItems(Npc::itemsOf(items));
}

// Spreads the places over the linked "hub" area if the event asks for it with hub_pos 1 and such a
// link exists, otherwise over the event's own area. The places carry only x and y.
std::vector<DungeonState::Stance> relicPlaces(const Ref<MapEvent>& event, int seed, std::size_t count) {
    if (!Map::current) return {};
    const MapEventRef hub = event->parsedInfo()["hub_pos"] == 1 ? MapEventManager::findLinkOne(event, "hub") : nullptr;
    const MapEvent& area = hub ? *hub : *event;
    std::vector<DungeonState::Stance> places;
    for (const auto [x, y] : MapUtils::getRelicPositions({area.x, area.y, area.w, area.h}, seed, count))
        places.push_back({x, y});
    return places;
}

void showRelic(const proto::relicInfo& relic, int eventIndex, int relicIndex, const DungeonState::Stance& place,
               bool isNew) {
    const auto npc = make<Npc>();
    // A time of 0 means no time at all, so it is passed on as an empty value.
    npc->setRelicID(relic.id, eventIndex, relicIndex,
                    relic.time != 0 ? std::optional<double>(*relic.time) : std::nullopt);
    // Hidden before it stands on the map, so that nothing takes it for there until it comes out.
    if (isNew) npc->setHidden("relic-unborn", true);
    npc->display(Map::current.lock(), place.x, place.y);
    if (!isNew) return;
    // Brings the relic out: it must be shown before the player looks for characters nearby, or
    // that check would still meet a hidden one.
    const auto appear = [unborn = npc.get()] {
        unborn->setHidden("relic-unborn", false);
        unborn->bornEffect();
        if (Player::current) Player::current->checkNearNpc();
    };
    // The relic is given as the timer's owner, as the callback holds only a plain pointer to it.
    MapFrameManager::setTimeout(appear, kRelicBirthDelay, npc.get());
}

void removeRelic(int eventIndex, int relicIndex) {
    for (const Ref<Npc>& npc : Npc::all()) {
        // Both indices must match, because one event can have several relics.
        if (npc->npcType == Npc::TYPE::RELIC && npc->eventIndex == eventIndex && npc->relicIndex == relicIndex)
            npc->relicDestroy(true);
    }
}

void refreshGladiator(int eventIndex) {
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc->isGladiator() && npc->eventData && npc->eventData->index == eventIndex) npc->refreshGladiator();
    }
}

// Shows the heal without changing any hp. Heroes with 0 hp or less are skipped, and an empty
// effect name shows the number alone. The amount is asked for each hero: a rule of a tenth of the
// maximum shows 25 for a hero with 250.
void showHeal(const std::string& effect, const Callback<double(double maxHp, double orbBonus)>& amountFor) {
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        if (hero->battleData.hp <= 0) continue;
        if (!effect.empty()) hero->getEffectGen()->castEffect(effect);
        const auto& attrs = hero->attrs;
        hero->jumpWord(std::to_string(toInteger(amountFor(attrs["hp"], attrs["healball_dmgadd"]))), "font_heal_");
    }
}

}
