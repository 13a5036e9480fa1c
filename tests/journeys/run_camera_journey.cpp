// The first area of the abyss fought through at the shapes of window that players have: where the camera stands the
// party as each fight ends, and where its heroes stand once they are called back.

#include "driver/ring_geometry.h"
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "model/dungeon/info_dungeon.h"
#include "rules/room_plan.h"
#include "runtime/ports/hud.h"
#include "standin/dungeon.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "world/clip/drop_item.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_switch.h"
#include "world/map/map_top.h"
#include "world/map/tile.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <functional>
#include <gmock/gmock.h>
#include <limits>
#include <set>

namespace {

/// The layers of the first area: the grove's edge down to the forge, where its boss waits.
constexpr int kFirstLayer = 1, kForgeLayer = 4;
/// How near the diamond of a ring's button stands to what it acts on, to point at it.
constexpr double kByIt = 40;

class RunWayJourneyAfterFights : public ShapedJourney<RunFixture> {
protected:
    /// Fights every pack of the first area's layers in turn, as a player does, and looks once each fight has ended and
    /// the view has come back to the party; then takes what the fight left, and goes down.
    void fightTheFirstArea(const std::function<void(const MapEventRef& pack, int layer)>& look) {
        hireVeterans(30);
        markEveryStoryPlayed();
        standin::reachLayer(account(), kFirstLayer, kForgeLayer);
        standInAbyss(kFirstLayer);
        int fights = 0;
        for (int layer = kFirstLayer; layer <= kForgeLayer; ++layer) {
            ASSERT_EQ(InfoDungeon::getAbyssLayer(), layer);
            for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
                while (InfoDungeon::getEventInfo(pack->index)->fin == 0) {
                    engage(pack);
                    winBattle();
                    settle();
                    ++fights;
                    look(pack, layer);
                    Player::current->autopickDropItem();
                    settle();
                }
            }
            if (layer < kForgeLayer) descend();
        }
        EXPECT_GE(fights, 8);
    }

    /// The tiles of the doorway of the party's room that its way to the floor's way out goes through; none in the room
    /// of the way out.
    static std::vector<MapPoint> doorwayOn(Map& map) {
        const MapEventRef out = MapEventManager::getEventByTagOne("go_next");
        if (!out || !map.top || !map.top->rooms) return {};
        const RoomPlan& rooms = *map.top->rooms;
        const std::optional<int> room = rooms.roomAt(Player::current->tile->x, Player::current->tile->y);
        const MapSwitch unseenToo(Map::walkOnVislble, false);
        for (const Ref<Tile>& tile : map.findPath(Player::current->tile, map.getTile(out->x, out->y))) {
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

    /// What a fight left on the map: its loot and the chest that its pack leaves.
    static std::vector<std::pair<std::string, engine::Rect>> leftBy(const MapEvent& pack) {
        std::vector<std::pair<std::string, engine::Rect>> left;
        for (const auto& clip : ClipOnMap::getUnitList({"dropItem"})) {
            const auto drop = clip.as<DropItem>();
            if (drop && drop->eventIndex == pack.index && drop->bmp && drop->isShown())
                left.emplace_back("loot", drop->bmp->getScreenBox());
        }
        for (const Ref<Npc>& npc : Npc::all()) {
            const bool isItsChest =
                npc->npcType == Npc::TYPE::RELIC && !npc->isHidden() && npc->eventIndex == pack.index;
            if (isItsChest && npc->bmp) left.emplace_back("its chest", npc->bmp->getScreenBox());
        }
        return left;
    }

    /// What the ring of `own` keeps clear of: the HUD, the party, the map's other objects and the loot on the ground.
    static testing_geometry::KeptClear keptClearBy(const Npc& own) {
        testing_geometry::KeptClear kept{.hud = ports::hudArea().parts};
        // Each of the party by its figure and by its whole picture, a raised staff and the name plate over it.
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            if (const auto drawn = hero->figureOnScreen(0)) kept.figures.push_back(*drawn);
            if (!hero->bmp || !hero->isShown()) continue;
            engine::Rect picture = hero->bmp->getScreenBox();
            if (hero->titleLabel && hero->titleLabel->isShown())
                picture.height = std::max(picture.top(), hero->titleLabel->getScreenBox().top()) - picture.y;
            kept.figures.push_back(picture);
        }
        for (const Ref<Npc>& other : Npc::all()) {
            if (other.get() == &own || !other->eventData || other->isHidden()) continue;
            if (const auto drawn = other->figureOnScreen(0)) kept.figures.push_back(*drawn);
        }
        for (const auto& clip : ClipOnMap::getUnitList({"dropItem"})) {
            const auto drop = clip.as<DropItem>();
            if (!drop || drop->alreadyRemoved || drop->getLocked) continue;
            if (const auto picture = drop->pictureOnScreen()) kept.loot.push_back(*picture);
        }
        return kept;
    }

    /// The chests that the fight left for the party to open, by a tap on their ring.
    static std::vector<Ref<Npc>> chestsLeftBy(const MapEvent& pack) {
        std::vector<Ref<Npc>> chests;
        for (const Ref<Npc>& npc : Npc::all()) {
            if (npc->npcType == Npc::TYPE::RELIC && npc->eventIndex == pack.index && !npc->isHidden() &&
                npc->isInteractive())
                chests.push_back(npc);
        }
        return chests;
    }
};

INSTANTIATE_TEST_SUITE_P(, RunWayJourneyAfterFights,
                         testing::Values(Shape{1280, 720}, Shape{960, 640}, Shape{720, 720, true}), nameOf);

/// As each fight ends, the camera stands the party in the middle third of the view, with what the fight left drawn
/// whole clear of the HUD; it stands the party up to a fifth of the view's height off its middle only to bring the
/// room's doorway on clear of the HUD. It once leaned as far as it can to bring in a shrine or a mine on the far side
/// of the fight's room, and left the party pressed into the view's upper left, beside the heroes' panel.
TEST_P(RunWayJourneyAfterFights, ThePartyStandsMidViewWithWhatTheFightLeftInSight) {
    std::set<std::string> faults;
    fightTheFirstArea([&](const MapEventRef& pack, int layer) {
        const Ref<Map> map = Map::current.lock();
        const engine::Size view = engine::Director::viewSize();
        const engine::Vec2 off = map->mapToScreen(Player::current->position()) - view.center();
        const std::string where = fmt::format("after the fight of event {} on layer {}", pack->index, layer);
        const std::vector<engine::Rect> panels = ports::hudArea().parts;
        const auto isClearOfTheHud = [&](MapPoint point) {
            const engine::Vec2 at = map->mapToScreen(point);
            return at.x >= 0 && at.y >= 0 && at.x <= view.width && at.y <= view.height &&
                   std::ranges::none_of(panels, [&](const engine::Rect& panel) { return panel.contains(at); });
        };
        const bool isFurtherUpOrDown = std::abs(off.y) > view.height / 6;
        const bool showsTheWayOn = std::ranges::any_of(doorwayOn(*map), isClearOfTheHud);
        if (std::abs(off.x) > view.width / 6 || std::abs(off.y) > view.height / 5 ||
            (isFurtherUpOrDown && !showsTheWayOn)) {
            if (faults.empty()) shot("run_after_fight_party_aside_" + suffix());
            faults.insert(fmt::format("{}: the leader stands {:.1f},{:.1f} from the view's middle{}", where, off.x,
                                      off.y, isFurtherUpOrDown && !showsTheWayOn ? " with no doorway on shown" : ""));
        }
        for (const auto& [what, box] : leftBy(*pack)) {
            const bool isWhole = box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height;
            const bool isUnder = std::ranges::any_of(panels, [&](const engine::Rect& panel) {
                const engine::Rect both = panel.intersection(box);
                return both.width > 0 && both.height > 0;
            });
            if (isWhole && !isUnder) continue;
            if (faults.empty()) shot("run_after_fight_loot_cut_" + suffix());
            faults.insert(fmt::format("{}: {} drawn at {:.0f},{:.0f} {}", where, what, box.x, box.y,
                                      isWhole ? "under a panel" : "past the view's edge"));
        }
    });
    EXPECT_THAT(faults, testing::IsEmpty());
}

/// The followers called back after a fight stop beside the loot, not on it: a hero on a coin's tile hides the coin,
/// and the player cannot see what is left to pick up.
TEST_P(RunWayJourneyAfterFights, NoFollowerStopsOnTheLoot) {
    std::set<std::string> faults;
    int looked = 0;
    fightTheFirstArea([&](const MapEventRef& pack, int layer) {
        for (const auto& clip : ClipOnMap::getUnitList({"dropItem"})) {
            if (!clip->tile || !clip->isShown()) continue;
            ++looked;
            for (const Ref<Hero>& hero : TeamManager::getTeam()) {
                if (hero == Player::current.lock() || hero->tile != clip->tile || hero->isDead()) continue;
                if (faults.empty()) shot("run_after_fight_follower_on_loot_" + suffix());
                faults.insert(fmt::format("after the fight of event {} on layer {}: {} stands on the loot at {},{}",
                                          pack->index, layer, hero->getBattleName(), hero->tile->x, hero->tile->y));
            }
        }
    });
    EXPECT_GT(looked, 0);
    EXPECT_THAT(faults, testing::IsEmpty());
}

/// The ring of each chest that a fight leaves points at the chest once the party stands by it and the view is at rest,
/// its Take's diamond beside the chest's picture: its box once stood a figure's width off, 90 to 190 px from the chest
/// to the eye. Where the fight ends beside its chest the ring is open at once; elsewhere the party walks up to it.
/// Where the party stands about the chest and the loot lies around it, the Take stands at the nearest place that keeps
/// off them and the HUD.
TEST_P(RunWayJourneyAfterFights, TheChestsTakeStandsByTheChest) {
    std::set<std::string> faults;
    int chests = 0;
    fightTheFirstArea([&](const MapEventRef& pack, int layer) {
        for (const Ref<Npc>& chest : chestsLeftBy(*pack)) {
            ++chests;
            const std::string which = fmt::format("the chest at {},{} that the fight of event {} on layer {} left",
                                                  chest->tile->x, chest->tile->y, pack->index, layer);
            walkUpTo(chest);
            const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
            if (!ring || ring->ui_title != "nav_relic" || ring->npc != chest) {
                faults.insert(which + ": no ring opened beside it");
                continue;
            }
            const std::optional<engine::Rect> drawn = chest->figureOnScreen(0);
            ASSERT_TRUE(drawn);
            const double apart = testing_geometry::diamondsApart(ring->buttonBoxes(), {*drawn});
            if (apart <= kByIt) continue;
            const double nearer =
                testing_geometry::nearestClearPlace(ring->buttonBoxes(), {*drawn}, keptClearBy(*chest));
            if (nearer > apart - testing_geometry::kRingSearchStep) continue;
            if (faults.empty()) shot("run_after_fight_take_far_" + suffix());
            faults.insert(fmt::format("{}: its Take {:.0f} px from it, where a place {:.0f} px from it is clear", which,
                                      apart, nearer));
        }
    });
    EXPECT_GT(chests, 0);
    EXPECT_THAT(faults, testing::IsEmpty());
}

}
