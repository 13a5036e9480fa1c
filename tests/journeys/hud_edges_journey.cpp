// The edges of the screen at the shapes of window a player has: what the HUD covers, and what must stay clear of it.

#include "driver/game_fixture.h"
#include "driver/guild_founding.h"
#include "driver/ring_geometry.h"
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "engine/drawn_box.h"
#include "engine/input.h"
#include "engine/label.h"
#include "model/building/info_building.h"
#include "model/chat/online_chat.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/quick_slots/info_quick_slots.h"
#include "proto/abyss.h"
#include "proto/dungeon.h"
#include "proto/dust.h"
#include "proto/guide.h"
#include "proto/item.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/ports/hud.h"
#include "standin/bag.h"
#include "standin/building.h"
#include "standin/dungeon.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "ui/animation.h"
#include "ui/labels.h"
#include "ui/ui_layout.h"
#include "view/common/pop_reward.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/frame_main_head.h"
#include "view/hud/item_aim.h"
#include "view/hud/quick_slots.h"
#include "view/hud/top_map.h"
#include "view/ring/nav_base.h"
#include "view/travel/frame_travel.h"
#include "world/battle/war_machine.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/map/tile.h"
#include "world/story/guide_manager.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"
#include "world/unit/unit_bars.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

bool overlap(const engine::Rect& one, const engine::Rect& other) {
    const engine::Rect common = one.intersection(other);
    return common.width > 0 && common.height > 0;
}

/// The column "point_type" of "guide" for a step that leads to the abyss's gate.
constexpr int kToTheGate = 1;
/// The gate of the abyss, and how wide a figure on the map is taken to be at least.
constexpr int kTheGate = 10004, kGatekeeper = 10051;
constexpr double kFigureWidth = 40;
/// Where words stand over their speaker's head, their foot above it and within reach, and empty where they do.
std::string awayFromHead(const Unit& speaker, const engine::Rect& words) {
    // How far above the head the foot may stand, where the room just over it is taken.
    constexpr double kNearHead = 110;
    const engine::Vec2 head = speaker.toScreen({0, speaker.getTotalHeight()});
    if (words.x <= head.x && head.x <= words.right() && words.y >= head.y - 1 && words.y <= head.y + kNearHead)
        return {};
    return fmt::format("words at {:.0f},{:.0f} {:.0f}x{:.0f} away from their speaker's head at {:.0f},{:.0f}", words.x,
                       words.y, words.width, words.height, head.x, head.y);
}

/// Where words stand neither over their speaker's head nor beside it, as the words of a hero with another straight
/// over his head do: their foot between the face's middle and the top of the head, their near end within reach of
/// the face's side and clear of it; and empty where they do.
std::string awayFromHeadOrBeside(const Unit& speaker, const engine::Rect& words) {
    constexpr double kBesideReach = 48;
    const std::string over = awayFromHead(speaker, words);
    const auto face = speaker.faceOnScreen(kFigureWidth);
    if (over.empty() || !face) return over;
    const double head = speaker.toScreen({0, speaker.getTotalHeight()}).y;
    const double gap = words.center().x < face->center().x ? face->x - words.right() : words.x - face->right();
    if (words.y >= face->center().y - 1 && words.y <= head + 1 && gap >= 0 && gap <= kBesideReach) return {};
    return over + " or beside it";
}

/// The corner map's window on the screen, where a floor has one.
std::optional<engine::Rect> cornerMapWindow() {
    const Ref<TopMap> corner = FRAME_dungeon::instance->topMap;
    if (!corner) return std::nullopt;
    return corner->getTransformToScreen().bounds(corner->getClipRect());
}

/// Where a tap on a part of the HUD that is drawn goes through to the ground below, which walks the party: the
/// middle of each part and points a quarter of the way in from its sides, which every shape of button covers. The
/// corner map's window draws only its rooms, and the ground shows between them: its own journey looks at it.
std::vector<std::string> tapsThroughTheHud() {
    const Ref<engine::Node> ground = FRAME_dungeon::instance->mainUI->component("bg");
    const HudArea area = ports::hudArea();
    std::vector<engine::Rect> parts = area.parts;
    parts.insert(parts.end(), area.strips.begin(), area.strips.end());
    const engine::Rect view({}, engine::Director::viewSize());
    const std::optional<engine::Rect> cornerMap = cornerMapWindow();
    std::vector<std::string> leaks;
    for (const engine::Rect& part : parts) {
        const bool isOfTheCornerMap = cornerMap && part.x >= cornerMap->x - 1 && part.y >= cornerMap->y - 1 &&
                                      part.right() <= cornerMap->right() + 1 && part.top() <= cornerMap->top() + 1;
        if (isOfTheCornerMap) continue;
        const engine::Vec2 middle = part.center();
        const double across = part.width / 4, up = part.height / 4;
        for (const engine::Vec2 point : {middle, middle + engine::Vec2{-across, 0}, middle + engine::Vec2{across, 0},
                                         middle + engine::Vec2{0, -up}, middle + engine::Vec2{0, up}}) {
            if (!view.contains(point) || engine::Input::topTouchable(point) != ground) continue;
            leaks.push_back(fmt::format("a tap at {:.0f},{:.0f} on the part at {:.0f},{:.0f} {:.0f}x{:.0f} walks",
                                        point.x, point.y, part.x, part.y, part.width, part.height));
        }
    }
    return leaks;
}

class HudEdgesJourney : public ShapedJourney<GameFixture> {
protected:
    /// The HUD's strips: the heroes' heads, the hint below them, the resource counters and the right-hand column.
    std::vector<std::pair<std::string, engine::Rect>> strips() const {
        std::vector<std::pair<std::string, engine::Rect>> found;
        for (int position = 1; position <= 3; ++position) {
            const std::string head = fmt::format("frame_dungeon.headUI.heroHeads[{}]", position);
            if (isShown(head)) found.emplace_back(head, boxOf(head));
        }
        for (const char* chip : {"com_abyss_preview", "com_main_guide"}) {
            const std::string path = std::string("frame_dungeon.headUI.") + chip;
            if (isShown(path)) found.emplace_back(path, boxOf(path + ".bg"));
        }
        for (const int item : {100100, 100200, 100600, 100700, 100800, 100900, 101000}) {
            const std::string counter = fmt::format("frame_dungeon.resource.item_{}", item);
            if (isShown(counter)) found.emplace_back(counter, boxOf(counter));
        }
        for (const char* button :
             {"bt_campaign", "bt_daily_order", "bt_mygift", "bt_record_first", "bt_first", "bt_bp", "bt_actv"}) {
            const std::string path = std::string("frame_dungeon.mainTaskUI.") + button;
            if (isShown(path)) found.emplace_back(path, boxOf(path));
        }
        return found;
    }

    std::vector<std::pair<std::string, engine::Rect>> campColumn() const;
    std::vector<std::pair<std::string, engine::Rect>> footRow() const;
    void expectRingsClearOfTheColumn(const std::string& picture);
    void expectRingClearOfTheColumn(const NAV_base& ring);
    void expectWordsOfAFileByTheirSpeakers(const std::string& lang);

    /// Stands the hero with its feet at that point of the screen.
    static void standAt(Hero& hero, engine::Vec2 feet) {
        const MapPoint at = Map::current->screenToMap(feet, true);
        hero.draw(at.x, at.y, true);
    }
};

INSTANTIATE_TEST_SUITE_P(, HudEdgesJourney,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1280, 720}, Shape{720, 720, true}),
                         nameOf);

/// A window of its own shape for each test.
class HudEdgesJourneyBars : public GameFixture {
protected:
    static constexpr int kGold = 100100;
};

}

/// A hero who speaks just below a strip of the HUD, or beside the player, has its balloon clear of the strips and of
/// the player's own name plate, and inside the view.
TEST_P(HudEdgesJourney, WordsStayClearOfTheHudsStripsAndThePlayersPlate) {
    standInCampPastTheTutorial();
    settle();
    const auto strips = this->strips();
    const auto findStrip = [&](const std::string& part) {
        const auto found = std::ranges::find_if(
            strips, [&](const auto& strip) { return strip.first.find(part) != std::string::npos; });
        if (found == strips.end()) fail("no strip {} is shown", part);
        return found->second;
    };
    const engine::Rect chip = findStrip("com_abyss_preview");
    const engine::Rect counter = findStrip("resource.item_100200");
    const Ref<Player> player = Player::current.lock();
    const Ref<Hero> speaker = TeamManager::getTeam().at(1);
    const engine::Vec2 leader = player->getParent()->toScreen(player->getPosition());
    // The speaker's head just below the strip, where its words rise into it.
    const double tall =
        speaker->getParent()->toScreen({0, speaker->getTotalHeight()}).y - speaker->getParent()->toScreen({}).y;
    const double below = tall + 10;
    const std::vector<std::pair<std::string, std::optional<engine::Vec2>>> cases{
        {"under_the_hint", engine::Vec2{chip.center().x, chip.y - below}},
        {"under_the_counters", engine::Vec2{counter.center().x, counter.y - below}},
        {"beside_the_player", engine::Vec2{leader.x + 10, leader.y}},
        {"the_player", std::nullopt},
    };
    const engine::Size view = engine::Director::viewSize();
    for (const auto& [name, feet] : cases) {
        SCOPED_TRACE(name);
        const Ref<Hero> who = feet ? speaker : Ref<Hero>(player);
        if (feet) standAt(*who, *feet);
        who->say("Nothing warms like the campfire, they say.", 600);
        wait(0.3); // as long as it fades in
        shot(fmt::format("hud_edges_words_{}_{}", name, suffix()));
        ASSERT_TRUE(who->isSaying());
        const engine::Rect words = who->sayBallon->box->getScreenBox();
        EXPECT_TRUE(words.x >= 0 && words.right() <= view.width && words.y >= 0 && words.top() <= view.height)
            << "the balloon leaves the view: " << words.x << ".." << words.right() << ", " << words.y << ".."
            << words.top();
        for (const auto& [path, box] : this->strips()) EXPECT_FALSE(overlap(words, box)) << path;
        ASSERT_TRUE(player->titleLabel);
        EXPECT_FALSE(overlap(words, player->titleLabel->getScreenBox())) << "the player's name plate";
        who->removeSay(true);
    }
}

/// A part of the HUD that is drawn takes the taps on it: none goes through to the map and walks the party, in the
/// camp with the next layer's task under the heads.
TEST_P(HudEdgesJourney, ATapOnAPartOfTheHudDoesNotWalkTheParty) {
    standInCampPastTheTutorial();
    settle();
    ASSERT_TRUE(isShown("frame_dungeon.headUI.com_abyss_preview"));
    shot("hud_edges_taps_camp_" + suffix());
    for (const std::string& leak : tapsThroughTheHud()) ADD_FAILURE() << leak;
}

/// A tap beside a resource counter's plate, between two of them or between their rows, reaches the map and walks the
/// party; only its plate opens the counter's detail: on a narrow view, where the counters stand in two
/// rows, a tap between the rows or just below the second opened a counter's detail.
TEST_P(HudEdgesJourney, ATapBesideTheResourceCountersWalksTheParty) {
    standInCampPastTheTutorial();
    settle();
    const Ref<engine::Node> ground = FRAME_dungeon::instance->mainUI->component("bg");
    struct Counter {
        std::string path;
        engine::Rect plate;
        std::vector<engine::Rect> drawn;
    };
    std::vector<Counter> counters;
    std::vector<engine::Rect> counterBoxes;
    for (const int item : {100100, 100200, 100600, 100700, 100800, 100900, 101000}) {
        const std::string path = fmt::format("frame_dungeon.resource.item_{}", item);
        if (!isShown(path)) continue;
        Counter counter{path, boxOf(path + ".bg"), {}};
        const Ref<engine::Node> tapBox = find(path + ".bg1");
        for (const auto& child : find(path)->getChildren()) {
            if (child != tapBox && child->isShown()) counter.drawn.push_back(engine::drawnBox(*child));
        }
        counterBoxes.push_back(boxOf(path));
        counters.push_back(std::move(counter));
    }
    ASSERT_GE(counters.size(), 4U) << "too few counters shown";
    // What else of the HUD takes a tap there: the parts that no counter holds.
    std::vector<engine::Rect> others;
    for (const engine::Rect& part : ports::hudArea().parts) {
        const auto holds = [&](const engine::Rect& box) {
            return part.x >= box.x && part.y >= box.y && part.right() <= box.right() && part.top() <= box.top();
        };
        if (std::ranges::none_of(counterBoxes, holds)) others.push_back(part);
    }
    const engine::Rect view({}, engine::Director::viewSize());
    const auto isCovered = [&](engine::Vec2 point) {
        const auto holds = [&](const engine::Rect& box) { return box.contains(point); };
        return std::ranges::any_of(counters, [&](const Counter& c) { return std::ranges::any_of(c.drawn, holds); }) ||
               std::ranges::any_of(others, holds);
    };
    constexpr double kBeside = 3;
    int judged = 0;
    std::vector<std::string> opening;
    for (const Counter& counter : counters) {
        const engine::Rect& plate = counter.plate;
        const double across = plate.x + plate.width * 0.6, middle = plate.y + plate.height / 2;
        EXPECT_EQ(engine::Input::topTouchable({across, middle}), find(counter.path + ".bg1"))
            << "a tap on the plate of " << counter.path << " does not open its detail";
        for (const engine::Vec2 point : {engine::Vec2{across, plate.y - kBeside},
                                         {across, plate.top() + kBeside},
                                         {plate.right() + kBeside, middle}}) {
            if (!view.contains(point) || isCovered(point)) continue;
            ++judged;
            if (engine::Input::topTouchable(point) != ground)
                opening.push_back(fmt::format("{:.0f},{:.0f} beside {}", point.x, point.y, counter.path));
        }
    }
    shot("hud_edges_counters_taps_" + suffix());
    EXPECT_GE(judged, static_cast<int>(counters.size())) << "too few places beside the counters judged";
    EXPECT_THAT(opening, testing::IsEmpty()) << "taps that do not reach the map";
}

/// Two heroes who speak side by side each have their words over their own head, never under their feet, where they
/// would read as another's: the later balloon moves clear of the earlier, and where the room near its speaker's head
/// holds only one of the two, the earlier words step aside for the later and come back over their speaker's head
/// once the later have been said, for what is left of their time.
TEST_P(HudEdgesJourney, TwoBalloonsSideBySideDoNotCoverEachOther) {
    account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    standInCamp();
    settle();
    // The party's own chatter in the camp would give the first a line of its own while its words stand aside.
    DungeonScene::stopChat();
    const engine::Size view = engine::Director::viewSize();
    const engine::Vec2 middle{view.width / 2.0, view.height / 2.0 - 40};
    const Ref<Hero> first = TeamManager::getTeam().at(1);
    const Ref<Hero> second = TeamManager::getTeam().at(2);
    standAt(*first, middle);
    standAt(*second, middle + engine::Vec2{40, 0});
    // The leader stands aside, where words over the two leave it in sight.
    standAt(*TeamManager::getTeam().at(0), middle - engine::Vec2{view.width / 4, 0});
    constexpr double kFirstFrames = 120;
    first->say("Nothing warms like the campfire, they say.", kFirstFrames);
    const double saidAt = MapFrameManager::getFrame();
    frames(2);
    EXPECT_EQ(awayFromHead(*first, first->sayBallon->box->getScreenBox()), "") << "the first, alone";
    second->say("And nothing cools like the river at dawn.", 600);
    wait(0.3);
    shot("hud_edges_two_balloons_" + suffix());
    ASSERT_TRUE(first->isSaying() && second->isSaying());
    const auto shownBox = [](const Hero& hero) {
        const Unit::Balloon& balloon = *hero.sayBallon;
        return balloon.node->isShown() ? std::optional(balloon.box->getScreenBox()) : std::nullopt;
    };
    const auto other = shownBox(*second);
    ASSERT_TRUE(other) << "the later words are shown";
    const auto expectInViewClearOfTheHud = [&](const engine::Rect& words, const std::string& whose) {
        EXPECT_TRUE(words.x >= 0 && words.right() <= view.width && words.y >= 0 && words.top() <= view.height)
            << whose << " leave the view";
        for (const auto& [path, box] : strips()) EXPECT_FALSE(overlap(words, box)) << whose << " under " << path;
    };
    expectInViewClearOfTheHud(*other, "the later words");
    EXPECT_EQ(awayFromHead(*second, *other), "") << "the later words";
    const auto one = shownBox(*first);
    if (one) {
        EXPECT_FALSE(overlap(*one, *other))
            << one->x << ".." << one->right() << " and " << other->x << ".." << other->right();
        EXPECT_EQ(awayFromHead(*first, *one), "") << "the first words";
    }
    if (one) return;
    second->removeSay(true);
    wait(0.3); // as long as they fade in
    ASSERT_TRUE(first->isSaying()) << "the first words ran out while aside, before their time";
    const auto back = shownBox(*first);
    ASSERT_TRUE(back) << "the first words are back once the later have been said";
    shot("hud_edges_two_balloons_back_" + suffix());
    EXPECT_EQ(awayFromHead(*first, *back), "") << "the first words, back";
    expectInViewClearOfTheHud(*back, "the first words, back");
    // Their time ran on while they stood aside: they close when it is up, and not later.
    frames(static_cast<int>(std::ceil(saidAt + kFirstFrames - MapFrameManager::getFrame())) + 2);
    EXPECT_FALSE(first->isSaying()) << "the first words outlive their time";
}

/// Words said by a hero of a file, as the party stands when it comes into the camp, read as his own: no other hero of
/// the file stands between them and his head, and they stay beside it, not under his feet, in either language. Over
/// the head of a hero with another straight behind him, they stood over that hero's head and read as his; a line too
/// long for the room beside the head at 960 went under the feet.
TEST_P(HudEdgesJourney, TheWordsOfAHeroInAFileHaveNoOtherHeroBetweenThemAndHisHead) {
    expectWordsOfAFileByTheirSpeakers("en");
}

TEST_P(HudEdgesJourney, TheWordsOfAHeroInAFileHaveNoOtherHeroBetweenThemAndHisHeadInChinese) {
    expectWordsOfAFileByTheirSpeakers("cn");
}

void HudEdgesJourney::expectWordsOfAFileByTheirSpeakers(const std::string& lang) {
    setLanguage(lang);
    account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    standInCamp();
    settle();
    const engine::Size view = engine::Director::viewSize();
    const std::vector<Ref<Hero>> team = TeamManager::getTeam();
    ASSERT_EQ(team.size(), 3U);
    // The leader first, and each follower straight down the screen from the one before.
    for (std::size_t place = 1; place < team.size(); ++place) {
        const engine::Vec2 before = team[place - 1]->toScreen({}), feet = team[place]->toScreen({});
        ASSERT_TRUE(std::abs(feet.x - before.x) < 8 && feet.y < before.y)
            << "hero " << place << " at " << feet.x << "," << feet.y << " is not behind the one at " << before.x << ","
            << before.y;
    }
    // A hero's own line on coming into the camp, and a keeper's, long in both languages.
    const std::vector<std::string> lines{CsvParser::getCsvData("lines_hero_enter_camp", 1).text("text"),
                                         CsvParser::getCsvData("lines_npc_near", 10).text("text")};
    for (std::size_t said = 0; said < lines.size(); ++said) {
        for (std::size_t one = 0; one < team.size(); ++one) {
            const Ref<Hero>& speaker = team[one];
            speaker->say(lines[said], 600);
            wait(0.3);
            shot(fmt::format("hud_edges_file_words_{}_{}_{}_{}", lang, said, one, suffix()));
            const engine::Rect words = speaker->sayBallon->box->getScreenBox();
            const engine::Vec2 head = speaker->toScreen({0, speaker->getTotalHeight()});
            const std::string where =
                fmt::format("{}: the words {} of hero {} at {:.0f},{:.0f} {:.0f}x{:.0f}, his head at {:.0f},{:.0f}",
                            lang, said, one, words.x, words.y, words.width, words.height, head.x, head.y);
            EXPECT_TRUE(words.x >= 0 && words.right() <= view.width && words.y >= 0 && words.top() <= view.height)
                << where << " leave the view";
            for (const auto& [path, box] : strips()) EXPECT_FALSE(overlap(words, box)) << where << " under " << path;
            if (const auto figure = speaker->figureOnScreen(kFigureWidth))
                EXPECT_FALSE(overlap(words, *figure)) << where << " over their speaker";
            const auto own = speaker->faceOnScreen(kFigureWidth);
            ASSERT_TRUE(own);
            // Over the head or beside it: the foot no lower than the face's middle.
            EXPECT_GE(words.y, own->center().y - 1) << where << " below his face";
            // The way from the words to the head, where the tail points: down to it from words over it, across
            // to its face from words beside it.
            const bool isOver = words.x <= head.x && head.x <= words.right();
            const double nearEnd = words.center().x < own->center().x ? words.right() : words.x;
            const engine::Rect between =
                isOver ? engine::Rect{head.x - 1, std::min(head.y, words.y), 2, std::abs(words.y - head.y)}
                       : engine::Rect{std::min(nearEnd, own->center().x), words.y - 1,
                                      std::abs(nearEnd - own->center().x), 2};
            for (const Ref<Hero>& other : team) {
                const auto face = other == speaker ? std::nullopt : other->faceOnScreen(kFigureWidth);
                if (face) {
                    EXPECT_FALSE(overlap(between, *face) || overlap(words, *face))
                        << where << " with the face of a hero at " << face->x << "," << face->y << " " << face->width
                        << "x" << face->height << " between or under; his own at " << own->x << "," << own->y << " "
                        << own->width << "x" << own->height;
                }
            }
            speaker->removeSay(true);
        }
    }
}

namespace {

constexpr int kPotion = 300101;

/// A run at each shape, with the party beside a shrine whose ring is open.
class HudEdgesJourneyRun : public ShapedJourney<RunFixture> {
protected:
    Ref<Npc> openShrine() {
        hireVeterans(30);
        standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kPotion, .item_num = 3});
        standInAbyss();
        InfoQuickSlots::set(1, kPotion);
        engage(MapEventManager::getEventByTagOne("monster"));
        winBattle();
        global.ignore = true;
        // The first shrine whose ring opens on the way will do.
        const auto shrineRing = [] {
            const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
            return ring && ring->ui_title == "nav_shrine" ? ring : nullptr;
        };
        walkTo(MapEventManager::getEventCenter(MapEventManager::getEventByTagOne("shrine")),
               [&] { return shrineRing() != nullptr; });
        Player::current->stop();
        settle();
        return shrineRing() ? shrineRing()->npc.as<Npc>() : nullptr;
    }

    /// Points of the corner map's window, on its rooms and on the ground seen beside them: what the corner map draws is
    /// what changes when it is hidden. The rooms are diamonds, some drawn only by their outline, so the ground beside
    /// them lies well away from all that it draws.
    std::pair<std::vector<engine::Vec2>, std::vector<engine::Vec2>> pointsOfTheCornerMap(engine::Node& corner) {
        constexpr double kAwayFromTheRooms = 24;
        const engine::Rect window = *cornerMapWindow();
        shot("hud_edges_corner_map_taps_" + suffix());
        std::vector<std::pair<engine::Vec2, engine::Color>> points;
        for (double y = window.y + 4; y < window.top() - 4; y += 6) {
            for (double x = window.x + 4; x < window.right() - 4; x += 6)
                points.emplace_back(engine::Vec2{x, y}, pixel({x, y}));
        }
        corner.setVisible(false);
        shot("hud_edges_corner_map_taps_without_" + suffix());
        std::vector<engine::Vec2> drawn, onRooms, besideThem;
        for (const auto& [point, shown] : points) {
            const engine::Color bare = pixel(point);
            const int change =
                std::max({std::abs(shown.r - bare.r), std::abs(shown.g - bare.g), std::abs(shown.b - bare.b)});
            if (change > 4) drawn.push_back(point);
            if (change > 24) onRooms.push_back(point);
        }
        for (const auto& [point, shown] : points) {
            const bool isAway = std::ranges::none_of(drawn, [&](engine::Vec2 near) {
                return std::hypot(near.x - point.x, near.y - point.y) < kAwayFromTheRooms;
            });
            if (isAway) besideThem.push_back(point);
        }
        corner.setVisible(true);
        frames(1);
        return {onRooms, besideThem};
    }
};

INSTANTIATE_TEST_SUITE_P(, HudEdgesJourneyRun,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1280, 720}, Shape{720, 720, true}),
                         nameOf);

}

/// On a run's floor, too, no tap on a drawn part of the HUD walks the party.
TEST_P(HudEdgesJourneyRun, ATapOnAPartOfTheHudDoesNotWalkTheParty) {
    standInAbyss();
    settle();
    shot("hud_edges_taps_run_" + suffix());
    for (const std::string& leak : tapsThroughTheHud()) ADD_FAILURE() << leak;
}

/// The corner map's window is unseen: a tap on a room that it draws stays on the corner map, and one on the ground seen
/// between its rooms is a tap on the ground, which answers it as anywhere else. The whole window once kept its taps,
/// and a tap on the trees beside the corner map's rooms did nothing and showed nothing.
TEST_P(HudEdgesJourneyRun, TheCornerMapTakesTheTapsOnItsRoomsAndTheGroundBesideThemItsOwn) {
    hireVeterans(30);
    standInAbyss();
    settle();
    const Ref<TopMap> corner = FRAME_dungeon::instance->topMap;
    ASSERT_TRUE(corner);
    const auto [onRooms, besideThem] = pointsOfTheCornerMap(*corner);
    const Ref<engine::Node> ground = FRAME_dungeon::instance->mainUI->component("bg");
    ASSERT_GT(onRooms.size(), 20U);
    ASSERT_GT(besideThem.size(), 20U);
    for (const engine::Vec2 point : onRooms) {
        EXPECT_NE(engine::Input::topTouchable(point), ground)
            << "a tap on a room of the corner map at " << point.x << "," << point.y << " goes to the ground";
    }
    std::vector<std::string> kept;
    for (const engine::Vec2 point : besideThem) {
        if (engine::Input::topTouchable(point) != ground)
            kept.push_back(fmt::format("{:.0f},{:.0f}", point.x, point.y));
    }
    EXPECT_THAT(kept, testing::IsEmpty()) << "taps on the ground seen beside the corner map's rooms that it keeps";

    const engine::Vec2 beside = besideThem.front();
    tap(beside);
    frames(2);
    EXPECT_TRUE(refusedTapMarks() == 1 || Player::current->moving)
        << "a tap on the ground at " << beside.x << "," << beside.y << " beside the corner map's rooms says nothing";
}

/// The open ring takes no touch from the bar below it: a drag from a quick slot aims the item.
TEST_P(HudEdgesJourneyRun, AQuickSlotAimsWhileARingIsOpen) {
    openShrine();
    ASSERT_TRUE(FRAME_dungeon::instance->npcUI.lock()) << "the shrine's ring is open";
    const engine::Vec2 slot = screen("frame_dungeon.bottomUI")->flag("flag_item_3").center();
    press(slot);
    moveTo(slot + engine::Vec2{0, 60});
    frames(5);
    shot("hud_edges_slot_aim_" + suffix());
    EXPECT_TRUE(FRAME_dungeon::instance->quickSlots->aim->isAiming()) << "the drag from the slot aims nothing";
    moveTo(screen("frame_dungeon.bottomUI")->flag("flag_cancel_right").center());
    frames(5);
    release();
    EXPECT_TRUE(requests<proto::item_use>().empty());
}

/// The camp's right-hand column: its buttons, its banner, the characters who wait with a task and the build sites.
std::vector<std::pair<std::string, engine::Rect>> HudEdgesJourney::campColumn() const {
    std::vector<std::pair<std::string, engine::Rect>> found;
    for (const auto& [tag, part] : screen("frame_dungeon.mainTaskUI")->getComponentMap()) {
        if ((tag.starts_with("bt_") || tag == "actv_mask") && !tag.ends_with("_shade") && part->isShown())
            found.emplace_back(tag, part->getScreenBox());
    }
    for (const char* kind : {"taskHeads", "leadHeads"}) {
        for (int index = 1; index <= 6; ++index) {
            const std::string path = fmt::format("frame_dungeon.mainTaskUI.{}[{}]", kind, index);
            if (isShown(path)) found.emplace_back(path, boxOf(path));
        }
    }
    return found;
}

/// The feature buttons along the foot.
std::vector<std::pair<std::string, engine::Rect>> HudEdgesJourney::footRow() const {
    std::vector<std::pair<std::string, engine::Rect>> found;
    for (const auto& [tag, part] : screen("frame_dungeon.bottomUI")->getComponentMap()) {
        if (tag.starts_with("bt_") && part->isShown()) found.emplace_back(tag, part->getScreenBox());
    }
    return found;
}

/// Walks up to every character of the camp who has a ring: no button of it leaves the view or lies over the column, nor
/// does a button's bubble.
void HudEdgesJourney::expectRingsClearOfTheColumn(const std::string& picture) {
    int rings = 0;
    for (const int npc : {10001, 10002, 10003, 10004, 10005, 10006, 10008, 10009, 10010, 10011, 10012, 10013, 10015,
                          10016, 10019, 10020, 10035, 10051, 10052}) {
        walkUpTo(npc);
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        if (!ring) continue;
        ++rings;
        settle();
        expectRingClearOfTheColumn(*ring);
        shot(fmt::format("{}_{}_{}", picture, ring->ui_title, suffix()));
    }
    EXPECT_GT(rings, 10);
}

/// No button of the ring leaves the view or lies over the column or the foot row, nor does a button's bubble.
void HudEdgesJourney::expectRingClearOfTheColumn(const NAV_base& ring) {
    const engine::Size view = engine::Director::viewSize();
    auto parts = campColumn();
    std::ranges::copy(footRow(), std::back_inserter(parts));
    for (const engine::Rect& button : ring.buttonBoxes()) {
        EXPECT_TRUE(button.x >= 0 && button.right() <= view.width && button.y >= 0 && button.top() <= view.height)
            << ring.ui_title << " leaves the view";
        for (const auto& [path, box] : parts)
            EXPECT_FALSE(testing_geometry::diamondOverlaps(button, box)) << ring.ui_title << " over " << path;
    }
    // Dropped under the banner, the gate's ring still leaves the gatekeeper at his post beside it in sight, at every
    // shape.
    const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
    const bool mayShowKeeper = keeper && keeper->isVisible();
    if (const auto figure = mayShowKeeper ? keeper->figureOnScreen(kFigureWidth) : std::nullopt) {
        for (const engine::Rect& button : ring.buttonBoxes())
            EXPECT_FALSE(testing_geometry::diamondOverlaps(button, *figure)) << ring.ui_title << " over the gatekeeper";
    }
    // A mark on a button, as a task's, stands inside it, where the ring keeps clear.
    for (int index = 1; index <= ring.countButtons(); ++index) {
        const engine::Rect button = ring.component(fmt::format("button_{}", index))->getScreenBox();
        for (const Ref<engine::Node>& child : ring.face(index).getChildren()) {
            if (!child.as<Animation>()) continue;
            const engine::Rect mark = engine::drawnBox(*child);
            EXPECT_TRUE(mark.x >= button.x && mark.right() <= button.right() && mark.y >= button.y &&
                        mark.top() <= button.top())
                << ring.ui_title << "'s mark at " << mark.x << ".." << mark.right() << ", " << mark.y << ".."
                << mark.top() << " outside its button at " << button.y << ".." << button.top();
        }
    }
    // A button's bubble, as the build cost's, slides clear of the column too, and speaks the player's language.
    const std::string bubble = fmt::format("frame_dungeon.{}.info", ring.ui_title);
    if (isShown(bubble)) {
        for (const auto& [path, box] : parts)
            EXPECT_FALSE(overlap(boxOf(bubble + ".bg"), box)) << ring.ui_title << "'s bubble over " << path;
        if (Localization::getLang() == "en") EXPECT_TRUE(showsNoChinese()) << ring.ui_title;
    }
}

/// At every shape of window, no button of a camp ring lies over the right-hand column: its offers, the characters who
/// wait with a task and the build sites.
TEST_P(HudEdgesJourney, NoCampRingCoversTheRightHandColumn) {
    standin::setBuildingLevel(account(), InfoBuilding::TAG::FORGE, 3);
    standInCamp();
    expectRingsClearOfTheColumn("hud_edges_ring");
}

namespace {

/// The camp with the live activities running: their banner stands under the column's row of offers.
class HudEdgesJourneyLive : public HudEdgesJourney {
protected:
    void SetUp() override {
        HudEdgesJourney::SetUp();
        serverOptions.liveEvents = true;
    }
};

INSTANTIATE_TEST_SUITE_P(, HudEdgesJourneyLive,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{1280, 720},
                                         Shape{720, 720, true}),
                         nameOf);

}

/// With the activities' banner and every offer of the row shown, the rings still leave the whole column clear.
TEST_P(HudEdgesJourneyLive, NoCampRingCoversTheColumnOrTheBanner) {
    standin::setBuildingLevel(account(), InfoBuilding::TAG::FORGE, 3);
    standInCamp();
    ASSERT_TRUE(isShown("frame_dungeon.mainTaskUI.bt_actv")) << "the banner of the running activities";
    expectRingsClearOfTheColumn("hud_edges_live_ring");
}

/// The nest's ring, built again under the hatchery once an egg is put in, stands clear of the banner as well.
TEST_P(HudEdgesJourneyLive, TheNestsRingAfterAnEggIsPutLeavesTheColumnAndTheBannerClear) {
    constexpr int kNest = 10036, kEgg = 540001, kNestLevel = 2;
    standin::setBuildingLevel(account(), InfoBuilding::TAG::PET, kNestLevel);
    standin::grant(account(), {{kEgg, 1}});
    standInCamp();
    ASSERT_TRUE(isShown("frame_dungeon.mainTaskUI.bt_actv")) << "the banner of the running activities";
    walkUpTo(kNest);
    tap("frame_dungeon.nav_hatch_create.button_1");
    settle();
    tap("frame_dungeon.nav_hatch_put.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_pet_hatch");
    // The egg is pulled out of the list sideways, then carried into the nest.
    const engine::Vec2 egg = boxOf(rowOfKind("frame_pet_hatch.flag_list", kEgg) + ".bg").center();
    press(egg);
    moveTo(egg + engine::Vec2{40, 0});
    moveTo({200, 300});
    release();
    settle();
    ASSERT_EQ(topPopUp(), "");
    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    ASSERT_TRUE(ring) << "the nest's ring, with the hatching egg";
    shot("hud_edges_live_nest_" + suffix());
    expectRingClearOfTheColumn(*ring);
}

/// A ring built again while a screen stands over the HUD is as clear of the column and the banner, once the screen
/// closes, as when the party walked up: the traveller's, built again under the journeys' board once a journey has set
/// off, with the board then closed by the back key.
TEST_P(HudEdgesJourneyLive, ARingBackFromItsScreenLeavesTheColumnAndTheBannerClear) {
    constexpr int kTraveller = 10015, kGuildLayer = 3;
    standin::setBuildingLevel(account(), InfoBuilding::TAG::TRAVEL, 1);
    standin::reachLayer(account(), kGuildLayer, kGuildLayer); // the traveller offers to found a guild too
    // A crew of three on the bench beside the party: a tavern of level 1 has room for them.
    standin::setBuildingLevel(account(), InfoBuilding::TAG::TAVERN, 1);
    hireParty();
    for (int hired = 0; hired < 3; ++hired) standin::addHero(account(), standin::rollHero(account(), 1));
    standInCamp();
    ASSERT_TRUE(isShown("frame_dungeon.mainTaskUI.bt_actv")) << "the banner of the running activities";
    walkUpTo(kTraveller);
    tap("frame_dungeon.nav_travel.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_travel");
    tap(rowWhere<LIST_travel::Item>("frame_travel.flag_list",
                                    [](const LIST_travel::Item& item) { return bool(item); }) +
        ".bt_start");
    settle();
    ASSERT_EQ(topPopUp(), "frame_travel_prepare");
    tap("frame_travel_prepare.bt_fill");
    settle();
    tap("frame_travel_prepare.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    tap("pop_notice.confirm_pb_1");
    settle();
    const auto board = screen("frame_travel").as<FRAME_travel>();
    ASSERT_TRUE(waitUntil([&] { return !board->isAnimating(); }, 30)) << "the boat has sailed";
    settle();
    pressKey(engine::Key::Back);
    settle();
    ASSERT_EQ(topPopUp(), "");
    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    ASSERT_TRUE(ring) << "the traveller's ring is back";
    shot("hud_edges_live_ring_back_" + suffix());
    expectRingClearOfTheColumn(*ring);
}

/// The menagerie's ring of seven, too tall to drop between the banner and the foot, moves clear of the row of offers
/// and the banner without landing on the buttons along the foot.
TEST_P(HudEdgesJourneyLive, TheMenageriesRingLeavesTheBottomBarClear) {
    constexpr int kMenagerie = 10034;
    standin::setBuildingLevel(account(), InfoBuilding::TAG::PET, 1);
    standInCamp();
    walkUpTo(kMenagerie);
    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    ASSERT_TRUE(ring) << "the menagerie's ring";
    settle();
    shot("hud_edges_live_menagerie_" + suffix());
    EXPECT_GT(footRow().size(), 2U) << "the buttons along the foot";
    expectRingClearOfTheColumn(*ring);
    // At a size where its captions read: it once fitted only at the smallest, its English captions at 13 px. The
    // shorter Chinese captions stand larger, and read on a ring a size smaller.
    constexpr double kLeastReadCaption = 15;
    const double scale = ring->getScreenBox().width / ring->getContentSize().width;
    const std::vector<engine::Rect> buttons = ring->buttonBoxes();
    ASSERT_FALSE(buttons.empty());
    const double size = buttons.front().width / (122 * scale);
    for (const engine::Rect& button : buttons) EXPECT_NEAR(button.width, buttons.front().width, 1) << "one size";
    int captions = 0;
    for (int index = 1; index <= ring->countButtons(); ++index) {
        const auto caption = ring->face(index).getComponentByTag<PlacedLabel>("flag_name");
        if (!caption || !caption->isShown()) continue;
        ++captions;
        EXPECT_GE(caption->getStyle().size * size, kLeastReadCaption)
            << caption->getText() << " on a ring at " << size << " of its size";
    }
    EXPECT_GT(captions, 2) << "the buttons' captions";
}

/// The gate's ring with all four of its buttons, the mirror's and naraka's among them, leaves the column, the banner
/// and the foot row clear as well.
TEST_P(HudEdgesJourneyLive, TheGatesRingWithNarakaOpenLeavesTheBottomBarClear) {
    constexpr int kNarakaLayer = 5;
    account().state<proto::abyssProgress>().abyss_max_layer = kNarakaLayer;
    standInCamp();
    walkUpTo(kTheGate);
    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    ASSERT_TRUE(ring) << "the gate's ring";
    settle();
    shot("hud_edges_live_gate_" + suffix());
    EXPECT_EQ(ring->buttonBoxes().size(), 4U) << "the abyss, the mirror, the gifts and naraka";
    expectRingClearOfTheColumn(*ring);
    // The party, slid left of the gatekeeper, stands clear of the heroes' panel and the hints below it.
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        const engine::Rect figure = hero->bmp->getScreenBox();
        for (const auto& [path, box] : strips()) EXPECT_FALSE(overlap(figure, box)) << "a hero under " << path;
    }
}

/// A hero's words leave the rest of the party in sight, and the characters beside it with the marks of their tasks:
/// at the gate, with its keeper at his post, and beside the keeper himself. Below 1136 wide the row above the party's
/// heads, between the hints and the offers, is too short for the words on one line, and they break into lines: English
/// between words, Chinese between characters.
TEST_P(HudEdgesJourneyLive, AHerosWordsLeaveTheFiguresBesideItAndTheirMarksInSight) {
    standInCamp();
    const auto keeperWithMarks = [&] {
        const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
        std::optional<engine::Rect> box = keeper ? keeper->figureOnScreen(kFigureWidth) : std::nullopt;
        if (!box) return box;
        int marks = 0;
        for (const auto& [name, held] : keeper->last_effects) {
            if (!name.starts_with("quest_") || !held.clip->isShown()) continue;
            const engine::Rect mark = engine::drawnBox(*held.clip);
            const double left = std::min(box->x, mark.x), bottom = std::min(box->y, mark.y);
            box = engine::Rect{left, bottom, std::max(box->right(), mark.right()) - left,
                               std::max(box->top(), mark.top()) - bottom};
            ++marks;
        }
        EXPECT_GT(marks, 0) << "the keeper waits with a task";
        return box;
    };
    const engine::Size view = engine::Director::viewSize();
    const std::vector<std::string> lines{"Nothing warms like the campfire, they say.",
                                         "我需要一本书和一壶茶，还要一张软椅子。"};
    for (const int beside : {kTheGate, kGatekeeper}) {
        walkUpTo(beside);
        settle();
        ASSERT_TRUE(keeperWithMarks()) << "the gatekeeper in sight beside " << beside;
        const std::vector<Ref<Hero>> team = TeamManager::getTeam();
        for (std::size_t line = 0; line < lines.size(); ++line) {
            for (std::size_t one = 0; one < team.size(); ++one) {
                const Ref<Hero>& speaker = team[one];
                speaker->say(lines[line], 600);
                wait(0.3);
                const engine::Rect words = speaker->sayBallon->box->getScreenBox();
                if (one + 1 == team.size()) shot(fmt::format("hud_edges_live_words_{}_{}_{}", beside, line, suffix()));
                const std::string where = fmt::format("words {} of hero {} beside {} at {:.0f},{:.0f} {:.0f}x{:.0f}",
                                                      line, one, beside, words.x, words.y, words.width, words.height);
                const engine::Rect all({0, 0}, view);
                EXPECT_TRUE(all.contains(words.origin()) && all.contains({words.right(), words.top()}))
                    << where << " out of the view";
                if (const auto own = speaker->figureOnScreen(kFigureWidth))
                    EXPECT_TRUE(words.x <= own->center().x && own->center().x <= words.right())
                        << where << " beside its speaker at " << own->center().x;
                for (const Ref<Hero>& other : team) {
                    const auto figure = other == speaker ? std::nullopt : other->figureOnScreen(kFigureWidth);
                    if (figure)
                        EXPECT_FALSE(overlap(words, *figure))
                            << where << " over a hero at " << figure->x << "," << figure->y;
                }
                if (const auto figure = keeperWithMarks())
                    EXPECT_FALSE(overlap(words, *figure)) << where << " over the gatekeeper or his mark";
                speaker->removeSay(true);
            }
        }
    }
}

/// At every shape of window the corner map is whole inside the view, below the shrines' row, and the shrine's ring
/// lies over neither it, nor the buttons beside it, nor the runes, the mana bar, the quick slots or the party's heads.
TEST_P(HudEdgesJourneyRun, TheShrinesRingLeavesTheCornerMapClear) {
    openShrine();
    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    ASSERT_TRUE(ring) << "the shrine's ring is open";
    shot("hud_edges_corner_map_" + suffix());
    const Ref<TopMap> corner = FRAME_dungeon::instance->topMap;
    ASSERT_TRUE(corner);
    const engine::Rect clip = corner->getTransformToScreen().bounds(corner->getClipRect());
    const engine::Size view = engine::Director::viewSize();
    EXPECT_TRUE(clip.x >= 0 && clip.right() <= view.width && clip.y >= 0 && clip.top() <= view.height)
        << "the corner map is cut off: " << clip.x << ".." << clip.right() << ", " << clip.y << ".." << clip.top();
    std::vector<std::pair<std::string, engine::Rect>> parts{{"the corner map", clip}};
    for (const char* button : {"frame_dungeon.exitUI.bt_exit", "frame_dungeon.shrineUI.bt_top_map",
                               "frame_dungeon.shrineUI.bt_battle_setup"}) {
        if (isShown(button)) parts.emplace_back(button, boxOf(button));
    }
    for (int slot = 1; slot <= 3; ++slot) {
        const std::string path = fmt::format("frame_dungeon.shrineUI.shrineSlots[{}]", slot);
        if (!isShown(path)) continue;
        EXPECT_FALSE(overlap(clip, boxOf(path))) << "the corner map runs over " << path;
        parts.emplace_back(path, boxOf(path));
    }
    EXPECT_GT(parts.size(), 3U);
    std::vector<std::string> below{"frame_dungeon.shrineUI.rune_caption", "frame_dungeon.shrineUI.rune_bg",
                                   "frame_dungeon.bottomUI.mana_bg"};
    for (int position = 1; position <= 3; ++position)
        below.push_back(fmt::format("frame_dungeon.headUI.heroHeads[{}]", position));
    for (const std::string& part : below) {
        ASSERT_TRUE(isShown(part)) << part;
        parts.emplace_back(part, boxOf(part));
    }
    for (int slot = 1; slot <= 6; ++slot) {
        const std::string flag = fmt::format("flag_item_{}", slot);
        parts.emplace_back(flag, screen("frame_dungeon.bottomUI")->flag(flag));
    }
    for (const engine::Rect& button : ring->buttonBoxes()) {
        for (const auto& [name, box] : parts)
            EXPECT_FALSE(testing_geometry::diamondOverlaps(button, box)) << "the ring lies over " << name;
    }
    // The corner map, the buttons beside it, the shrines, the runes and the heads are strips of the HUD that words and
    // marks keep clear of, each whole: the quick bar and the mana bar are the foot row, which words rise above.
    const std::vector<engine::Rect> strips = ports::hudArea().strips;
    for (const auto& [name, box] : parts) {
        if (name.starts_with("flag_item_") || name.ends_with("mana_bg")) continue;
        const bool listed = std::ranges::any_of(strips, [&](const engine::Rect& strip) {
            const engine::Rect common = strip.intersection(box);
            return common.width * common.height >= 0.9 * box.width * box.height;
        });
        EXPECT_TRUE(listed) << name << " is no strip of the HUD";
    }
    // The camera keeps the party, the monsters and what they leave from under the corner map's whole window, as from
    // under every other panel: the ground seen between its rooms is no place to show them.
    const std::vector<engine::Rect> panels = ports::hudArea(HudArea::Only::Drawn).drawn;
    EXPECT_TRUE(std::ranges::any_of(panels, [&](const engine::Rect& panel) {
        const engine::Rect common = panel.intersection(clip);
        return common.width * common.height >= 0.9 * clip.width * clip.height;
    })) << "the camera does not count the corner map as a panel";
}

/// The marks of the way to the gate lie on the ground up to the HUD's strips, and none is left showing under them.
TEST_P(HudEdgesJourney, TheWayToTheGateShowsNoMarkUnderTheStrips) {
    standInCamp();
    const std::vector<Row> steps = CsvParser::getCsvList("guide");
    const auto toGate =
        std::ranges::find_if(steps, [](const Row& step) { return step.integer("point_type") == kToTheGate; });
    ASSERT_NE(toGate, steps.end());
    GuideManager::goPointNpc(*toGate);
    frames(40);
    shot("hud_edges_way_to_the_gate_" + suffix());
    std::vector<Ref<engine::Node>> marks;
    const std::function<void(const engine::Node&)> collect = [&](const engine::Node& node) {
        for (const Ref<engine::Node>& child : node.getChildren()) {
            const auto clip = child.as<Effect>();
            if (clip &&
                (clip->modelName == MiscConfig::guide_move_arrow || clip->modelName == MiscConfig::guide_move_aim)) {
                marks.push_back(child);
            }
            collect(*child);
        }
    };
    collect(*Map::current->lowLayer);
    ASSERT_GT(marks.size(), 2U) << "the way is marked";
    int shown = 0;
    for (const Ref<engine::Node>& mark : marks) {
        if (!mark->isShown()) continue;
        ++shown;
        const engine::Vec2 middle = mark->toScreen({});
        for (const auto& [path, box] : strips()) EXPECT_FALSE(box.contains(middle)) << "a mark shows under " << path;
    }
    EXPECT_GT(shown, 0) << "the marks before the strips show";
}

/// While an event raises the abyss's chances, their chip on the gate screen, and the month and season cards' badges,
/// keep clear of the gate that the view comes in on, as it is drawn with the crystal that rises over its arch, of the
/// party beside it and of each other, left of the panel and off the letters, in either language: the chip once lay over
/// the crystal, and the badges over the arch.
TEST_P(HudEdgesJourneyRun, TheGateScreensChipAndBadgesLeaveTheGateInSight) {
    serverOptions.liveEvents = true;
    setLanguage("en");
    account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    standin::reachLayer(account(), 1, 1);
    standInCamp();
    const engine::Size view = engine::Director::viewSize();
    for (const char* lang : {"en", "cn"}) {
        if (Localization::getLang() != lang) {
            Localization::setLang(lang);
            ASSERT_TRUE(reachesScene("DungeonScene"));
            settle();
        }
        openAbyssMap();
        shot(fmt::format("hud_edges_gate_boost_chip_{}_{}", lang, suffix()));
        std::vector<std::pair<std::string, engine::Rect>> notes;
        for (const char* part :
             {"frame_abyss.probup.bg", "frame_abyss.flag_season_guide.bg", "frame_abyss.season_guide_2.bg"}) {
            ASSERT_TRUE(isShown(part)) << lang << ": " << part;
            notes.emplace_back(part, boxOf(part));
        }
        const auto gate = Npc::getInstance(kTheGate)->buildingOnScreen();
        ASSERT_TRUE(gate) << "the gate is framed";
        ASSERT_GT(gate->height, Npc::getInstance(kTheGate)->bmp->getPaintedScreenBox().height + 10)
            << "the crystal over the arch is no part of the gate's picture";
        std::vector<std::pair<std::string, engine::Rect>> kept{{"the gate", *gate},
                                                               {"the letters", boxOf("frame_abyss.bt_call")}};
        for (const Ref<Hero>& hero : TeamManager::getUnits()) {
            if (const auto figure = hero->figureOnScreen(kFigureWidth)) kept.emplace_back("a hero", *figure);
        }
        for (std::size_t one = 0; one < notes.size(); ++one) {
            const auto& [part, box] = notes[one];
            const std::string at = fmt::format("{}: {} at {:.0f}..{:.0f}, {:.0f}..{:.0f}", lang, part, box.x,
                                               box.right(), box.y, box.top());
            for (const auto& [what, other] : kept)
                EXPECT_FALSE(overlap(box, other))
                    << at << " lies on " << what
                    << fmt::format(" at {:.0f}..{:.0f}, {:.0f}..{:.0f}", other.x, other.right(), other.y, other.top());
            for (std::size_t next = one + 1; next < notes.size(); ++next)
                EXPECT_FALSE(overlap(box, notes[next].second)) << at << " lies on " << notes[next].first;
            EXPECT_LT(box.right(), boxOf("frame_abyss.bg").x) << at;
            EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.top() <= view.height) << at;
        }
        tapOutside();
        settle();
    }
}

/// The abyss's gate screen beside its panel: no strip of the HUD is left showing under the panel, and the letters
/// button stands inside the view, clear of the banners, of the panel and of the gate and the party that the screen
/// frames. Closed, the strip is back.
TEST_P(HudEdgesJourneyRun, TheGateScreenCutsNoStripAndKeepsItsButtonsOffItsPanel) {
    setLanguage("en");
    standInCampPastTheTutorial();
    ASSERT_TRUE(isShown("frame_main_bard.bg"));
    openAbyssMap();
    shot("hud_edges_gate_screen_" + suffix());
    EXPECT_FALSE(isShown("frame_main_bard.bg")) << "the chat strip runs under the panel";
    const engine::Rect letters = boxOf("frame_abyss.bt_call");
    const engine::Size view = engine::Director::viewSize();
    EXPECT_TRUE(letters.x >= 0 && letters.right() <= view.width && letters.y >= 0 && letters.top() <= view.height);
    for (const char* part : {"frame_abyss.bg", "frame_abyss.flag_season_guide.bg", "frame_abyss.season_guide_2.bg"})
        EXPECT_FALSE(overlap(letters, boxOf(part))) << part;
    EXPECT_LT(letters.right(), boxOf("frame_abyss.bg").x);
    // With no gift offered, the letters take its place at the view's left.
    ASSERT_FALSE(isShown("frame_abyss.giftUI"));
    EXPECT_NEAR(letters.x, find("frame_abyss.giftUI")->getScreenBox().x, 1);
    const auto gate = Npc::getInstance(kTheGate)->figureOnScreen(kFigureWidth);
    ASSERT_TRUE(gate) << "the gate is framed";
    EXPECT_FALSE(overlap(letters, *gate)) << "the letters lie on the gate";
    // The ground that the gate stands on reaches in front of its feet by a quarter of its width.
    const engine::Rect ground{gate->x, gate->y - gate->width / 4, gate->width, gate->width / 4};
    EXPECT_FALSE(overlap(letters, ground)) << "the letters lie on the gate's ground";
    for (const Ref<Hero>& hero : TeamManager::getUnits()) {
        if (const auto figure = hero->figureOnScreen(kFigureWidth))
            EXPECT_FALSE(overlap(letters, *figure)) << "the letters lie on a hero";
    }
    // A hero who speaks beside the framed gate keeps the whole of its words in the view, clear of the cards' notes.
    const Ref<Hero> speaker = TeamManager::getTeam().at(1);
    speaker->say("Nothing warms like the campfire.", 600);
    wait(0.3);
    shot("hud_edges_gate_words_" + suffix());
    const engine::Rect words = speaker->sayBallon->box->getScreenBox();
    EXPECT_TRUE(words.x >= 0 && words.right() <= view.width && words.y >= 0 && words.top() <= view.height)
        << "the balloon leaves the view: " << words.x << ".." << words.right() << ", " << words.y << ".."
        << words.top();
    for (const char* note : {"frame_abyss.flag_season_guide.bg", "frame_abyss.season_guide_2.bg"})
        EXPECT_FALSE(overlap(words, boxOf(note))) << "the words lie under " << note;
    speaker->removeSay(true);
    // The one layer reached: the panel ends a little below its row, with no empty well under it.
    const engine::Rect row = boxOf(
        rowWhere<InfoDungeon::Entrance>("frame_abyss.flag_list", [](const InfoDungeon::Entrance&) { return true; }) +
        ".bg");
    const engine::Rect panel = boxOf("frame_abyss.bg");
    EXPECT_GT(panel.y, row.y - 60) << "the panel runs " << row.y - panel.y << " below the last row";
    EXPECT_LT(panel.y, row.y) << "the row stands inside the panel";
    tapOutside();
    settle();
    EXPECT_TRUE(isShown("frame_main_bard.bg")) << "the chat strip stays hidden";
}

/// At the gate screen the player's name plate over the framed party stands clear of the month and season cards'
/// badges that the screen lays over the map, in Chinese with a long name on a lower layer too.
TEST_P(HudEdgesJourneyRun, TheGateScreenLeavesThePlayersPlateClearOfTheCardsBadges) {
    constexpr int kLayer = 5;
    account().state<proto::userInfo>().nickname = "Ashwyn4";
    standInCampPastTheTutorial(kLayer);
    Localization::setLang("cn");
    ASSERT_TRUE(reachesScene("DungeonScene"));
    settle();
    // The party comes up to the gate from the camp, and from the keeper's side of it.
    for (const int from : {0, kGatekeeper}) {
        if (from != 0) {
            tapOutside();
            settle();
            walkUpTo(from);
        }
        openAbyssMap();
        shot(fmt::format("hud_edges_gate_screen_plate_{}_{}", from, suffix()));
        const Ref<Player> player = Player::current.lock();
        ASSERT_TRUE(player && player->titleLabel && player->titleLabel->isShown()) << "the player's plate";
        EXPECT_TRUE(showsText("5层·Ashwyn4"));
        const engine::Rect plate = player->titleLabel->getScreenBox();
        const engine::Size view = engine::Director::viewSize();
        const std::string at = fmt::format("the plate from {} at {:.0f}..{:.0f}, {:.0f}..{:.0f}", from, plate.x,
                                           plate.right(), plate.y, plate.top());
        // A plate is either whole in the view or, with its hero, out of it.
        const bool isWhole = plate.x >= 0 && plate.right() <= view.width && plate.y >= 0 && plate.top() <= view.height;
        const bool isOut = plate.right() <= 0 || plate.x >= view.width || plate.top() <= 0 || plate.y >= view.height;
        EXPECT_TRUE(isWhole || isOut) << at << " is cut by the view's edge";
        for (const char* badge : {"frame_abyss.flag_season_guide.bg", "frame_abyss.season_guide_2.bg"}) {
            ASSERT_TRUE(isShown(badge)) << badge;
            EXPECT_FALSE(overlap(plate, boxOf(badge))) << at << " under " << badge;
        }
    }
}

/// The gate screen frames the party whole beside its panel, whether it comes up to the gate from the camp, from the
/// keeper's side or from behind the gate, where a tap straight up from the campfire leads: no hero cut by the view's
/// edge or by the panel, nor under the keeper's mark or the cards' badges, the party's plate whole and clear of them,
/// and each hero's words stand clear of the panel, in both languages. From behind the gate the badges once kept the
/// layout's place over the warrior and cut the plate.
TEST_P(HudEdgesJourneyRun, TheGateScreenShowsThePartyWholeAndItsWordsClearOfThePanel) {
    constexpr int kLayer = 5;
    standInCampPastTheTutorial(kLayer);
    const std::vector<std::string> lines{"Nothing warms like the campfire, they say.",
                                         "我需要一本书和一壶茶，还要一张软椅子。"};
    const engine::Size view = engine::Director::viewSize();
    // The walkable tile straight behind the gate, highest on the screen above it.
    const auto standBehindTheGate = [&] {
        const Ref<Map> map = Map::current.lock();
        const Ref<Npc> gate = Npc::getInstance(kTheGate);
        ASSERT_TRUE(gate && gate->tile) << "no gate";
        Ref<Tile> behind;
        for (int dx = -3; dx <= 3; ++dx) {
            for (int dy = -3; dy <= 3; ++dy) {
                const Ref<Tile> tile = map->getTile(gate->tile->x + dx, gate->tile->y + dy);
                if (!tile || tile->getWalk() != 0 || map->findPath(Player::current->tile, tile).empty()) continue;
                const engine::Vec2 at = map->mapToScreen(map->tileToMap(tile));
                if (std::abs(at.x - gate->toScreen({}).x) > map->ptPerTile) continue;
                if (!behind || at.y > map->mapToScreen(map->tileToMap(behind)).y) behind = tile;
            }
        }
        ASSERT_TRUE(behind) << "no way behind the gate";
        ASSERT_GT(map->mapToScreen(map->tileToMap(behind)).y, gate->toScreen({}).y) << "no tile behind the gate";
        Player::current->go(map->tileToMap(behind).x, map->tileToMap(behind).y);
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
        settle();
    };
    constexpr int kBehindTheGate = -1;
    for (const int from : {0, kGatekeeper, kBehindTheGate}) {
        if (from == kGatekeeper) walkUpTo(from);
        if (from == kBehindTheGate) standBehindTheGate();
        openAbyssMap();
        shot(fmt::format("hud_edges_gate_party_{}_{}", from, suffix()));
        const engine::Rect panel = boxOf("frame_abyss.bg");
        const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
        std::vector<Ref<Effect>> marks;
        for (const auto& [name, held] : keeper->last_effects) {
            if (name.starts_with("quest_") && held.clip->isShown()) marks.push_back(held.clip);
        }
        ASSERT_FALSE(marks.empty()) << "the keeper waits with a task";
        const std::vector<Ref<Hero>> team = TeamManager::getTeam();
        const std::vector<std::string> badges{"frame_abyss.flag_season_guide.bg", "frame_abyss.season_guide_2.bg"};
        for (std::size_t one = 0; one < team.size(); ++one) {
            const auto figure = team[one]->figureOnScreen(kFigureWidth);
            ASSERT_TRUE(figure) << "hero " << one << " from " << from << " out of sight";
            const std::string at = fmt::format("hero {} from {} at {:.0f}..{:.0f}, {:.0f}..{:.0f}", one, from,
                                               figure->x, figure->right(), figure->y, figure->top());
            EXPECT_TRUE(figure->x >= 0 && figure->right() <= panel.x && figure->y >= 0 && figure->top() <= view.height)
                << at << " cut by the view's edge or the panel at " << panel.x;
            for (const std::string& badge : badges)
                EXPECT_FALSE(overlap(boxOf(badge), *figure)) << at << " under " << badge;
            // A hero behind the keeper whose figure reaches under his mark is drawn over it.
            for (const Ref<Effect>& mark : marks) {
                if (!overlap(engine::drawnBox(*mark), *figure) || team[one]->getDepth() > keeper->getDepth()) continue;
                EXPECT_TRUE(mark->getParent() == team[one]->getParent() && mark->getDepth() < team[one]->getDepth())
                    << at << " under the keeper's mark";
            }
        }
        const Ref<Player> player = Player::current.lock();
        ASSERT_TRUE(player && player->titleLabel && player->titleLabel->isShown()) << "the party's plate from " << from;
        const engine::Rect plate = player->titleLabel->getScreenBox();
        const std::string plateAt = fmt::format("the plate from {} at {:.0f}..{:.0f}, {:.0f}..{:.0f}", from, plate.x,
                                                plate.right(), plate.y, plate.top());
        EXPECT_TRUE(plate.x >= 0 && plate.right() <= panel.x && plate.y >= 0 && plate.top() <= view.height)
            << plateAt << " cut by the view's edge or the panel";
        for (const std::string& badge : badges)
            EXPECT_FALSE(overlap(boxOf(badge), plate)) << plateAt << " under " << badge;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            for (std::size_t one = 0; one < team.size(); ++one) {
                team[one]->say(lines[line], 600);
                wait(0.3);
                const engine::Rect words = team[one]->sayBallon->box->getScreenBox();
                if (one + 1 == team.size())
                    shot(fmt::format("hud_edges_gate_party_words_{}_{}_{}", from, line, suffix()));
                const std::string where = fmt::format("words {} of hero {} from {} at {:.0f},{:.0f} {:.0f}x{:.0f}",
                                                      line, one, from, words.x, words.y, words.width, words.height);
                EXPECT_FALSE(overlap(words, panel)) << where << " under the panel at " << panel.x;
                for (const std::string& badge : badges)
                    EXPECT_FALSE(overlap(words, boxOf(badge))) << where << " under " << badge;
                // Over the speaker's head, the tail pointing down at it, or beside it below a hero over it.
                EXPECT_EQ(awayFromHeadOrBeside(*team[one], words), "")
                    << "words " << line << " of hero " << one << " from " << from;
                team[one]->removeSay(true);
            }
        }
        tapOutside();
        settle();
    }
}

/// Before the first area's boss the gate screen lists the three layers passed and the boss's, and the events' raised
/// chances show their strip above the cards' badges: from every tile where the gate's ring opens, walked to from the
/// keeper's side, the badges stand clear of each hero's figure, its head and face with it, in either language. The
/// season card's badge once kept the layout's place there, over the leader's head.
TEST_P(HudEdgesJourneyRun, TheGateScreenBeforeTheBossKeepsTheCardsBadgesOffTheHeroesHeads) {
    serverOptions.beforeFirstBoss = true;
    serverOptions.liveEvents = true;
    setLanguage("en");
    standInCamp();
    std::vector<std::string> covered;
    int judged = 0;
    for (const char* lang : {"en", "cn"}) {
        if (Localization::getLang() != lang) {
            Localization::setLang(lang);
            ASSERT_TRUE(reachesScene("DungeonScene"));
            settle();
        }
        walkUpTo(kGatekeeper);
        const Ref<Map> map = Map::current.lock();
        const Ref<Npc> gate = Npc::getInstance(kTheGate);
        ASSERT_TRUE(gate && gate->tile);
        int judgedHere = 0;
        for (int dy = -2; dy <= gate->size + 1; ++dy) {
            for (int dx = -2; dx <= gate->size + 1; ++dx) {
                const Tile* tile = map->tileAt(gate->tile->x + dx, gate->tile->y + dy);
                if (!tile || !tile->getWalkable()) continue;
                walkTo(map->tileToMap(*tile),
                       [&] { return Player::current->tile.get() == tile && !Player::current->moving; });
                settle();
                const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
                if (!ring || ring->npc != gate) continue;
                tap(ringButton());
                settle();
                ++judged;
                const std::string from = fmt::format("{} from {},{}", lang, tile->x, tile->y);
                if (++judgedHere == 1) shot(fmt::format("hud_edges_gate_before_boss_{}_{}", lang, suffix()));
                const std::vector<Ref<Hero>> team = TeamManager::getTeam();
                for (std::size_t one = 0; one < team.size(); ++one) {
                    const auto figure = team[one]->figureOnScreen(kFigureWidth);
                    ASSERT_TRUE(figure) << from << ": hero " << one << " out of sight";
                    for (const char* badge : {"frame_abyss.flag_season_guide.bg", "frame_abyss.season_guide_2.bg"}) {
                        ASSERT_TRUE(isShown(badge)) << badge;
                        const engine::Rect box = boxOf(badge);
                        if (!overlap(box, *figure)) continue;
                        if (covered.empty())
                            shot(fmt::format("hud_edges_gate_before_boss_covered_{}_{}", lang, suffix()));
                        covered.push_back(fmt::format(
                            "{}: {} at {:.0f}..{:.0f}, {:.0f}..{:.0f} over hero {} at {:.0f}..{:.0f}, {:.0f}..{:.0f}",
                            from, badge, box.x, box.right(), box.y, box.top(), one, figure->x, figure->right(),
                            figure->y, figure->top()));
                    }
                }
                tapOutside();
                settle();
            }
        }
    }
    EXPECT_GE(judged, 12) << "judged where the gate's ring was open";
    EXPECT_THAT(covered, testing::IsEmpty());
}

/// With the key of the next area in the bag, the gate screen offers to open the area in a panel at the foot of the room
/// beside its list: the party stands clear of that panel too, its figures and its plate, and so do the cards' badges,
/// in either language. The leader once stood under the panel's button at 960.
TEST_P(HudEdgesJourneyRun, TheGateScreenKeepsThePartyClearOfTheOfferToOpenTheNextArea) {
    constexpr int kCryptKey = 450002;
    setLanguage("en");
    account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    standin::reachLayer(account(), 5, 5);
    account().state<proto::abyssRewardInfo>() = {.area_id = 1};
    standInCamp();
    standin::grant(account(), {{kCryptKey, 1}});
    settle();
    // The party comes up to the gate from where it comes into the camp, and from the keeper's side of it.
    const int entryX = Player::current->tile->x, entryY = Player::current->tile->y;
    for (const char* lang : {"en", "cn"}) {
        if (Localization::getLang() != lang) {
            Localization::setLang(lang);
            ASSERT_TRUE(reachesScene("DungeonScene"));
            settle();
        }
        for (const int from : {0, kGatekeeper}) {
            if (from != 0) {
                walkUpTo(from);
            } else if (Player::current->tile->x != entryX || Player::current->tile->y != entryY) {
                walkOnto(Map::current->getTile(entryX, entryY));
                settle();
            }
            openAbyssMap();
            shot(fmt::format("hud_edges_gate_offer_{}_{}_{}", lang, from, suffix()));
            ASSERT_TRUE(isShown("frame_abyss.flag_target.bt_open")) << lang << ": the offer to open the next area";
            const engine::Rect offer = boxOf("frame_abyss.flag_target.bg");
            std::vector<std::pair<std::string, engine::Rect>> seen;
            const std::vector<Ref<Hero>> team = TeamManager::getTeam();
            for (std::size_t one = 0; one < team.size(); ++one) {
                const auto figure = team[one]->figureOnScreen(kFigureWidth);
                ASSERT_TRUE(figure) << lang << ": hero " << one << " from " << from << " out of sight";
                seen.emplace_back(fmt::format("hero {}", one), *figure);
            }
            const Ref<Player> player = Player::current.lock();
            ASSERT_TRUE(player && player->titleLabel && player->titleLabel->isShown()) << lang << ": the party's plate";
            seen.emplace_back("the plate", player->titleLabel->getScreenBox());
            for (const char* badge : {"frame_abyss.flag_season_guide.bg", "frame_abyss.season_guide_2.bg"}) {
                if (isShown(badge)) seen.emplace_back(badge, boxOf(badge));
            }
            for (const auto& [what, box] : seen) {
                EXPECT_FALSE(overlap(box, offer))
                    << lang << ": " << what << " from " << from << " at "
                    << fmt::format("{:.0f}..{:.0f}, {:.0f}..{:.0f}", box.x, box.right(), box.y, box.top())
                    << " under the offer at "
                    << fmt::format("{:.0f}..{:.0f}, {:.0f}..{:.0f}", offer.x, offer.right(), offer.y, offer.top());
            }
            tapOutside();
            settle();
        }
    }
}

/// The banner that opens a fight, and the notices of the monsters met for the first time, lie clear of the party,
/// whose heroes stand whole in the view, and of each other.
TEST_P(HudEdgesJourneyRun, TheBattlesBannerAndNoticesLeaveThePartyInSight) {
    hireVeterans(30);
    standInAbyss();
    const auto isBanner = [&] { return isShown("pop_battle_start.band"); };
    walkTo(MapEventManager::getEventCenter(MapEventManager::getEventByTagOne("monster")), isBanner);
    ASSERT_TRUE(waitUntil(isBanner, 10)) << "no banner";
    ASSERT_TRUE(waitUntil([&] { return isShown("frame_dungeon_battle.cautionUI.notices[1]"); }, 2)) << "no notice";
    frames(10);
    shot("hud_edges_battle_banner_" + suffix());
    std::vector<std::pair<std::string, engine::Rect>> notices;
    for (int index = 1; isShown(fmt::format("frame_dungeon_battle.cautionUI.notices[{}]", index)); ++index) {
        const std::string path = fmt::format("frame_dungeon_battle.cautionUI.notices[{}].bg", index);
        notices.emplace_back(path, boxOf(path));
    }
    const engine::Rect band = boxOf("pop_battle_start.band");
    for (const auto& [path, notice] : notices) EXPECT_FALSE(overlap(band, notice)) << "the banner covers " << path;
    const auto hud = FRAME_dungeon_battle::instance.lock();
    ASSERT_TRUE(hud && hud->headUI);
    const std::vector<engine::Rect> heads = hud->headUI->shownBoxes();
    ASSERT_FALSE(heads.empty()) << "no heroes' panel";
    for (const auto& [path, notice] : notices) {
        for (const engine::Rect& head : heads)
            EXPECT_FALSE(overlap(notice, head))
                << path << " covers the heroes' panel at " << notice.x << ", " << notice.y;
    }
    for (const Ref<Hero>& hero : TeamManager::getUnits()) {
        const engine::Vec2 feet = hero->getParent()->toScreen(hero->getPosition());
        const double head =
            hero->getParent()->toScreen(hero->getPosition() + engine::Vec2{0, hero->getTotalHeight()}).y;
        const engine::Rect figure{feet.x - 20, feet.y, 40, head - feet.y};
        EXPECT_FALSE(overlap(band, figure)) << "the banner covers a hero at " << feet.x << ", " << feet.y;
        for (const auto& [path, notice] : notices)
            EXPECT_FALSE(overlap(notice, figure)) << path << " covers a hero at " << feet.x << ", " << feet.y;
        // The hero's own bars over its head, its health first, are read in the fight as much as the party's panel.
        if (!hero->hud() || !hero->hud()->isShown()) continue;
        const engine::Rect bars = engine::drawnBox(*hero->hud());
        for (const auto& [path, notice] : notices)
            EXPECT_FALSE(overlap(notice, bars)) << path << " covers the bars of a hero at " << bars.x << ", " << bars.y;
    }
}

/// In a window narrower than the design, the bars above and below the screen lie outside a gain pop-up's band too: a
/// tap on either closes it, as its "Tap outside to continue" says; with nothing open, a tap on a bar walks nobody.
TEST_F(HudEdgesJourneyBars, ATapOnABarIsATapOutsideTheBox) {
    setWindowSize(720, 720);
    standInCamp();
    settle();
    const MapPoint before = Player::current->position();
    tapWindowAt({360, 700});
    settle();
    EXPECT_EQ(Player::current->position(), before) << "a tap on the bar below the screen walked the party";

    int closed = 0;
    for (const engine::Vec2 bar : {engine::Vec2{360, 40}, engine::Vec2{200, 690}}) {
        POP_reward::openMixed({{.type = DropType::ITEM, .item_id = kGold, .item_num = 50}}, [&] { ++closed; });
        settle();
        ASSERT_EQ(topPopUp(), "pop_reward");
        if (closed == 0) shot("hud_edges_reward_between_bars");
        tapWindowAt(bar);
        settle();
        EXPECT_EQ(topPopUp(), "") << "a tap on the bar at " << bar.x << ", " << bar.y << " left the pop-up open";
    }
    EXPECT_EQ(closed, 2);
}

/// The champion's words while the prize is shared out between the bag and the loot stand whole between the two
/// panels, in lines if one is too long for the room there.
TEST_P(HudEdgesJourneyRun, TheGladiatorsWordsOverItsPrizeStandWholeBetweenTheBagAndTheLoot) {
    setLanguage("en");
    furnishLayers(10011);
    hireVeterans(30);
    global.ignore = true;
    standInAbyss();
    walkUpTo(MapEventManager::getEventByTagOne("chance"));
    hold(ringButton(), 1.2);
    ASSERT_TRUE(waitUntil([] { return WarMachine::on(); }));
    winBattle();
    settle();
    const Ref<Npc> champion = walkUpTo(MapEventManager::getEventByTagOne("chance"));
    tap(ringButton(2));
    if (settle(); topPopUp() == "pop_notice") tap("pop_notice.confirm_pb_1");
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_relic_get"; })) << "on top: " << topPopUp();
    wait(1.5); // as long as the view takes to close in
    shot("hud_edges_gladiator_prize_" + suffix());
    ASSERT_TRUE(champion->isSaying());
    const engine::Rect words = champion->sayBallon->box->getScreenBox();
    for (const char* panel : {"frame_relic_get.bg1", "frame_relic_get.bg2"})
        EXPECT_FALSE(overlap(words, boxOf(panel)))
            << panel << " covers the words, " << words.x << ".." << words.right();
    const engine::Size view = engine::Director::viewSize();
    EXPECT_TRUE(words.y >= 0 && words.top() <= view.height) << "the words leave the view";
    for (const auto& line : champion->sayBallon->labels) {
        const engine::Rect drawn = line->getScreenBox();
        EXPECT_TRUE(drawn.x >= words.x && drawn.right() <= words.right() && drawn.y >= words.y &&
                    drawn.top() <= words.top())
            << "the words run out of their balloon: " << drawn.y << ".." << drawn.top() << " in " << words.y << ".."
            << words.top();
    }
}

namespace {

/// The camp with every button of the foot row open: the nest's, the guild's and the dust season's besides the rest,
/// and the stand-in's players speaking in the world.
class HudEdgesJourneyFullRow : public HudEdgesJourney {
protected:
    void SetUp() override {
        HudEdgesJourney::SetUp();
        serverOptions.robots = true;
    }
};

INSTANTIATE_TEST_SUITE_P(, HudEdgesJourneyFullRow,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         nameOf);

}

/// However many buttons the foot row holds, the chat strip beside it stands whole in the view, clear of them, and the
/// words of the last line start inside it.
TEST_P(HudEdgesJourneyFullRow, TheChatStripBesideAFullRowHoldsItsWords) {
    constexpr int kGold = 100100, kTimber = 100700, kStone = 100600;
    account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    standin::reachLayer(account(), 1, 1);
    standin::setBuildingLevel(account(), InfoBuilding::TAG::PET, 1);
    standin::grant(account(), {{kGold, 5000}, {kTimber, 190}, {kStone, 150}});
    account().state<proto::abyssRewardInfo>().area_id = CsvParser::getMaxID("abyss_area");
    const auto now = static_cast<std::int64_t>(server().now());
    server().world().state<proto::dustWorld>().gm_list = std::vector<proto::dustSeasonTime>{
        {.id = 1, .stime = now - 10, .pre_etime = now + 86400, .etime = now + 2 * 86400}};
    ASSERT_NO_FATAL_FAILURE(foundGuildFromTheCamp(*this));
    OnlineChat::refreshOnlineSetup();
    ASSERT_TRUE(waitUntil([] { return !OnlineChat::getStack().empty(); }, 180)) << "a robot speaks in the world";
    settle();
    shot("hud_edges_full_row_chat_" + suffix());
    EXPECT_EQ(footRow().size(), 8U) << "the seven buttons of the foot row and the emoji button";
    const engine::Size view = engine::Director::viewSize();
    const engine::Rect strip = boxOf("frame_main_bard.bg");
    // What the line's labels cover: the bar itself is as wide as the layout makes it.
    std::optional<engine::Rect> words;
    const auto gather = [&](const auto& self, const engine::Node& node) -> void {
        for (const Ref<engine::Node>& child : node.getChildren()) {
            if (!child->isVisible()) continue;
            if (child.as<engine::Label>()) {
                const engine::Rect box = child->getScreenBox();
                if (!words) words = box;
                const double left = std::min(words->x, box.x), right = std::max(words->right(), box.right());
                words = engine::Rect{left, words->y, right - left, words->height};
            }
            self(self, *child);
        }
    };
    gather(gather, *find("frame_main_bard.chatBar"));
    ASSERT_TRUE(words) << "the strip shows a line";
    EXPECT_GE(strip.x, 0) << "the strip starts past the view's left edge at " << strip.x;
    EXPECT_LE(strip.right(), view.width);
    EXPECT_GE(words->x, strip.x) << "the words start at " << words->x << ", left of the strip at " << strip.x;
    EXPECT_LE(words->right(), strip.right())
        << "the words end at " << words->right() << ", past the strip at " << strip.right();
    for (const auto& [tag, box] : footRow()) EXPECT_FALSE(overlap(strip, box)) << "the strip runs under " << tag;
}

/// The month and season cards' notes stand whole in the view on every frame while the gate screen opens and the map
/// slides in on the gate, from the camp and from the keeper's side of it, not only where they come to rest.
TEST_P(HudEdgesJourneyRun, TheGateScreensCardNotesStayWholeWhileTheMapSlides) {
    constexpr int kLayer = 5;
    standInCampPastTheTutorial(kLayer);
    setLanguage("en");
    const engine::Size view = engine::Director::viewSize();
    for (const int from : {0, kGatekeeper}) {
        if (from != 0) {
            tapOutside();
            settle();
            walkUpTo(from);
        }
        walkUpTo(kTheGate);
        tap(ringButton());
        double worst = 0;
        int shown = 0;
        for (int frame = 0; frame < 40; ++frame) {
            frames(1);
            for (const char* note : {"frame_abyss.flag_season_guide.bg", "frame_abyss.season_guide_2.bg"}) {
                if (!isShown(note)) continue;
                ++shown;
                const engine::Rect box = boxOf(note);
                const double out = std::max({0.0, -box.x, box.right() - view.width});
                if (out > worst) shot(fmt::format("hud_edges_gate_notes_sliding_{}_{}", from, suffix()));
                worst = std::max(worst, out);
                EXPECT_LE(out, 0.5) << note << " from " << from << " at frame " << frame << ": " << box.x << ".."
                                    << box.right();
            }
        }
        EXPECT_GT(shown, 0) << "no card's note showed";
        settle();
        shot(fmt::format("hud_edges_gate_notes_rest_{}_{}", from, suffix()));
    }
}
