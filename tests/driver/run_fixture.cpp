/*
 * Drives the party through a dungeon run: it starts walks and taps, then polls the game's own
 * state until what it waits for has come about. Walking is the base of the rest, as rings, fights,
 * gates and stairs are all reached through `walkTo`. That walk also ends when a battle begins, so
 * a caller that means to go on has to look at the map and see the fight through first. Waits that
 * run out are mostly reported through `fail`, often with the name of the pop-up on top. Helpers
 * further down check on the screen where figures stand and whether the HUD covers them.
 */
#include "driver/run_fixture.h"
#include "model/dungeon/dungeon_maps.h"

#include "base/json.h"
#include "base/zlib.h"
#include "engine/director.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/info_dungeon.h"
#include "model/hero/info_hero.h"
#include "model/mission/info_mission.h"
#include "proto/mission.h"
#include "runtime/bit_util.h"
#include "runtime/csv_parser.h"
#include "runtime/geom_plane.h"
#include "runtime/json_parser.h"
#include "runtime/ports/hud.h"
#include "runtime/random.h"
#include "standin/dungeon.h"
#include "standin/hero.h"
#include "ui/transition.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_framing.h"
#include "world/map/map_switch.h"
#include "world/map/tile.h"
#include "world/story/drama_manager.h"
#include "world/story/pop_dialog.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kAbyssGate = 10004;
/// A figure this near the party, in tiles, is one that it walks up to.
constexpr double kNearTiles = 8;
// Bounds the wait after a won battle too, until the map lets the party go.
constexpr double kLongestWalk = 30;
constexpr double kLongestBattle = 120;

// May be null, which the walks read as no ring being open yet.
Ref<NAV_base> openRing() {
    return FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
}

}

void RunFixture::SetUp() {
    GameFixture::SetUp();
    Unseeded::seed(1);
}

void RunFixture::hireVeterans(int level) {
    hireParty(level);
    // The flag is set on the heroes already in the team, so the party has to be hired first.
    for (const proto::heroInfo& hero : standin::teamOf(account())) standin::heroOf(account(), hero.id).auto_skill = 1;
}

void RunFixture::standVeteransInAbyss(int layer, int level) {
    hireVeterans(level);
    standin::reachLayer(account(), layer, layer);
    standInAbyss(layer);
}

// Builds a whole replacement sheet as text: a chance row, five monster rows and seven gather rows.
// A `chanceID` of 7 gives the row "202,chance,id=7,1,0".
void RunFixture::furnishLayers(int chanceID, const std::string& packInfo, const std::string& otherInfo) {
    std::string sheet = fmt::format("id,tag,info_1,power_1,depth_1\n202,chance,id={},1,0\n", chanceID);
    for (const int pack : {101, 102, 103, 104, 105}) sheet += fmt::format("{},monster,{},1,0\n", pack, packInfo);
    for (const int other : {201, 203, 204, 205, 206, 207, 208})
        sheet += fmt::format("{},gather,{},1,0\n", other, otherInfo);
    provideFile("res/data/abyss_event.csv", Zlib::compress(sheet, Zlib::Framing::Wrapped));
    // A sheet parsed earlier would otherwise still be served from the cache, and the new one would
    // go unread.
    CsvParser::clearCache();
}

void RunFixture::markEveryStoryPlayed() {
    auto& marks = account().state<proto::missionInfo>();
    for (const Row& mission : CsvParser::getCsvList("mission")) {
        for (int checkpoint = 1; checkpoint <= InfoMission::kCheckpoints; ++checkpoint) {
            // The record is kept as words of bits: `section` picks the word and `position` the bit
            // in it. The word is read, changed in one bit and written back, so marks set before
            // stay.
            const auto place =
                BitUtil::split(InfoMission::kBitsPerWord, InfoMission::getRecordID(mission.id(), checkpoint));
            marks.record[place.section] = BitUtil::setBitByIndex(marks.record[place.section], place.position, 1);
        }
    }
}

void RunFixture::walkTo(MapPoint goal, const std::function<bool()>& hasArrived) {
    walkTo([goal] { return goal; }, hasArrived);
}

// By taps, the goal is read once, at the start. Otherwise it is asked for anew at each leg, so a
// goal that moves is followed.
void RunFixture::walkTo(const std::function<MapPoint()>& goalNow, const std::function<bool()>& hasArrived) {
    const MapPoint goal = goalNow();
    if (walksByTaps) {
        walkByTapsTo(Map::current->mapToTile(goal.x, goal.y), hasArrived);
        // The taps may end short of the goal, so the outcome is judged here; a battle, begun or in
        // preparation, counts as a proper end of the walk.
        if (hasArrived() || Map::current->isBattle() || Map::current->isBattlePrepare()) return;
        shot("run_stuck");
        fail("the party's taps end at {},{} on its way to {},{}; on top is '{}'", Player::current->x,
             Player::current->y, goal.x, goal.y, topPopUp());
    }
    // Polled until it returns true. A new leg starts only when the party stands still and is not
    // locked; until then the leg under way is left alone.
    const auto step = [&] {
        if (hasArrived() || Map::current->isBattle() || Map::current->isBattlePrepare()) return true;
        if (Player::current->moving || Player::current->isGoDirectionLocked()) return false;
        const MapPoint there = goalNow();
        const MapSwitch unseen(Map::walkOnVislble, false);
        // The first try goes round other units. Only when it finds no way does the second let the
        // party pass through them.
        if (Player::current->go(there.x, there.y)) return false;
        const MapSwitch through(Map::NO_UNIT_BLOCK, true);
        Player::current->go(there.x, there.y);
        // `go` only sets the party off; whether it has arrived is for a later poll to tell.
        return false;
    };
    if (waitUntil(step, kLongestWalk)) return;
    shot("run_stuck");
    const MapPoint there = goalNow();
    fail("the party is stuck at {},{} on its way to {},{}; on top is '{}'", Player::current->x, Player::current->y,
         there.x, there.y, topPopUp());
}

// Arrival asks whose ring is open, since another figure on the way may have opened its own.
void RunFixture::walkUpTo(const Ref<Npc>& npc) {
    // A character may stroll on while the party comes (a home's pets do): the party makes for where it stands now.
    walkTo([&] { return npc->position(); },
           [&] { return !Player::current->moving && openRing() && openRing()->npc == npc; });
    settle();
}

// Goes in two legs, because the event's figure may not exist until the party comes near: first to
// the event's centre until there is a figure, then to the figure itself until its ring opens.
Ref<Npc> RunFixture::walkUpTo(const MapEventRef& event) {
    walkTo(MapEventManager::getEventCenter(event), [&] { return Npc::getByEvent(event->index) != nullptr; });
    // The first leg can end in mid-stride. Unless the party is stopped, the next leg would wait
    // for the old one to be walked out.
    Player::current->stop();
    // Its clip is made anew whenever its tile comes into the view again, as the view leans on the way.
    walkTo(Npc::getByEvent(event->index)->position(), [&] {
        const Ref<Npc> npc = Npc::getByEvent(event->index);
        return npc && !Player::current->moving && openRing() && openRing()->npc == npc;
    });
    settle();
    // Looked up again by index, as the clip found earlier may have been replaced on the way.
    return Npc::getByEvent(event->index);
}

// Needs an open ring. Index 1 gives "button_1".
Ref<engine::Node> RunFixture::ringButton(int index) const {
    return openRing()->component(fmt::format("button_{}", index));
}

Ref<NAV_base> RunFixture::ringOf(const MapEventRef& event) {
    const Ref<NAV_base> ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    const Ref<Npc> npc = Npc::getByEvent(event->index);
    return ring && npc && ring->npc == npc && ring->isShown() ? ring : nullptr;
}

// Each round finds the way afresh from where the party stands, since a fight may have moved it or
// the object's clip may have appeared meanwhile.
bool RunFixture::walkUpToTheRingOf(const MapEventRef& event, bool byTaps) {
    constexpr int kMostWalks = 6;
    const Ref<Map> map = Map::current.lock();
    const auto hasArrived = [&] { return !Player::current->moving && ringOf(event); };
    for (int walks = 0; walks < kMostWalks && !hasArrived(); ++walks) {
        const Ref<Npc> npc = Npc::getByEvent(event->index);
        // Until the object has a clip on a tile, the centre tile of its event stands in for it.
        const Ref<Tile> spot = npc && npc->tile ? npc->tile : MapEventManager::getEventCenterTile(event);
        Path way;
        {
            const MapSwitch unseenToo(Map::walkOnVislble, false);
            const MapSwitch through(Map::NO_UNIT_BLOCK, true);
            way = map->findPath(Player::current->tile, spot);
        }
        // Beside the party where no ring has opened, as where the floor begins: one that it walks on from.
        if (way.size() < 3) return false;
        // The last tile but one: in a way of four tiles, the third. The check above guarantees
        // that it is not the tile the way starts from.
        const Ref<Tile> before = way[way.size() - 2];
        // Standing there ends the walk even with no ring open, so that the loop can look again
        // instead of waiting in vain.
        const auto isThere = [&] {
            return hasArrived() || (!Player::current->moving && Player::current->tile == before);
        };
        if (byTaps)
            walkByTapsTo(before, isThere);
        else
            walkTo(map->tileToMap(before), isThere);
        // Without a battle the next round follows at once. A battle has cut the walk short, so it
        // is won and its loot taken before the party goes on.
        if (!map->isBattle() && !map->isBattlePrepare()) continue;
        winBattle();
        Player::current->autopickDropItem();
        settle();
    }
    return hasArrived();
}

void RunFixture::openAbyssMap() {
    walkUpTo(kAbyssGate);
    tap(ringButton());
    settle();
}

void RunFixture::passTheCourtsGate() {
    walkUpTo(MapEventManager::getEventByTagOne("chance"));
    tap(ringButton());
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_naraka_gate"; }));
    settle();
    // The tap is handed over rather than made here, so that `awaitMap` can note the old scene
    // before the party leaves it.
    awaitMap([this] { tap("frame_naraka_gate.enter_pb"); });
}

void RunFixture::walkOnto(const Ref<Tile>& tile) {
    walkTo(Map::current->tileToMap(tile), [&] { return Player::current->tile == tile && !Player::current->moving; });
}

testing::AssertionResult RunFixture::restOn(const Tile& tile) {
    walkTo(Map::current->tileToMap(tile),
           [&] { return Player::current->tile.get() == &tile && !Player::current->moving; });
    settle();
    // The view may still glide after the party has stopped, and positions on the screen would
    // shift until it rests.
    if (!waitUntil([] { return !MapFraming::isGliding(); }))
        return testing::AssertionFailure() << "the view does not come to rest at " << tile.x << "," << tile.y;
    return testing::AssertionSuccess();
}

bool RunFixture::isNearTheParty(const Unit& unit) {
    // The range is in map points: with 50 points to a tile, a figure counts as near below 400.
    return Player::current->getRange(unit.position()) < kNearTiles * Map::current->ptPerTile;
}

// The pack's monsters may not be on the map yet, so the first walk goes to the event's centre
// until its group has members.
void RunFixture::engage(const MapEventRef& pack) {
    const auto monsters = [&] { return Monster::getGroup(pack->monsterGroupID.value_or(kNonGrouped)); };
    walkTo(MapEventManager::getEventCenter(pack), [&] { return !monsters().empty(); });
    // The monsters may move, so each round reads the first one's position again, comes within two
    // tiles of it and gives the battle ten frames to begin.
    while (!Map::current->isBattle() && !Map::current->isBattlePrepare()) {
        const MapPoint goal = monsters().at(0)->position();
        walkTo(goal, [&] { return Player::current->getRange(goal) < 2 * Map::current->ptPerTile; });
        frames(10);
    }
    // Preparation ends the loop as well, so the fight itself may still be to come.
    if (!waitUntil([] { return WarMachine::on(); })) fail("no battle began");
}

void RunFixture::winBattle() {
    // A war machine that is off but locked is taken as a fight not won.
    if (!waitUntil([] { return !WarMachine::on(); }, kLongestBattle) || WarMachine::locked())
        fail("the party has not won");
    const auto isOver = [] {
        return !Map::current->isBattle() && !WarMachine::mapLocked() && !Player::current->isGoDirectionLocked();
    };
    // The fight being over does not free the party yet: the map has to leave its battle state and
    // both locks have to open.
    if (!waitUntil(isOver, kLongestWalk)) fail("the battle did not end");
}

void RunFixture::readTheStoryThrough() {
    constexpr int kMostLines = 40;
    constexpr int kFramesFree = 30;
    const auto isFree = [] {
        return !DramaManager::opening && !POP_dialog::isOpening() && !Transition::exists() && !WarMachine::on() &&
               Player::current && !Player::current->isGoDirectionLocked();
    };
    if (isFree()) return;
    // Between its parts, as it brings the party back from its vision, the story lets go of the party for a moment.
    const auto staysFree = [&] {
        // The party has to be free for 30 frames in a row; one frame in which it is held sends the
        // loop back to waiting.
        for (int frame = 0; frame < kFramesFree; ++frame) {
            if (!isFree()) return false;
            frames(1);
        }
        return true;
    };
    for (int lines = 0; lines < kMostLines; ++lines) {
        if (!waitUntil([&] { return isFree() || POP_dialog::isOpening(); }, kLongestBattle))
            fail("the story holds the party with no words to tap on; on top is '{}'", topPopUp());
        if (isFree() && staysFree()) return;
        // Free for a moment only and with no words open: there is nothing to tap, so it waits for
        // the next part.
        if (!POP_dialog::isOpening()) continue;
        settle();
        tap(engine::Director::viewSize().center());
    }
    fail("the story does not end; on top is '{}'", topPopUp());
}

void RunFixture::fell(Hero& hero) {
    hero.fakeHp(0);
    hero.die();
    // A fighter that falls is taken out of its fight at once, as the fight's end takes the others; one that was in
    // none is left as a fight leaves it.
    if (!DungeonState::getCorpse(hero.infoID())) hero.onBattleOver();
    for (const auto& [position, info] : InfoHero::getTeamInPos()) {
        if (info->id == hero.infoID()) standin::openRun(account()).hero_hp[position] = 0;
    }
}

void RunFixture::clearLayer() {
    for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
        // The event's own mark decides, not the end of a battle: a pack that is still unfinished
        // after a fight is engaged again.
        while (InfoDungeon::getEventInfo(pack->index)->fin == 0) {
            engage(pack);
            winBattle();
        }
    }
}

void RunFixture::clearLayerAndTakeItsLoot() {
    clearLayer();
    Player::current->autopickDropItem();
    settle();
}

int RunFixture::groveLayouts() {
    const Value summary = Json::decode(JsonParser::getJsonStr("res/rantile/grove/summary.json", false));
    return static_cast<int>(summary["amount"].integer());
}

void RunFixture::reenterInLayout(int layout) {
    const int amount = groveLayouts();
    proto::runSave& save = standin::openRun(account());
    save.events.edit().clear();
    // Tries seeds 1, 2, 3 and so on until the first draw from 1 to `amount` gives the layout. With
    // 4 layouts and the third wanted, seeds that draw 1, 2 or 4 are passed over. The layout has to
    // lie between 1 and `amount`, or the search never ends.
    std::int64_t seed = 1;
    while (Random(static_cast<double>(seed)).getInt(1, amount) != layout) ++seed;
    save.run.edit().map_seeds.edit().at(0) = seed;
    // The seed and the cleared events have to be in the save by now, as the dungeon is entered
    // from here.
    InfoDungeon::recover([](const auto&) { DungeonScene::enterDungeon(); });
    awaitParty();
    settle();
}

void RunFixture::descend() {
    awaitMap([this] {
        // A transition that has begun counts as arrival, as the stairs take the party away.
        walkTo(MapEventManager::getEventCenter(MapEventManager::getEventByTagOne("go_next")), Transition::exists);
    });
}

void RunFixture::awaitMap(const std::function<void()>& leave) {
    // Taken before `leave` runs, since a new map is recognised only by its scene differing from
    // this one.
    const Ref<DungeonScene> before = DungeonScene::running();
    leave();
    const auto isThere = [&] {
        // The new scene alone is not enough: the transition has to be gone and the party free to
        // walk.
        const bool isNewMap = DungeonScene::running() && DungeonScene::running() != before && !Transition::exists();
        return isNewMap && Player::current && !Player::current->isGoDirectionLocked();
    };
    if (!waitUntil(isThere)) fail("the party did not arrive; on top is '{}'", topPopUp());
    settle();
}

Ref<Npc> RunFixture::relicOf(int type) {
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc->npcType == Npc::TYPE::RELIC && npc->data.integer("type") == type && !npc->isHidden()) return npc;
    }
    return {};
}

void RunFixture::expectThePartyApartInSight() const {
    const Ref<Map> map = Map::current.lock();
    const std::vector<Ref<Hero>> party = TeamManager::getUnits();
    // Ends the check here on a party of another size.
    ASSERT_EQ(party.size(), 3U);
    const engine::Size size = engine::Director::viewSize();
    const engine::Rect view{0, 0, size.width, size.height};
    for (std::size_t one = 0; one < party.size(); ++one) {
        const Hero& hero = *party[one];
        const Ref<Tile> tile = map->mapToTile(hero.position());
        ASSERT_TRUE(tile) << hero.getBattleName() << " stands off the floor";
        EXPECT_LE(tile->getWalk(), 0) << hero.getBattleName() << " stands where nobody walks";
        const auto figure = hero.figureOnScreen(1);
        ASSERT_TRUE(figure) << hero.getBattleName() << " is not drawn";
        // The part inside the view equals the whole figure only when nothing of it sticks out.
        EXPECT_EQ(figure->intersection(view), *figure) << hero.getBattleName() << " is not wholly in the view";
        for (const engine::Rect& panel : ports::hudArea().parts) {
            const engine::Rect both = panel.intersection(*figure);
            EXPECT_FALSE(both.width > 0 && both.height > 0)
                << hero.getBattleName() << " stands under the panel at " << panel.x << "," << panel.y;
        }
        // Starts after `one`, so each pair is compared once. Two heroes must stand at least half a
        // tile apart: 25 points where a tile has 50.
        for (std::size_t other = one + 1; other < party.size(); ++other) {
            EXPECT_GE(GeomPlane::distance(hero.position(), party[other]->position()), map->ptPerTile / 2)
                << hero.getBattleName() << " stands on " << party[other]->getBattleName();
        }
    }
}

std::vector<engine::Rect> RunFixture::withTheParty(const engine::Rect& figure) {
    std::vector<engine::Rect> boxes{figure};
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        // Heroes without a picture, hidden or on another map have no box here; the figure's own
        // box always comes first.
        if (hero->bmp && hero->isShown() && hero->map.lock() == Map::current.lock())
            boxes.push_back(hero->bmp->getScreenBox());
    }
    return boxes;
}

bool RunFixture::isClearOfTheHud(const engine::Rect& box) {
    const engine::Size view = engine::Director::viewSize();
    return box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height &&
           std::ranges::none_of(ports::hudArea().parts, [&](const engine::Rect& panel) {
               // An overlap needs both width and height, so a box that only touches a panel's edge
               // is still clear.
               const engine::Rect both = panel.intersection(box);
               return both.width > 0 && both.height > 0;
           });
}

std::optional<engine::Vec2> RunFixture::moveShowingAllWhole(const std::vector<engine::Rect>& boxes) {
    constexpr double kStep = 8;
    const engine::Size view = engine::Director::viewSize();
    // How far from the view's middle the camera stands a walking party on a floor of rooms at most: further aside on a
    // view narrower than the design's.
    const engine::Vec2 mostLean{200 + std::max(0.0, 1136 - view.width) / 2, 150};
    // The move that brings the leader to the middle, less the widest lean. With the middle at
    // 568,320, the leader at 600,300 and a lean of 200,150, it is -232,-130, and the search runs
    // up to 168,170.
    const engine::Vec2 least = view.center() - mostLean - Map::current->mapToScreen(Player::current->position());
    // Returns the first move that fits, from the least x and y upward in steps of 8, which need
    // not be the smallest.
    for (double x = least.x; x <= least.x + 2 * mostLean.x; x += kStep) {
        for (double y = least.y; y <= least.y + 2 * mostLean.y; y += kStep) {
            const bool isAllWhole = std::ranges::all_of(boxes, [&](const engine::Rect& box) {
                // An eighth on each side makes a box 80 wide 100 wide, starting 10 further left.
                const engine::Vec2 grown{box.width / 8, box.height / 8};
                return isClearOfTheHud({box.origin() - grown + engine::Vec2{x, y},
                                        engine::Size{box.width + 2 * grown.x, box.height + 2 * grown.y}});
            });
            if (isAllWhole) return engine::Vec2{x, y};
        }
    }
    return std::nullopt;
}
