// What the HUD of a run and of the camp says that it covers, against what it draws over the map, and what the run's
// camera keeps clear of it.

#include "driver/hud_cover.h"
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "rules/room_plan.h"
#include "runtime/ports/hud.h"
#include "standin/dungeon.h"
#include "view/hud/frame_dungeon.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_switch.h"
#include "world/map/map_top.h"
#include "world/map/tile.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <ranges>
#include <set>
#include <tuple>

namespace {

constexpr int kDeepGrove = 2;

/// Where a newcomer meets the HUD: the abyss's second layer, the Boar Wood with its "Give up", and the camp.
enum class Where { DeepGrove, BoarWood, Camp };

struct Case {
    Where where;
    Shape shape;
};

std::string nameOfCase(const testing::TestParamInfo<Case>& info) {
    constexpr const char* kNames[] = {"DeepGrove", "BoarWood", "Camp"};
    return fmt::format("{}_{}", kNames[static_cast<int>(info.param.where)], nameOf({info.param.shape, 0}));
}

class FirstHourJourneyHudSight : public RunFixture, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        const Shape shape = GetParam().shape;
        if (shape.isWindow) {
            setWindowSize(shape.width, shape.height);
        } else {
            setViewSize(shape.width, shape.height);
        }
    }

    void enter() {
        hireVeterans(30);
        switch (GetParam().where) {
        case Where::DeepGrove:
            standin::reachLayer(account(), kDeepGrove, kDeepGrove);
            standInAbyss(kDeepGrove);
            break;
        case Where::BoarWood: enterBoarWood(); break;
        case Where::Camp: standInCamp(); break;
        }
        settle();
    }
};

constexpr Shape kShapes[] = {{960, 640}, {1136, 640}, {1422, 640}, {720, 720, true}};

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Where where : {Where::DeepGrove, Where::BoarWood, Where::Camp}) {
        for (const Shape& shape : kShapes) cases.push_back({where, shape});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyHudSight, testing::ValuesIn(allCases()), nameOfCase);

/// Whatever the HUD draws over the map lies in what it says that it draws, which the camera keeps what the player must
/// see clear of: the floor's name, the counts and captions beside the buttons, the chat strip.
TEST_P(FirstHourJourneyHudSight, WhatTheHudSaysItDrawsIsWhatItDrawsOverTheMap) {
    enter();
    const std::vector<engine::Rect> parts = ports::hudArea().drawn;
    const HudCover cover = HudCover::ofTheScreen();
    shot("hud_sight_" + nameOfCase({GetParam(), 0}));
    // Points drawn outside every part, gathered into the boxes of 16 px cells that hold them.
    constexpr int kCell = 16;
    constexpr double kEdge = 2;
    std::set<std::pair<int, int>> cells;
    for (int y = 0; y < cover.height(); ++y) {
        for (int x = 0; x < cover.width(); ++x) {
            if (!cover.drawsAt(x, y)) continue;
            const bool isHeld = std::ranges::any_of(parts, [&](const engine::Rect& part) {
                return x >= part.x - kEdge && x <= part.right() + kEdge && y >= part.y - kEdge &&
                       y <= part.top() + kEdge;
            });
            if (!isHeld) cells.emplace(x / kCell * kCell, y / kCell * kCell);
        }
    }
    // Cells side by side are one piece of the HUD.
    std::vector<std::string> unsaid;
    while (!cells.empty()) {
        std::vector<std::pair<int, int>> piece{*cells.begin()};
        cells.erase(cells.begin());
        for (std::size_t next = 0; next < piece.size(); ++next) {
            const auto [x, y] = piece[next];
            for (const auto& beside : {std::pair{x - kCell, y}, {x + kCell, y}, {x, y - kCell}, {x, y + kCell}}) {
                if (cells.erase(beside) > 0) piece.push_back(beside);
            }
        }
        const auto [left, right] = std::ranges::minmax(piece | std::views::keys);
        const auto [low, high] = std::ranges::minmax(piece | std::views::values);
        unsaid.push_back(fmt::format("{},{} {}x{}", left, low, right - left + kCell, high - low + kCell));
    }
    EXPECT_THAT(unsaid, testing::IsEmpty()) << "the HUD draws in these boxes outside its shown area";
}

/// The leader keeps at least this share of the view's height from its edges and the HUD where the camera can give it:
/// an eighth, short of the seventh that the camera asks.
constexpr double kLeadersRoomParts = 8;

/// A move of the view's picture, of a few of the camera's steps, that would show the box whole clear of the HUD and
/// keep the leader its room inside the view and clear of the HUD; none where there is none.
std::optional<engine::Vec2> moveShowingItWithTheLeader(const HudCover& cover, const engine::Rect& box) {
    const double room = engine::Director::viewSize().height / kLeadersRoomParts;
    const engine::Rect leader = Player::current->bmp->getScreenBox();
    const engine::Rect boxes[] = {{leader.x - room, leader.y - room, leader.width + 2 * room, leader.height + 2 * room},
                                  box};
    return cover.moveShowingWhole(boxes);
}

/// The runs walked room by room once their packs have fallen.
class FirstHourJourneyHudSightWalk : public FirstHourJourneyHudSight {};

std::vector<Case> walkedCases() {
    std::vector<Case> cases;
    for (const Where where : {Where::DeepGrove, Where::BoarWood}) {
        for (const Shape& shape : kShapes) cases.push_back({where, shape});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyHudSightWalk, testing::ValuesIn(walkedCases()), nameOfCase);

/// Wherever the party stops in the middle of a room, what a player taps that stands near it (a shrine, a mine, a
/// herb, a chest, a character, a door) and the heroes of the party are drawn whole and nothing of the HUD draws over
/// them: a camera that weighed a standing party by its feet alone let the leader's figure reach under the task box.
/// What a player taps that is not whole from there is judged again where the party walks up to it: from further off,
/// one that no lean shows whole beside what the room holds may lie under a panel, as the camera looks again as the
/// party stops by it. But one of the party's own room that a view moved a little would show whole, with the leader's
/// room kept, is not let go under a panel for the followers' room: a lean that gave the followers theirs left the
/// shrine beside the middle of the Deep Grove's first room under the quick bar.
TEST_P(FirstHourJourneyHudSightWalk, WhatThePartyWalksUpToStandsClearOfWhatTheHudDraws) {
    enter();
    clearLayerAndTakeItsLoot();
    const Ref<Map> map = Map::current.lock();
    ASSERT_TRUE(map->top && map->top->rooms);
    const RoomPlan& rooms = *map->top->rooms;
    const engine::Size view = engine::Director::viewSize();
    std::set<std::string> cut;
    // What a player taps that was not whole where the party stopped, by its tile and name, and the fault seen there.
    // The map lets go of what stands on a tile once the party walks too far for the tile to show, and puts it there
    // anew as the party comes back: it is found again by where it stands.
    std::map<std::tuple<int, int, std::string>, std::string> notWhole;
    int seen = 0;
    const auto isARingOpen = [] {
        const auto ring = FRAME_dungeon::instance ? FRAME_dungeon::instance->npcUI.lock() : nullptr;
        return ring && ring->isShown();
    };
    const auto judge = [&] {
        // A ring of buttons slides the map by its own rule: the camera is judged where none is open.
        if (isARingOpen() || Player::current->moving) return;
        std::vector<std::tuple<std::string, engine::Rect, Ref<Npc>>> figures;
        for (const Ref<Npc>& npc : Npc::all()) {
            if (npc->map.lock() != map || !npc->bmp || !npc->isShown()) continue;
            if (npc->npcType != Npc::TYPE::DOOR && !npc->isInteractive()) continue;
            if (!isNearTheParty(*npc)) continue;
            figures.emplace_back(npc->data.text("name"), npc->bmp->getScreenBox(), npc);
        }
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            if (hero->map.lock() == map && hero->bmp && hero->isShown() && !hero->battleData.die)
                figures.emplace_back(fmt::format("the hero {}", hero->infoID()), hero->bmp->getScreenBox(), nullptr);
        }
        std::optional<HudCover> cover;
        for (const auto& [name, box, npc] : figures) {
            const engine::Vec2 middle = box.center();
            if (middle.x <= 0 || middle.y <= 0 || middle.x >= view.width || middle.y >= view.height) continue;
            ++seen;
            if (!cover) cover = HudCover::ofTheScreen();
            const std::optional<std::string> why = cover->cutOf(box);
            if (!why) continue;
            const std::string fault = fmt::format("{} {}, the party at {},{}", name, *why, Player::current->tile->x,
                                                  Player::current->tile->y);
            const auto roomOf = [&](const Tile& tile) { return rooms.roomAt(tile.x, tile.y); };
            const std::optional<engine::Vec2> move = npc && roomOf(*npc->tile) == roomOf(*Player::current->tile)
                                                         ? moveShowingItWithTheLeader(*cover, box)
                                                         : std::nullopt;
            if (npc && !move) {
                notWhole.try_emplace({npc->tile->x, npc->tile->y, name}, fault);
                continue;
            }
            if (cut.empty()) shot("hud_sight_cut_" + nameOfCase({GetParam(), 0}));
            cut.insert(move ? fmt::format("{}, where the view moved by {:.0f},{:.0f} shows it whole with the leader's "
                                          "room",
                                          fault, move->x, move->y)
                            : fault);
        }
    };
    // The party walks up to the way out, not onto it, which takes it down to the next floor.
    const MapEventRef out = MapEventManager::getEventByTagOne("go_next");
    int walked = 0;
    for (const RoomCell& room : rooms.map) {
        Ref<Tile> middle;
        map->forEachTile([&](Tile& tile) {
            if (tile.x - room.xOffset == 7 && tile.y - room.yOffset == 7 && tile.getWalk() == 0)
                middle = map->getTile(tile.x, tile.y);
        });
        const MapSwitch unseenToo(Map::walkOnVislble, false);
        if (!middle || (out && out->contains(middle->x, middle->y)) ||
            map->findPath(Player::current->tile, middle).empty())
            continue;
        ++walked;
        walkOnto(middle);
        settle();
        judge();
    }
    const MapSwitch doorsOpen(Map::NO_FORCE_WALK, true);
    const MapSwitch unseenToo(Map::walkOnVislble, false);
    const auto standingAt = [&](int x, int y, const std::string& name) {
        for (const Ref<Npc>& npc : Npc::all()) {
            if (npc->map.lock() == map && npc->tile && npc->tile->x == x && npc->tile->y == y && npc->bmp &&
                npc->isShown() && npc->data.text("name") == name)
                return npc;
        }
        return Ref<Npc>();
    };
    for (const auto& [where, fault] : notWhole) {
        const auto& [atX, atY, name] = where;
        // The way to the tile beside it that the party comes to first.
        Path up;
        for (int x = atX - 1; x <= atX + 1; ++x) {
            for (int y = atY - 1; y <= atY + 1; ++y) {
                const Ref<Tile> around = map->getTile(x, y);
                if (!around || around->getWalk() != 0 || (x == atX && y == atY)) continue;
                Path way = map->findPath(Player::current->tile, around);
                if (!way.empty() && (up.empty() || way.size() < up.size())) up = std::move(way);
            }
        }
        if (up.empty()) {
            cut.insert(fault + ", and no way up to it");
            continue;
        }
        // A step short of it, where no ring opens over it yet.
        const Ref<Tile> beside = up.size() > 1 ? up[up.size() - 2] : up.back();
        walkTo(map->tileToMap(beside), [&] { return Player::current->tile == beside && !Player::current->moving; });
        frames(60);
        if (isARingOpen()) continue;
        const Ref<Npc> npc = standingAt(atX, atY, name);
        if (!npc) {
            cut.insert(fault + ", and it was not there as the party stood beside it");
            continue;
        }
        if (const auto why = HudCover::ofTheScreen().cutOf(npc->bmp->getScreenBox())) {
            if (cut.empty()) shot("hud_sight_cut_" + nameOfCase({GetParam(), 0}));
            cut.insert(fmt::format("{} {}, the party beside it at {},{}", name, *why, Player::current->tile->x,
                                   Player::current->tile->y));
        }
    }
    EXPECT_GE(walked, 3);
    EXPECT_GE(seen, 10);
    EXPECT_THAT(cut, testing::IsEmpty());
}

}
