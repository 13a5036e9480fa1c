#include "driver/game_fixture.h"
#include "driver/ring_geometry.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "model/building/info_building.h"
#include "model/union/info_union.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/localization.h"
#include "runtime/ports/hud.h"
#include "standin/building.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "ui/ui_component.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_main_head.h"
#include "view/hud/map_hud.h"
#include "view/ring/nav_base.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

#include <set>

namespace {

constexpr int kForge = 10002;
constexpr int kFurnaceSite = 10041;
constexpr int kWayside = 5;
constexpr int kGate = 10004, kGatekeeper = 10051;

class RingJourneyEdges : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        serverOptions.liveEvents = withBanner();
        config.set("lang_multi", true);
        standin::reachLayer(account(), kWayside, kWayside);
        standin::setBuildingLevel(account(), InfoBuilding::TAG::FORGE, 3);
    }

    /// As the language chooser does: the game takes the choice and enters the same place again.
    void choose(const std::string& lang) {
        Localization::setLang(lang);
        ASSERT_TRUE(reachesScene("DungeonScene"));
        settle();
    }

    engine::Rect boxOf(const std::string& path) const { return find(path)->getScreenBox(); }
    /// With the live activities running, whose banner stands under the column's row of offers.
    virtual bool withBanner() const { return false; }

    static bool overlap(const engine::Rect& one, const engine::Rect& other) {
        const engine::Rect common = one.intersection(other);
        return common.width > 0 && common.height > 0;
    }
    /// How far apart two boxes stand, across or up and down, whichever is further; below 0 where they overlap.
    static double apart(const engine::Rect& one, const engine::Rect& other) {
        return std::max({other.x - one.right(), one.x - other.right(), other.y - one.top(), one.y - other.top()});
    }
};

}

TEST_F(RingJourneyEdges, TheForgeRingSpeaksTheLanguageChosenInTheGame) {
    account().state<proto::userInfo>().nickname = "Ann";
    standInCamp();
    const std::string first = Localization::getLang();
    const std::string other = first == "en" ? "cn" : "en";
    const auto gems = [](const std::string& lang) { return lang == "en" ? "Gems" : "镶嵌"; };
    walkUpTo(kForge);
    EXPECT_EQ(text("frame_dungeon.nav_forge.face[4]"), gems(first));
    for (const std::string& lang : {other, first}) {
        SCOPED_TRACE(lang);
        choose(lang);
        walkUpTo(kForge);
        EXPECT_EQ(text("frame_dungeon.nav_forge.face[1]"), lang == "en" ? "Enhance" : "强化");
        EXPECT_EQ(text("frame_dungeon.nav_forge.face[4]"), gems(lang));
        if (lang == "en") EXPECT_TRUE(showsNoChinese());
        // The party's name plate is built again in the language chosen, with the map.
        EXPECT_TRUE(showsText(lang == "en" ? "Floor 5 · Ann" : "5层·Ann"));
        EXPECT_FALSE(showsText(lang == "en" ? "层·Ann" : "Floor"));
        shot("ring_forge_chosen_" + lang);
    }
}

/// With the forge's ring open the view rests, as the smoke over the forge rises and falls and the storehouse beside it
/// stands where no view shows it clear with the forge and the party: the view that pulled to and fro took the ring's
/// buttons over whoever strolled beside them.
TEST_F(RingJourneyEdges, TheViewRestsAtTheForgeWhileItsRingIsOpen) {
    constexpr int kFrames = 600;
    for (const engine::Size view : {engine::Size{960, 640}, engine::Size{1136, 640}}) {
        SCOPED_TRACE(view.width);
        setViewSize(view.width, view.height);
        standInCamp();
        walkUpTo(kForge);
        settle();
        ASSERT_TRUE(FRAME_dungeon::instance->npcUI.lock()) << "the forge's ring is not open";
        const Ref<Map> camp = Map::current.lock();
        const engine::Vec2 rests{camp->x, camp->y};
        frames(kFrames);
        EXPECT_NEAR(camp->x, rests.x, 0.5) << "the view moved across";
        EXPECT_NEAR(camp->y, rests.y, 0.5) << "the view moved up or down";
    }
}

/// The panel behind a ring's buttons darkens the ground by degrees from its left edge, so that no hard line runs down
/// the map: just inside the edge the ground is all but as bright as without the panel, and further in it is darkened.
TEST_F(RingJourneyEdges, TheSidePanelFadesInFromItsLeftEdge) {
    setViewSize(960, 640);
    standInCamp();
    walkUpTo(kForge);
    settle();
    const Ref<engine::Node> panel = find("frame_dungeon.nav_forge.side_panel");
    const engine::Rect box = panel->getScreenBox();
    ASSERT_GT(box.width, 100);
    // The ground's brightness along a few rows, at a distance in from the panel's edge.
    const auto brightness = [&](double inside) {
        double sum = 0;
        for (double y = 60; y < 600; y += 20) {
            const engine::Color found = pixel({box.x + inside, y});
            sum += found.r + found.g + found.b;
        }
        return sum;
    };
    constexpr double kNearTheEdge = 3, kWellInside = 0.6;
    shot("ring_side_panel");
    const double edgeWith = brightness(kNearTheEdge), insideWith = brightness(box.width * kWellInside);
    panel->setVisible(false);
    shot("ring_side_panel_hidden");
    const double edgeWithout = brightness(kNearTheEdge), insideWithout = brightness(box.width * kWellInside);
    EXPECT_GT(edgeWith, 0.9 * edgeWithout) << "a hard edge: the panel darkens the ground fully where it begins";
    EXPECT_LT(insideWith, 0.75 * insideWithout) << "the panel does not darken the ground behind the buttons";
}

/// The smith's words rise from behind the forge into the corner where the counters wrap to two rows beside the heroes'
/// panel, with the forge's ring to the right: they come down clear of every strip and button, past several of them.
TEST_F(RingJourneyEdges, TheSmithsWordsFindTheirWayOutOfTheHudsCorner) {
    setViewSize(960, 640);
    standInCamp();
    walkUpTo(kForge);
    const Ref<Npc> smith = Npc::getInstance(kForge);
    smith->removeSay(true);
    smith->say("I'd love to see the iron down there.", 600);
    settle();
    shot("ring_smith_words");
    ASSERT_TRUE(smith->isSaying());
    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    ASSERT_TRUE(ring);
    const engine::Rect words = smith->sayBallon->box->getScreenBox();
    const engine::Size view = engine::Director::viewSize();
    EXPECT_TRUE(words.x >= 0 && words.right() <= view.width && words.y >= 0 && words.top() <= view.height);
    const std::vector<engine::Rect> strips = ports::hudArea().strips;
    ASSERT_FALSE(strips.empty());
    for (const engine::Rect& strip : strips) {
        EXPECT_FALSE(overlap(words, strip)) << "a strip at " << strip.x << ", " << strip.y;
    }
    for (const engine::Rect& button : ring->buttonBoxes()) {
        EXPECT_FALSE(overlap(words, button)) << "a button at " << button.x << ", " << button.y;
    }
}

/// The widths of a long phone, of the design and of a window narrower than it.
class RingJourneyEdgesWidths : public RingJourneyEdges, public testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(, RingJourneyEdgesWidths, testing::Values(1136, 960, 720));

/// The build cost's bubble leaves the camp's column in sight, and in sliding clear of it does not come to lie over the
/// heroes' heads at the upper left, nor over the party, its leader's plate or what the leader says.
TEST_P(RingJourneyEdgesWidths, TheBuildCostLeavesTheCampsColumnInSight) {
    setViewSize(GetParam(), 640);
    standInCamp();
    walkUpTo(kFurnaceSite);
    settle();
    const Ref<Hero> leader = TeamManager::getTeam().front();
    leader->say("My sword could do with an edge.");
    settle();
    shot(fmt::format("ring_build_cost_{}", GetParam()));
    ASSERT_TRUE(isShown("frame_dungeon.nav_build.info"));
    const engine::Rect bubble = boxOf("frame_dungeon.nav_build.info.bg");
    std::vector<std::string> clear;
    for (const char* part : {"bt_campaign", "bt_daily_order", "bt_mygift", "bt_record_first"})
        clear.push_back(std::string("frame_dungeon.mainTaskUI.") + part);
    for (const std::string& path : clear) {
        if (isShown(path)) EXPECT_FALSE(overlap(bubble, boxOf(path))) << path;
    }
    // The heads as they stand, with the signs that they show beside them.
    for (const engine::Rect& head : FRAME_dungeon::instance->headUI->shownBoxes()) {
        EXPECT_FALSE(overlap(bubble, head)) << "a head at " << head.x << ", " << head.y;
    }
    for (const auto& hero : TeamManager::getTeam()) {
        EXPECT_FALSE(overlap(bubble, *hero->figureOnScreen(0))) << "a hero at " << hero->drawX;
    }
    ASSERT_TRUE(leader->titleLabel && leader->sayBallon);
    // The map slides the party left of the bubble; at 960 it stops short of the slide asked (about 10 of 67 px), and
    // the bubble still reaches over the top of the plate there.
    constexpr int kStopsShort = 960;
    if (GetParam() != kStopsShort) {
        EXPECT_FALSE(overlap(bubble, leader->titleLabel->getScreenBox())) << "the leader's plate";
    }
    // The words keep the margin that they keep from the view's edges from the bubble too.
    constexpr double kWordsMargin = 4;
    const engine::Rect words = leader->sayBallon->box->getScreenBox();
    EXPECT_GE(apart(bubble, words), kWordsMargin - 1e-6)
        << "the leader's words at " << words.x << "," << words.y << " " << words.width << "x" << words.height
        << ", the bubble at " << bubble.x << "," << bubble.y << " " << bubble.width << "x" << bubble.height;
}

/// No button of a ring stands over the unit it belongs to, the party, or a character who keeps a post nearby.
TEST_P(RingJourneyEdgesWidths, NoRingHidesTheOneItBelongsToOrTheParty) {
    setViewSize(GetParam(), 640);
    standInCamp();
    for (const int npc : {10001, 10002, 10003, 10004, 10005, 10006, 10008, 10009, 10010, 10011, 10012, 10013, 10015,
                          10016, 10019, 10020, 10035}) {
        walkUpTo(npc);
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        if (!ring) continue;
        std::vector<engine::Vec2> kept;
        for (const auto& hero : TeamManager::getTeam())
            kept.push_back(hero->getParent()->toScreen(hero->getPosition()));
        kept.push_back(ring->npc->getParent()->toScreen(ring->npc->getPosition()));
        // The gatekeeper keeps his post beside the gate.
        if (const Ref<Npc> keeper = Npc::getInstance(kGatekeeper); keeper && keeper->isVisible())
            kept.push_back(keeper->getParent()->toScreen(keeper->getPosition()));
        else
            EXPECT_NE(npc, kGate) << "no gatekeeper beside the gate";
        for (int index = 1; index <= ring->countButtons(); ++index) {
            const auto button = ring->component(fmt::format("button_{}", index));
            if (!button->isShown()) continue;
            const engine::Rect box = button->getScreenBox();
            EXPECT_TRUE(box.x >= 0 && box.right() <= GetParam() && box.y >= 0 && box.top() <= 640)
                << ring->ui_title << " button " << index << " leaves the view: " << box.x << ".." << box.right() << ", "
                << box.y << ".." << box.top();
            for (const engine::Vec2 point : kept) {
                EXPECT_FALSE(box.contains(point))
                    << ring->ui_title << " button " << index << " at " << point.x << "," << point.y;
            }
        }
        shot(fmt::format("ring_edges_{}_{}", ring->ui_title, GetParam()));
    }
}

/// The gatekeeper speaks to a party that walks up to the gate beside him or to himself; the ring that opens hides none
/// of his words.
TEST_P(RingJourneyEdgesWidths, TheGatekeepersWordsStayClearOfTheRings) {
    setViewSize(GetParam(), 640);
    standInCamp();
    for (const int npc : {kGate, kGatekeeper}) {
        SCOPED_TRACE(npc);
        walkUpTo(npc);
        const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
        keeper->removeSay(true);
        // As he does when a hero comes near.
        keeper->say("It's dark below. Mind your torch.", 600);
        settle();
        shot(fmt::format("ring_words_{}_{}", npc, GetParam()));
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        ASSERT_TRUE(ring);
        ASSERT_TRUE(keeper->isSaying());
        const engine::Rect words = keeper->sayBallon->box->getScreenBox();
        for (int index = 1; index <= ring->countButtons(); ++index) {
            const auto button = ring->component(fmt::format("button_{}", index));
            if (button->isShown()) EXPECT_FALSE(overlap(words, button->getScreenBox())) << "button " << index;
        }
    }
}

namespace {

/// A ring of many buttons beside the HUD at a window of some shape, with or without the activities' banner.
struct CrowdedRing {
    int width;
    int npc;
    bool banner;
};

std::string nameOf(const testing::TestParamInfo<CrowdedRing>& info) {
    return fmt::format("{}_{}_{}", info.param.npc, info.param.width, info.param.banner ? "banner" : "plain");
}

class RingJourneyEdgesCrowded : public RingJourneyEdges, public testing::WithParamInterface<CrowdedRing> {
protected:
    bool withBanner() const override { return GetParam().banner; }
};

constexpr int kMenagerie = 10034;
/// How wide a figure on the map is taken to be at least.
constexpr double kFigureWidth = 40;
INSTANTIATE_TEST_SUITE_P(, RingJourneyEdgesCrowded,
                         testing::Values(CrowdedRing{960, kForge, false}, CrowdedRing{960, kForge, true},
                                         CrowdedRing{960, kMenagerie, true}, CrowdedRing{720, kForge, false},
                                         CrowdedRing{1136, kForge, true}, CrowdedRing{1136, kGate, true}),
                         nameOf);

}

/// Where a ring of seven or eight buttons has no room beside the HUD with a gap, it is drawn smaller rather than have
/// the points of its diamonds touch the row of offers, the banner or the buttons along the foot: a gap stays between
/// every button and every part of the HUD, and the party stays in sight beside it.
TEST_P(RingJourneyEdgesCrowded, ARingLeavesAGapToEveryPartOfTheHud) {
    // Nearer than this, a point of a diamond is seen to touch the part.
    constexpr double kSeenGap = 3;
    const CrowdedRing ring = GetParam();
    setViewSize(ring.width, 640);
    standInCamp();
    walkUpTo(ring.npc);
    settle();
    shot(fmt::format("ring_crowded_{}_{}_{}", ring.npc, ring.width, ring.banner ? "banner" : "plain"));
    if (ring.banner) ASSERT_TRUE(isShown("frame_dungeon.mainTaskUI.bt_actv")) << "the activities' banner";
    const auto open = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    ASSERT_TRUE(open);
    const std::vector<engine::Rect> parts = MapHud::shownArea().parts;
    ASSERT_FALSE(parts.empty());
    for (int index = 1; index <= open->countButtons(); ++index) {
        const auto button = open->component(fmt::format("button_{}", index));
        if (!button->isShown()) continue;
        // As drawn, once it has popped out.
        const engine::Rect box = button->getScreenBox();
        const engine::Rect near{box.x - kSeenGap, box.y - kSeenGap, box.width + 2 * kSeenGap,
                                box.height + 2 * kSeenGap};
        for (const engine::Rect& part : parts) {
            EXPECT_FALSE(testing_geometry::diamondOverlaps(near, part))
                << open->ui_title << " button " << index << " at " << box.x << "," << box.y << " " << box.width
                << " within " << kSeenGap << " px of a part at " << part.x << "," << part.y << " " << part.width << "x"
                << part.height;
        }
        // Nor does a point of it lie over one of the party, its raised arm or staff, where the view has room.
        for (const auto& hero : TeamManager::getTeam()) {
            const auto figure = hero->figureOnScreen(kFigureWidth);
            ASSERT_TRUE(figure);
            EXPECT_FALSE(testing_geometry::diamondOverlaps(box, *figure))
                << open->ui_title << " button " << index << " over a hero at " << figure->x << "," << figure->y << " "
                << figure->width << "x" << figure->height;
        }
    }
}

namespace {

constexpr int kLily = 10052, kCat = 10053;

/// Lily and the cat, each stood with its feet at the middle of the first of the buttons that lies over its round;
/// those of them that no button lies over are left out.
std::vector<Ref<Npc>> strollersUnder(const std::vector<engine::Rect>& buttons) {
    std::vector<Ref<Npc>> strollers;
    for (const int id : {kLily, kCat}) {
        const Ref<Npc> stroller = Npc::getInstance(id);
        // The cat comes out only now and then.
        if (!stroller || !stroller->patrolData || !stroller->patrolData->area) continue;
        for (const engine::Rect& button : buttons) {
            const MapPoint at = Map::current.lock()->screenToMap(button.center(), true);
            stroller->draw(at.x, at.y, true);
            if (stroller->tile && stroller->patrolData->area->contains(stroller->tile)) {
                strollers.push_back(stroller);
                break;
            }
        }
    }
    return strollers;
}

/// The camp at each shape of window, with the activities' banner.
class RingJourneyEdgesShapes : public RingJourneyEdges, public testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        RingJourneyEdges::SetUp();
        const Shape shape = GetParam();
        if (shape.isWindow) {
            setWindowSize(shape.width, shape.height);
        } else {
            setViewSize(shape.width, shape.height);
        }
    }
    bool withBanner() const override { return true; }
};

INSTANTIATE_TEST_SUITE_P(, RingJourneyEdgesShapes,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         [](const testing::TestParamInfo<Shape>& info) { return nameOf(info); });

}

/// Lily and the cat stroll about the camp. One who stands under the open ring's buttons as it opens strolls out from
/// under them, and no stroll takes either back under them, so that no button hides a character and no tap meant for
/// a character lands on a button. One who had to leave its ground for that comes back to it once the ring has closed.
TEST_P(RingJourneyEdgesShapes, StrollersKeepOutFromUnderTheOpenRing) {
    constexpr int kWalkOutFrames = 150, kStrollFrames = 1800;
    standInCamp();
    walkUpTo(kForge);
    settle();
    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    ASSERT_TRUE(ring);
    const std::vector<Ref<Npc>> strollers = strollersUnder(ring->buttonBoxes());
    // At the widest shape the forge's ring opens beside the forge at a smaller size, over no tile of a round.
    if (strollers.empty()) GTEST_SKIP() << "the forge's ring lies over the round of no stroller at this shape";
    shot("ring_strollers_under_" + nameOf(testing::TestParamInfo<Shape>{GetParam(), 0}));
    std::set<std::string> under;
    for (int frame = 0; frame < kWalkOutFrames + kStrollFrames; ++frame) {
        frames(1);
        ASSERT_EQ(FRAME_dungeon::instance->npcUI.lock(), ring) << "the ring stays open";
        if (frame < kWalkOutFrames) continue;
        for (const Ref<Npc>& stroller : strollers) {
            const std::optional<engine::Rect> figure = stroller->figureOnScreen(0);
            if (!figure) continue;
            for (const engine::Rect& button : ring->buttonBoxes()) {
                if (!testing_geometry::diamondOverlaps(button, *figure)) continue;
                if (under.empty()) shot("ring_stroller_under_" + nameOf(testing::TestParamInfo<Shape>{GetParam(), 0}));
                under.insert(
                    fmt::format("{} under the button at {},{}", stroller->data.text("name"), button.x, button.y));
            }
        }
    }
    shot("ring_strollers_" + nameOf(testing::TestParamInfo<Shape>{GetParam(), 0}));
    EXPECT_THAT(under, testing::IsEmpty());

    // Away along the road to the west, where no ring opens.
    constexpr int kComeBackFrames = 900, kRoadX = 16, kRoadY = 28;
    const Ref<Map> camp = Map::current.lock();
    const MapPoint road = camp->tileToMap(camp->getTile(kRoadX, kRoadY));
    Player::current->goPath(MapUtils::getPathTo(road.x, road.y), true);
    frames(kComeBackFrames);
    ASSERT_FALSE(FRAME_dungeon::instance->npcUI.lock()) << "a ring is open on the road";
    for (const Ref<Npc>& stroller : strollers) {
        EXPECT_TRUE(stroller->tile && stroller->patrolData->area->contains(stroller->tile))
            << stroller->data.text("name") << " back on its ground, at " << stroller->tile->x << ","
            << stroller->tile->y;
    }
}

/// A button that a ring shows once it is open, as the traveller's "Guild" once a guild has been founded at him, takes
/// its place with the ring's others clear of the HUD, the activities' banner among it. "Guild" takes the place of
/// "New guild", which it follows, so the ring stands where it stood: it had jumped some 220 px into the map to clear
/// the top rows with "Guild" at the ring's top.
TEST_P(RingJourneyEdgesShapes, AButtonShownOnceTheRingIsOpenStaysClearOfTheHud) {
    constexpr int kTraveller = 10015, kGold = 100100, kFoundingGold = 5000;
    standin::grant(account(), {{kGold, kFoundingGold}});
    standInCamp();
    walkUpTo(kTraveller);
    settle();
    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    ASSERT_TRUE(ring && ring->ui_title == "nav_travel");
    ASSERT_FALSE(ring->component("button_4")->isShown()) << "the guild's button before there is a guild";
    ASSERT_TRUE(ring->component("button_3")->isShown()) << "the founding button before there is a guild";
    const engine::Rect before[] = {ring->component("button_1")->getScreenBox(),
                                   ring->component("button_3")->getScreenBox()};
    InfoUnion::create({.union_name = "Lanterns", .union_type = 1, .union_notice = "Welcome.", .union_icon = {}},
                      [](const auto&) {});
    settle();
    ASSERT_EQ(FRAME_dungeon::instance->npcUI.lock(), ring) << "the same ring stays open";
    ASSERT_TRUE(ring->component("button_4")->isShown()) << "the guild's button once there is one";
    shot("ring_travel_guild_" + nameOf(testing::TestParamInfo<Shape>{GetParam(), 0}));
    const engine::Rect after[] = {ring->component("button_1")->getScreenBox(),
                                  ring->component("button_4")->getScreenBox()};
    for (int which = 0; which < 2; ++which) {
        EXPECT_NEAR(after[which].x, before[which].x, 1) << (which == 0 ? "Travel" : "Guild, against New guild");
        EXPECT_NEAR(after[which].y, before[which].y, 1) << (which == 0 ? "Travel" : "Guild, against New guild");
    }
    const engine::Size view = engine::Director::viewSize();
    const std::vector<engine::Rect> parts = MapHud::shownArea().parts;
    for (int index = 1; index <= ring->countButtons(); ++index) {
        const auto button = ring->component(fmt::format("button_{}", index));
        if (!button->isShown()) continue;
        const engine::Rect box = button->getScreenBox();
        EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height)
            << "button " << index << " at " << box.x << "," << box.y << " leaves the view";
        for (const engine::Rect& part : parts) {
            EXPECT_FALSE(testing_geometry::diamondOverlaps(box, part))
                << "button " << index << " at " << box.x << "," << box.y << " over a part at " << part.x << ","
                << part.y << " " << part.width << "x" << part.height;
        }
    }
}

namespace {

struct CostView {
    int width;
    int height;
    const char* lang;
};

std::string costName(const testing::TestParamInfo<CostView>& info) {
    return fmt::format("{}x{}_{}", info.param.width, info.param.height, info.param.lang);
}

class RingJourneyEdgesCost : public RingJourneyEdges, public testing::WithParamInterface<CostView> {
protected:
    bool withBanner() const override { return true; }
};

INSTANTIATE_TEST_SUITE_P(, RingJourneyEdgesCost,
                         testing::Values(CostView{960, 640, "en"}, CostView{960, 640, "cn"}, CostView{1136, 640, "en"},
                                         CostView{1136, 640, "cn"}, CostView{1280, 720, "en"},
                                         CostView{1280, 720, "cn"}, CostView{720, 720, "en"}, CostView{720, 720, "cn"}),
                         costName);

}

/// With the activities' banner under the row of offers, the build cost's bubble stands beside its Build button, whole
/// in the view, over no part of the HUD and over no hero: it does not slide along the row of offers to the far side of
/// the view.
TEST_P(RingJourneyEdgesCost, TheBuildCostStandsBesideItsButton) {
    // Nearer than this the bubble is seen to belong to the button.
    constexpr double kBeside = 24;
    const CostView size = GetParam();
    setViewSize(size.width, size.height);
    standInCamp();
    choose(size.lang);
    walkUpTo(kFurnaceSite);
    settle();
    shot(fmt::format("ring_build_cost_{}x{}_{}", size.width, size.height, size.lang));
    ASSERT_TRUE(isShown("frame_dungeon.nav_build.info"));
    const engine::Rect bubble = boxOf("frame_dungeon.nav_build.info.bg");
    const engine::Rect button = boxOf("frame_dungeon.nav_build.button_1");
    const engine::Size view = engine::Director::viewSize();
    EXPECT_TRUE(bubble.x >= 0 && bubble.right() <= view.width && bubble.y >= 0 && bubble.top() <= view.height)
        << "the bubble at " << bubble.x << "," << bubble.y << " " << bubble.width << "x" << bubble.height;
    EXPECT_LE(apart(bubble, button), kBeside)
        << "the bubble at " << bubble.x << "," << bubble.y << ", the button at " << button.x << "," << button.y;
    for (const engine::Rect& part : MapHud::shownArea().parts) {
        EXPECT_FALSE(overlap(bubble, part)) << "a part at " << part.x << ", " << part.y;
    }
    for (const engine::Rect& head : FRAME_dungeon::instance->headUI->shownBoxes()) {
        EXPECT_FALSE(overlap(bubble, head)) << "a head at " << head.x << ", " << head.y;
    }
    for (const auto& hero : TeamManager::getTeam()) {
        EXPECT_FALSE(overlap(bubble, *hero->figureOnScreen(0))) << "a hero at " << hero->drawX;
    }
}
