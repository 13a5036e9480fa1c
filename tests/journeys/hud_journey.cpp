#include "driver/game_fixture.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/label.h"
#include "engine/pointer.h"
#include "model/bag/info_bag.h"
#include "model/dungeon/dungeon_state.h"
#include "model/quick_slots/info_quick_slots.h"
#include "proto/item.h"
#include "rules/room_plan.h"
#include "runtime/global.h"
#include "standin/bag.h"
#include "standin/dungeon.h"
#include "ui/pop_manager.h"
#include "view/dungeon/frame_top.h"
#include "view/dungeon/room_marks.h"
#include "view/hud/drag_aim.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/loot_throw.h"
#include "view/hud/quick_slots.h"
#include "view/hud/steering.h"
#include "view/hud/top_map.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/tile.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

using engine::Vec2;

namespace {

constexpr int kPotion = 300101;

class HudJourney : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        global.ignore = true;
    }

    static Ref<FRAME_dungeon> hud() { return FRAME_dungeon::instance.lock(); }

    /// Leaves the finger at rest there.
    void aimPotionAt(Vec2 finger) {
        press(screen("frame_dungeon.bottomUI")->flag("flag_item_3").center());
        moveTo(finger);
        frames(15);
    }

    /// In the abyss with potions in the quick bar, the heroes at these positions hurt; the party has walked, and
    /// stands apart.
    void standHurtWithPotions(std::initializer_list<int> hurt, int potions) {
        standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kPotion, .item_num = potions});
        standInAbyss();
        InfoQuickSlots::set(1, kPotion);
        for (const int position : hurt) standin::openRun(account()).hero_hp[position] = 20;
        standin::pushParty(account());
        tap(Vec2{760, 240});
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
        settle();
    }

    void tapRoom(const RoomCell& room) { tap(find("frame_top").as<FRAME_top>()->placeOf({room.x, room.y})); }
};

/// Each counter's icon stands as tall as the plate that it sits on, as its picture's margin needs to read at that size.
TEST_F(HudJourney, TheResourceStripsIconsReadAtThePlatesHeight) {
    standInCamp();
    settle();
    shot("hud_resource_strip");
    int counters = 0;
    for (const int item : {100100, 100200, 100600, 100700}) {
        const std::string counter = "frame_dungeon.resource.item_" + std::to_string(item);
        if (!isShown(counter)) continue;
        ++counters;
        const double plate = find(counter + ".bg")->getScreenBox().height;
        EXPECT_GE(find(counter + ".flag_icon")->getScreenBox().height, plate) << item;
    }
    EXPECT_GT(counters, 0);
}

TEST_F(HudJourney, ATapWhereNoWayLeadsTurnsItsMarkRed) {
    standInCamp();
    const auto tileAt = [](Vec2 point) { return Map::current->mapToTile(Map::current->screenToMap(point)); };
    std::optional<Vec2> blocked;
    std::optional<Vec2> open;
    for (double y = 180; y <= 480; y += 20) {
        for (double x = 320; x <= 820; x += 20) {
            const auto tile = tileAt({x, y});
            if (!tile || tile == Player::current->tile) continue;
            if (!blocked && !tile->getWalkable()) blocked = Vec2{x, y};
            if (!open && tile->getWalkable()) open = Vec2{x, y};
        }
    }
    ASSERT_TRUE(blocked && open);

    press(*blocked);
    release();
    frames(2);
    EXPECT_EQ(refusedTapMarks(), 1) << "a tap that leads nowhere says so";
    shot("hud_tap_refused");
    // Long enough to be seen where the eye was elsewhere as the finger came down: it went in 0.7 s.
    wait(1);
    EXPECT_EQ(refusedTapMarks(), 1) << "the mark went before it could be seen";
    EXPECT_TRUE(waitUntil([] { return refusedTapMarks() == 0; }, 2)) << "and the mark goes";
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));

    press(*open);
    release();
    frames(2);
    EXPECT_EQ(refusedTapMarks(), 0);
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));

    // Beyond the map's top or left edge, where the view shows past it, there is no tile to walk to.
    const Ref<Tile> corner = Map::current->getTile(1, 1);
    ASSERT_TRUE(corner);
    const MapPoint near = Map::current->tileToMap(corner);
    Player::current->draw(near.x, near.y, true);
    settle();
    const Ref<engine::Node> ground = hud()->mainUI->component("bg");
    // The spot furthest beyond it that the view shows.
    std::optional<Vec2> beyond;
    double furthest = 0;
    const engine::Size view = engine::Director::viewSize();
    for (double y = 10; y < view.height; y += 20) {
        for (double x = 10; x < view.width; x += 20) {
            const MapPoint at = Map::current->screenToMap({x, y}, true);
            if (-std::min(at.x, at.y) > furthest && engine::Input::topTouchable({x, y}) == ground) {
                beyond = Vec2{x, y};
                furthest = -std::min(at.x, at.y);
            }
        }
    }
    ASSERT_TRUE(beyond) << "the view shows nothing beyond the map's edge";
    press(*beyond);
    release();
    frames(2);
    shot("hud_tap_beyond_the_edge");
    ASSERT_EQ(refusedTapMarks(), 1) << "a tap beyond the map's edge says that no way leads there";
    // Where the player tapped, not on the edge's nearest tile, which may lie anywhere along it or out of the view.
    const auto& high = Map::current->highLayer->getChildren();
    const auto found =
        std::ranges::find_if(high, [](const auto& node) { return node->getColor() == Steering::kRefused; });
    ASSERT_NE(found, high.end()) << "the refused mark stands over the props";
    const Ref<engine::Node>& mark = *found;
    const Vec2 cell = Map::current->mapToScreen(Map::current->ptPerTile, 0) - Map::current->mapToScreen(0, 0);
    const Vec2 away = mark->toScreen({}) - *beyond;
    EXPECT_LE(std::hypot(away.x, away.y), std::hypot(cell.x, cell.y))
        << "the mark at " << mark->toScreen({}).x << "," << mark->toScreen({}).y << " for a tap at " << beyond->x << ","
        << beyond->y;
}

/// The tip narrows to its words and still stands in the middle of the top, clear of the hints down the left of it.
TEST_F(HudJourney, TheAimingTipStaysCentredAsItNarrowsToItsWords) {
    setLanguage("cn");
    setViewSize(1136, 640);
    ASSERT_NO_FATAL_FAILURE(standHurtWithPotions({1}, 3));
    aimPotionAt(Vec2{568, 320});
    frames(10);
    ASSERT_TRUE(isShown("pop_control_tip"));
    shot("hud_potion_tip_cn");
    const engine::Rect plate = find("pop_control_tip.bg")->getScreenBox();
    EXPECT_NEAR(plate.x + plate.width / 2, 568, 1) << "the plate spans " << plate.x << " to " << plate.right();
    release();
}

// Needs the body of POP_control_tip.
TEST_F(HudJourney, APotionHealsTheHeroItIsDraggedOntoUnlessTheAimIsCutShort) {
    ASSERT_NO_FATAL_FAILURE(standHurtWithPotions({1, 3}, 30));
    const auto carried = InfoBag::getItemNum(kPotion);
    const Ref<Hero> mage = TeamManager::getHeroByPos(3);
    const Vec2 overMage = hud()->quickSlots->aim->drag->mapToFinger(mage->position());

    aimPotionAt(screen("frame_dungeon.bottomUI")->flag("flag_cancel_right").center());
    release();
    aimPotionAt(overMage);
    EXPECT_TRUE(MapFrameManager::core().isPaused());
    hud()->setVisible(false);
    moveTo(overMage + Vec2{1, 0});
    EXPECT_FALSE(MapFrameManager::core().isPaused()) << "a hidden HUD ends its aim";
    release();
    hud()->setVisible(true);
    EXPECT_TRUE(requests<proto::item_use>().empty());

    aimPotionAt(overMage);
    shot("hud_run_aim");
    release();
    EXPECT_TRUE(waitUntil([&] { return mage->battleData.hp != 20; })) << "the potion does not heal";
    EXPECT_EQ(mage->battleData.hp, 220);
    EXPECT_EQ(TeamManager::getHeroByPos(1)->battleData.hp, 20);
    EXPECT_EQ(InfoBag::getItemNum(kPotion), carried - 1);
}

/// The heads' column lies over the map: a potion let go on a hero's portrait there heals nobody, not the hero whose
/// unit is nearest to that point of the map beneath. While it is held there the aim marks nobody either, so that no
/// head previews a heal that the release would not give; back over the map it marks a hero again.
TEST_F(HudJourney, APotionLetGoOnTheHeadsColumnHealsNobody) {
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kPotion, .item_num = 3});
    standInAbyss();
    const auto carried = InfoBag::getItemNum(kPotion);
    InfoQuickSlots::set(1, kPotion);
    for (const int position : {1, 2, 3}) standin::openRun(account()).hero_hp[position] = 20;
    standin::pushParty(account());
    settle();
    const Vec2 portrait = find("frame_dungeon.headUI.heroHeads[2]")->getScreenBox().center();

    const auto marked = [this] {
        std::vector<int> heads;
        for (const int head : {1, 2, 3}) {
            const std::string path = fmt::format("frame_dungeon.headUI.heroHeads[{}]", head);
            if (isShown(path + ".selected") || isShown(path + ".heal_bar")) heads.push_back(head);
        }
        return heads;
    };
    const Vec2 overMage = hud()->quickSlots->aim->drag->mapToFinger(TeamManager::getHeroByPos(3)->position());

    aimPotionAt(overMage);
    EXPECT_FALSE(marked().empty()) << "over the map the aim marks the hero it would heal";
    for (const int head : {1, 2, 3}) {
        moveTo(find(fmt::format("frame_dungeon.headUI.heroHeads[{}]", head))->getScreenBox().center());
        frames(5);
        EXPECT_EQ(marked(), std::vector<int>{}) << "over portrait " << head << " the aim promises a heal";
    }
    moveTo(portrait);
    frames(5);
    shot("hud_potion_over_portrait");
    release();
    frames(30);
    EXPECT_TRUE(requests<proto::item_use>().empty()) << "the drop fell through the portrait to the map";
    for (const int position : {1, 2, 3}) EXPECT_EQ(TeamManager::getHeroByPos(position)->battleData.hp, 20) << position;
    EXPECT_EQ(InfoBag::getItemNum(kPotion), carried);
    EXPECT_FALSE(MapFrameManager::core().isPaused());
}

/// A mouse hides nothing that it points at, so the potion that it drags sits under the pointer on every frame of a
/// quick drag, and heals the hurt hero that it is let go on, not the one nearest to a point twice as far from the
/// corner.
TEST_F(HudJourney, DraggedByAMouseAPotionSitsUnderThePointerAndHealsTheHeroItIsLetGoOn) {
    engine::Input::setPointerMouse(true);
    ASSERT_NO_FATAL_FAILURE(standHurtWithPotions({1, 3}, 3));
    const Ref<Hero> mage = TeamManager::getHeroByPos(3);
    ASSERT_NE(mage->position(), TeamManager::getHeroByPos(1)->position());
    const Vec2 slot = screen("frame_dungeon.bottomUI")->flag("flag_item_3").center();
    const Vec2 overMage = Map::current->mapToScreen(mage->position());

    constexpr int kSteps = 8;
    press(slot);
    for (int step = 1; step <= kSteps; ++step) {
        const Vec2 pointer = slot + (overMage - slot) * (static_cast<double>(step) / kSteps);
        moveTo(pointer);
        frames(1);
        const Ref<Effect> marker = hud()->quickSlots->aim->drag->marker();
        if (!marker) continue;
        const Vec2 drawn = marker->getParent()->toScreen(marker->getPosition());
        EXPECT_LT(std::hypot(drawn.x - pointer.x, drawn.y - pointer.y), 2) << "at step " << step;
    }
    ASSERT_TRUE(hud()->quickSlots->aim->drag->marker()) << "no aim";
    frames(15);
    release();
    EXPECT_TRUE(waitUntil([&] { return mage->battleData.hp != 20; })) << "the hero under the pointer is not healed";
    EXPECT_EQ(TeamManager::getHeroByPos(1)->battleData.hp, 20);
}

/// A quick drag reports few moves: the last may come while the pointer still passes over the hero beside the one it is
/// let go on. The potion heals the hero where it is let go, not the one that the last move marked.
TEST_F(HudJourney, AQuickDragHealsTheHeroItIsLetGoOnNotTheOneItPassedLast) {
    engine::Input::setPointerMouse(true);
    ASSERT_NO_FATAL_FAILURE(standHurtWithPotions({1, 2}, 3));
    const Ref<Hero> warrior = TeamManager::getHeroByPos(1);
    const Ref<Hero> beside = TeamManager::getHeroByPos(2);
    const Ref<DragAim> drag = hud()->quickSlots->aim->drag;
    const Vec2 overWarrior = drag->mapToFinger(warrior->position());
    const Vec2 overBeside = drag->mapToFinger(beside->position());
    ASSERT_GT(std::hypot(overWarrior.x - overBeside.x, overWarrior.y - overBeside.y), 20) << "the two stand as one";

    press(screen("frame_dungeon.bottomUI")->flag("flag_item_3").center());
    moveTo(overBeside);
    frames(15);
    engine::Input::touch(engine::TouchPhase::Ended, overWarrior);
    EXPECT_TRUE(waitUntil([&] { return warrior->battleData.hp != 20; })) << "the hero it was let go on is not healed";
    EXPECT_EQ(beside->battleData.hp, 20) << "the hero that the last move marked is healed";
    EXPECT_EQ(requests<proto::item_use>().size(), 1U);
}

TEST_F(HudJourney, ASlotTouchBecomesADragTwentyPixelsAlongEitherAxis) {
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kPotion, .item_num = 3});
    standInAbyss();
    InfoQuickSlots::set(1, kPotion);
    settle();
    const Vec2 slot = screen("frame_dungeon.bottomUI")->flag("flag_item_3").center();

    press(slot);
    moveTo(slot + Vec2{19, 19});
    EXPECT_FALSE(MapFrameManager::core().isPaused());
    release();
    settle();
    EXPECT_EQ(topPopUp(), "frame_item_select") << "a slide inside the box is a tap, which chooses the item";
    PopManager::closeAll();
    settle();

    press(slot);
    moveTo(slot + Vec2{0, 20});
    EXPECT_TRUE(MapFrameManager::core().isPaused());
    moveTo(screen("frame_dungeon.bottomUI")->flag("flag_cancel_right").center());
    frames(5);
    release();
    EXPECT_FALSE(MapFrameManager::core().isPaused());
    EXPECT_TRUE(requests<proto::item_use>().empty());
}

TEST_F(HudJourney, TheTopMapFollowsThePartyAndTakesItBackToAVisitedRoom) {
    setViewSize(960, 640);
    setLanguage("en");
    standInAbyss();
    const RoomPlan& plan = *Map::current->top->rooms;
    const RoomCell& entrance = plan.room(*RoomMarks::playerRoom());
    const RoomCell& next = plan.room(entrance.children.at(0));
    const auto arrives = [&] { return waitUntil([] { return !Player::current->isGoDirectionLocked(); }); };

    tap("frame_dungeon.shrineUI.bt_top_map");
    settle();
    tapRoom(next);
    EXPECT_EQ(topPopUp(), "frame_top") << "a room that has only been seen cannot be chosen";
    tap("frame_top.close_pb");

    FRAME_top::jumpToTop(next);
    ASSERT_TRUE(arrives());
    settle();
    EXPECT_EQ(hud()->topMap->topCenterIndex, next.index);
    EXPECT_TRUE(requests<proto::dungeon_state>().back().is_top);
    EXPECT_TRUE(showsNoChinese());
    shot("hud_run");

    tap("frame_dungeon.shrineUI.bt_top_map");
    settle();
    shot("hud_top_map");
    tapRoom(entrance);
    settle();
    tap("pop_notice.confirm_pb_1");
    settle();
    ASSERT_TRUE(arrives());
    EXPECT_EQ(hud()->topMap->topCenterIndex, entrance.index);
    EXPECT_EQ(DungeonState::getMapTop(Map::current->mapName)->already, (std::set{entrance.index, next.index}));
}

// The legend's texts are laid out for the longer of the two languages; a shorter one stands beside its mark, not
// adrift in the middle of that room.
TEST_F(HudJourney, TheTopMapsLegendSetsEachTextBesideItsMark) {
    standInAbyss();
    tap("frame_dungeon.shrineUI.bt_top_map");
    settle();
    const auto top = screen("frame_top");
    for (const std::string tag : {"center", "already", "die"}) {
        const auto labels = top->getLabelsOnFlag(tag + "_text");
        ASSERT_FALSE(labels.empty()) << tag;
        const auto label = labels.front().as<engine::Label>();
        const double gap = label->getScreenBox().x - find("frame_top." + tag)->getScreenBox().right();
        EXPECT_LT(gap, 12) << tag << ": \"" << label->getText() << "\"";
    }
}

TEST_F(HudJourney, OverlappingThrowsAllComplete) {
    standInCamp();
    const rewardInfo gold{DropType::ITEM, ItemCount{100100, 0}};
    int completed = 0;
    for (int i = 0; i < 2; ++i) {
        hud()->loot->popItems(Player::current->position(), {gold, gold}, [&] { ++completed; });
        hud()->loot->flyCoins(Player::current->position(), {{gold}}, [&] { ++completed; });
    }
    EXPECT_TRUE(waitUntil([&] { return completed == 4; })) << completed << " of 4 throws completed";
    settle();
    EXPECT_EQ(completed, 4);
}

}

/// At a clearing's edge the trees stand over the tiles that no way leads to: the red mark of a tap there shows over
/// them, or the tap would seem to do nothing at all.
TEST_F(HudJourney, ATapIntoTheTreesShowsItsRedMarkOverThem) {
    setViewSize(960, 640);
    standInAbyss();
    settle();
    // Above the runes and the shrines, which stand in the lower left corner and take the taps there.
    const Vec2 trees{120, 140};
    ASSERT_FALSE(isCoveredOverTheMap(trees)) << "the HUD covers the trees";
    const Ref<Tile> tile = Map::current->mapToTile(Map::current->screenToMap(trees));
    ASSERT_TRUE(tile && !tile->getWalkable()) << "no tile that no way leads to under the trees";
    const auto reddish = [&] {
        int count = 0;
        for (double x = trees.x - 30; x <= trees.x + 30; x += 2) {
            for (double y = trees.y - 20; y <= trees.y + 20; y += 2) {
                const engine::Color found = pixel({x, y});
                if (found.r > 150 && found.r > found.g + 60 && found.r > found.b + 60) ++count;
            }
        }
        return count;
    };
    shot("hud_tap_trees_before");
    const int before = reddish();
    press(trees);
    release();
    frames(2);
    shot("hud_tap_trees_refused");
    EXPECT_GT(reddish(), before + 40) << "the red mark is hidden";
}
