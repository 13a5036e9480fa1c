// What the run's camera shows of the party, what it walks up to and its way on, wherever the party stops on its way
// through the Boar Wood, as a new player walks it at each shape of window.

#include "driver/hud_cover.h"
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "rules/room_plan.h"
#include "runtime/ports/hud.h"
#include "standin/dungeon.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "world/clip/clip_on_map.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_framing.h"
#include "world/map/map_framing_internal.h"
#include "world/map/map_switch.h"
#include "world/map/map_top.h"
#include "world/map/tile.h"
#include "world/story/drama_manager.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace {

/// How far inside the view's edges, and off the HUD, the middle of a tile must be for a finger to tap it.
constexpr double kTapRoom = 12;
/// The tutorial's party, at a level that beats the boars at once.
constexpr int kLevel = 10;
/// The leader keeps at least this share of the view's height from its edges and the HUD: an eighth.
constexpr double kLeadersRoomParts = 8;
/// The room that the camera asks around each hero where it can, a seventh of the view's height: a view that gives it
/// with what the party walks up to whole holds both.
constexpr double kRoomAskedParts = 7;
/// The layer of the forge, where the first area's boss waits in its heart.
constexpr int kForgeLayer = 4;
/// The room that a monster of a pack in sight keeps from what the HUD draws and the view's edges where a view that
/// leaves the party its room gives it: a twenty-fourth of the view's height.
constexpr double kPacksRoomParts = 24;
/// The few pixels that the camera keeps around what it shows clear of the HUD.
constexpr double kFigureRoom = 4;
/// A party that stands before a pack in sight gives the pack its room before its own and keeps only a margin, which the
/// camera asks of a fortieth of the view's height: the leader keeps at least a forty-eighth. It does so before a
/// shrine, a chest or the way down's seal as well.
constexpr double kMarginParts = 48;
/// How many steps into a room a party has walked into it: past its doorway, where the room lies around it.
constexpr std::ptrdiff_t kStepsIn = 3;

class RunWayJourneyStops : public ShapedJourney<RunFixture> {
protected:
    /// Each layout of the Boar Wood's rooms in turn, as the tutorial's party of three enters it.
    void forEachLayout(const std::function<void(int layout)>& walk) {
        hireParty(kLevel);
        enterBoarWood();
        const std::string set = Map::current->top->rooms ? "grove" : "";
        ASSERT_EQ(set, "grove");
        ASSERT_GE(groveLayouts(), 5);
        // The three orders of the rooms along the way, the hollow off the entry above it and below it.
        for (const int layout : {1, 3, 5}) {
            reenterInLayout(layout);
            walk(layout);
        }
    }

    static bool holdsAChest(const Tile& tile) {
        return std::ranges::any_of(Npc::all(), [&](const Ref<Npc>& npc) {
            return npc->npcType == Npc::TYPE::RELIC && npc->tile.get() == &tile && npc->isShown();
        });
    }

    /// The tiles of the way from where the party stands to the floor's way out, and which of them are a doorway's.
    static Path wayOut(Map& map) {
        const MapEventRef out = MapEventManager::getEventByTagOne("go_next");
        EXPECT_TRUE(out) << "no way out";
        if (!out) return {};
        const MapSwitch unseenToo(Map::walkOnVislble, false);
        return map.findPath(Player::current->tile, map.getTile(out->x, out->y));
    }

    /// The doorway that the way leads through next from the party's tile, and its tiles; none past the last.
    static std::vector<MapPoint> nextDoorway(Map& map, const Path& way) {
        const RoomPlan& rooms = *map.top->rooms;
        const std::optional<int> room = rooms.roomAt(Player::current->tile->x, Player::current->tile->y);
        for (const Ref<Tile>& tile : way) {
            for (const MapEventRef& doorway : MapEventManager::getEventByTagArray("plug")) {
                if (!doorway->contains(tile->x, tile->y) || rooms.roomAt(doorway->x, doorway->y) != room) continue;
                std::vector<MapPoint> tiles;
                for (int x = doorway->x; x < doorway->x + doorway->w; ++x) {
                    for (int y = doorway->y; y < doorway->y + doorway->h; ++y) tiles.push_back(map.tileToMap(x, y));
                }
                return tiles;
            }
        }
        return {};
    }
    /// The tiles of the way from where the party stands to the doorway of the room where the floor's way out lies.
    static Path wayToTheLastDoorway(Map& map) {
        const RoomPlan& rooms = *map.top->rooms;
        const MapEventRef out = MapEventManager::getEventByTagOne("go_next");
        EXPECT_TRUE(out) << "no way out";
        if (!out) return {};
        const std::optional<int> last = rooms.roomAt(out->x, out->y);
        for (const MapEventRef& doorway : MapEventManager::getEventByTagArray("plug")) {
            if (rooms.roomAt(doorway->x, doorway->y) != last) continue;
            const MapSwitch unseenToo(Map::walkOnVislble, false);
            return map.findPath(Player::current->tile, map.getTile(doorway->x, doorway->y));
        }
        ADD_FAILURE() << "no doorway leads into the room of the way out";
        return {};
    }

    using Look = std::function<void(const Ref<Tile>& stop, const Path& rest)>;
    /// Walks the way from where the party stands to the floor's way out, stopping on every third tile of it; the packs
    /// on the way see the party and are fought where they meet it, and what they leave is taken. Looks from each stop
    /// once the view has come to rest, where no ring of buttons is open (a ring slides the map by its own rule), with
    /// the tiles of the way still to walk from there.
    void stopAlongTheWayOut(const Look& look) {
        const Path way = wayOut(*Map::current.lock());
        ASSERT_GT(way.size(), 30U);
        stopAlongTheWay(way, look);
    }
    /// The same along the way given, and at its end too where asked.
    void stopAlongTheWay(const Path& way, const Look& look, bool isToItsEnd = false) {
        const Ref<Map> map = Map::current.lock();
        std::vector<std::size_t> stops;
        for (std::size_t step = 2; step + 2 < way.size(); step += 3) stops.push_back(step);
        if (isToItsEnd && !way.empty()) stops.push_back(way.size() - 1);
        for (const std::size_t step : stops) {
            const Ref<Tile>& tile = way[step];
            // A chest that a beaten pack left on the way stands where the party cannot stop: it stops at the next.
            if (holdsAChest(*tile)) continue;
            for (int fights = 0; fights < 4; ++fights) {
                walkOnto(tile);
                if (!map->isBattle() && !map->isBattlePrepare()) break;
                winBattle();
                Player::current->autopickDropItem();
                settle();
            }
            frames(60);
            ASSERT_TRUE(waitUntil([&] { return !MapFraming::isGliding(); }));
            const auto ring = FRAME_dungeon::instance ? FRAME_dungeon::instance->npcUI.lock() : nullptr;
            if (ring && ring->isShown()) continue;
            look(tile, Path(way.begin() + static_cast<std::ptrdiff_t>(step), way.end()));
        }
    }

    /// Wherever the party stops on its way out of the floor, its leader stands with room around it, an eighth of the
    /// view's height inside the view's edges and clear of what the HUD draws, and each follower is drawn whole in the
    /// view clear of the HUD. A camera that leaned to show a far place whole pressed the party against the top strip
    /// or the quick bar, or to the view's foot.
    void expectThePartysRoomAlongTheWayOut(const std::string& floor, std::set<std::string>& faults, int& stops) {
        stopAlongTheWayOut(expectThePartysRoom(floor, faults, stops));
    }
    /// How many frames a walk took, and in how many of them the leader stepped toward the view's lower right.
    struct Walked {
        int frames = 0;
        int towardTheLowerRight = 0;
        /// The frame at which the party last walked.
        std::int64_t lastWalkedAt = 0;
    };
    /// The monsters of the packs on the map that the view shows the middle of, on the side of the party that the point
    /// lies on, where one is given.
    static std::vector<Ref<Monster>> packsInSight(std::optional<MapPoint> toward = {}) {
        const Ref<Map> map = Map::current.lock();
        const engine::Size view = engine::Director::viewSize();
        const engine::Vec2 party = map->mapToScreen(Player::current->position());
        std::vector<Ref<Monster>> inSight;
        for (const Ref<Monster>& monster : Monster::getAllMonster()) {
            if (!monster->bmp || !monster->isShown() || monster->isDead() || monster->map.lock() != map ||
                !monster->eventPack)
                continue;
            const engine::Vec2 middle = monster->bmp->getScreenBox().center();
            if (middle.x <= 0 || middle.y <= 0 || middle.x >= view.width || middle.y >= view.height) continue;
            if (toward) {
                const engine::Vec2 heading = map->mapToScreen(*toward) - party;
                const engine::Vec2 apart = map->mapToScreen(monster->position()) - party;
                if (heading.x * apart.x + heading.y * apart.y <= 0) continue;
            }
            inSight.push_back(monster);
        }
        return inSight;
    }
    /// The heroes of the party drawn with less than `room` around them inside the view and clear of what the HUD draws,
    /// each told with where it is drawn and what presses it.
    static std::vector<std::string> heroesPressed(const HudCover& cover, double room) {
        const Ref<Map> map = Map::current.lock();
        const engine::Size view = engine::Director::viewSize();
        std::vector<std::string> pressed;
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            if (!hero->bmp || !hero->isShown() || hero->map.lock() != map) continue;
            const engine::Rect box = hero->bmp->getScreenBox();
            const engine::Rect around(box.x - room, box.y - room, box.width + 2 * room, box.height + 2 * room);
            const std::optional<engine::Vec2> hud = cover.drawnIn(around);
            const bool isInside =
                around.x >= 0 && around.y >= 0 && around.right() <= view.width && around.top() <= view.height;
            if (isInside && !hud) continue;
            pressed.push_back(fmt::format("the hero {} drawn at {:.0f},{:.0f} {:.0f}x{:.0f}, {}", hero->id, box.x,
                                          box.y, box.width, box.height,
                                          hud ? fmt::format("the HUD drawn at {:.0f},{:.0f}", hud->x, hud->y)
                                              : std::string("too near the view's edge")));
        }
        return pressed;
    }

    /// A move of the view's picture, of a few of the camera's steps, that would give each hero its room and leave each
    /// monster given drawn whole clear of the HUD, with a few pixels more around it for the larger pictures of its
    /// loop, or with the pack's room where that is given; none where there is none.
    static std::optional<engine::Vec2> moveHoldingBoth(const HudCover& cover, double room,
                                                       const std::vector<Ref<Monster>>& near, double packsRoom = 0) {
        constexpr double kLoopRoom = 8;
        const double monstersRoom = std::max(kLoopRoom, packsRoom);
        const Ref<Map> map = Map::current.lock();
        std::vector<engine::Rect> boxes;
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            if (!hero->bmp || !hero->isShown() || hero->map.lock() != map) continue;
            const engine::Rect box = hero->bmp->getScreenBox();
            boxes.emplace_back(box.x - room, box.y - room, box.width + 2 * room, box.height + 2 * room);
        }
        for (const Ref<Monster>& monster : near) {
            const engine::Rect box = monster->bmp->getScreenBox();
            boxes.emplace_back(box.x - monstersRoom, box.y - monstersRoom, box.width + 2 * monstersRoom,
                               box.height + 2 * monstersRoom);
        }
        // With the pack's room, what the party walks up to that the view shows whole clear of the HUD stays so: a
        // shrine or a herb of the room comes before it.
        for (const Ref<Npc>& npc : packsRoom > 0 ? Npc::all() : std::vector<Ref<Npc>>{}) {
            if (npc->map.lock() != map || !npc->bmp || !npc->isShown() || !npc->isInteractive()) continue;
            const engine::Rect box = npc->bmp->getScreenBox();
            if (!cover.cutOf(box))
                boxes.emplace_back(box.x - kFigureRoom, box.y - kFigureRoom, box.width + 2 * kFigureRoom,
                                   box.height + 2 * kFigureRoom);
        }
        return cover.moveShowingWhole(boxes);
    }

    /// The tiles of the way where a player who sees a pack coming stops before it: the last one before the way enters
    /// the tiles that a monster of the pack watches, a tile short of them, as the monster paces; in the way's order.
    static std::vector<Ref<Tile>> stopsBeforeThePacks(const Path& way) {
        std::set<std::ptrdiff_t> stops;
        const Ref<Map> map = Map::current.lock();
        for (const Ref<Monster>& monster : Monster::getAllMonster()) {
            if (!monster->eventPack || monster->isDead() || !monster->tile || monster->map.lock() != map) continue;
            const int reach = monster->warn + 1;
            const auto isWatched = [&](const Ref<Tile>& tile) {
                return tile->x >= monster->tile->x - reach && tile->x < monster->tile->x + monster->size + reach &&
                       tile->y >= monster->tile->y - reach && tile->y < monster->tile->y + monster->size + reach;
            };
            const auto entered = std::ranges::find_if(way, isWatched);
            if (entered - way.begin() > 1) stops.insert(entered - way.begin() - 1);
        }
        std::vector<Ref<Tile>> tiles;
        for (const std::ptrdiff_t stop : stops) tiles.push_back(way[static_cast<std::size_t>(stop)]);
        return tiles;
    }

    /// Walks the party to the floor's way out by taps, fighting the packs that meet it on the way: at every frame of
    /// the walk each hero keeps an eighth of the view's height clear of what the HUD draws and inside the view. Where
    /// a walk stops short of a fight, `atEachStop` looks once the view has come to rest. Where `isWary`, the walk
    /// stops before each pack on its way as well, as a player does who sees it coming: at 1422 wide the view that
    /// showed a pack in sight whole showed the way on so far that the taps took the party from beyond a monster's reach
    /// into the fight.
    void walkOutByTaps(const std::string& floor, const std::string& tag, std::set<std::string>& pressed, Walked& walked,
                       const std::function<void()>& atEachStop = {}, bool isWary = false) {
        const Ref<Map> map = Map::current.lock();
        const Path way = wayOut(*map);
        ASSERT_GT(way.size(), 30U) << floor;
        // Up to the way out, not onto it, which takes the party on.
        const Ref<Tile>& goal = way[way.size() - 2];
        std::vector<Ref<Tile>> before = isWary ? stopsBeforeThePacks(way) : std::vector<Ref<Tile>>{};
        const double room = engine::Director::viewSize().height / kLeadersRoomParts;
        // The HUD stands still over the map as the party walks: it is found once, as the party enters, before the
        // words that float up over a fight's end and the rings that open on the way.
        const HudCover cover = HudCover::ofTheScreen();
        MapPoint was = Player::current->position();
        bool hasWalked = false;
        const auto look = [&] {
            const MapPoint at = Player::current->position();
            const engine::Vec2 step = map->mapToScreen(at) - map->mapToScreen(std::exchange(was, at));
            if (!Player::current->moving || map->isBattle() || map->isBattlePrepare()) return;
            hasWalked = true;
            ++walked.frames;
            walked.lastWalkedAt = engine::Director::frameCount();
            if (step.x > 0 && step.y < 0) ++walked.towardTheLowerRight;
            for (const std::string& hero : heroesPressed(cover, room)) {
                if (pressed.empty()) shot(fmt::format("run_way_walk_pressed_{}_{}", tag, suffix()));
                pressed.insert(fmt::format("{}: {} as the leader walks {},{}", floor, hero, Player::current->tile->x,
                                           Player::current->tile->y));
            }
        };
        // The walk asks at each stop, once the view has settled, whether the party has arrived.
        Ref<Tile> next = goal;
        const auto hasArrived = [&] {
            const bool isAStop = !Player::current->moving && !map->isBattle() && !map->isBattlePrepare();
            if (atEachStop && isAStop && std::exchange(hasWalked, false)) atEachStop();
            return Player::current->tile == next && !Player::current->moving;
        };
        for (int fights = 0; fights < 8;) {
            // A stop before a pack that the party has already passed, or fought, is left out.
            std::erase_if(before, [&](const Ref<Tile>& stop) {
                const auto at = std::ranges::find(way, stop);
                const auto now = std::ranges::find(way, Player::current->tile);
                return now != way.end() && at <= now;
            });
            next = before.empty() ? goal : before.front();
            walkByTapsTo(next, hasArrived, look);
            if (!map->isBattle() && !map->isBattlePrepare()) {
                if (next == goal || Player::current->tile != next) break;
                continue;
            }
            winBattle();
            Player::current->autopickDropItem();
            settle();
            hasWalked = false;
            ++fights;
        }
        // A walk that ends short of the way out, held by a story or with no tile of its way in sight, judged only part
        // of the floor.
        EXPECT_TRUE(Player::current->tile == goal) << floor << ": the party stopped at " << Player::current->tile->x
                                                   << "," << Player::current->tile->y << " short of the way out";
    }

    /// Walks the party by taps, as a newcomer does, up to the floor's way out: it reads the story that it meets on the
    /// way, fights the packs that meet it and takes what they leave. The story may show its vision on a map of its
    /// own and build the floor anew as it brings the party back, so the way is found again after each.
    void walkByTapsToTheWayOut() {
        const MapEventRef out = MapEventManager::getEventByTagOne("go_next");
        ASSERT_TRUE(out) << "no way out";
        // Up to the way out, not onto it, which takes the party on.
        const Path way = wayOut(*Map::current.lock());
        ASSERT_GT(way.size(), 30U);
        const int x = way[way.size() - 2]->x;
        const int y = way[way.size() - 2]->y;
        const auto hasArrived = [&] {
            return Player::current->tile->x == x && Player::current->tile->y == y && !Player::current->moving;
        };
        for (int holds = 0; holds < 12 && !hasArrived(); ++holds) {
            const Ref<Map> map = Map::current.lock();
            walkByTapsTo(map->getTile(x, y), hasArrived);
            if (DramaManager::opening) {
                readTheStoryThrough();
            } else if (map->isBattle() || map->isBattlePrepare()) {
                winBattle();
                Player::current->autopickDropItem();
                settle();
            } else {
                break;
            }
        }
        EXPECT_TRUE(hasArrived()) << "the party stopped at " << Player::current->tile->x << ","
                                  << Player::current->tile->y << " on its way to " << x << "," << y;
    }

    /// Where a walk by taps stops with a pack near and in sight, once the view has come to rest with no ring open:
    /// each hero keeps an eighth of the view's height clear of what the HUD draws and inside the view, as it does while
    /// the party walks, and each monster near that the view shows a part of is drawn whole clear of the HUD.
    void expectThePartyAndThePackClear(const std::string& floor, const std::string& tag, std::set<std::string>& faults,
                                       int& stops) {
        frames(60);
        ASSERT_TRUE(waitUntil([&] { return !MapFraming::isGliding(); }));
        const auto ring = FRAME_dungeon::instance ? FRAME_dungeon::instance->npcUI.lock() : nullptr;
        if (ring && ring->isShown()) return;
        std::vector<Ref<Monster>> near;
        for (const Ref<Monster>& monster : Monster::getAllMonster()) {
            if (monster->bmp && !monster->isDead() && monster->map.lock() == Map::current.lock() &&
                isNearAndInSight(*monster, monster->bmp->getScreenBox()))
                near.push_back(monster);
        }
        if (near.empty()) return;
        ++stops;
        const HudCover cover = HudCover::ofTheScreen();
        const std::string where =
            fmt::format("{}, the party stopped at {},{}", floor, Player::current->tile->x, Player::current->tile->y);
        const std::size_t before = faults.size();
        // Where no view gives the party the room that the camera asks with the pack whole and its own room kept, the
        // pack comes first: the party is drawn whole clear of the HUD all the same, and the player taps the pack to
        // fight it. The party stands before the pack, which it is there to see.
        const double room = engine::Director::viewSize().height / kLeadersRoomParts;
        const double packsRoom = engine::Director::viewSize().height / kPacksRoomParts;
        const std::vector<std::string> pressed = heroesPressed(cover, room);
        const double roomAsked = engine::Director::viewSize().height / kRoomAskedParts;
        // A pack in sight further off comes before the party's room too, where the party stands before it.
        std::vector<Ref<Monster>> inSight = near;
        for (const Ref<Monster>& monster : packsInSight()) {
            if (std::ranges::find(inSight, monster) == inSight.end()) inSight.push_back(monster);
        }
        const std::optional<engine::Vec2> both =
            pressed.empty() ? std::nullopt : moveHoldingBoth(cover, roomAsked, inSight, packsRoom);
        for (const std::string& hero : both ? pressed : std::vector<std::string>{})
            faults.insert(
                fmt::format("{}: {}, where the view moved by {:.0f},{:.0f} holds both", where, hero, both->x, both->y));
        // Drawn whole clear of the HUD, each monster keeps some room from it, where a view that leaves the party the
        // room that it keeps gives it: a pack a few pixels above the quick bar, beside the chat strip or the buttons of
        // the right-hand column, looks to stand under the HUD.
        std::vector<std::string> crowded;
        for (const Ref<Monster>& monster : near) {
            const std::string what = fmt::format("a monster of the pack at {},{}", monster->tile->x, monster->tile->y);
            const engine::Rect box = monster->bmp->getScreenBox();
            if (const auto fault = faultOf(cover, what, box, where)) {
                faults.insert(*fault);
            } else if (const auto why = cover.cutOf({box.x - packsRoom, box.y - packsRoom, box.width + 2 * packsRoom,
                                                     box.height + 2 * packsRoom})) {
                crowded.push_back(fmt::format("{} with less than {:.0f} px around it, {}", what, packsRoom, *why));
            }
        }
        const std::optional<engine::Vec2> roomForAll =
            crowded.empty() ? std::nullopt : moveHoldingBoth(cover, room, inSight, packsRoom);
        for (const std::string& monster : roomForAll ? crowded : std::vector<std::string>{})
            faults.insert(
                fmt::format("{}: {}, where the view moved by {:.0f},{:.0f} gives it that and the party its room", where,
                            monster, roomForAll->x, roomForAll->y));
        if (faults.size() > before && before < 4)
            shot(fmt::format("run_way_stop_by_a_pack_{}_{}_{}_{}", tag, Player::current->tile->x,
                             Player::current->tile->y, suffix()));
    }

    /// Where a walk by taps stops with a pack in sight, however far off, half a second after the party stopped: each
    /// monster of the packs that the view shows the middle of is drawn whole clear of the HUD, and so is each hero.
    void expectThePackInSightWholeSoonAfterTheStop(const std::string& floor, const std::string& tag,
                                                   const Walked& walked, std::set<std::string>& faults, int& stops) {
        constexpr std::int64_t kHalfASecond = 30;
        const std::int64_t since = engine::Director::frameCount() - walked.lastWalkedAt;
        if (since < kHalfASecond) frames(static_cast<int>(kHalfASecond - since));
        const auto ring = FRAME_dungeon::instance ? FRAME_dungeon::instance->npcUI.lock() : nullptr;
        if (ring && ring->isShown()) return;
        const std::vector<Ref<Monster>> inSight = packsInSight();
        if (inSight.empty()) return;
        ++stops;
        const HudCover cover = HudCover::ofTheScreen();
        const std::string where =
            fmt::format("{}, {} frames after the party stopped at {},{}", floor, std::max(since, kHalfASecond),
                        Player::current->tile->x, Player::current->tile->y);
        std::vector<std::pair<std::string, engine::Rect>> figures;
        for (const Ref<Monster>& monster : inSight) {
            figures.emplace_back(fmt::format("a monster of the pack at {},{}", monster->tile->x, monster->tile->y),
                                 monster->bmp->getScreenBox());
        }
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            if (hero->bmp && hero->isShown() && hero->map.lock() == Map::current.lock())
                figures.emplace_back(fmt::format("the hero {}", hero->id), hero->bmp->getScreenBox());
        }
        // Where no view a few of the camera's steps off shows them all whole, as a pack at the view's far corner
        // beyond the buttons of the right-hand column, the camera shows what it can.
        std::vector<engine::Rect> boxes;
        for (const auto& [what, box] : figures)
            boxes.emplace_back(box.x - kFigureRoom, box.y - kFigureRoom, box.width + 2 * kFigureRoom,
                               box.height + 2 * kFigureRoom);
        const std::optional<engine::Vec2> move = cover.moveShowingWhole(boxes);
        const std::size_t before = faults.size();
        for (const auto& [what, box] : figures) {
            if (const auto fault = move ? faultOf(cover, what, box, where) : std::nullopt)
                faults.insert(fmt::format("{}, where the view moved by {:.0f},{:.0f} shows them all whole", *fault,
                                          move->x, move->y));
        }
        if (faults.size() > before && before < 4)
            shot(fmt::format("run_way_stop_before_a_pack_{}_{}_{}_{}", tag, Player::current->tile->x,
                             Player::current->tile->y, suffix()));
    }

    /// The same on the floor that the party stands on, walked to its way out.
    void expectThePackInSightWholeWhereverTheWalkStops(const std::string& floor, const std::string& tag,
                                                       std::set<std::string>& faults, int& stops) {
        std::set<std::string> pressed;
        Walked walked;
        walkOutByTaps(floor, tag, pressed, walked,
                      [&] { expectThePackInSightWholeSoonAfterTheStop(floor, tag, walked, faults, stops); });
    }

    /// Whether the view shows the middle of a shrine, a mine, a chest or another thing to tap on the floor, or of a pad
    /// of the way down.
    static bool isAnObjectInSight() {
        const Ref<Map> map = Map::current.lock();
        const engine::Rect view({}, engine::Director::viewSize());
        const bool isACharacter = std::ranges::any_of(Npc::all(), [&](const Ref<Npc>& npc) {
            return npc->bmp && npc->isShown() && npc->map.lock() == map &&
                   (npc->npcType == Npc::TYPE::RELIC || npc->isInteractive()) &&
                   view.contains(npc->bmp->getScreenBox().center());
        });
        if (isACharacter) return true;
        for (const MapEventRef& out : MapEventManager::getEventByTagArray("go_next")) {
            for (int x = out->x; x < out->x + out->w; ++x) {
                for (int y = out->y; y < out->y + out->h; ++y) {
                    const Tile* tile = map->tileAt(x, y);
                    const auto pad = tile ? MapEventManager::tileAssetBox(*tile) : std::nullopt;
                    if (pad && pad->width > 0 && view.contains(pad->center())) return true;
                }
            }
        }
        return false;
    }

    /// What the stops of a walk look at for that.
    /// A party that stops before a pack in sight, a shrine, a chest or the way down's seal keeps only its margin: the
    /// lead room is there to see what comes, and that is what comes.
    Look expectThePartysRoom(const std::string& floor, std::set<std::string>& faults, int& stops) {
        const engine::Size view = engine::Director::viewSize();
        return [this, &faults, &stops, floor, view](const Ref<Tile>& stop, const Path&) {
            const Ref<Player> leader = Player::current.lock();
            if (!leader->bmp || !leader->isShown()) return;
            const bool isBeforeAPack = !packsInSight().empty() || isAnObjectInSight();
            const double room = view.height / (isBeforeAPack ? kMarginParts : kLeadersRoomParts);
            ++stops;
            const size_t before = faults.size();
            const std::string where = fmt::format("{}, the party at {},{}", floor, stop->x, stop->y);
            const engine::Rect box = leader->bmp->getScreenBox();
            const engine::Rect around(box.x - room, box.y - room, box.width + 2 * room, box.height + 2 * room);
            const HudCover cover = HudCover::ofTheScreen();
            const std::optional<engine::Vec2> hud = cover.drawnIn(around);
            const bool isInside =
                around.x >= 0 && around.y >= 0 && around.right() <= view.width && around.top() <= view.height;
            if (!isInside || hud) {
                faults.insert(
                    fmt::format("{}: the leader drawn at {:.0f},{:.0f} {:.0f}x{:.0f} with less than {:.0f} px "
                                "around it, {}",
                                where, box.x, box.y, box.width, box.height, room,
                                hud ? fmt::format("the HUD drawn at {:.0f},{:.0f}", hud->x, hud->y)
                                    : std::string("too near the view's edge")));
            }
            for (const Ref<Hero>& hero : TeamManager::getTeam()) {
                if (hero.get() == leader.get() || !hero->bmp || !hero->isShown() ||
                    hero->map.lock() != leader->map.lock())
                    continue;
                if (const auto why = cover.cutOf(hero->bmp->getScreenBox()))
                    faults.insert(fmt::format("{}: the follower {} {}", where, hero->id, *why));
            }
            if (faults.size() > before && before < 4)
                shot(fmt::format("run_way_room_{}_{}_{}", stop->x, stop->y, suffix()));
        };
    }
    /// How many stops a walk made, and how many figures and doorways on they looked at.
    struct Seen {
        int stops = 0;
        int figures = 0;
        int doorways = 0;
    };
    /// Of each map object and each doorway on, how near to it the party has stopped where the view shows a part of
    /// it, and the fault seen there, if any.
    struct Nearest {
        std::map<const Npc*, std::pair<double, std::optional<std::string>>> objects;
        std::map<std::pair<double, double>, std::pair<double, std::optional<std::string>>> doorways;
    };
    /// Walks the way: wherever the party stops, the monsters near it that the view shows a part of are drawn whole,
    /// with nothing of the HUD drawn over them, and so is the leader; so is each map object that the view shows a part
    /// of at the stop of the way nearest to it; and the doorway that the way leads through next is in reach of a tap at
    /// the stop nearest to it where the view shows it. Each stop is looked from as well as asked.
    void expectWhatItWalksUpToClear(const std::string& floor, const std::string& tag, const Path& way, bool isToItsEnd,
                                    std::set<std::string>& faults, Seen& seen, const Look& alsoLook = {}) {
        Nearest nearest;
        const auto look = [&](const Ref<Tile>& tile, const Path& rest) {
            ++seen.stops;
            const size_t before = faults.size();
            const std::string where = fmt::format("{}, the party at {},{}", floor, tile->x, tile->y);
            lookAtWhatItWalksUpTo(where, nearest, faults, seen);
            lookAtTheDoorwayOn(where, rest, nearest, seen);
            if (faults.size() > before && before < 6)
                shot(fmt::format("run_way_stops_{}_{}_{}_{}", tag, tile->x, tile->y, suffix()));
            if (alsoLook) alsoLook(tile, rest);
        };
        stopAlongTheWay(way, look, isToItsEnd);
        for (const auto& [object, seenNearest] : nearest.objects) {
            if (seenNearest.second) faults.insert(*seenNearest.second);
        }
        for (const auto& [doorway, seenNearest] : nearest.doorways) {
            if (seenNearest.second) faults.insert(*seenNearest.second);
        }
    }

    /// What the HUD keeps of the box from being drawn whole in the view, where the party stands, if anything.
    static std::optional<std::string> faultOf(const HudCover& cover, const std::string& what, const engine::Rect& box,
                                              const std::string& where) {
        if (const std::optional<std::string> why = cover.cutOf(box)) return fmt::format("{} {}, {}", what, *why, where);
        return std::nullopt;
    }

    /// Whether the unit is near the party and the view shows the middle of its box.
    static bool isNearAndInSight(const Unit& unit, const engine::Rect& box) {
        const engine::Size view = engine::Director::viewSize();
        const engine::Vec2 middle = box.center();
        return isNearTheParty(unit) && middle.x > 0 && middle.y > 0 && middle.x < view.width && middle.y < view.height;
    }

    /// Whether a finger that taps the point of the view touches the map alone: clear of the view's edges and of the
    /// parts that the HUD lays over the map, as the boss's checks judge a tap's reach.
    static bool isInReachOfATap(engine::Vec2 at) {
        const engine::Size view = engine::Director::viewSize();
        const engine::Rect finger(at.x - kTapRoom, at.y - kTapRoom, 2 * kTapRoom, 2 * kTapRoom);
        return finger.x >= 0 && finger.y >= 0 && finger.right() <= view.width && finger.top() <= view.height &&
               std::ranges::none_of(ports::hudArea().parts, [&](const engine::Rect& panel) {
                   const engine::Rect both = panel.intersection(finger);
                   return both.width > 0 && both.height > 0;
               });
    }

    /// Walks the party by taps toward the goal as a player taps the map, each tap on the farthest tile of the way there
    /// that the view shows as open ground, until the party has arrived or a fight begins. Where no tile of the way
    /// beyond the party shows so, the view shows no way on: that is the fault, told with where the party stands.
    void walkByTapsInReachTo(const Ref<Tile>& goal, const std::function<bool()>& hasArrived) {
        constexpr int kMostTaps = 30;
        // A finger's breadth.
        constexpr double kFinger = 24;
        const Ref<Map> map = Map::current.lock();
        for (int taps = 0; taps < kMostTaps && !hasArrived() && !map->isBattle() && !map->isBattlePrepare(); ++taps) {
            ASSERT_TRUE(waitUntil([] { return !Player::current->isGoDirectionLocked(); }));
            Path way;
            {
                const MapSwitch unseenToo(Map::walkOnVislble, false);
                way = map->findPath(Player::current->tile, goal);
            }
            ASSERT_FALSE(way.empty()) << "no way to " << goal->x << "," << goal->y;
            const auto tapPointOf = [&](const Ref<Tile>& tile) -> std::optional<engine::Vec2> {
                const engine::Vec2 at = map->mapToScreen(map->tileToMap(tile));
                if (!tile->getVisible() || !isOpenGround(at, kFinger) || isCoveredOverTheMap(at)) return std::nullopt;
                return at;
            };
            const auto farthest =
                std::find_if(way.rbegin(), way.rend(), [&](const Ref<Tile>& tile) { return tapPointOf(tile); });
            if (farthest == way.rend() || *farthest == Player::current->tile) {
                shot(fmt::format("run_way_no_tile_in_reach_{}_{}_{}", Player::current->tile->x,
                                 Player::current->tile->y, suffix()));
                FAIL() << "no tile of the way to " << goal->x << "," << goal->y << " in reach of a tap, the party at "
                       << Player::current->tile->x << "," << Player::current->tile->y;
            }
            tap(*tapPointOf(*farthest));
            ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
            settle();
        }
    }

    /// Walks the party by taps along the way given into the room, a few steps past its doorway, where the room lies
    /// around the party.
    void walkByTapsInto(int room, const Path& way, const std::string& what) {
        const Ref<Map> map = Map::current.lock();
        const auto inside = std::ranges::find_if(
            way, [&](const Ref<Tile>& tile) { return map->top->rooms->roomAt(tile->x, tile->y) == room; });
        ASSERT_GT(std::distance(inside, way.end()), kStepsIn) << "the way does not go into " << what;
        const Ref<Tile> goal = *(inside + kStepsIn);
        const auto isIn = [&] { return !Player::current->moving && Player::current->tile.get() == goal.get(); };
        ASSERT_NO_FATAL_FAILURE(walkByTapsInReachTo(goal, isIn));
        EXPECT_TRUE(isIn()) << "the party stopped at " << Player::current->tile->x << "," << Player::current->tile->y
                            << " on its way into " << what << " at " << goal->x << "," << goal->y;
    }

    /// The newcomers' party that stands before the first area's boss walks by taps from the forge's way in toward the
    /// doorway of the boss's room, meets the pack at the crossing and beats it, and the view comes to rest on what the
    /// fight left, which stays on the ground.
    void beatThePackAtTheForgesCrossing() {
        serverOptions.beforeFirstBoss = true;
        standInAbyss(kForgeLayer);
        settle();
        const Ref<Map> map = Map::current.lock();
        ASSERT_TRUE(map->top && map->top->rooms) << "the forge is no floor of rooms";
        const Path way = wayToTheLastDoorway(*map);
        ASSERT_GT(way.size(), 10U);
        const Ref<Tile>& goal = way.back();
        walkByTapsTo(goal, [&] { return Player::current->tile.get() == goal.get() && !Player::current->moving; });
        const bool fought = map->isBattle() || map->isBattlePrepare();
        if (fought) winBattle();
        ASSERT_TRUE(fought) << "no pack met the party on its way to the boss's room";
        settle();
        frames(60);
        ASSERT_TRUE(waitUntil([&] { return !MapFraming::isGliding(); }));
    }

    /// A monster of a pack of another room than the party's, which the camera weighs once a part of it comes into a
    /// view with the party in its middle: where the party stands in a room of one doorway, which it came in by, one of
    /// a room ahead of it. None where no such pack is left on the floor.
    static Ref<Monster> strollerOf(Map& map) {
        const Ref<Player> party = Player::current.lock();
        const RoomPlan& rooms = *map.top->rooms;
        const std::optional<int> partys = rooms.roomAt(party->tile->x, party->tile->y);
        const std::vector<MapFraming::Place> places = MapFraming::internal::placesOfTheFloor(map);
        const bool isInADeadEnd = partys && MapFraming::internal::isDeadEnd(rooms, *partys, places);
        const std::vector<int> ahead = MapFraming::internal::roomsAhead(rooms, *party->tile, {}, places);
        for (const Ref<Monster>& monster : Monster::getAllMonster()) {
            if (monster->isDead() || monster->map.lock().get() != &map || !monster->eventPack ||
                !monster->eventPack->eventData)
                continue;
            const MapEvent& pack = *monster->eventPack->eventData;
            const std::optional<int> room = rooms.roomAt(pack.x, pack.y);
            if (room != partys && (!isInADeadEnd || (room && std::ranges::find(ahead, *room) != ahead.end())))
                return monster;
        }
        return nullptr;
    }

    /// That monster strolls into sight of the party that stands, past what is near it: onto the tile, that far off,
    /// nearest the Map button, where the next room's pack stood, of those where a view with the party in its middle
    /// shows a part of it, the view as it stands leaves it under the HUD or cut by the view's edge, and a lean within a
    /// walking party's reach would show it whole clear of the HUD with the party: a view that leaned for such a pack
    /// would slide. Whether one strolled so.
    static bool strollIntoSight(Map& map) {
        constexpr double kPastNear = 8.5;
        const Ref<Player> party = Player::current.lock();
        const Ref<Monster> stroller = strollerOf(map);
        const std::optional<engine::Rect> leader = party->drawnOnScreen();
        if (!stroller || !leader) return false;
        // One on a tile that the floor has not revealed is not drawn: it is drawn about as large as a hero.
        const std::optional<engine::Rect> itsOwn = stroller->drawnOnScreen();
        const engine::Rect drawn = itsOwn.value_or(*leader);
        const engine::Vec2 aroundItsFoot =
            drawn.origin() - map.mapToScreen(itsOwn ? stroller->position() : party->position());
        const auto boxAt = [&](const Tile& tile) {
            return engine::Rect(map.mapToScreen(map.tileToMap(tile.x, tile.y)) + aroundItsFoot, drawn.size());
        };
        const engine::Size view = engine::Director::viewSize();
        const engine::Vec2 toTheMiddle = view.center() - map.mapToScreen(party->position());
        const engine::Vec2 byTheMapButton{view.width - 90, 170};
        std::vector<std::pair<double, const Tile*>> sliding;
        map.forEachTile([&](Tile& tile) {
            const MapPoint point = map.tileToMap(tile.x, tile.y);
            if (!tile.getVisible() || !tile.getWalkable() || party->getRange(point) < kPastNear * map.ptPerTile) return;
            const engine::Rect box = boxAt(tile);
            const engine::Rect inTheMiddle =
                engine::Rect({}, view).intersection({box.origin() + toTheMiddle, box.size()});
            if (inTheMiddle.width > 0 && inTheMiddle.height > 0 && !isClearOfTheHud(box))
                sliding.emplace_back(std::hypot(box.center().x - byTheMapButton.x, box.center().y - byTheMapButton.y),
                                     &tile);
        });
        std::ranges::sort(sliding, {}, &std::pair<double, const Tile*>::first);
        std::vector<engine::Rect> boxes;
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            if (const auto box = hero->map.lock().get() == &map ? hero->drawnOnScreen() : std::nullopt)
                boxes.push_back(*box);
        }
        boxes.emplace_back();
        const auto onto = std::ranges::find_if(sliding, [&](const auto& each) {
            boxes.back() = boxAt(*each.second);
            return moveShowingAllWhole(boxes).has_value();
        });
        if (onto == sliding.end()) return false;
        const MapPoint point = map.tileToMap(onto->second->x, onto->second->y);
        stroller->draw(point.x, point.y, true);
        return true;
    }

    void expectTheGiantInSightAsThePartyWalksIntoHisRoom(const std::string& language);
    void expectEachGatheringRingToStayUnderTheTap(const std::string& language);
    /// Once the view has come to rest by the open ring, a monster of another room strolls into sight: whether the
    /// ring's button moves in the next two seconds, and a tap where it stood then gathers nothing.
    std::optional<std::string> faultOfTheRingOf(const MapEventRef& event, const std::string& where);
    /// How many times a monster of another room strolled into sight of the party by an open ring.
    int strolledIntoSight = 0;
    void expectThePacksInSightWholeInBoarWood(const std::string& language);
    void expectThePacksInSightWholeInTheGrovesEdge(const std::string& language);
    static std::optional<std::string> faultOfTheGiant(const HudCover& cover, const Monster& giant, bool& isWhole);
    /// Once the pack at the forge's crossing is beaten, the party stands close, and each hero says a short line and a
    /// long one, in English and in Chinese, as they speak after a fight: his words stand over his head or beside it,
    /// their foot no lower than the middle of his face. Where words over the archer's head would have lain on the
    /// mage's face, with the warrior's face beside it, they went below it, over his own body.
    void expectEachHerosWordsNoLowerThanHisFace(const std::string& language) {
        const std::vector<std::string> lines{"I need a book and a pot of tea.",
                                             "Nothing warms like the campfire, they say.",
                                             "我需要一本书和一壶茶，还要一张软椅子。"};
        std::set<std::string> below;
        const std::vector<Ref<Hero>> party = TeamManager::getTeam();
        for (std::size_t one = 0; one < party.size(); ++one) {
            for (std::size_t line = 0; line < lines.size(); ++line) {
                party[one]->say(lines[line], 600);
                wait(0.3);
                const engine::Rect words = party[one]->sayBallon->box->getScreenBox();
                const auto face = party[one]->faceOnScreen(40);
                const bool isBelow = face && words.y < face->center().y;
                if (isBelow || line == 1)
                    shot(fmt::format("run_way_crossing_words_{}_{}_{}_{}", one, line, language, suffix()));
                if (isBelow)
                    below.insert(fmt::format("words {} of hero {} at {:.0f},{:.0f} {:.0f}x{:.0f}, his face at "
                                             "{:.0f},{:.0f}",
                                             line, one, words.x, words.y, words.width, words.height, face->x, face->y));
                party[one]->removeSay(true);
            }
        }
        EXPECT_THAT(below, testing::IsEmpty());
    }

    /// From a stop: the monsters near, the leader and the map objects.
    static void lookAtWhatItWalksUpTo(const std::string& where, Nearest& nearest, std::set<std::string>& faults,
                                      Seen& seen) {
        const Ref<Map> map = Map::current.lock();
        const HudCover cover = HudCover::ofTheScreen();
        const auto expectWhole = [&](const std::string& what, const engine::Rect& box) {
            if (const auto fault = faultOf(cover, what, box, where)) faults.insert(*fault);
        };
        for (const Ref<Monster>& monster : Monster::getAllMonster()) {
            if (!monster->bmp || monster->isDead() || monster->map.lock() != map) continue;
            const engine::Rect box = monster->bmp->getScreenBox();
            if (!isNearAndInSight(*monster, box)) continue;
            ++seen.figures;
            expectWhole(fmt::format("a monster of the pack at {},{}", monster->tile->x, monster->tile->y), box);
        }
        // What a beaten pack left lies behind the party on its way, where the view that ends the fight frames it.
        for (const Ref<Npc>& npc : Npc::all()) {
            if (npc->map.lock() != map || !npc->bmp || !npc->isShown() || !npc->isInteractive()) continue;
            if (npc->npcType == Npc::TYPE::RELIC) continue;
            const engine::Rect box = npc->bmp->getScreenBox();
            if (!isNearAndInSight(*npc, box)) continue;
            ++seen.figures;
            const double range = Player::current->getRange(npc->position());
            const auto [object, isNew] = nearest.objects.try_emplace(npc.get(), range, std::nullopt);
            if (isNew || range < object->second.first)
                object->second = {range, faultOf(cover, npc->data.text("name"), box, where)};
        }
        const Ref<Player> leader = Player::current.lock();
        if (leader->bmp && leader->isShown()) expectWhole("the leader", leader->bmp->getScreenBox());
    }

    /// From a stop: the doorway on, where the view shows any of it, which a tap reaches on one of its tiles.
    static void lookAtTheDoorwayOn(const std::string& where, const Path& rest, Nearest& nearest, Seen& seen) {
        const Ref<Map> map = Map::current.lock();
        const engine::Size view = engine::Director::viewSize();
        const HudCover cover = HudCover::ofTheScreen();
        const std::vector<MapPoint> doorway = nextDoorway(*map, rest);
        const auto isInView = [&](engine::Vec2 at) {
            return at.x > 0 && at.y > 0 && at.x < view.width && at.y < view.height;
        };
        const auto isInReach = [&](engine::Vec2 at) {
            const engine::Rect finger(at.x - kTapRoom, at.y - kTapRoom, 2 * kTapRoom, 2 * kTapRoom);
            return at.x >= kTapRoom && at.y >= kTapRoom && at.x <= view.width - kTapRoom &&
                   at.y <= view.height - kTapRoom && !cover.drawnIn(finger);
        };
        std::vector<engine::Vec2> onScreen;
        for (const MapPoint point : doorway) onScreen.push_back(map->mapToScreen(point));
        if (std::ranges::none_of(onScreen, isInView)) return;
        ++seen.doorways;
        std::optional<std::string> fault;
        if (std::ranges::none_of(onScreen, isInReach))
            fault = fmt::format("the doorway on at {:.0f},{:.0f} out of a tap's reach, {}", onScreen.front().x,
                                onScreen.front().y, where);
        const double range = Player::current->getRange(doorway.front());
        const auto [seenDoorway, isNew] =
            nearest.doorways.try_emplace({doorway.front().x, doorway.front().y}, range, std::nullopt);
        if (isNew || range < seenDoorway->second.first) seenDoorway->second = {range, fault};
    }
};

/// Wherever the party stops on its way through the Boar Wood, the monsters near it that the view shows a part of are
/// drawn whole, with nothing of the HUD drawn over them: not the chat strip along the foot, where the boars' feet
/// stood; so is each map object that the view shows a part of at the stop of the way nearest to it, where the party
/// walks up to it, not the quick bar beside a herb (from further off, one that no lean shows whole may lie under a
/// panel: the camera looks again as the party stops by it); so is the party's leader; and the doorway that the way
/// leads through next, toward the floor's way out, is in reach of a tap at the stop nearest to it where the view shows
/// it, as the party walks up to it. A view that hid what it could not show clear pushed the doorway on out of the view
/// rather than leave it under the corner map.
TEST_P(RunWayJourneyStops, ThePartyWhatItWalksUpToAndTheWayOnStandClearOfTheHud) {
    std::set<std::string> faults;
    Seen seen;
    forEachLayout([&](int layout) {
        const Path way = wayOut(*Map::current.lock());
        ASSERT_GT(way.size(), 30U);
        expectWhatItWalksUpToClear(fmt::format("layout {}", layout), std::to_string(layout), way, false, faults, seen);
    });
    EXPECT_GT(seen.stops, 30);
    EXPECT_GT(seen.figures, 30);
    EXPECT_GT(seen.doorways, 8);
    EXPECT_THAT(faults, testing::IsEmpty());
}

TEST_P(RunWayJourneyStops, TheLeaderHasRoomAndTheFollowersStandClearOfTheHudWhereverThePartyStopsInBoarWood) {
    std::set<std::string> faults;
    int stops = 0;
    forEachLayout(
        [&](int layout) { expectThePartysRoomAlongTheWayOut(fmt::format("layout {}", layout), faults, stops); });
    EXPECT_GT(stops, 30);
    EXPECT_THAT(faults, testing::IsEmpty());
}

/// The same on the abyss's first floor of rooms, as the tutorial's party first goes down.
TEST_P(RunWayJourneyStops, TheLeaderHasRoomAndTheFollowersStandClearOfTheHudWhereverThePartyStopsInTheAbyss) {
    hireParty(kLevel);
    standInAbyss(1);
    settle();
    ASSERT_TRUE(Map::current->top && Map::current->top->rooms) << "the first layer is no floor of rooms";
    std::set<std::string> faults;
    int stops = 0;
    expectThePartysRoomAlongTheWayOut("the first layer", faults, stops);
    EXPECT_GT(stops, 10);
    EXPECT_THAT(faults, testing::IsEmpty());
}

/// The forge's layer, where the first area's boss waits in its heart, walked as a party of veterans walks it from the
/// way in to the doorway of the boss's room, through the room before it: wherever the party stops, its leader has room
/// and its followers stand clear of the HUD, and the monsters, the map objects and the doorway on stand clear of it as
/// they do in the Boar Wood.
TEST_P(RunWayJourneyStops, ThePartyAndWhatItWalksUpToStandClearOfTheHudOnTheWayToTheForgesHeart) {
    standVeteransInAbyss(kForgeLayer, kLevel * 3);
    settle();
    ASSERT_TRUE(Map::current->top && Map::current->top->rooms) << "the forge is no floor of rooms";
    const Path way = wayToTheLastDoorway(*Map::current.lock());
    ASSERT_GT(way.size(), 10U);
    std::set<std::string> faults;
    Seen seen;
    int stops = 0;
    expectWhatItWalksUpToClear("the forge", "forge", way, true, faults, seen,
                               expectThePartysRoom("the forge", faults, stops));
    EXPECT_GT(seen.stops, 4);
    EXPECT_GT(stops, 4);
    EXPECT_GT(seen.doorways, 1);
    EXPECT_THAT(faults, testing::IsEmpty());
}

/// The forge's crossing, where the pack before the boss's room waits: once the party has beaten it, the view that
/// frames what the fight left shows the doorway on toward the boss's room in reach of a tap, so that the player sees
/// where the way goes on. At 960x640 it lay beyond the quick bar, and the player walked the crossing tap by tap to
/// find it. The party is the newcomers' that stands before the first area's boss, walked there by taps as a player
/// walks it, which ends its fight where the doorway on lies past the quick bar's corner: a party of veterans walked
/// tile by tile never showed it.
TEST_P(RunWayJourneyStops, AfterTheFightAtTheForgesCrossingTheDoorwayOnIsInReachOfATap) {
    ASSERT_NO_FATAL_FAILURE(beatThePackAtTheForgesCrossing());
    const Ref<Map> map = Map::current.lock();
    const Ref<Tile> stand = Player::current->tile;
    const std::string where = fmt::format("the party at {},{}", stand->x, stand->y);
    const std::vector<MapPoint> doorway = nextDoorway(*map, wayToTheLastDoorway(*map));
    ASSERT_FALSE(doorway.empty()) << "no doorway on from the crossing, " << where;
    const engine::Vec2 first = map->mapToScreen(doorway.front());
    const bool isReached =
        std::ranges::any_of(doorway, [&](MapPoint point) { return isInReachOfATap(map->mapToScreen(point)); });
    if (!isReached) shot(fmt::format("run_way_crossing_after_the_fight_{}", suffix()));
    EXPECT_TRUE(isReached) << "the doorway on at " << first.x << "," << first.y << " out of a tap's reach, " << where;
}

/// Once the same fight at the forge's crossing has ended, each hero of the party is drawn whole clear of the HUD: the
/// view that framed what the fight left weighed the leader alone, and left the mage's head and staff under her plate.
TEST_P(RunWayJourneyStops, AfterTheFightAtTheForgesCrossingEachHeroStandsClearOfTheHud) {
    ASSERT_NO_FATAL_FAILURE(beatThePackAtTheForgesCrossing());
    const HudCover cover = HudCover::ofTheScreen();
    const std::string where =
        fmt::format("the party at {},{} after the fight", Player::current->tile->x, Player::current->tile->y);
    std::set<std::string> faults;
    int heroes = 0;
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        if (hero->map.lock() != Map::current.lock() || !hero->bmp || !hero->isShown() || hero->battleData.die) continue;
        ++heroes;
        const std::string what = fmt::format("the hero {}", hero->id);
        if (const auto fault = faultOf(cover, what, hero->bmp->getScreenBox(), where)) faults.insert(*fault);
    }
    if (!faults.empty()) shot(fmt::format("run_way_crossing_heroes_after_the_fight_{}", suffix()));
    EXPECT_EQ(heroes, 3);
    EXPECT_THAT(faults, testing::IsEmpty());
}

/// A party walked to the floor's way out by taps, as a new player walks the first hour's floors toward their lower
/// right, is never pressed against the HUD or the view's edge: at every frame of the walk each of its heroes keeps an
/// eighth of the view's height clear of what the HUD draws and inside the view. The view once ran ahead to show the
/// pack of the next room, seven tiles off beyond the doorway, clear of the quick bar, and left the heroes who trail
/// behind the leader beside the heroes' plates and the gear buttons, or under the resource counters.
TEST_P(RunWayJourneyStops, ThePartyWalkingByTapsThroughBoarWoodKeepsRoomFromTheHudAndTheViewsEdges) {
    std::set<std::string> pressed;
    Walked walked;
    forEachLayout(
        [&](int layout) { walkOutByTaps(fmt::format("Boar Wood, layout {}", layout), "boar_wood", pressed, walked); });
    EXPECT_GT(walked.frames, 1000) << "the party hardly walked";
    EXPECT_GT(walked.towardTheLowerRight, 300) << "the party hardly walked toward the lower right";
    EXPECT_THAT(pressed, testing::IsEmpty());
}

/// The same on the abyss's first layer, the Grove's Edge, as the tutorial's party first goes down.
TEST_P(RunWayJourneyStops, ThePartyWalkingByTapsThroughTheGrovesEdgeKeepsRoomFromTheHudAndTheViewsEdges) {
    hireParty(kLevel);
    standInAbyss(1);
    settle();
    std::set<std::string> pressed;
    Walked walked;
    walkOutByTaps("the Grove's Edge", "groves_edge", pressed, walked);
    EXPECT_GT(walked.frames, 300) << "the party hardly walked";
    EXPECT_GT(walked.towardTheLowerRight, 100) << "the party hardly walked toward the lower right";
    EXPECT_THAT(pressed, testing::IsEmpty());
}

/// A party walked by taps through the Boar Wood, as a new player walks it, stops now and then with a pack that waits
/// for it near and in sight: the party keeps its room from the HUD as it does while walking, and the pack is drawn
/// whole clear of the HUD. The view once leaned as far as it leans to bring the pack nearer its whole, and stood the
/// party in the view's top left quarter by the heroes' plates with the pack still on the mana strip at the foot. Each
/// monster of the pack keeps some room from the HUD too, where a view that leaves the party its room gives it: the
/// shortest lean that showed a boar whole stood it a few pixels above the mana strip, beside the Setup button.
TEST_P(RunWayJourneyStops, WhereAWalkByTapsThroughBoarWoodStopsByAPackThePartyAndThePackStandClearOfTheHud) {
    std::set<std::string> pressed;
    std::set<std::string> faults;
    Walked walked;
    int stops = 0;
    forEachLayout([&](int layout) {
        const std::string floor = fmt::format("Boar Wood, layout {}", layout);
        walkOutByTaps(floor, "boar_wood", pressed, walked,
                      [&] { expectThePartyAndThePackClear(floor, "boar_wood", faults, stops); });
    });
    EXPECT_GT(stops, 3) << "the walks hardly stopped by a pack";
    EXPECT_THAT(faults, testing::IsEmpty());
}

/// The same on the abyss's first layer, the Grove's Edge, as the tutorial's party first goes down.
TEST_P(RunWayJourneyStops, WhereAWalkByTapsThroughTheGrovesEdgeStopsByAPackThePartyAndThePackStandClearOfTheHud) {
    hireParty(kLevel);
    standInAbyss(1);
    settle();
    std::set<std::string> pressed;
    std::set<std::string> faults;
    Walked walked;
    int stops = 0;
    walkOutByTaps(
        "the Grove's Edge", "groves_edge", pressed, walked,
        [&] { expectThePartyAndThePackClear("the Grove's Edge", "groves_edge", faults, stops); }, true);
    EXPECT_GT(stops, 1) << "the walk hardly stopped by a pack";
    EXPECT_THAT(faults, testing::IsEmpty());
}

/// A party walked by taps through the Boar Wood, as a new player walks it down the path, stops now and then before a
/// pack that waits for it in sight, however far off: half a second after it stops, each monster of the packs that the
/// view shows the middle of is drawn whole clear of the HUD, and so is each hero, in either language, wherever a view
/// a few of the camera's steps off shows them all so. At 960 wide the party
/// stopped in the view's top left with the boars of the wood's first pack behind the quick bar's potion slot and the
/// mana bar, still so a second and a half later, and the third pack stood on the mana bar: beyond the monsters near,
/// the pack weighed as a place of the room, after the party's room. At 1136 wide, where the camera kept the party's
/// room before such a pack, the boars of a pack down the wood's path stood behind the quick bar's potion slot; and at
/// 1422 wide, with the party only as far aside as on the game's own width, a boar stood on the mana bar's left end.
void RunWayJourneyStops::expectThePacksInSightWholeInBoarWood(const std::string& language) {
    setLanguage(language);
    std::set<std::string> faults;
    int stops = 0;
    forEachLayout([&](int layout) {
        expectThePackInSightWholeWhereverTheWalkStops(fmt::format("Boar Wood, layout {}", layout), "boar_wood", faults,
                                                      stops);
    });
    EXPECT_GT(stops, 3) << "the walks hardly stopped before a pack";
    EXPECT_THAT(faults, testing::IsEmpty());
}

TEST_P(RunWayJourneyStops, WhereAWalkByTapsThroughBoarWoodStopsBeforeAPackInSightThePackStandsWholeClearOfTheHud) {
    expectThePacksInSightWholeInBoarWood("en");
}

TEST_P(RunWayJourneyStops, WhereAWalkByTapsThroughBoarWoodStopsBeforeAPackInSightThePackStandsWholeInChinese) {
    expectThePacksInSightWholeInBoarWood("cn");
}

/// The same on the abyss's first layer, the Grove's Edge, as the tutorial's party first goes down.
void RunWayJourneyStops::expectThePacksInSightWholeInTheGrovesEdge(const std::string& language) {
    setLanguage(language);
    hireParty(kLevel);
    standInAbyss(1);
    settle();
    std::set<std::string> faults;
    int stops = 0;
    expectThePackInSightWholeWhereverTheWalkStops("the Grove's Edge", "groves_edge", faults, stops);
    EXPECT_GT(stops, 1) << "the walk hardly stopped before a pack";
    EXPECT_THAT(faults, testing::IsEmpty());
}

TEST_P(RunWayJourneyStops, WhereAWalkByTapsThroughTheGrovesEdgeStopsBeforeAPackInSightThePackStandsWholeClearOfTheHud) {
    expectThePacksInSightWholeInTheGrovesEdge("en");
}

TEST_P(RunWayJourneyStops, WhereAWalkByTapsThroughTheGrovesEdgeStopsBeforeAPackInSightThePackStandsWholeInChinese) {
    expectThePacksInSightWholeInTheGrovesEdge("cn");
}

/// A party walked through the Boar Wood up to each ore and herb on its floor, as a new player walks up to one
/// to gather it, stands by it with its ring open: once the view has come to rest there, a monster of another room's
/// pack strolls into sight past what is near the party, and for the next two seconds the ring's button stays
/// where the player saw it, and a tap there gathers the first time, in either language. At 960 wide the view slid
/// toward a pack of the next room in sight of a party by an ore, with the pack still under the Map button: the Mine
/// button moved 230 px up and to the left from under the player's tap, which went to the ground beside it.
std::optional<std::string> RunWayJourneyStops::faultOfTheRingOf(const MapEventRef& event, const std::string& where) {
    // A few pixels of a glide that ends, or of the ring's button as it pulses.
    constexpr double kStill = 4;
    constexpr double kWatchedSeconds = 2;
    settle();
    if (!waitUntil([] { return !MapFraming::isGliding(); })) return where + ": the view did not come to rest";
    if (!ringOf(event)) return std::nullopt;
    if (strollIntoSight(*Map::current.lock())) ++strolledIntoSight;
    const engine::Vec2 at = centerOf(ringButton());
    const std::int64_t since = engine::Director::frameCount();
    double drift = 0;
    engine::Vec2 furthest = at;
    const auto look = [&] {
        if (!ringOf(event)) return;
        const engine::Vec2 now = centerOf(ringButton());
        if (std::hypot(now.x - at.x, now.y - at.y) <= drift) return;
        drift = std::hypot(now.x - at.x, now.y - at.y);
        furthest = now;
    };
    for (look(); engine::Director::frameCount() - since < kWatchedSeconds / kFrameSeconds && ringOf(event); look())
        frames();
    if (drift > kStill) {
        shot(fmt::format("run_way_gathering_button_moved_{}_{}_{}", event->x, event->y, suffix()));
        return fmt::format("{}: the ring's button moved from {:.0f},{:.0f} to {:.0f},{:.0f}", where, at.x, at.y,
                           furthest.x, furthest.y);
    }
    if (!ringOf(event)) return where + ": the ring closed by itself";
    tap(at);
    const Ref<Npc> npc = Npc::getByEvent(event->index);
    if (!waitUntil([&] { return npc->getGatherLock; }, 1))
        return where + ": a tap on the ring's button where it opened gathered nothing";
    return std::nullopt;
}

void RunWayJourneyStops::expectEachGatheringRingToStayUnderTheTap(const std::string& language) {
    std::set<std::string> faults;
    int ores = 0;
    setLanguage(language);
    forEachLayout([&](int layout) {
        for (const MapEventRef& ore : MapEventManager::getEventByTagArray("gather")) {
            const std::string where =
                fmt::format("{}, Boar Wood layout {}, the gathering point at {},{}", language, layout, ore->x, ore->y);
            const bool isOpen = walkUpToTheRingOf(ore, /*byTaps=*/false);
            // Its figure is made as its tile comes into sight, where the floor stands one.
            const Ref<Npc> npc = Npc::getByEvent(ore->index);
            if (!npc || !npc->isShown() || !npc->isInteractive()) continue;
            if (!isOpen) {
                if (!Player::current->moving && !ringOf(ore) && Player::isBeside(*Player::current->tile, *npc))
                    continue;
                faults.insert(where + ": no ring opened as the party walked up to it");
                continue;
            }
            ++ores;
            if (const auto fault = faultOfTheRingOf(ore, where)) faults.insert(*fault);
            settle();
        }
    });
    EXPECT_GT(ores, 3) << "the walks came to hardly any gathering point";
    EXPECT_GT(strolledIntoSight, 0) << "no monster strolled into sight where a lean would show it";
    EXPECT_THAT(faults, testing::IsEmpty());
}

TEST_P(RunWayJourneyStops, TheRingOfAGatheringPointInBoarWoodStaysUnderTheTapAndGathersTheFirstTime) {
    expectEachGatheringRingToStayUnderTheTap("cn");
}

TEST_P(RunWayJourneyStops, TheRingOfAGatheringPointInBoarWoodStaysUnderTheTapAndGathersTheFirstTimeInEnglish) {
    expectEachGatheringRingToStayUnderTheTap("en");
}

/// The same party, which leaves the fight's loot on the ground, walks on by taps alone into the boss's room: the view
/// that follows it brings the tiles of the way on into reach of a tap in turn. While it walked, the loot behind it held
/// the view, and taps toward the doorway on stopped the party at the lava's edge with the way on under the quick bar,
/// at every shape but the widest.
TEST_P(RunWayJourneyStops, FromTheForgesCrossingThePartyWalksByTapsIntoTheBossRoomWithTheFightsLootLeftBehind) {
    ASSERT_NO_FATAL_FAILURE(beatThePackAtTheForgesCrossing());
    const Ref<Map> map = Map::current.lock();
    ASSERT_GT(ClipOnMap::getUnitList({"dropItem"}).size(), 3U) << "the fight left no loot on the ground";
    const MapEventRef out = MapEventManager::getEventByTagOne("go_next");
    ASSERT_TRUE(out) << "no way out";
    const std::optional<int> bossRoom = map->top->rooms->roomAt(out->x, out->y);
    ASSERT_TRUE(bossRoom);
    ASSERT_NO_FATAL_FAILURE(walkByTapsInto(*bossRoom, wayOut(*map), "the boss's room"));
}

/// The newcomers' party, which has beaten the pack at the forge's crossing, walks on by taps toward the stone giant in
/// the forge's heart, in the language given: from its first step past the doorway into his room until the fight
/// begins, the giant is drawn in the view at every frame of the walk, and whole clear of the HUD with each hero of the
/// party wherever a view that stands the party no further aside than the camera does would show them all clear of the
/// HUD's panels: at 960 wide, where the corner map, Setup and Map narrow the view's right-hand side, none does from the
/// first tiles of his room, and he stands partly under them there. He paces up to nine tiles from the doorway, further
/// than a monster near: the camera weighed him as a place of the room, after the leader's room, and held the view or
/// leaned so that he stood past the view's right edge; and where no lean showed him clear, it pushed him out of the
/// view, where it spared the panels the places that he would stand on a moment later, and the view jumped to and fro
/// across the room.
/// What keeps the giant from the sight that a walk into his room asks, at this frame: out of the view, or cut where a
/// view that stands the party no further aside than the camera does would show him and the party whole; nothing where
/// he and the party are drawn whole, which `isWhole` tells, or where no view would show them so.
std::optional<std::string> RunWayJourneyStops::faultOfTheGiant(const HudCover& cover, const Monster& giant,
                                                               bool& isWhole) {
    const engine::Size view = engine::Director::viewSize();
    const std::string where = fmt::format("the party at {},{}, the giant at {},{}", Player::current->tile->x,
                                          Player::current->tile->y, giant.tile->x, giant.tile->y);
    const engine::Rect box = giant.bmp->getScreenBox();
    if (box.right() <= 0 || box.top() <= 0 || box.x >= view.width || box.y >= view.height)
        return fmt::format("the giant drawn at {:.0f},{:.0f} out of the view, {}", box.x, box.y, where);
    const std::vector<engine::Rect> boxes = withTheParty(box);
    isWhole = std::ranges::all_of(boxes, [&](const engine::Rect& each) { return !cover.cutOf(each); });
    if (isWhole) return std::nullopt;
    const std::optional<engine::Vec2> move = moveShowingAllWhole(boxes);
    if (!move) return std::nullopt;
    const std::optional<std::string> cut = cover.cutOf(box);
    return fmt::format("{}, {}, where the view moved by {:.0f},{:.0f} shows him and the party whole",
                       cut ? "the giant " + *cut : std::string("a hero cut"), where, move->x, move->y);
}

void RunWayJourneyStops::expectTheGiantInSightAsThePartyWalksIntoHisRoom(const std::string& language) {
    setLanguage(language);
    ASSERT_NO_FATAL_FAILURE(beatThePackAtTheForgesCrossing());
    const Ref<Map> map = Map::current.lock();
    const RoomPlan& rooms = *map->top->rooms;
    const MapEventRef out = MapEventManager::getEventByTagOne("go_next");
    ASSERT_TRUE(out) << "no way out";
    const std::optional<int> lair = rooms.roomAt(out->x, out->y);
    const auto packs = MapEventManager::getEventByTagArray("monster");
    const auto pack =
        std::ranges::find_if(packs, [&](const MapEventRef& each) { return rooms.roomAt(each->x, each->y) == lair; });
    ASSERT_NE(pack, packs.end()) << "no pack waits in the room of the way down";
    const auto giantOf = [&]() -> Ref<Monster> {
        for (const Ref<Monster>& monster : Monster::getAllMonster()) {
            if (monster->eventPack && monster->eventPack->eventData.get() == pack->get() && monster->bmp &&
                !monster->isDead())
                return monster;
        }
        return nullptr;
    };
    const auto isPastTheDoorway = [&](const Tile& tile) {
        return rooms.roomAt(tile.x, tile.y) == lair &&
               std::ranges::none_of(MapEventManager::getEventByTagArray("plug"),
                                    [&](const MapEventRef& doorway) { return doorway->contains(tile.x, tile.y); });
    };
    std::optional<HudCover> cover;
    std::set<std::string> faults;
    int judged = 0, whole = 0;
    const auto look = [&] {
        if (map->isBattle() || map->isBattlePrepare() || !isPastTheDoorway(*Player::current->tile)) return;
        const Ref<Monster> giant = giantOf();
        if (!giant) return;
        // The HUD stands still over the map as the party walks: it is found once, as the party steps in.
        if (!cover) {
            cover = HudCover::ofTheScreen();
            shot(fmt::format("run_way_giant_on_entry_{}_{}", language, suffix()));
        }
        ++judged;
        const std::size_t before = faults.size();
        bool isWhole = false;
        if (const auto fault = faultOfTheGiant(*cover, *giant, isWhole)) faults.insert(*fault);
        if (isWhole) ++whole;
        if (faults.size() > before && before == 0) shot(fmt::format("run_way_giant_cut_{}_{}", language, suffix()));
    };
    const Ref<Tile> goal = map->getTile((*pack)->x + (*pack)->w / 2, (*pack)->y + (*pack)->h / 2);
    walkByTapsTo(goal, [&] { return map->isBattle() || map->isBattlePrepare(); }, look);
    EXPECT_TRUE(map->isBattle() || map->isBattlePrepare()) << "the giant never met the party";
    EXPECT_GT(judged, 20) << "the party hardly walked in the giant's room";
    EXPECT_GT(whole, 0) << "the giant was never drawn whole clear of the HUD";
    EXPECT_THAT(faults, testing::IsEmpty());
}

TEST_P(RunWayJourneyStops, TheGiantIsInSightFromTheStepThePartyEntersHisRoomUntilTheFight) {
    expectTheGiantInSightAsThePartyWalksIntoHisRoom("cn");
}

TEST_P(RunWayJourneyStops, TheGiantIsInSightFromTheStepThePartyEntersHisRoomUntilTheFightInEnglish) {
    expectTheGiantInSightAsThePartyWalksIntoHisRoom("en");
}

/// Each hero's words after the fight at the forge's crossing, in the device's language and in Chinese.
TEST_P(RunWayJourneyStops, AfterTheFightAtTheForgesCrossingAHerosWordsStandNoLowerThanHisFace) {
    ASSERT_NO_FATAL_FAILURE(beatThePackAtTheForgesCrossing());
    expectEachHerosWordsNoLowerThanHisFace("en");
}

TEST_P(RunWayJourneyStops, AfterTheFightAtTheForgesCrossingAHerosWordsStandNoLowerThanHisFaceInChinese) {
    setLanguage("cn");
    ASSERT_NO_FATAL_FAILURE(beatThePackAtTheForgesCrossing());
    expectEachHerosWordsNoLowerThanHisFace("cn");
}

constexpr Shape kShapes[] = {{960, 640}, {1136, 640}, {1280, 720}, {1422, 640}, {720, 720, true}};
INSTANTIATE_TEST_SUITE_P(, RunWayJourneyStops, testing::ValuesIn(kShapes), nameOf);
}

/// A newcomer's party walks by taps through the abyss's third layer, the heart of the grove, to its way out: it reads
/// the story of the ember that the first pack guards, fights the packs on the way, and walks on from each fight with
/// the way on in reach of a tap. A hero who fell in a fight behind it held the view, so that the party stood at the
/// view's foot with the way on under the quick bar and the right-hand column.
TEST_P(RunWayJourneyStops, ANewcomersPartyWalksByTapsThroughTheThirdLayerToItsWayOut) {
    hireParty(kLevel);
    standin::reachLayer(account(), 3, 3);
    standInAbyss(3);
    settle();
    walkByTapsToTheWayOut();
}
