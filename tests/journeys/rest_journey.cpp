#include "driver/hud_cover.h"
#include "driver/ring_geometry.h"
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "model/abyss/info_abyss_area.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/dungeon_where.h"
#include "model/item/info_item.h"
#include "proto/quick_slots.h"
#include "rules/drop_type.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/ports/hud.h"
#include "standin/bag.h"
#include "standin/dungeon.h"
#include "view/common/drop_slot.h"
#include "view/guide/hint_manager.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/map_hud.h"
#include "view/hud/quick_slots.h"
#include "view/ring/nav_base.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/tile.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace {

bool isInView(engine::Vec2 point) {
    const engine::Size view = engine::Director::viewSize();
    return point.x > 0 && point.y > 0 && point.x < view.width && point.y < view.height;
}

constexpr int kForgeLayer = 4, kRestLayer = 5, kFirstArea = 1, kSecondArea = 2;
/// The building tag of a merchant's stall.
constexpr int kMerchant = 9;
/// The healing spring, and the gap that a ring keeps from the HUD's parts.
constexpr int kSpring = 10006;
constexpr double kRingGap = 6;

/// The end of the first area and the quiet layer beyond it, as a newcomer comes to them.
class FirstHourJourneyRest : public RunFixture {
protected:
    /// On the forge's layer, its boss fallen.
    void winTheForge() {
        standVeteransInAbyss(kForgeLayer);
        settle();
        clearLayer();
        ASSERT_TRUE(InfoDungeon::isLayerSafe());
    }

    /// Down from the forge's layer to the Rest, and blessed at its shrines, so that the portcullis stands open.
    void blessAtTheRest() {
        winTheForge();
        descend();
        ASSERT_EQ(InfoDungeon::getAbyssLayer(), kRestLayer);
        InfoDungeon::getShrine(MapEventManager::getEventByTagOne("eventset")->index, 1);
        ASSERT_TRUE(waitUntil([] { return InfoDungeon::getShrineData().size() == 1; }));
    }

    /// Walks the party to stand on every other tile of the room before the portcullis that it can reach, one after
    /// another, and asks `atEach` of each stand; `isPassedBy` leaves tiles out.
    void standAcrossTheRoomBeforeThePortcullis(const std::function<void(int x, int y)>& atEach,
                                               const std::function<bool(int x, int y)>& isPassedBy = {}) {
        const Ref<Map> map = Map::current.lock();
        for (int y = 2; y <= 10; y += 2) {
            for (int x = 3; x <= 11; x += 2) {
                const Tile* tile = map->tileAt(x, y);
                if (!tile || !tile->getWalkable() || (isPassedBy && isPassedBy(x, y)) ||
                    map->findPath(Player::current->tile, map->getTile(x, y)).empty())
                    continue;
                standAt(x, y);
                atEach(x, y);
            }
        }
    }

    /// Walks the party to that tile and waits until it stands.
    void standAt(int x, int y) {
        if (Player::current->tile->x == x && Player::current->tile->y == y) return;
        const MapPoint at = Map::current->tileToMap(x, y);
        ASSERT_TRUE(Player::current->go(at.x, at.y));
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
        settle();
    }
};

/// A party that wins the area's boss and goes home by the way that the safe layer offers, leaving the loot, has won
/// as one that takes the stairs: the area's first score, the key to the next area, and the layer beyond reached, so
/// that what the camp says lies ahead is the second area.
TEST_F(FirstHourJourneyRest, ABossWonAndLeftByTheSafeWayHomeCountsAsTheStairsDo) {
    winTheForge();
    const std::int64_t key = CsvParser::getCsvData("abyss_area", kSecondArea).integer("open_item");
    const std::int64_t keys = InfoItem::getNum(key);
    tap("frame_dungeon.exitUI.bt_exit_tp");
    settle();
    tap(topPopUp() + ".bt_exit");
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_dungeon_result"; })) << "on top: " << topPopUp();
    awaitMap([&] { tap("frame_dungeon_result.bt_confirm"); });
    ASSERT_TRUE(InfoDungeon::isCamp());
    EXPECT_GT(InfoAbyssArea::getFirstScore(kFirstArea), 0);
    EXPECT_EQ(InfoItem::getNum(key), keys + 1);
    EXPECT_EQ(InfoDungeon::getAbyssMaxLayer(), kRestLayer);
    EXPECT_EQ(InfoDungeon::getAbyssPreview().id(), 12) << "the second area lies ahead";
}

/// On the Wayfarers' Rest the portcullis stays shut until a blessing is chosen at the shrines. A tap on it, which no
/// way leads to, has it say what raises it, and so does a party that comes up to it; the pedlar who waits before it
/// greets the party with the same.
TEST_F(FirstHourJourneyRest, ThePortcullisAndThePedlarBeforeItSayWhatRaisesIt) {
    winTheForge();
    descend();
    ASSERT_EQ(InfoDungeon::getAbyssLayer(), kRestLayer);
    const MapEventRef gate = MapEventManager::getEventByTagOne("door");
    // The portcullis is made again whenever its tile comes back into the drawn area.
    const auto door = [&] { return Npc::getByEvent(gate->index); };
    ASSERT_TRUE(door());
    // What a balloon says, as one line.
    const auto says = [](const Ref<Npc>& npc, const std::string& words) {
        if (!npc || !npc->isSaying()) return false;
        std::string said = npc->sayBallon->text;
        std::erase(said, '\n');
        return said.find(words) != std::string::npos;
    };
    standAt(9, 7);
    tap(Map::current->mapToScreen(door()->position()));
    EXPECT_TRUE(waitUntil([&] { return says(door(), "祝福"); })) << "the portcullis said nothing of the blessing";
    frames(20);
    shot("rest_tap_on_the_portcullis");
    ASSERT_TRUE(waitUntil([&] { return !door()->isSaying(); }));
    const MapPoint beside = Map::current->tileToMap(gate->x - 1, gate->y + 1);
    ASSERT_TRUE(Player::current->go(beside.x, beside.y));
    EXPECT_TRUE(waitUntil([&] { return says(door(), "祝福"); }))
        << "the portcullis said nothing to the party beside it";
    frames(20);
    shot("rest_beside_the_portcullis");
    // A tap on the pad beyond it, which the portcullis alone keeps the party from, has it say what raises it too.
    ASSERT_TRUE(waitUntil([&] { return !door()->isSaying() && !Player::current->moving; }));
    settle();
    const MapEventRef pad = MapEventManager::getEventByTagOne("teleport");
    const engine::Vec2 onThePad = Map::current->mapToScreen(Map::current->tileToMap(pad->x, pad->y));
    ASSERT_TRUE(isInView(onThePad)) << "the pad out of sight at " << onThePad.x << ", " << onThePad.y;
    for (const engine::Rect& strip : ports::hudArea().strips)
        ASSERT_FALSE(strip.contains(onThePad)) << "the pad under the HUD at " << onThePad.x << ", " << onThePad.y;
    tap(onThePad);
    EXPECT_TRUE(waitUntil([&] { return says(door(), "紧闭"); })) << "a tap on the pad: the portcullis said nothing";
    frames(20);
    shot("rest_tap_on_the_pad_beyond_the_portcullis");

    Ref<Npc> pedlar;
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc->npcType == Npc::TYPE::NPC && npc->data.integer("building") == kMerchant) pedlar = npc;
    }
    ASSERT_TRUE(pedlar);
    walkUpTo(pedlar);
    EXPECT_TRUE(waitUntil([&] { return says(pedlar, "祝福"); })) << "the pedlar said nothing of the blessing";
    shot("rest_the_pedlars_greeting");
}

/// A party that loses a fight and tries again from before it, as the defeat offers, finds its quick bar on the way:
/// the potions and the feather it carries are there for the lone survivor to use.
TEST_F(FirstHourJourneyRest, APartyThatTriesAgainAfterALostFightHasItsQuickBar) {
    constexpr int kPotion = 300101, kFeather = 300201;
    hireVeterans(30);
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kPotion, .item_num = 6});
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kFeather, .item_num = 1});
    account().state<proto::quickSlotsInfo>().slot[1] = kPotion;
    account().state<proto::quickSlotsInfo>().slot[2] = kFeather;
    standin::reachLayer(account(), 1, 1);
    standInAbyss(1);
    const auto shownItems = [] {
        std::set<int> shown;
        const auto hud = FRAME_dungeon::instance.lock();
        if (!hud || !hud->quickSlots) return shown;
        for (const Ref<DropSlot>& slot : hud->quickSlots->quickSlots) {
            if (slot->isVisible() && slot->entry().type == DropType::ITEM) shown.insert(slot->entry().baseId());
        }
        return shown;
    };
    ASSERT_EQ(shownItems(), (std::set{kPotion, kFeather}));
    // A fight that two of the party do not survive, and one that the last loses.
    const auto packs = MapEventManager::getEventByTagArray("monster");
    ASSERT_GE(packs.size(), 2);
    engage(packs.front());
    fell(*TeamManager::getUnit(2));
    fell(*TeamManager::getUnit(3));
    winBattle();
    settle();
    ASSERT_EQ(TeamManager::getTeamNum(), 1);
    engage(packs.back());
    Player::current->fakeHp(1);
    const bool isLost = waitUntil([&] { return !topPopUp().empty(); }, 120);
    shot("rest_retry_defeat");
    ASSERT_TRUE(isLost) << "the last hero held out";
    awaitMap([&] { tap(topPopUp() + ".bt_retry"); });
    shot("rest_retry_again");
    EXPECT_EQ(TeamManager::getTeamNum(), 1);
    EXPECT_EQ(shownItems(), (std::set{kPotion, kFeather}));
}

class FirstHourJourneyRestShapes : public ShapedJourney<FirstHourJourneyRest> {};

/// Blessed at the shrines, the party goes through the raised portcullis, over the water by the pad and on to the
/// stairs by taps, as a player walks: wherever it stops, the Rest's characters and objects that the view shows (the
/// spring, the pedlar, the waystone, the pad) are drawn whole clear of the HUD, where the spring lay under the Map
/// button.
TEST_P(FirstHourJourneyRestShapes, WhatTheRestHoldsStandsClearOfTheHudAllTheWayToTheStairs) {
    blessAtTheRest();
    settle();
    const Ref<Map> map = Map::current.lock();
    const std::vector<engine::Rect> panels = ports::hudArea().parts;
    std::set<std::string> cut;
    int seen = 0;
    const auto judge = [&] {
        settle();
        for (const Ref<Npc>& npc : Npc::all()) {
            if (npc->map.lock() != map || !npc->bmp || !npc->isShown() || npc->npcType == Npc::TYPE::DOOR ||
                !npc->isInteractive())
                continue;
            const engine::Rect box = npc->bmp->getScreenBox();
            if (!isInView(box.center())) continue;
            ++seen;
            const auto under = std::ranges::find_if(panels, [&](const engine::Rect& panel) {
                const engine::Rect both = panel.intersection(box);
                return both.width > 0 && both.height > 0;
            });
            if (under == panels.end()) continue;
            if (cut.empty()) shot("rest_cut_" + suffix());
            cut.insert(
                fmt::format("{} at {},{} drawn at {:.0f},{:.0f} {:.0f}x{:.0f} under the panel at {:.0f},{:.0f}, the "
                            "party at {},{}",
                            npc->data.text("name"), npc->tile->x, npc->tile->y, box.x, box.y, box.width, box.height,
                            under->x, under->y, Player::current->tile->x, Player::current->tile->y));
        }
    };
    // The chest that the blessing uncovers, in the room's far corner.
    const MapEventRef chest = MapEventManager::getEventByTagOne("gather");
    walkByTapsTo(map->getTile(chest->x + 1, chest->y), [&] {
        judge();
        return Player::current->getRange(map->tileToMap(chest->x, chest->y)) <= map->ptPerTile * 1.5;
    });
    judge();
    shot("rest_at_the_chest_" + suffix());
    // Wherever in the room before the portcullis the party comes to stand.
    standAcrossTheRoomBeforeThePortcullis([&](int, int) { judge(); });
    const MapEventRef pad = MapEventManager::getEventByTagOne("teleport");
    walkByTapsTo(map->getTile(pad->x, pad->y), [&] {
        judge();
        return Player::current->inTeleport || Player::current->tile->x > pad->x;
    });
    ASSERT_TRUE(waitUntil([] { return !Player::current->inTeleport; }));
    const MapEventRef stairs = MapEventManager::getEventByTagOne("go_next");
    judge();
    standAt(stairs->x - 1, stairs->y);
    judge();
    EXPECT_GE(seen, 4);
    EXPECT_THAT(cut, testing::IsEmpty());
}

/// The Rest's spring, by whose ring the party drinks, keeps its ring's gap from every part of the HUD in Chinese,
/// wherever in the first room the party comes to it from: at 960 "饮用" stood with its point on the floor's name.
TEST_P(FirstHourJourneyRestShapes, TheSpringsRingKeepsItsGapFromTheHud) {
    // Blessed, so that the whole room is walked.
    blessAtTheRest();
    // As the language chooser does: the game enters the same place again in Chinese.
    Localization::setLang("cn");
    ASSERT_TRUE(reachesScene("DungeonScene"));
    settle();
    const std::vector<Ref<Npc>> all = Npc::all();
    const auto found = std::ranges::find_if(
        all, [](const Ref<Npc>& npc) { return npc->npcType == Npc::TYPE::CHANCE && npc->data.id() == kSpring; });
    ASSERT_NE(found, all.end());
    // Its figure is made anew as its tile comes into the view again: it is found by its event.
    const MapEventRef event = (*found)->eventData;
    ASSERT_TRUE(event);
    std::set<std::string> near;
    int seen = 0;
    // From a few tiles off at least, so that the party walks up to it.
    const auto isBeside = [&](int x, int y) { return std::abs(x - event->x) + std::abs(y - event->y) <= 2; };
    standAcrossTheRoomBeforeThePortcullis(
        [&](int x, int y) {
            const Ref<Npc> spring = walkUpTo(event);
            const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
            if (!ring || ring->npc != spring) return;
            ++seen;
            for (const engine::Rect& button : ring->buttonBoxes()) {
                const engine::Rect withGap{button.x - kRingGap, button.y - kRingGap, button.width + 2 * kRingGap,
                                           button.height + 2 * kRingGap};
                for (const engine::Rect& part : MapHud::shownArea().parts) {
                    if (!testing_geometry::diamondOverlaps(withGap, part)) continue;
                    if (near.empty()) shot("rest_spring_ring_near_" + suffix());
                    near.insert(fmt::format("from {},{}: a button at {:.0f},{:.0f} {:.0f}x{:.0f} beside a part at "
                                            "{:.0f},{:.0f} {:.0f}x{:.0f}",
                                            x, y, button.x, button.y, button.width, button.height, part.x, part.y,
                                            part.width, part.height));
                }
            }
        },
        isBeside);
    shot("rest_spring_ring_" + suffix());
    EXPECT_GE(seen, 3);
    EXPECT_THAT(near, testing::IsEmpty());
}

/// The portcullis is what a party that arrives at the Rest must read and reach: from where it arrives, and wherever in
/// the room before it the party comes to stand, it is drawn whole and nothing of the HUD draws over it, where it lay
/// half under Setup on arriving.
TEST_P(FirstHourJourneyRestShapes, ThePortcullisStandsClearOfTheHudFromTheRoomBeforeIt) {
    winTheForge();
    descend();
    ASSERT_EQ(InfoDungeon::getAbyssLayer(), kRestLayer);
    settle();
    const Ref<Map> map = Map::current.lock();
    Ref<Npc> door;
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc->map.lock() == map && npc->npcType == Npc::TYPE::DOOR && npc->bmp) door = npc;
    }
    ASSERT_TRUE(door) << "no portcullis";
    std::set<std::string> cut;
    int seen = 0;
    const auto judge = [&] {
        // A ring of buttons slides the map by its own rule: the camera is judged where none is open.
        const auto ring = FRAME_dungeon::instance ? FRAME_dungeon::instance->npcUI.lock() : nullptr;
        const engine::Rect box = door->bmp->getScreenBox();
        if ((ring && ring->isShown()) || !isInView(box.center())) return;
        ++seen;
        const std::optional<std::string> why = HudCover::ofTheScreen().cutOf(box);
        if (!why) return;
        if (cut.empty()) shot("rest_portcullis_cut_" + suffix());
        cut.insert(fmt::format("the portcullis {}, the party at {},{}", *why, Player::current->tile->x,
                               Player::current->tile->y));
    };
    judge();
    shot("rest_arrived_" + suffix());
    standAcrossTheRoomBeforeThePortcullis([&](int, int) { judge(); });
    EXPECT_GE(seen, 4) << "the portcullis was in sight at " << seen << " stands";
    EXPECT_THAT(cut, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyRestShapes,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         nameOf);

}
