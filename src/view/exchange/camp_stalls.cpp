/*
 * Places other players' stalls on the camp map and opens a stall's ring as the player walks up to
 * it. initStall asks for the stalls and matches them to map events by number; makeStall builds the
 * figures and records the tiles that answer. Each change of the player's tile leads, after a
 * delay, to checkTile, which looks that tile up and opens, keeps or closes the ring. One shared
 * Stalls record links the reply with the tile checks, and the HUD's npcUI tells which ring is
 * shown at the moment.
 */
#include "view/exchange/camp_stalls.h"

#include "engine/scheduler.h"
#include "model/exchange/info_exchange.h"
#include "proto/hero.h"
#include "proto/pet.h"
#include "runtime/notify.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "view/ring/rings.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/tile.h"
#include "world/unit/online_player.h"
#include "world/unit/online_players.h"
#include "world/unit/pet.h"
#include "world/unit/player.h"

#include <map>
#include <numbers>

namespace CampStalls {
namespace {

/// The player's tile is looked at this long after it changed.
constexpr double kTileCheckDelay = 0.1;
constexpr double kFacing = std::numbers::pi / 2;

struct Entry {
    // Weak, so the record does not keep the seller alive; checkTile opens nothing once it is gone.
    Weak<OnlinePlayer> seller;
    proto::exchangeStall stall;
};

/// What the HUD of one camp entry keeps of its stalls.
struct Stalls {
    std::map<std::string, Entry> stallTileMap;
    /// The ring open for a stall, and that stall's seller: its `stallObj`.
    Weak<engine::Node> ring;
    // Lets checkTile see that the player has only moved to the other tile of the same stall.
    Weak<OnlinePlayer> ringSeller;
};

// Must have the form of a map tile's tag, because checkTile looks up player->tile->tag among these
// keys: x 12 and y 7 give "12_7".
std::string tagOf(int x, int y) {
    return std::to_string(x) + "_" + std::to_string(y);
}

/// The seller, the carpet under it and the pet beside it; the stall answers on the two tiles in front.
void makeStall(Stalls& stalls, const MapEventRef& event, const proto::exchangeStall& stall) {
    const Ref<Map> map = Map::current.lock();
    const std::optional<InfoExchange::StallLook> look = InfoExchange::readLook(*stall.appr);
    // A look without a hero makes no stall: no figures are placed and no tile answers.
    if (!map || !look || !look->hero) return;
    const MapPoint at = map->tileToMap(event->x, event->y);

    proto::heroInfo hero{};
    hero.base_id = look->hero->id;
    hero.level = 1;
    hero.quality = look->hero->quality;
    hero.body = look->hero->body;
    hero.hair = look->hero->hair;
    const auto seller = make<OnlinePlayer>();
    seller->setInfo(make<proto::heroInfo>(hero));
    seller->isBlock = true;
    seller->alwaysVisible = true;
    seller->setAngle(kFacing);
    seller->display(map, at.x, at.y);
    seller->setAction("sit");
    seller->randomizeFrame();
    seller->draw();
    seller->setTitleStr(*stall.name);
    // The name reads clear of the HUD, as a player's does.
    OnlineCamp::keepPlate(seller);

    const auto blanket = make<Effect>();
    blanket->load(InfoExchange::getBlanketByItem(look->blanket.value_or(0)));
    blanket->alwaysVisible = true;
    blanket->display(map, at.x, at.y, map->lightLayer);
    // The inverse of the map's unit scale: a unit of 0.5 gives a scale of 2.
    blanket->setScale(1 / map->config.scale.unit);

    if (look->pet) {
        proto::petInfo pet{};
        pet.base_id = look->pet->id;
        pet.level = 1;
        pet.quality = look->pet->quality;
        const auto unit = make<Pet>();
        unit->setInfo(make<proto::petInfo>(pet));
        unit->isBlock = true;
        unit->alwaysVisible = true;
        unit->setAngle(kFacing);
        // One tile further along x than the seller.
        const MapPoint beside = map->tileToMap(event->x + 1, event->y);
        unit->display(map, beside.x, beside.y);
        unit->randomizeFrame();
    }
    // For an event at 10, 5 the tiles are 10_6 and 11_6, in front of the seller and of the pet's
    // place. Both lead to the same seller.
    for (const int x : {event->x, event->x + 1}) stalls.stallTileMap[tagOf(x, event->y + 1)] = {seller, stall};
}

void closeRing(Stalls& stalls, bool immediately) {
    const auto hud = FRAME_dungeon::instance.lock();
    // The record is emptied before the ring closes, so it no longer names this ring while close
    // runs.
    const auto ring = std::exchange(stalls.ring, {}).lock();
    stalls.ringSeller = {};
    if (!ring) return;
    // The HUD's place is cleared only if it still holds this ring; another one that took it stays.
    if (hud && hud->npcUI.lock() == ring) hud->npcUI = {};
    ring.as<NAV_base>()->close(immediately);
}

void checkTile(Stalls& stalls) {
    const Ref<Player> player = Player::current.lock();
    const auto hud = FRAME_dungeon::instance.lock();
    if (!player || !player->tile || !hud) return;
    // Being recorded is not enough: the stall's ring counts as open only while the HUD holds that
    // very ring.
    const bool isStallRingOpen = stalls.ring && hud->npcUI.lock() == stalls.ring.lock();
    const auto found = stalls.stallTileMap.find(player->tile->tag);
    if (found == stalls.stallTileMap.end()) {
        if (isStallRingOpen) closeRing(stalls, false);
        return;
    }
    const Ref<OnlinePlayer> seller = found->second.seller.lock();
    if (!seller) return;
    // A step from 10_6 to 11_6 ends here, and the ring stays as it is.
    if (isStallRingOpen && stalls.ringSeller.lock() == seller) return;
    // Clears npcUI as well, so the exchange below finds only a ring that is not a stall's.
    if (isStallRingOpen) closeRing(stalls, true);
    // A character's ring that is open gives way at once: only one ring stands beside the party.
    if (const auto other = std::exchange(hud->npcUI, {}).lock()) other.as<NAV_base>()->close(true);
    const Ref<NAV_base> ring = Rings::NAV_stall(seller, found->second.stall);
    // The ring goes both here and into npcUI; the comparison at the next tile check needs the two
    // to agree.
    stalls.ring = ring;
    stalls.ringSeller = seller;
    hud->npcUI = ring;
}

}

void initStall(engine::Node& hud) {
    if (!Player::current) return;
    // Shared by the reply and the tile listener, which may run in either order; until the stalls
    // arrive, the tile map is empty and a check finds nothing.
    const auto stalls = std::make_shared<Stalls>();
    std::map<std::int64_t, MapEventRef> places;
    // If two events carry the same pos, the later one replaces the earlier.
    for (const MapEventRef& event : MapEventManager::getEventByTagArray("stall"))
        places[event->parsedInfo()["pos"].integer()] = event;

    InfoExchange::getStalls(notify::safeFunc(&hud, [stalls, places](const proto::exchange_get_stalls::Reply& reply) {
        std::int64_t pos = 0;
        for (const proto::exchangeStall& stall : *reply.stalls) {
            // Stalls are numbered from 1 in the order of the reply, and the number rises even
            // where the map has no such place. With places 1 and 3, the second stall is left out
            // and the third stands at 3.
            const auto place = places.find(++pos);
            if (place != places.end()) makeStall(*stalls, place->second, stall);
        }
    }));
    // The HUD is held weakly and tested again inside, since it may be gone by the time the delay
    // ends.
    notify::safeRegister(&hud, Player::kRetile, [hud = weakOf(&hud), stalls] {
        engine::Scheduler::after(kTileCheckDelay, [hud, stalls] {
            if (hud) checkTile(*stalls);
        });
    });
}

}
