// A player's taps on the map as a won fight ends, while its closing play still holds the party.
#include "driver/run_fixture.h"
#include "engine/director.h"
#include "runtime/ports/hud.h"
#include "view/hud/dungeon_slot.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/map_hud.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/tile.h"
#include "world/unit/player.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

constexpr int kLevel = 30;
constexpr int kLayer = 2;
/// How far from the leader the tapped tile lies, in tiles each way.
constexpr int kNear = 2;
constexpr int kFar = 4;
constexpr double kTapRoom = 12;
/// Long enough for the party to walk a few tiles once it is free.
constexpr double kWalkFrames = 300;
/// A player's taps on a button, one after another as fast as a finger goes.
constexpr double kTapGap = 0.1;

class RunJourneyTaps : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        standVeteransInAbyss(kLayer, kLevel);
        settle();
    }

    /// A tile of open ground a few tiles from the leader that a path leads to, shown clear of the HUD.
    Ref<Tile> groundInReach() const {
        const Ref<Map> map = Map::current.lock();
        const Ref<Tile> at = Player::current->tile;
        const std::vector<engine::Rect> panels = ports::hudArea().parts;
        const engine::Size view = engine::Director::viewSize();
        for (int dx = -kFar; dx <= kFar; ++dx) {
            for (int dy = -kFar; dy <= kFar; ++dy) {
                if (std::max(std::abs(dx), std::abs(dy)) < kNear) continue;
                const Ref<Tile> tile = map->getTile(at->x + dx, at->y + dy);
                if (!tile || !tile->getWalkable() || map->findPath(at, tile).empty()) continue;
                const engine::Vec2 point = map->mapToScreen(map->tileToMap(tile));
                const engine::Rect finger(point.x - kTapRoom, point.y - kTapRoom, 2 * kTapRoom, 2 * kTapRoom);
                const bool isClear = finger.x >= 0 && finger.y >= 0 && finger.right() <= view.width &&
                                     finger.top() <= view.height && std::ranges::none_of(panels, [&](auto panel) {
                                         const engine::Rect both = panel.intersection(finger);
                                         return both.width > 0 && both.height > 0;
                                     });
                if (isClear) return tile;
            }
        }
        return {};
    }

    /// Taps the tile where it is drawn now, and tells where the party went once the fight's end let it go.
    std::string tapAndFollow(const Ref<Tile>& tile) {
        tap(Map::current->mapToScreen(Map::current->tileToMap(tile)));
        const auto isFree = [] {
            return !Map::current->isBattle() && !WarMachine::mapLocked() && !Player::current->isGoDirectionLocked();
        };
        if (!waitUntil(isFree)) return "the fight's end never let the party go";
        const auto isThere = [&] {
            const Ref<Tile> at = Player::current->tile;
            return std::abs(at->x - tile->x) <= 1 && std::abs(at->y - tile->y) <= 1 && !Player::current->moving;
        };
        if (waitUntil(isThere, kWalkFrames)) return "";
        const Ref<Tile> at = Player::current->tile;
        return fmt::format("tapped {},{}: the party stands at {},{}", tile->x, tile->y, at->x, at->y);
    }
};

/// The last monster falls and the player taps where the party should go next. The fight's closing play (the slow
/// motion, the view coming back, the followers walking back into line) holds the party for a second or so; a tap in
/// that time is walked once it lets the party go, as a direction held on the stick through it is.
TEST_F(RunJourneyTaps, ATapAsAWonFightEndsWalksThePartyThereOnceItIsFree) {
    struct Case {
        const char* when;
        std::function<bool()> isTheMoment;
    };
    const Case cases[] = {
        {"the battle's HUD still up", [] { return !WarMachine::on() && Map::current->isBattle(); }},
        {"the followers walking back into line",
         [] { return !Map::current->isBattle() && Player::current->checkGoDirectionLocked("regroupTrain"); }},
    };
    MapEventList packs = MapEventManager::getEventByTagArray("monster");
    ASSERT_GE(packs.size(), std::size(cases));
    std::size_t next = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.when);
        engage(packs.at(next++));
        ASSERT_TRUE(waitUntil([] { return !WarMachine::on(); }, 6000)) << "the party has not won";
        ASSERT_TRUE(waitUntil(each.isTheMoment, 120)) << "that moment never came";
        const Ref<Tile> tile = groundInReach();
        ASSERT_TRUE(tile) << "no open ground in sight near the party";
        EXPECT_EQ(tapAndFollow(tile), "");
        winBattle();
        settle();
    }
}

/// As a fight ends, a tap where one of the battle's skills stood, on the map that the walking HUD which comes back
/// leaves bare there, walks the party: the walking HUD holds only its own buttons from taps for that moment.
TEST_F(RunJourneyTaps, ATapOnTheMapWhereASkillStoodWalksThePartyAsTheFightEnds) {
    constexpr int kSkills = 3;
    const MapEventList packs = MapEventManager::getEventByTagArray("monster");
    ASSERT_GE(packs.size(), 2U);
    const auto isWalking = [] { return MapHud::current.lock().get() == FRAME_dungeon::instance.lock().get(); };
    // A first fight shows where the skills stand; once it is over, which of them the walking HUD leaves to the surface
    // over the whole map.
    engage(packs.at(0));
    std::vector<engine::Vec2> skills;
    for (int slot = 1; slot <= kSkills; ++slot)
        skills.push_back(centerOf(FRAME_dungeon_battle::instance->getSkillSlot(slot)->component("bg")));
    winBattle();
    settle();
    ASSERT_TRUE(isWalking()) << "the first fight did not end";
    const auto bare = std::ranges::find_if(skills, [](engine::Vec2 skill) {
        const Ref<engine::Node> taker = engine::Input::topTouchable(skill);
        return taker && engine::Input::coversScreen(*taker);
    });
    ASSERT_NE(bare, skills.end()) << "each skill's place holds a button of the walking HUD";
    engage(packs.at(1));
    ASSERT_TRUE(waitUntil([] { return !WarMachine::on(); }, 6000)) << "the party has not won";
    ASSERT_TRUE(waitUntil(isWalking)) << "the walking HUD did not come back";
    const Ref<Tile> from = Player::current->tile;
    tap(*bare);
    ASSERT_TRUE(waitUntil([] { return !WarMachine::mapLocked() && !Player::current->isGoDirectionLocked(); }))
        << "the fight's end never let the party go";
    EXPECT_TRUE(waitUntil([&] { return Player::current->tile != from; }, kWalkFrames))
        << "the tap at " << bare->x << "," << bare->y << " as the walking HUD came back walked nowhere";
}

/// The player taps the third hero's skill again and again as the fight is won. The battle's HUD gives way to the
/// walking one, whose bag button stands where that skill stood: the taps that go on there in the moment after open
/// nothing, where the first of them opened the bag, and a tap once the finger has rested opens it.
TEST_F(RunJourneyTaps, TapsOnASkillAsAFightEndsOpenNotTheBagThatComesInItsPlace) {
    // The HUDs change within the gap after the first of these, so that the two after it fall within a third of a
    // second of the change.
    constexpr int kTapsAfterTheFight = 3, kMostTaps = 1200;
    constexpr double kRest = 0.5;
    engage(MapEventManager::getEventByTagArray("monster").at(0));
    const engine::Vec2 skill = centerOf(FRAME_dungeon_battle::instance->getSkillSlot(3)->component("bg"));
    const auto isWalking = [] { return MapHud::current.lock().get() == FRAME_dungeon::instance.lock().get(); };
    int tapsAfter = 0;
    for (int taps = 0; tapsAfter < kTapsAfterTheFight && taps < kMostTaps && topPopUp().empty(); ++taps) {
        tap(skill);
        wait(kTapGap);
        if (isWalking()) ++tapsAfter;
    }
    ASSERT_TRUE(isWalking()) << "the fight did not end";
    EXPECT_EQ(topPopUp(), "") << "a tap meant for the skill opened it, " << tapsAfter << " taps after the fight";
    ASSERT_EQ(engine::Input::topTouchable(skill), find("frame_dungeon.bottomUI.bt_bag")) << "no bag in its place";
    wait(kRest);
    tap(skill);
    settle();
    EXPECT_EQ(topPopUp(), "frame_hero") << "the bag did not open to a tap after a rest";
}

}
