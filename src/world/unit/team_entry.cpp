// Putting the party on a map: at an entrance, with its staging, or where it stood.
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/stage_utils.h"
#include "model/hero/info_hero.h"
#include "runtime/geom_plane.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/team_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace TeamManager {

namespace {

/// Where the party comes into a map that has no entrance.
constexpr int kDefaultTile = 48;
constexpr int kFallIn = 1;
constexpr double kFallHeight = 1000;
constexpr double kFallFrames = 60;
constexpr double kFallStagger = 10;
const std::string kEntryLock = "enterDest";

MapPoint centerOf(const MapEventRef& event) {
    return Map::current->tileToMap(event->x, event->y);
}

void face(Hero& unit, std::optional<int> d, std::optional<double> angle) {
    if (d) unit.setDir(*d);
    unit.setAngle(d ? unit.angle : angle.value_or(0));
}

/// On entering a map a body faces the angle at which it fell, and one in a gap is not laid out; after a reload, and
/// for a body that the server told of (which has no angle), it faces the saved direction.
void layCorpse(const HeroRef& hero, bool isEntry) {
    const auto corpse = DungeonState::getCorpse(hero->id);
    if (!corpse || corpse->map_index != InfoDungeon::getMapIndex() || (isEntry && InfoDungeon::inGap())) return;
    if (!Map::current->mapToTile(corpse->x, corpse->y)) return;
    const auto unit = createUnitByData(hero);
    unit->display(Map::current.lock(), corpse->x, corpse->y);
    face(*unit, isEntry && corpse->angle ? std::nullopt : corpse->d, corpse->angle);
    unit->recoverDead();
}

/// The living stand at the point, and the dead lie where they fell. False for a player without heroes.
bool placeTeam(MapPoint at, bool isEntry) {
    const bool isFixed = InfoDungeon::isFixedTeam();
    if (!isFixed && !InfoHero::hasHero()) return false;
    Ref<Player> leader;
    for (const HeroRef& hero : isFixed ? StageUtils::getFixedHero() : InfoHero::getTeam()) {
        if (!isFixed && !isAliveInRun(hero)) {
            layCorpse(hero, isEntry);
            continue;
        }
        const Ref<Hero> unit = isFixed ? createUnitByTemplete(hero, !leader) : createUnitByData(hero, !leader);
        unit->display(Map::current.lock(), at.x, at.y);
        if (const auto hp = InfoDungeon::getHeroHP(hero->id); hp && !isFixed) unit->battleData.hp = *hp;
        if (leader) {
            leader->addToTrain(unit);
        } else {
            leader = unit.as<Player>();
        }
    }
    showLeaderInFront();
    return true;
}

void finishEntry() {
    DungeonState::flush();
    if (Player::current) Player::current->setGoDirectionLocked(kEntryLock, false);
}

void putAt(Player& player, MapPoint dest) {
    player.draw(dest.x, dest.y, true);
    player.checkTrain();
}

void fallIn(Player& player, MapPoint from, MapPoint dest) {
    player.setGoDirectionLocked(kEntryLock, true);
    putAt(player, dest);
    const auto party = player.getTrainUnits();
    double delay = 0;
    for (const auto& unit : party) {
        unit->setAngle(GeomPlane::angle(from, dest));
        unit->getEffectGen()->zmove(0, kFallHeight);
        const auto land = [isLast = unit == party.back()] {
            MapEffect::quake();
            if (isLast) finishEntry();
        };
        const auto fall = [&hero = *unit, land] {
            hero.getEffectGen()->zmove(kFallFrames, 0, engine::Ease::Linear, land);
        };
        MapFrameManager::setTimeout(fall, delay, unit.get());
        delay += kFallStagger;
    }
}

void walkIn(Player& player, MapPoint dest) {
    player.setGoDirectionLocked(kEntryLock, true);
    // A walk that does not start, or is blocked at once, would never give the steering back.
    if (!player.go(dest.x, dest.y) || !player.moving) return finishEntry();
    player.setPathFinishedCallback(finishEntry);
}

/// A follower's place at the entrance, and whether the follower sits down there.
struct Seat {
    MapPoint at;
    bool sits = false;
};

std::vector<Seat> seatsOf(const MapEventList& events) {
    std::vector<Seat> seats;
    for (const MapEventRef& seat : events) seats.push_back({centerOf(seat), seat->parsedInfo()["sit"].integer() == 1});
    return seats;
}

void sitDown(Player& player, MapPoint from, const std::vector<Seat>& seats, const MapEventRef& face) {
    const int parts = static_cast<int>(std::ceil(player.map->ptPerTile / Player::normalSpeed));
    TrainPoints trail;
    int index = 1;
    for (const Seat& seat : seats) {
        const MapPoint to = seat.at;
        if (const auto follower = getUnit(++index)) {
            follower->draw(to.x, to.y, true);
            if (face) follower->faceTo(centerOf(face));
            if (seat.sits) {
                follower->setAction("sit");
                follower->randomizeFrame();
            }
        }
        for (int part = 1; part <= parts; ++part) {
            const MapPoint point = from + (to - from) * part / parts;
            trail.push_back({point.x, point.y, player.getDir(GeomPlane::angle(to, from))});
        }
        from = to;
    }
    player.setTrain(std::move(trail));
    if (face) player.faceTo(centerOf(face));
}

void stageEntry(Player& player, MapPoint from, const MapEventManager::MapEnter& entrance,
                const std::vector<Seat>& seats, bool noEnterAction) {
    if (entrance.dest && !noEnterAction) {
        const MapPoint dest = centerOf(entrance.dest);
        return entrance.enter->mode == kFallIn ? fallIn(player, from, dest) : walkIn(player, dest);
    }
    if (entrance.dest) {
        putAt(player, centerOf(entrance.dest));
    } else if (!seats.empty()) {
        sitDown(player, from, seats, entrance.face);
    }
    DungeonState::flush();
}

MapPoint enterPoint(const MapEventRef& enter, const EnterInfo& enterInfo = {}) {
    return Map::current->tileToMap(enterInfo.x.value_or(enter ? enter->x : kDefaultTile),
                                   enterInfo.y.value_or(enter ? enter->y : kDefaultTile));
}

/// Members summoned into a shared map whose entrances do not tell them apart stand on a ring around the entrance,
/// each on its own tile by its place in the summons, so that no party comes in under another's name plate. The first
/// keeps the entrance.
MapPoint besideEntrance(MapPoint entrance, std::string_view summonsIndex) {
    constexpr int kApart = 2;
    int index = 0;
    std::from_chars(summonsIndex.data(), summonsIndex.data() + summonsIndex.size(), index);
    const Ref<Tile> centre = Map::current->mapToTile(entrance);
    if (index <= 1 || !centre) return entrance;
    std::vector<Ref<Tile>> ring;
    for (int dy = -kApart; dy <= kApart; ++dy) {
        for (int dx = -kApart; dx <= kApart; ++dx) {
            if (std::max(std::abs(dx), std::abs(dy)) != kApart) continue;
            const Ref<Tile> tile = Map::current->getTile(centre->x + dx, centre->y + dy);
            if (tile && tile->getWalk() <= 0) ring.push_back(tile);
        }
    }
    if (ring.empty()) return entrance;
    const Ref<Tile>& chosen = ring[static_cast<std::size_t>(index - 2) % ring.size()];
    return Map::current->tileToMap(chosen->x, chosen->y);
}

/// Where the followers of a party that stands beside the entrance go: on from the leader away from the entrance, a tile
/// apart, as a map's own seats lie behind the leader; where the tile straight on is not open ground, the one beside it
/// along the way is taken, and the line ends where neither is.
std::vector<Seat> seatsAwayFrom(MapPoint entrance, MapPoint leader) {
    const Ref<Tile> from = Map::current->mapToTile(entrance);
    Ref<Tile> last = Map::current->mapToTile(leader);
    std::vector<Seat> seats;
    if (!from || !last || from == last) return seats;
    const int stepX = (last->x > from->x) - (last->x < from->x);
    const int stepY = (last->y > from->y) - (last->y < from->y);
    const auto openAt = [](int x, int y) {
        const Ref<Tile> tile = Map::current->getTile(x, y);
        return tile && tile->getWalk() <= 0 ? tile : Ref<Tile>();
    };
    for (int follower = 1; follower < InfoHero::getTeamMax(); ++follower) {
        Ref<Tile> next = openAt(last->x + stepX, last->y + stepY);
        if (!next && stepX != 0 && stepY != 0) next = openAt(last->x + stepX, last->y);
        if (!next && stepX != 0 && stepY != 0) next = openAt(last->x, last->y + stepY);
        if (!next) break;
        seats.push_back({Map::current->tileToMap(next->x, next->y)});
        last = next;
    }
    return seats;
}

}

void createUnitsOnMap(const EnterInfo& enterInfo, bool noEnterAction, std::string_view fixedEnter,
                      std::string_view fixedIndex) {
    ready = false;
    auto entrance = MapEventManager::getMapEnter(enterInfo.tag, fixedEnter, fixedIndex);
    MapPoint at = enterPoint(entrance.enter, enterInfo);
    std::vector<Seat> seats = seatsOf(entrance.seats);
    if (!fixedIndex.empty() && entrance.enter && entrance.enter->parsedInfo()["index"].text() != fixedIndex) {
        // An entrance that is not this member's own: no walk to its destination or its seats, where the others go.
        const MapPoint entranceAt = at;
        at = besideEntrance(at, fixedIndex);
        entrance.dest = nullptr;
        entrance.face = nullptr;
        seats = seatsAwayFrom(entranceAt, at);
    }
    if (!placeTeam(at, true)) return;
    // The buffs come before the staging, and whoever listens hears of the party once it stands.
    refreshTeamLeader();
    refreshTeamShrineBuff();
    if (const auto player = Player::current.lock()) {
        stageEntry(*player, at, entrance, seats, noEnterAction);
    } else {
        DungeonState::flush();
    }
    tellUnitChange();
    ready = true;
}

void createUnitsOnRecover(const TrainInfo& trainInfo) {
    ready = false;
    const MapPoint saved{trainInfo.x, trainInfo.y};
    if (!placeTeam(Map::current->mapToTile(saved) ? saved : enterPoint(MapEventManager::getMapEnter().enter), false))
        return;
    if (const auto player = Player::current.lock()) {
        face(*player, trainInfo.d, trainInfo.angle);
        // The trail runs straight back from where the leader stood, and the followers keep off the walls behind him.
        player->fillTrain();
        player->resetTrainOnGround();
    }
    onPartyChanged();
    ready = true;
}

void recoverTrain(const TrainInfo& trainInfo) {
    const auto player = Player::current.lock();
    if (!player) return;
    player->setAngle(trainInfo.angle.value_or(0));
    player->draw(trainInfo.x, trainInfo.y, true);
    player->setTrain(trainInfo.train);
    player->resetTrain();
}

}
