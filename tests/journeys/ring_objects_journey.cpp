#include "driver/ring_geometry.h"
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "model/dungeon/info_dungeon.h"
#include "model/guide/info_guide.h"
#include "proto/dungeon.h"
#include "proto/guide.h"
#include "runtime/global.h"
#include "standin/dungeon.h"
#include "standin/guide.h"
#include "ui/ui_component.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/guide/hint_manager.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/map_hud.h"
#include "view/ring/nav_base.h"
#include "view/ring/ring_parts.h"
#include "world/clip/drop_item.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_framing.h"
#include "world/story/pop_hint.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <span>

namespace {

constexpr int kRunePedestal = 10017;
/// How far a ring may stand beside what it acts on, or beside the party between them: a figure's width and a gap.
constexpr double kBesideIt = 120;

class RingObjectsJourney : public ShapedJourney<RunFixture> {
protected:
    /// A layer with a rune's pedestal among its ore veins, in English: its gathering points, and the pedestal last.
    std::vector<MapEventRef> enterAmongObjects() {
        setLanguage("en");
        furnishLayers(kRunePedestal);
        hireVeterans(30);
        standInAbyss();
        global.ignore = true;
        std::vector<MapEventRef> objects = MapEventManager::getEventByTagArray("gather");
        objects.push_back(MapEventManager::getEventByTagOne("chance"));
        return objects;
    }

    /// The party walks up to the object, the view is set gliding back from further aside than the camera puts it, and
    /// the ring opens again on the way: the object, where none opened for it. The view is moved to one side after
    /// another until the camera glides back from it: from a side where it would leave under a panel at each step what
    /// it shows clear at rest, the camera takes the view back at once.
    Ref<Npc> reopenWhileGliding(const MapEventRef& event) {
        const Ref<Npc> object = walkUpTo(event);
        const Ref<NAV_base> before = openedRing();
        if (!object || !before || before->npc != object) return nullptr;
        const Ref<Map> map = Map::current.lock();
        const engine::Vec2 rest = map->frameShift();
        for (const engine::Vec2 away : kGlidesFrom) {
            map->setFrameShift(rest + away);
            frames(1);
            if (apart(map->frameShift(), rest) >= kFarFromRest) break;
        }
        EXPECT_TRUE(MapFraming::isGliding());
        Rings::renewRing();
        EXPECT_TRUE(waitUntil([&] { return openedRing() && openedRing() != before; }));
        return object;
    }

    static Ref<NAV_base> openedRing() { return FRAME_dungeon::instance->npcUI.lock().as<NAV_base>(); }

    static double apart(engine::Vec2 shift, engine::Vec2 other) {
        return std::hypot(shift.x - other.x, shift.y - other.y);
    }

    /// How far from its rest the view starts its glide back, left, right, up or down, and how far from its rest a view
    /// still counts as on its way.
    static constexpr std::array kGlidesFrom{engine::Vec2{-240, 0}, engine::Vec2{240, 0}, engine::Vec2{0, -160},
                                            engine::Vec2{0, 160}};
    static constexpr double kFarFromRest = 50;
};

INSTANTIATE_TEST_SUITE_P(, RingObjectsJourney,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{1280, 720},
                                         Shape{720, 720, true}),
                         nameOf);

/// Whether the diamond that fills `face` reaches into `box`.
bool diamondMeets(const engine::Rect& face, const engine::Rect& box) {
    const engine::Vec2 centre = face.center();
    const double nearestX = std::clamp(centre.x, box.x, box.right());
    const double nearestY = std::clamp(centre.y, box.y, box.top());
    return std::abs(nearestX - centre.x) / (face.width / 2) + std::abs(nearestY - centre.y) / (face.height / 2) < 1;
}

/// What the player sees of an object and taps: its picture, or the rune that floats high over a rune's pedestal.
std::optional<engine::Rect> tappedPictureOf(const Npc& object) {
    if (object.runeItem && object.runeItem->isShown()) return object.runeItem->pictureOnScreen();
    return object.figureOnScreen(0);
}

/// What is wrong with where the open ring of `object` (of `event`) stands: a button's diamond over the picture of an
/// object in sight, its own or one beside it, of one of the party, of the loot on the ground or of a rune over its
/// pedestal, or its nearest button further than a figure's width from what the player taps of the object, across or
/// up and down: a ring that moved off the row of another object beside its own once stood 150 px under it, and the
/// Take of a rune stood under the pedestal, 290 px below the rune.
void judgeTheRing(const NAV_base& ring, const Npc& object, const MapEventRef& event, std::set<std::string>& covered,
                  std::set<std::string>& far) {
    const std::optional<engine::Rect> own = tappedPictureOf(object);
    ASSERT_TRUE(own);
    const double apart = testing_geometry::ringApart(ring.buttonBoxes(), *own);
    if (apart > kBesideIt)
        far.insert(fmt::format("{} of {},{}: {:.0f} px from the object at {:.0f},{:.0f}", ring.ui_title, event->x,
                               event->y, apart, own->x, own->y));
    std::vector<std::pair<std::string, engine::Rect>> figures;
    for (const Ref<Npc>& other : Npc::all()) {
        if (!other->getParent() || !other->isShown() || !other->eventData) continue;
        if (const auto figure = other->figureOnScreen(0))
            figures.emplace_back(
                fmt::format("{} at {},{}", other->data.text("name"), other->eventData->x, other->eventData->y),
                *figure);
        const auto rune =
            other->runeItem && other->runeItem->isShown() ? other->runeItem->pictureOnScreen() : std::nullopt;
        if (rune)
            figures.emplace_back(fmt::format("the rune over {},{}", other->eventData->x, other->eventData->y), *rune);
    }
    for (const auto& hero : TeamManager::getTeam()) {
        if (const auto figure = hero->figureOnScreen(0)) figures.emplace_back(hero->data.text("name"), *figure);
    }
    // What a fight left on the ground beside the chest, a coin or a piece of meat, until it is picked up.
    for (const auto& drop : ClipOnMap::getUnitList({"dropItem"})) {
        const auto item = drop.as<DropItem>();
        if (!item || item->alreadyRemoved || item->getLocked) continue;
        if (const auto picture = item->pictureOnScreen())
            figures.emplace_back(fmt::format("the loot {} on the ground", item->dropInfo.base_id), *picture);
    }
    for (const auto& [name, figure] : figures) {
        for (int index = 1; index <= ring.countButtons(); ++index) {
            const auto button = ring.component(fmt::format("button_{}", index));
            if (!button->isShown() || !diamondMeets(button->getScreenBox(), figure)) continue;
            covered.insert(fmt::format("{} of {},{}: button {} over {} drawn at {:.0f},{:.0f} {:.0f}x{:.0f}",
                                       ring.ui_title, event->x, event->y, index, name, figure.x, figure.y, figure.width,
                                       figure.height));
        }
    }
}

}

/// The ring of a map object that the party walks up to, a rune's pedestal with its "Take" or an ore vein with its
/// "Mine", leaves the map's objects in sight, its own and those beside it: no button's diamond lies over their
/// pictures. The ring once stood over the next vein, its point on the vein's picture. It stands by what it acts on, not
/// across the view at the HUD's column nor under another object beside it.
TEST_P(RingObjectsJourney, TheRingOfAMapObjectLeavesTheObjectInSight) {
    const std::vector<MapEventRef> objects = enterAmongObjects();
    std::set<std::string> covered;
    std::set<std::string> far;
    int seen = 0;
    for (const MapEventRef& event : objects) {
        const Ref<Npc> object = walkUpTo(event);
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        if (!object || !ring || ring->npc != object) continue;
        ++seen;
        const std::size_t wrongBefore = covered.size() + far.size();
        judgeTheRing(*ring, *object, event, covered, far);
        if (wrongBefore == 0 && !far.empty()) shot("ring_object_far_" + suffix());
        if (wrongBefore == 0 && !covered.empty()) shot("ring_object_covered_" + suffix());
    }
    shot("ring_object_" + suffix());
    EXPECT_GE(seen, 3);
    EXPECT_THAT(covered, testing::IsEmpty());
    EXPECT_THAT(far, testing::IsEmpty());
}

/// A ring that opens while the view still glides on to where the camera stands the party, as it may for a moment after
/// the party has stopped, stands where the map comes to rest: once the glide is over it is by its object and over
/// none, as one opened in a still view is.
TEST_P(RingObjectsJourney, ARingOpenedWhileTheViewGlidesStandsByItsObjectOnceTheGlideEnds) {
    const std::vector<MapEventRef> objects = enterAmongObjects();
    // The party stood further aside than the camera puts it: the map comes back under the ring.
    std::set<std::string> covered;
    std::set<std::string> far;
    int seen = 0;
    int openedGliding = 0;
    for (const MapEventRef& event : objects) {
        const Ref<Npc> object = reopenWhileGliding(event);
        if (!object) continue;
        const Ref<Map> map = Map::current.lock();
        const engine::Vec2 openedAt = map->frameShift();
        settle();
        const auto ring = openedRing();
        if (!ring || ring->npc != object) continue;
        ++seen;
        // The camera may look again on the way and take the view there at once: this one opened with much of the
        // glide still to go.
        const bool isFarFromRest = apart(map->frameShift(), openedAt) >= kFarFromRest;
        if (isFarFromRest && openedGliding++ == 0) shot("ring_object_after_glide_" + suffix());
        judgeTheRing(*ring, *object, event, covered, far);
    }
    EXPECT_GE(seen, 3);
    EXPECT_GE(openedGliding, 1);
    EXPECT_THAT(covered, testing::IsEmpty());
    EXPECT_THAT(far, testing::IsEmpty());
}

/// So it does where a lesson's words show as it opens, as the words of the spoils, a chest or a shrine do as the party
/// comes up to them: the words hold the view on the way, and once the player has read them and they close, the view
/// glides on and the ring takes its place by its object. It once stayed where it was put while the view glided on.
TEST_P(RingObjectsJourney, ARingOpenedUnderALessonsWordsStandsByItsObjectOnceTheyCloseAndTheGlideEnds) {
    const std::vector<MapEventRef> objects = enterAmongObjects();
    std::set<std::string> covered;
    std::set<std::string> far;
    int seen = 0;
    int heldFar = 0;
    for (const MapEventRef& event : objects) {
        const Ref<Npc> object = reopenWhileGliding(event);
        if (!object) continue;
        const Ref<Map> map = Map::current.lock();
        HintManager::open("free_2_1", {}, {.isContinuous = true});
        settle();
        const engine::Vec2 heldAt = map->frameShift();
        HintManager::close();
        settle();
        const auto ring = openedRing();
        if (!ring || ring->npc != object) continue;
        ++seen;
        if (apart(map->frameShift(), heldAt) >= kFarFromRest && heldFar++ == 0)
            shot("ring_object_after_words_" + suffix());
        judgeTheRing(*ring, *object, event, covered, far);
    }
    EXPECT_GE(seen, 3);
    EXPECT_GE(heldFar, 1) << "the words never held the view far from its rest";
    EXPECT_THAT(covered, testing::IsEmpty());
    EXPECT_THAT(far, testing::IsEmpty());
}

/// Words that point at a hero's portrait, as the gear lesson's after the first fight, leave the ring of the object
/// that the party stands by in sight: they once stood over an ore vein's "Mine", only the end of its name showing.
TEST_P(RingObjectsJourney, WordsBesideAPortraitLeaveTheOpenRingInSight) {
    const std::vector<MapEventRef> objects = enterAmongObjects();
    std::set<std::string> underWords;
    int seen = 0;
    for (const MapEventRef& event : objects) {
        const Ref<Npc> object = walkUpTo(event);
        const auto ring = openedRing();
        if (!object || !ring || ring->npc != object) continue;
        HintManager::open("free_20_1", {}, {.isContinuous = true, .pointerReplace = {1}});
        settle();
        const auto words = POP_hint::shownBox();
        if (words) ++seen;
        for (int index = 1; words && index <= ring->countButtons(); ++index) {
            const auto button = ring->component(fmt::format("button_{}", index));
            if (!button->isShown() || !diamondMeets(button->getScreenBox(), *words)) continue;
            if (underWords.empty()) shot("ring_object_under_words_" + suffix());
            underWords.insert(fmt::format("button {} of {},{} under the words at {:.0f},{:.0f}", index, event->x,
                                          event->y, words->x, words->y));
        }
        HintManager::close();
        settle();
    }
    EXPECT_GE(seen, 3);
    EXPECT_THAT(underWords, testing::IsEmpty());
}

/// The chest that a fight leaves opens its ring as the fight ends, while the camera still takes the view back to the
/// party: once the view is at rest the ring's Take stands by the chest, as it does by a vein or a rune's pedestal. So
/// it does while a lesson that points at nothing is under way, as the newcomer's words after the first fights are,
/// and those words leave the Take in sight: they once stood over it as they asked the player to open the spoils.
/// About one pack in three leaves a chest: the packs of the first layer are fought on floor after floor of it, each of
/// another seed, until three chests have been seen.
TEST_P(RingObjectsJourney, TheRingOfAChestAFightLeftStandsByTheChest) {
    setLanguage("en");
    standVeteransInAbyss(1);
    std::set<std::string> covered;
    std::set<std::string> far;
    std::set<std::string> underWords;
    int seen = 0;
    int lessons = 0;
    constexpr std::int64_t kFloors = 6;
    for (std::int64_t seed = 0; seed < kFloors && seen < 3; ++seed) {
        if (seed > 0) {
            proto::runSave& save = standin::openRun(account());
            // A new floor: none of its packs is beaten yet.
            save.events.edit().clear();
            save.run.edit().map_seeds.edit().at(0) = seed;
            InfoDungeon::recover([](const auto&) { DungeonScene::enterDungeon(); });
            awaitParty();
            settle();
        }
        for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
            if (seen >= 3) break;
            if (InfoDungeon::getEventInfo(pack->index)->fin != 0) continue;
            engage(pack);
            const bool withLesson = seen % 2 == 1;
            if (withLesson) HintManager::open("free_2_1", {}, {.isContinuous = true});
            winBattle();
            settle();
            const bool isUnderALesson = HintManager::getHintID() == "free_2_1";
            const auto ring = openedRing();
            const auto chest = ring && ring->ui_title == "nav_relic" ? ring->npc.as<Npc>() : nullptr;
            if (chest) {
                ++seen;
                lessons += isUnderALesson;
                const std::size_t wrongBefore = covered.size() + far.size();
                // Named by the pack whose fight left it.
                judgeTheRing(*ring, *chest, pack, covered, far);
                if (wrongBefore == 0 && covered.size() + far.size() > 0) shot("ring_chest_far_" + suffix());
                const auto words = isUnderALesson ? POP_hint::shownBox() : std::nullopt;
                for (int index = 1; words && index <= ring->countButtons(); ++index) {
                    const auto button = ring->component(fmt::format("button_{}", index));
                    const engine::Rect common = words->intersection(button->getScreenBox());
                    if (!button->isShown() || common.width <= 0 || common.height <= 0) continue;
                    if (underWords.empty()) shot("ring_chest_under_words_" + suffix());
                    underWords.insert(fmt::format("button {} of the chest of event {} under the words at {:.0f},{:.0f}",
                                                  index, pack->index, words->x, words->y));
                }
            }
            HintManager::close();
        }
    }
    shot("ring_chest_" + suffix());
    EXPECT_GE(seen, 2);
    EXPECT_GE(lessons, 1) << "no chest's ring opened under a lesson";
    EXPECT_THAT(covered, testing::IsEmpty());
    EXPECT_THAT(far, testing::IsEmpty());
    EXPECT_THAT(underWords, testing::IsEmpty());
}

/// A hero fallen in a fight lies where the ring of the chest that the fight left stands: the ring keeps off the body,
/// which the player raises by dragging a feather onto it, as it keeps off the heroes who stand, and stays whole in the
/// view and clear of the HUD, with the body in sight.
TEST_P(RingObjectsJourney, TheChestsRingLeavesAFallenHeroInSight) {
    setLanguage("en");
    standVeteransInAbyss(1);
    engage(MapEventManager::getEventByTagArray("monster").front());
    const Ref<Hero> fallen = TeamManager::getUnit(3);
    fell(*fallen);
    winBattle();
    settle();
    ASSERT_EQ(TeamManager::getTeamNum(), 2) << "the fallen hero has left the party's train";
    ASSERT_TRUE(openedRing() && openedRing()->ui_title == "nav_relic") << "the ring of the chest that the fight left";
    const MapPoint underTheButton = Map::current.lock()->screenToMap(ringButton()->getScreenBox().center());
    fallen->draw(underTheButton.x, underTheButton.y, true);
    const Ref<NAV_base> before = openedRing();
    Rings::renewRing();
    ASSERT_TRUE(waitUntil([&] { return openedRing() && openedRing() != before; }));
    settle();
    shot("ring_chest_fallen_" + suffix());
    const auto ring = openedRing();
    ASSERT_TRUE(ring && ring->ui_title == "nav_relic");
    ASSERT_TRUE(fallen->bmp && fallen->isShown());
    const engine::Rect body = fallen->bmp->getScreenBox();
    const engine::Size view = engine::Director::viewSize();
    const std::vector<engine::Rect> parts = MapHud::shownArea().parts;
    const auto inSight = [&](const engine::Rect& box) {
        return box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height &&
               std::ranges::none_of(parts, [&](const engine::Rect& part) {
                   const engine::Rect common = part.intersection(box);
                   return common.width > 0 && common.height > 0;
               });
    };
    EXPECT_TRUE(inSight(body)) << "the body at " << body.x << "," << body.y << " " << body.width << "x" << body.height;
    for (const engine::Rect& button : ring->buttonBoxes()) {
        EXPECT_FALSE(testing_geometry::diamondOverlaps(button, body))
            << "a button at " << button.x << "," << button.y << " " << button.width << " over the body at " << body.x
            << "," << body.y << " " << body.width << "x" << body.height;
        EXPECT_TRUE(button.x >= 0 && button.y >= 0 && button.right() <= view.width && button.top() <= view.height)
            << "a button at " << button.x << "," << button.y << " leaves the view";
        for (const engine::Rect& part : parts) {
            EXPECT_FALSE(testing_geometry::diamondOverlaps(button, part))
                << "a button at " << button.x << "," << button.y << " over a part at " << part.x << "," << part.y;
        }
    }
}

namespace {

/// The least gap between the diamonds that fill two boxes of the same size: where their middles lie across, the gap
/// between the facing edges; where they lie in a row, more.
double diamondsGap(const engine::Rect& one, const engine::Rect& other) {
    const engine::Vec2 from = one.center();
    const engine::Vec2 to = other.center();
    const double across = std::abs(to.x - from.x) / (one.width / 2) + std::abs(to.y - from.y) / (one.height / 2);
    return (across - 2) * std::min(one.width, one.height) / 2 / std::sqrt(2.0);
}

}

/// The ring of objects that stand together, two shrines and a chest of which the party may use one, has a button for
/// each: each button stands by its own object, nearer it than any other of them, and no two diamonds come nearer than
/// the gap of the rings' lattice, whose neighbours across stand 132 px apart between their middles for diamonds 122 px
/// wide. The buttons once stood in a stack a room's width aside, the shrines' touching, with no telling which was
/// which.
TEST_P(RingObjectsJourney, EachButtonOfObjectsThatStandTogetherStandsByItsOwn) {
    setLanguage("en");
    hireVeterans(30);
    global.ignore = true;
    constexpr int kWayside = 5;
    standin::reachLayer(account(), kWayside - 1, kWayside - 1);
    standInAbyss(kWayside - 1);
    standin::openRun(account()).run.edit().layer_safe = 1;
    const MapEventRef stairs = MapEventManager::getEventByTagOne("go_next");
    InfoDungeon::goNext(stairs->index, stairs->layer, [] { DungeonScene::enterDungeon(); });
    awaitParty();
    const MapEventRef stack = MapEventManager::getEventByTagOne("eventset");
    ASSERT_TRUE(stack);
    const Ref<Npc> member = walkUpTo(stack);
    const auto ring = openedRing();
    ASSERT_TRUE(member && ring && ring->ui_title == "nav_eventset");
    shot("ring_stack_" + suffix());
    const std::vector<Weak<Npc>>& members = member->eventsetArr;
    std::vector<std::pair<int, engine::Rect>> buttons;
    std::vector<std::string> wrong;
    for (int index = 1; index <= ring->countButtons() && index <= std::ssize(members); ++index) {
        const auto button = ring->component(fmt::format("button_{}", index));
        const Ref<Npc> own = members[index - 1].lock();
        if (!button->isShown() || !own) continue;
        const engine::Rect box = button->getScreenBox();
        buttons.emplace_back(index, box);
        const auto figure = own->figureOnScreen(0);
        ASSERT_TRUE(figure);
        const double ownApart = testing_geometry::diamondApart(box, *figure);
        if (ownApart > kBesideIt)
            wrong.push_back(fmt::format("button {} stands {:.0f} px from its object at {:.0f},{:.0f}", index, ownApart,
                                        figure->x, figure->y));
        for (int other = 1; other <= std::ssize(members); ++other) {
            const Ref<Npc> another = members[other - 1].lock();
            const auto drawn = another && other != index ? another->figureOnScreen(0) : std::nullopt;
            if (!drawn) continue;
            const double otherApart = testing_geometry::diamondApart(box, *drawn);
            if (otherApart < ownApart)
                wrong.push_back(fmt::format("button {} stands {:.0f} px from object {}, {:.0f} px from its own", index,
                                            otherApart, other, ownApart));
        }
    }
    EXPECT_GE(buttons.size(), 2U);
    for (std::size_t one = 0; one < buttons.size(); ++one) {
        for (std::size_t other = one + 1; other < buttons.size(); ++other) {
            const engine::Rect& box = buttons[one].second;
            const double latticeGap = (132.0 - 122.0) / std::sqrt(2.0) * box.width / 122;
            const double gap = diamondsGap(box, buttons[other].second);
            if (gap < latticeGap - 1)
                wrong.push_back(fmt::format("buttons {} and {} {:.1f} px apart, the lattice's gap {:.1f}",
                                            buttons[one].first, buttons[other].first, gap, latticeGap));
        }
    }
    EXPECT_THAT(wrong, testing::IsEmpty());
}

/// What is wrong with where the Take of `chest` stands: its middle as near another object's picture in sight as the
/// chest's, its diamond further than a figure's width from the chest, or over one of the party.
void judgeTheTake(const NAV_base& ring, const Npc& chest, const std::string& where, std::vector<std::string>& wrong) {
    const engine::Rect take = ring.component("button_1")->getScreenBox();
    const std::optional<engine::Rect> own = chest.figureOnScreen(0);
    ASSERT_TRUE(own);
    const engine::Rect middle{take.center().x, take.center().y, 0, 0};
    const double ownApart = testing_geometry::apart(middle, *own);
    const double diamondApart = testing_geometry::diamondApart(take, *own);
    const std::string at = fmt::format("{}: the Take at {:.0f},{:.0f}", where, middle.x, middle.y);
    if (diamondApart > kBesideIt)
        wrong.push_back(
            fmt::format("{} stands {:.0f} px from its chest at {:.0f},{:.0f}", at, diamondApart, own->x, own->y));
    for (const Ref<Npc>& other : Npc::all()) {
        if (other.get() == &chest || !other->getParent() || !other->isShown() || !other->eventData) continue;
        const std::optional<engine::Rect> figure = other->figureOnScreen(0);
        if (!figure || testing_geometry::apart(middle, *figure) > ownApart) continue;
        wrong.push_back(fmt::format("{} stands {:.0f} px from {} at {:.0f},{:.0f}, {:.0f} px from its chest", at,
                                    testing_geometry::apart(middle, *figure), other->data.text("name"), figure->x,
                                    figure->y, ownApart));
    }
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        const std::optional<engine::Rect> figure = hero->figureOnScreen(0);
        if (figure && testing_geometry::diamondOverlaps(take, *figure))
            wrong.push_back(fmt::format("{} lies over {}", at, hero->data.text("name")));
    }
}

/// The chest that a fight leaves stands by the party, which the fight left about it, and a shrine's stone may stand
/// a step or two off it: the stone is set down on one side of the chest after another. The Take still stands by the
/// chest: its middle nearer the chest than any other object in sight, its diamond within a figure's width of it, over
/// none of the party. It once stood beside the stone, nearer that than the chest, so that it read as the stone's.
TEST_P(RingObjectsJourney, TheTakeOfAChestStandsNearerItThanTheShrineBeside) {
    const Shape shape = GetParam();
    const std::string lang = shape.width == 1136 || shape.width == 1280 ? "cn" : "en";
    setLanguage(lang);
    standVeteransInAbyss(1);
    engage(MapEventManager::getEventByTagArray("monster").front());
    winBattle();
    // In Chinese the chest's ring opens a few frames after the fight has settled.
    ASSERT_TRUE(waitUntil([] { return openedRing() && openedRing()->ui_title == "nav_relic"; }))
        << "the ring of the chest that the fight left";
    settle();
    const Ref<Npc> chest = openedRing()->npc.as<Npc>();
    const Ref<Map> map = Map::current.lock();
    const Ref<Tile> under = map->mapToTile(chest->position());
    const auto shrines = Npc::all();
    const auto shrine = std::ranges::find_if(
        shrines, [](const Ref<Npc>& npc) { return npc->npcType == Npc::TYPE::SHRINE && npc->getParent(); });
    ASSERT_TRUE(under && shrine != shrines.end()) << "a shrine on the layer";
    // The leader on the chest's tile and the others beside it, as a fight may leave them.
    constexpr std::array<std::pair<int, int>, 3> kParty{{{0, 0}, {1, 0}, {0, 1}}};
    for (int position = 1; position <= std::ssize(kParty); ++position) {
        const MapPoint at =
            map->tileToMap(under->x + kParty[position - 1].first, under->y + kParty[position - 1].second);
        TeamManager::getUnit(position)->draw(at.x, at.y, true);
    }
    // The stone's steps from the chest's tile, on each side of it.
    constexpr std::array<std::pair<int, int>, 6> kSteps{{{1, 2}, {-1, -2}, {2, -1}, {-2, 1}, {-2, -1}, {1, -2}}};
    std::vector<std::string> wrong;
    for (const auto [dx, dy] : kSteps) {
        const MapPoint aside = map->tileToMap(under->x + dx, under->y + dy);
        (*shrine)->draw(aside.x, aside.y, true);
        const Ref<NAV_base> before = openedRing();
        Rings::renewRing();
        ASSERT_TRUE(waitUntil([&] { return openedRing() && openedRing() != before; }));
        settle();
        const std::size_t wrongBefore = wrong.size();
        judgeTheTake(*openedRing(), *chest, fmt::format("the stone {},{} off", dx, dy), wrong);
        if (wrong.size() > wrongBefore) shot(fmt::format("ring_chest_by_shrine_far_{}_{}_{}", dx, dy, suffix()));
    }
    shot("ring_chest_by_shrine_" + suffix());
    EXPECT_THAT(wrong, testing::IsEmpty());
}

namespace {

/// A newcomer's first layer whose server lays two shrines and a chest together by the way, with the shrine's lesson
/// still to come: the party walks up to them and on to their tile, and the lesson's spotlight lights the first of the
/// ring's buttons as the ring opens on the way.
class RingObjectsJourneyShrineLesson : public ShapedJourney<RunFixture> {
protected:
    static constexpr unsigned kTwoShrinesAndAChest = 11;
    static constexpr int kGateStep = 12010;
    /// Lessons that the party's first fights and its spoils would show on the way.
    static constexpr std::array kPlayedOnTheWay{1, 2, 28};

    /// Enters the layer with the lessons of `played` behind the party, and finds the objects that stand together.
    MapEventRef enterTheLayer(const std::string& language, std::span<const int> played) {
        setLanguage(language);
        pictureSuffix_ = language == "en" ? "_en" : "";
        serverOptions.seed = seed_;
        hireVeterans(30);
        standin::startTutorial(account());
        auto& lessons = account().state<proto::guideInfo>();
        lessons.guide_id = kGateStep;
        for (const int lesson : played) {
            const auto [field, mask] = InfoGuide::freeBitOf(lesson);
            lessons.free[field] = *lessons.free[field] | mask;
        }
        standInAbyss(1);
        return MapEventManager::getEventByTagOne("eventset");
    }

    /// Enters the layer and walks to the objects that stand together, winning the fights on the way, until `isThere`.
    void walkUpToTheObjects(const std::string& language, std::span<const int> played,
                            const std::function<bool()>& isThere) {
        const MapEventRef stack = enterTheLayer(language, played);
        ASSERT_TRUE(stack) << "the layer lays no shrines together";
        const Ref<Map> map = Map::current.lock();
        const MapPoint goal = MapEventManager::getEventCenter(stack);
        for (int fights = 0; fights < 4 && !isThere(); ++fights) {
            walkTo(goal, isThere);
            if (map->isBattle() || map->isBattlePrepare()) winBattle();
        }
    }

    void walkUpUnderTheLesson(const std::string& language) {
        ASSERT_NO_FATAL_FAILURE(
            walkUpToTheObjects(language, kPlayedOnTheWay, [] { return HintManager::getHintID().has_value(); }));
        ASSERT_EQ(HintManager::getHintID(), "free_4_1");
        ASSERT_TRUE(waitUntil([] { return POP_hint::isOver && !Player::current->moving && !MapFraming::isGliding(); }));
        settle();
    }

    /// A shown button of the objects' ring, with the figure of its own object.
    struct ShownButton {
        int index;
        Ref<UIComponent> button;
        Ref<Npc> own;
        engine::Rect figure;
    };

    /// The ring of the objects that stand together, open, pictured as `picture`, and each of its shown buttons whose
    /// object is in sight; an object of a shown button out of sight fails the test.
    void findTheObjectsRing(const std::string& picture, Ref<NAV_base>& ring, std::vector<ShownButton>& shown) {
        ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        ASSERT_TRUE(ring && ring->ui_title == "nav_eventset");
        const auto member = ring->npc.as<Npc>();
        ASSERT_TRUE(member);
        shot(picture + suffix() + pictureSuffix_);
        const std::vector<Weak<Npc>>& members = member->eventsetArr;
        for (int index = 1; index <= ring->countButtons() && index <= std::ssize(members); ++index) {
            const auto button = ring->component(fmt::format("button_{}", index));
            const Ref<Npc> own = members[index - 1].lock();
            if (!button->isShown() || !own) continue;
            const auto figure = own->figureOnScreen(0);
            ASSERT_TRUE(figure);
            shown.push_back({index, button, own, *figure});
        }
    }

    /// Once the view is at rest under the lesson's words: each button stands by its own object, the spotlight lights
    /// the button that it points at, and the party and the objects stand whole in the view, clear of the HUD and of the
    /// words.
    void expectTheButtonsByTheirObjectsInSight() {
        Ref<NAV_base> ring;
        std::vector<ShownButton> shown;
        ASSERT_NO_FATAL_FAILURE(findTheObjectsRing("ring_shrine_lesson_", ring, shown));
        std::vector<std::string> wrong;
        std::vector<std::pair<std::string, engine::Rect>> kept;
        for (const auto& [index, button, own, figure] : shown) {
            kept.emplace_back(own->data.text("name"), figure);
            const double apart = testing_geometry::diamondApart(button->getScreenBox(), figure);
            if (apart > kBesideIt)
                wrong.push_back(
                    fmt::format("button {} stands {:.0f} px from {}", index, apart, own->data.text("name")));
        }
        EXPECT_GE(kept.size(), 2U);
        const engine::Vec2 lit = find("pop_focus.5")->getScreenBox().center();
        const engine::Vec2 pointedAt = ring->component("button_1")->getScreenBox().center();
        if (std::hypot(lit.x - pointedAt.x, lit.y - pointedAt.y) > 2)
            wrong.push_back(fmt::format("the spotlight at {:.0f},{:.0f} off its button at {:.0f},{:.0f}", lit.x, lit.y,
                                        pointedAt.x, pointedAt.y));
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            if (const auto figure = hero->figureOnScreen(0)) kept.emplace_back(hero->data.text("name"), *figure);
        }
        const std::optional<engine::Rect> words = POP_hint::shownBox();
        ASSERT_TRUE(words);
        std::vector<std::pair<std::string, engine::Rect>> over{{"the lesson's words", *words}};
        for (const engine::Rect& part : MapHud::shownArea().parts) over.emplace_back("a part of the HUD", part);
        const engine::Size view = engine::Director::viewSize();
        for (const auto& [name, box] : kept) {
            if (box.x < 0 || box.y < 0 || box.right() > view.width || box.top() > view.height)
                wrong.push_back(fmt::format("{} at {:.0f},{:.0f} cut by the view's edge", name, box.x, box.y));
            for (const auto& [what, part] : over) {
                const engine::Rect common = box.intersection(part);
                if (common.width > 0 && common.height > 0)
                    wrong.push_back(fmt::format("{} at {:.0f},{:.0f} under {} at {:.0f},{:.0f}", name, box.x, box.y,
                                                what, part.x, part.y));
            }
        }
        EXPECT_THAT(wrong, testing::IsEmpty());
    }

    /// With the shrine's lesson behind the party too, it walks up to the objects and stops beside them, as a player
    /// who taps the way to them; the view comes to rest under the ring.
    void walkUpWithTheLessonPlayed(const std::string& language) {
        constexpr std::array kAllOnTheWay{1, 2, 4, 28};
        const auto ringOpen = [] {
            const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
            return ring && ring->ui_title == "nav_eventset";
        };
        ASSERT_NO_FATAL_FAILURE(walkUpToTheObjects(language, kAllOnTheWay, ringOpen));
        ASSERT_TRUE(ringOpen()) << "no ring of the objects on the way";
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving && !MapFraming::isGliding(); }));
        settle();
    }

    /// Each shown button's middle stands nearer its own object's picture than that of any other object in sight, and
    /// its diamond within a figure's width of it.
    void expectEachButtonNearestItsOwn() {
        Ref<NAV_base> ring;
        std::vector<ShownButton> shown;
        ASSERT_NO_FATAL_FAILURE(findTheObjectsRing("ring_shrines_and_chest_", ring, shown));
        std::vector<std::pair<std::string, engine::Rect>> objects;
        for (const Ref<Npc>& other : Npc::all()) {
            if (!other->getParent() || !other->isShown() || !other->eventData) continue;
            if (const auto figure = other->figureOnScreen(0)) objects.emplace_back(other->data.text("name"), *figure);
        }
        std::vector<std::string> wrong;
        int judged = 0;
        for (const auto& [index, button, own, figure] : shown) {
            ++judged;
            const engine::Rect box = button->getScreenBox();
            const engine::Rect middle{box.center().x, box.center().y, 0, 0};
            const double ownApart = testing_geometry::apart(middle, figure);
            const std::string at =
                fmt::format("button {} ({}) at {:.0f},{:.0f}", index, own->data.text("name"), middle.x, middle.y);
            if (const double diamondApart = testing_geometry::diamondApart(box, figure); diamondApart > kBesideIt)
                wrong.push_back(fmt::format("{} stands {:.0f} px from its object", at, diamondApart));
            for (const auto& [name, other] : objects) {
                if (other.x == figure.x && other.y == figure.y) continue;
                if (const double otherApart = testing_geometry::apart(middle, other); otherApart < ownApart)
                    wrong.push_back(fmt::format("{} stands {:.0f} px from {} at {:.0f},{:.0f}, {:.0f} px from its own",
                                                at, otherApart, name, other.x, other.y, ownApart));
            }
        }
        EXPECT_GE(judged, 2);
        EXPECT_THAT(wrong, testing::IsEmpty());
    }

    std::string pictureSuffix_;
    unsigned seed_ = kTwoShrinesAndAChest;
};
INSTANTIATE_TEST_SUITE_P(, RingObjectsJourneyShrineLesson,
                         testing::Values(Shape{1136, 640}, Shape{960, 640}, Shape{1280, 720}), nameOf);

/// The ring opened as the party walked on, and slid the map left under its buttons as they stood then; the lesson kept
/// them there while its words showed: the party stood at the view's left edge, its objects beside it, and the
/// buttons 250 px right of them.
TEST_P(RingObjectsJourneyShrineLesson, TheFirstShrinesButtonsStandByTheirObjectsWhileItsLessonShows) {
    ASSERT_NO_FATAL_FAILURE(walkUpUnderTheLesson("cn"));
    expectTheButtonsByTheirObjectsInSight();
}

TEST_P(RingObjectsJourneyShrineLesson, TheFirstShrinesButtonsStandByTheirObjectsWhileItsLessonShowsInEnglish) {
    ASSERT_NO_FATAL_FAILURE(walkUpUnderTheLesson("en"));
    expectTheButtonsByTheirObjectsInSight();
}

/// Walked up to with the shrine's lesson behind it, the party stands above the objects: the luck shrine's button stood
/// 240 px right of its stone, past the party's heads and nearer the chest, and the chest's Open 140 px below-right of
/// it, nearer the stone of the other shrine.
TEST_P(RingObjectsJourneyShrineLesson, EachButtonStandsNearestItsOwnObjectOnceTheLessonIsBehind) {
    ASSERT_NO_FATAL_FAILURE(walkUpWithTheLessonPlayed("cn"));
    expectEachButtonNearestItsOwn();
}

TEST_P(RingObjectsJourneyShrineLesson, EachButtonStandsNearestItsOwnObjectOnceTheLessonIsBehindInEnglish) {
    ASSERT_NO_FATAL_FAILURE(walkUpWithTheLessonPlayed("en"));
    expectEachButtonNearestItsOwn();
}

/// A layer whose server lays the warding shrine, a chest and the luck shrine side by side, the warding stone between
/// the chest that the fight on the way leaves and the chest of the three: the party stands about the three, on the
/// stones and the chest and beside them, and the ring of the three opens where it stands.
class RingObjectsJourneyStonesAndChest : public RingObjectsJourneyShrineLesson {
protected:
    static constexpr unsigned kWardingChestAndLuck = 176;

    void SetUp() override {
        RingObjectsJourneyShrineLesson::SetUp();
        seed_ = kWardingChestAndLuck;
    }

    /// Each shown button of the ring open stands within a figure's width of its own object, its middle nearer that
    /// object than the middle of any other of the ring's buttons.
    void judgeEachButton(const std::string& where, const std::string& picture, std::vector<std::string>& wrong) {
        Ref<NAV_base> ring;
        std::vector<ShownButton> shown;
        ASSERT_NO_FATAL_FAILURE(findTheObjectsRing(picture, ring, shown));
        for (const auto& [index, button, own, figure] : shown) {
            const engine::Rect box = button->getScreenBox();
            const double diamondApart = testing_geometry::diamondApart(box, figure);
            const std::string at = fmt::format("{}: button {} ({}) at {:.0f},{:.0f}", where, index,
                                               own->data.text("name"), box.center().x, box.center().y);
            if (diamondApart > kBesideIt)
                wrong.push_back(fmt::format("{} stands {:.0f} px from its object", at, diamondApart));
            const double ownApart = testing_geometry::apart({box.center().x, box.center().y, 0, 0}, figure);
            for (const ShownButton& other : shown) {
                if (other.index == index) continue;
                const engine::Rect otherBox = other.button->getScreenBox();
                const double otherApart =
                    testing_geometry::apart({otherBox.center().x, otherBox.center().y, 0, 0}, figure);
                if (otherApart < ownApart)
                    wrong.push_back(fmt::format("{}, {:.0f} px from its object, and button {} {:.0f} px from it", at,
                                                ownApart, other.index, otherApart));
            }
        }
    }

    /// The tiles of the three objects, named by them, and a step off each on the side the party comes from.
    static std::vector<std::pair<std::string, const Tile*>> tilesAbout(const Npc& member) {
        const Ref<Map> map = Map::current.lock();
        std::vector<std::pair<std::string, const Tile*>> stands;
        for (const Weak<Npc>& weak : member.eventsetArr) {
            if (const Ref<Npc> own = weak.lock())
                stands.emplace_back(own->data.text("name"), map->mapToTile(own->position()).get());
        }
        for (const auto& [name, tile] : std::vector(stands)) {
            for (const auto [dx, dy] : {std::pair{-1, 0}, std::pair{0, -1}}) {
                if (const Ref<Tile> aside = map->getTile(tile->x + dx, tile->y + dy);
                    aside && aside->getWalkable(0, {}, true))
                    stands.emplace_back(fmt::format("a step off {}", name), aside.get());
            }
        }
        return stands;
    }

    /// Wherever the party stands about the three, on the stones and beside them, each shown button stands within a
    /// figure's width of its own object, its middle nearer that object than the middle of any other of the ring's
    /// buttons.
    void expectEachButtonByItsOwnWhereverThePartyStands(const std::string& language) {
        ASSERT_NO_FATAL_FAILURE(walkUpWithTheLessonPlayed(language));
        const auto member = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>()->npc.as<Npc>();
        ASSERT_TRUE(member);
        ASSERT_EQ(member->eventsetArr.size(), 3U);
        const Ref<Map> map = Map::current.lock();
        const std::vector<std::pair<std::string, const Tile*>> stands = tilesAbout(*member);
        constexpr std::array<std::pair<int, int>, 3> kParty{{{0, 0}, {1, 0}, {0, 1}}};
        std::vector<std::string> wrong;
        int judged = 0;
        // Where the party may stand: on the stones, which it walks onto, but not on the chest or another object.
        const auto blocked = [&](int x, int y) {
            const Ref<Tile> under = map->getTile(x, y);
            return !under || std::ranges::any_of(Npc::all(), [&](const Ref<Npc>& npc) {
                return npc->npcType != Npc::TYPE::SHRINE && npc->eventData && npc->getParent() &&
                       map->mapToTile(npc->position()).get() == under.get();
            });
        };
        for (const auto& [name, tile] : stands) {
            if (std::ranges::any_of(
                    kParty, [&](const auto& step) { return blocked(tile->x + step.first, tile->y + step.second); }))
                continue;
            for (int position = 1; position <= std::ssize(kParty); ++position) {
                const MapPoint at =
                    map->tileToMap(tile->x + kParty[position - 1].first, tile->y + kParty[position - 1].second);
                TeamManager::getUnit(position)->draw(at.x, at.y, true);
            }
            const Ref<NAV_base> before = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
            Rings::renewRing();
            if (!waitUntil([&] {
                    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
                    return ring && ring != before && ring->ui_title == "nav_eventset";
                }))
                continue;
            settle();
            ++judged;
            ASSERT_NO_FATAL_FAILURE(judgeEachButton(fmt::format("on {} at {},{}", name, tile->x, tile->y),
                                                    fmt::format("ring_stones_and_chest_{}_{}_", tile->x, tile->y),
                                                    wrong));
        }
        EXPECT_GE(judged, 3) << "the ring of the three opened where the party stood";
        EXPECT_THAT(wrong, testing::IsEmpty());
    }
};
INSTANTIATE_TEST_SUITE_P(, RingObjectsJourneyStonesAndChest,
                         testing::Values(Shape{1136, 640}, Shape{960, 640}, Shape{1280, 720}, Shape{720, 720, true}),
                         nameOf);

/// The party stood on the warding stone and the ring opened as the player tapped the luck shrine's: the warding
/// shrine's button stood 150 px up-left of its stone, past the party's heads, and the chest's Open beside it.
TEST_P(RingObjectsJourneyStonesAndChest, EachButtonStandsByItsOwnObjectWhereverThePartyStands) {
    expectEachButtonByItsOwnWhereverThePartyStands("en");
}

TEST_P(RingObjectsJourneyStonesAndChest, EachButtonStandsByItsOwnObjectWhereverThePartyStandsInChinese) {
    expectEachButtonByItsOwnWhereverThePartyStands("cn");
}

}
