// Name plates and the words of characters on the camp's map while the stand-in's players walk it, at every shape of
// window: readable, frame after frame.

#include "driver/angler.h"
#include "driver/game_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "engine/drawn_box.h"
#include "model/fishing/info_fishing.h"
#include "model/online/online_camp.h"
#include "proto/user.h"
#include "runtime/game_config.h"
#include "runtime/ports/hud.h"
#include "ui/pop_manager.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/map_hud.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_focus.h"
#include "world/unit/npc.h"
#include "world/unit/online_player.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>

namespace {

bool overlap(const engine::Rect& one, const engine::Rect& other) {
    const engine::Rect common = one.intersection(other);
    return common.width > 0.5 && common.height > 0.5;
}

std::string boxText(const engine::Rect& box) {
    return fmt::format("{:.0f},{:.0f} {:.0f}x{:.0f}", box.x, box.y, box.width, box.height);
}

class PlatesJourney : public ShapedJourney<GameFixture> {
protected:
    /// Stands the figure with its feet at that point of the screen.
    static void standAt(ClipOnMap& figure, engine::Vec2 feet) {
        const MapPoint at = Map::current->screenToMap(feet, true);
        figure.draw(at.x, at.y, true);
    }

    /// Where the plate is drawn whole, hiding it changes every column of its text but the gaps between letters; a prop
    /// over it leaves a wide band of columns that it does not change.
    void expectDrawnWhole(Hero& hero, const std::string& name) {
        const engine::Rect plate = hero.titleLabel->getScreenBox();
        const int hidden = widestBandUnchangedWithout(*hero.titleLabel, name);
        EXPECT_LT(hidden, plate.height / 2)
            << "something hides " << hidden << " px of the " << plate.width << " px plate";
    }

    void SetUp() override {
        ShapedJourney<GameFixture>::SetUp();
        serverOptions.robots = true;
        serverOptions.liveEvents = true;
    }

    void campWithRobots() {
        standInCampPastTheTutorial();
        ASSERT_TRUE(waitUntil([] { return OnlineCamp::shownPlayers().size() >= 3; }, 90)) << "the robots come";
    }

    /// What is wrong with the plates of the other players in this frame: one in sight that lies under a strip of the
    /// HUD.
    std::vector<std::string> plateFaults() const {
        std::vector<std::string> faults;
        const engine::Size view = engine::Director::viewSize();
        const auto strips = MapHud::shownArea().strips;
        for (const auto& [userId, leader] : OnlineCamp::shownPlayers()) {
            if (!leader->titleLabel || !leader->isVisible() || !leader->titleLabel->isShown()) continue;
            const engine::Rect plate = leader->titleLabel->getScreenBox();
            if (plate.right() <= 0 || plate.x >= view.width || plate.top() <= 0 || plate.y >= view.height) continue;
            for (const engine::Rect& strip : strips) {
                if (overlap(plate, strip))
                    faults.push_back(fmt::format("plate at {} under the strip at {}", boxText(plate), boxText(strip)));
            }
        }
        return faults;
    }
};

INSTANTIATE_TEST_SUITE_P(, PlatesJourney,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         nameOf);

}

/// The plates of the players who walk the camp stay clear of the HUD's strips, the activities' banner among them, in
/// every frame of their walk, and not only in the frames where they are stacked.
TEST_P(PlatesJourney, APlateStaysClearOfTheStripsInEveryFrameOfAWalk) {
    campWithRobots();
    ASSERT_TRUE(isShown("frame_dungeon.mainTaskUI.bt_actv")) << "the activities' banner";
    const Ref<OnlinePlayer> walker = OnlineCamp::shownPlayers().begin()->second;
    const engine::Rect banner = boxOf("frame_dungeon.mainTaskUI.bt_actv");
    // The walker goes to and fro under the banner, its head at the banner's foot.
    const engine::Vec2 head = walker->toScreen({0, walker->getTotalHeight()}) - walker->toScreen({});
    int faulty = 0;
    std::string first;
    for (int trip = 0; trip < 6; ++trip) {
        const double x = trip % 2 == 0 ? banner.x - 200 : banner.right() + 40;
        const engine::Vec2 feet = engine::Vec2{x, banner.y + 10 - 12 * trip} - head;
        const MapPoint at = Map::current->screenToMap(feet, true);
        walker->go(at.x, at.y);
        for (int frame = 0; frame < 240; ++frame) {
            frames(1);
            const auto faults = plateFaults();
            if (!faults.empty()) {
                if (first.empty()) {
                    first = fmt::format("trip {} frame {}: {}", trip, frame, faults.front());
                    shot("plates_walk_fault_" + suffix());
                }
                ++faulty;
            }
        }
    }
    shot("plates_walk_" + suffix());
    EXPECT_EQ(faulty, 0) << "faulty frames, the first at " << first;
}

/// A plate is drawn over the map's props, the camp's fire among them: a walker who stands just behind the fire shows
/// its name whole over the flames, alone and with a hero of the party a step behind it, whose figure reaches the
/// plate's line and who stands behind the fire too.
TEST_P(PlatesJourney, APlateBehindTheCampsFireIsDrawnOverIt) {
    constexpr int kFire = 10061;
    campWithRobots();
    const Ref<OnlinePlayer> walker = OnlineCamp::shownPlayers().begin()->second;
    const Ref<Npc> fire = Npc::getInstance(kFire);
    ASSERT_TRUE(fire && walker->titleLabel);
    // The view holds still, with the party at the way in in its middle, where the strip of counters brings the plate
    // of a walker just behind the fire down over its flames.
    const Weak<ClipOnMap> followed = std::exchange(Unit::focusUnit, {});
    Map::current->setFrameShift({});
    const MapPoint middle = Map::current->framed(Player::current->position());
    Map::current->scrollTo(middle.x, middle.y);
    const Ref<Hero> passer = TeamManager::getTeam().at(1);
    const engine::Rect flames = engine::drawnBox(*fire);
    for (const bool isPassed : {false, true}) {
        SCOPED_TRACE(isPassed ? "with a hero behind" : "alone");
        // Just behind the fire, the plate's line over the tips of the flames; the hero a step behind, its head at the
        // plate's line.
        const engine::Vec2 feet = fire->toScreen({}) + engine::Vec2{0, 4};
        standAt(*walker, feet);
        standAt(*passer, isPassed ? feet + engine::Vec2{24, 14} : feet + engine::Vec2{300, -200});
        settle();
        const engine::Rect plate = walker->titleLabel->getScreenBox();
        ASSERT_TRUE(overlap(plate, flames))
            << "the plate at " << boxText(plate) << " beside the flames at " << boxText(flames);
        expectDrawnWhole(*walker, fmt::format("plates_behind_the_fire_{}_{}", isPassed ? "passed" : "alone", suffix()));
    }
    Unit::focusUnit = followed;
}

/// So is a torch of the camp, the scenery of its map: a walker just before the nearest torch, its plate over the flame,
/// shows its name whole, alone and with a hero of the party behind the torch whose figure reaches the plate, where the
/// plate went under that hero and so behind the torch, whose flame was drawn over it.
TEST_P(PlatesJourney, APlateOverATorchsFlameIsDrawnOverIt) {
    campWithRobots();
    const Ref<OnlinePlayer> walker = OnlineCamp::shownPlayers().begin()->second;
    ASSERT_TRUE(walker->titleLabel);
    const Weak<ClipOnMap> followed = std::exchange(Unit::focusUnit, {});
    Map::current->setFrameShift({});
    const MapPoint middle = Map::current->framed(Player::current->position());
    Map::current->scrollTo(middle.x, middle.y);
    // The torch nearest the party, by the flame over it.
    const Tile& at = *Player::current->tile;
    std::optional<engine::Rect> flame;
    engine::Vec2 foot;
    for (int reach = 1; reach < 12 && !flame; ++reach) {
        for (int x = at.x - reach; x <= at.x + reach && !flame; ++x) {
            for (int y = at.y - reach; y <= at.y + reach && !flame; ++y) {
                flame = Map::current->flameOnScreen(x, y);
                foot = Map::current->mapToScreen(Map::current->tileToMap(x, y));
            }
        }
    }
    ASSERT_TRUE(flame) << "a torch near the way in";
    const Ref<Hero> passer = TeamManager::getTeam().at(1);
    for (const bool isPassed : {false, true}) {
        SCOPED_TRACE(isPassed ? "with a hero behind the torch" : "alone");
        // Before the torch, so far that the plate's line crosses the middle of the flame.
        standAt(*walker, {foot.x, foot.y - 4});
        settle();
        const double rise = walker->titleLabel->getScreenBox().center().y - walker->toScreen({}).y;
        const engine::Vec2 feet{foot.x, std::min(foot.y - 4, flame->center().y - rise)};
        standAt(*walker, feet);
        standAt(*passer, isPassed ? foot + engine::Vec2{24, 6} : foot + engine::Vec2{300, -200});
        settle();
        const engine::Rect plate = walker->titleLabel->getScreenBox();
        ASSERT_TRUE(overlap(plate, *flame))
            << "the plate at " << boxText(plate) << " beside the flame at " << boxText(*flame);
        expectDrawnWhole(*walker, fmt::format("plates_over_a_torch_{}_{}", isPassed ? "passed" : "alone", suffix()));
    }
    Unit::focusUnit = followed;
}

/// A walker who stands behind the buttons of an open ring shows its plate clear of them, where its name was written
/// under a button: the tavern's ring open, the walker under each of its buttons in turn.
TEST_P(PlatesJourney, APlateStaysClearOfTheButtonsOfAnOpenRing) {
    constexpr int kTavern = 10001;
    campWithRobots();
    walkUpTo(kTavern);
    settle();
    const std::vector<engine::Rect> buttons = ports::openRingBoxes();
    ASSERT_FALSE(buttons.empty()) << "the tavern's ring is open";
    const Ref<OnlinePlayer> walker = OnlineCamp::shownPlayers().begin()->second;
    ASSERT_TRUE(walker->titleLabel);
    const Weak<ClipOnMap> followed = std::exchange(Unit::focusUnit, {});
    const engine::Vec2 plateOverFeet = walker->titleLabel->getScreenBox().center() - walker->toScreen({});
    int index = 0;
    for (const engine::Rect& button : buttons) {
        // The plate's middle on the button's.
        standAt(*walker, button.center() - plateOverFeet);
        frames(2);
        const engine::Rect plate = walker->titleLabel->getScreenBox();
        if (index++ == 0) shot("plates_under_a_ring_" + suffix());
        for (const engine::Rect& other : ports::openRingBoxes())
            EXPECT_FALSE(overlap(plate, other))
                << "the plate at " << boxText(plate) << " under the ring's button at " << boxText(other);
    }
    Unit::focusUnit = followed;
}

/// A pop-up's dark cover lies over all of the map: another player's hero, its plate and its words are dimmed with the
/// rest of the camp while the chat is open, where they stood bright over the cover.
TEST_P(PlatesJourney, APopUpsCoverLiesOverOtherPlayersTheirPlatesAndWords) {
    campWithRobots();
    const Ref<OnlinePlayer> walker = OnlineCamp::shownPlayers().begin()->second;
    ASSERT_TRUE(walker->titleLabel);
    const Weak<ClipOnMap> followed = std::exchange(Unit::focusUnit, {});
    tap("frame_main_bard.bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_chat_solo");
    // The walker below the party, at the left of the view, which the chat's panel leaves uncovered.
    const engine::Size view = engine::Director::viewSize();
    standAt(*walker, Player::current->toScreen({}) + engine::Vec2{10, -150});
    walker->say("Mind the road.", 0);
    settle();
    const Ref<engine::Node> cover = PopManager::getMask();
    ASSERT_TRUE(cover && cover->isShown()) << "the pop-up's cover";
    const auto brightness = [&](const engine::Rect& box) {
        double sum = 0;
        for (double x = box.x; x < box.right(); ++x) {
            for (double y = box.y; y < box.top(); ++y) {
                const engine::Color colour = pixel({x, y});
                sum += colour.r + colour.g + colour.b;
            }
        }
        return sum;
    };
    const std::pair<const char*, Ref<engine::Node>> parts[] = {
        {"hero", walker}, {"plate", walker->titleLabel}, {"words", walker->sayBallon->node}};
    for (const auto& [name, part] : parts) {
        const engine::Rect box = engine::drawnBox(*part).intersection({{}, view});
        shot(fmt::format("plates_under_the_cover_{}", suffix()));
        const double covered = brightness(box);
        cover->setVisible(false);
        shot(fmt::format("plates_under_the_cover_{}_{}_uncovered", name, suffix()));
        const double uncovered = brightness(box);
        cover->setVisible(true);
        EXPECT_LT(covered, uncovered * 0.8) << "the " << name << " at " << boxText(box) << " is drawn over the cover";
    }
    Unit::focusUnit = followed;
}

/// Two players who stand together show their plates one above the other, and the guild flag of the one in front stands
/// beside its own plate, where the plate behind rose clear of the name alone and stood beside the flag: the plate
/// behind is clear of the row that the front one's flag stands in.
TEST_P(PlatesJourney, AGuildFlagStandsBesideItsOwnPlate) {
    campWithRobots();
    auto shown = OnlineCamp::shownPlayers().begin();
    const Ref<OnlinePlayer> front = (shown++)->second;
    const Ref<OnlinePlayer> behind = shown->second;
    const Weak<ClipOnMap> followed = std::exchange(Unit::focusUnit, {});
    front->setTitle(
        "Brom", "", 3, Hero::kTitleGap, {},
        TitleUnion{.union_id = 7, .union_icon = {.icon1 = 1002, .icon2 = 1000, .icon3 = 2000, .icon4 = 2001}});
    ASSERT_TRUE(front->titleUnion && front->titleLabel && behind->titleLabel);
    const engine::Vec2 feet = Player::current->toScreen({}) + engine::Vec2{160, -120};
    standAt(*front, feet);
    standAt(*behind, feet + engine::Vec2{6, 6});
    frames(2);
    shot("plates_flag_" + suffix());
    const engine::Rect flag = engine::drawnBox(*front->titleUnion);
    const engine::Rect own = front->titleLabel->getScreenBox();
    const engine::Rect other = behind->titleLabel->getScreenBox();
    const engine::Rect row{flag.x, flag.y, own.right() - flag.x, flag.height};
    EXPECT_FALSE(overlap(row, other)) << "the flag at " << boxText(flag) << " of the plate at " << boxText(own)
                                      << " beside the plate behind at " << boxText(other);
    Unit::focusUnit = followed;
}

/// Words said over the map are read over the name plates: the player's plate, of a hero who stands nearer the viewer
/// than a character who speaks, lies under the character's words where it comes under them, as a plate drawn with
/// its hero lies under all that the map draws over the units.
TEST_P(PlatesJourney, ThePlayersPlateLiesUnderACharactersWords) {
    constexpr int kGatekeeper = 10051;
    campWithRobots();
    walkUpTo(kGatekeeper);
    const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
    const Ref<Player> player = Player::current.lock();
    ASSERT_TRUE(keeper && player->titleLabel);
    const Weak<ClipOnMap> followed = std::exchange(Unit::focusUnit, {});
    // The keeper a little apart from the party, where his words stand just over his head.
    standAt(*keeper, player->toScreen({}) + engine::Vec2{0, 150});
    keeper->say("It's dark below. Mind your torch.", 600);
    settle();
    const engine::Rect words = keeper->sayBallon->box->getScreenBox();
    // The plate along the words' foot, the player in front of the keeper; the words stay where they were.
    const engine::Rect before = player->titleLabel->getScreenBox();
    const engine::Vec2 plateOverFeet = before.origin() - player->toScreen({});
    standAt(*player, engine::Vec2{words.center().x - before.width / 2, words.y + 2} - plateOverFeet);
    const engine::Rect plate = player->titleLabel->getScreenBox();
    ASSERT_GT(player->drawY, keeper->drawY) << "the player stands nearer the viewer: its plate at " << boxText(plate)
                                            << ", the words at " << boxText(words);
    const int unchanged = widestBandUnchangedWithout(*player->titleLabel, "plates_under_words_" + suffix());
    EXPECT_GE(unchanged, static_cast<int>(plate.width) - 1)
        << "the plate at " << boxText(plate) << " is written over the words at " << boxText(words);
    Unit::focusUnit = followed;
}

/// The party's plate lies on no face of a character beside the party, as the gatekeeper where the leader stands just
/// before him at the gate: the floor's line lay over his face.
TEST_P(PlatesJourney, ThePartysPlateLiesOnNoCharactersFace) {
    constexpr int kGatekeeper = 10051;
    standInCampPastTheTutorial();
    walkUpTo(kGatekeeper);
    const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
    const Ref<Player> player = Player::current.lock();
    ASSERT_TRUE(keeper && player->titleLabel && player->titleLabel->isShown()) << "the gatekeeper and the plate";
    const Weak<ClipOnMap> followed = std::exchange(Unit::focusUnit, {});
    std::vector<std::string> faults;
    const engine::Vec2 feet = player->toScreen({});
    // The keeper just behind the leader and a little aside, his face about the height of the plate.
    for (double up = 12; up <= 72; up += 12) {
        for (const double across : {-16.0, 0.0, 16.0}) {
            standAt(*keeper, feet + engine::Vec2{across, up});
            frames(2);
            const engine::Rect plate = player->titleLabel->getScreenBox();
            const std::optional<engine::Rect> face = keeper->faceOnScreen(0);
            if (!face || !overlap(plate, *face)) continue;
            if (faults.empty()) shot("plates_over_the_keepers_face_" + suffix());
            faults.push_back(fmt::format("the keeper {:.0f} px behind and {:.0f} px across: the plate at {} over his "
                                         "face at {}",
                                         up, across, boxText(plate), boxText(*face)));
        }
    }
    Unit::focusUnit = followed;
    EXPECT_THAT(faults, testing::IsEmpty());
}

/// The party's plate stands over the heads of the party's heroes, as the party walks about the camp and where a hero
/// stands just behind the leader: the player's plate, drawn over the units, lay on the face of the mage who walked
/// behind the leader.
TEST_P(PlatesJourney, ThePartysPlateLiesOnNoFaceOfTheParty) {
    constexpr std::size_t kFaultsTold = 4;
    standInCampPastTheTutorial();
    settle();
    const Ref<Player> player = Player::current.lock();
    ASSERT_TRUE(player->titleLabel && player->titleLabel->isShown()) << "the player's plate";
    std::vector<std::string> faults;
    int faulty = 0;
    const auto judge = [&](const std::string& how) {
        const engine::Rect plate = player->titleLabel->getScreenBox();
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            if (hero.get() == player.get() || !hero->isShown()) continue;
            const std::optional<engine::Rect> face = hero->faceOnScreen(0);
            if (!face || !overlap(plate, *face)) continue;
            if (faulty++ == 0) shot("plates_over_a_face_" + suffix());
            if (faults.size() < kFaultsTold)
                faults.push_back(
                    fmt::format("{}: the plate at {} over the face at {}", how, boxText(plate), boxText(*face)));
        }
    };
    // To and fro about the camp's middle, the heroes following in file.
    const int startX = player->tile->x;
    const int startY = player->tile->y;
    for (const auto [x, y] : {std::pair{-5, 0}, {0, -5}, {5, 0}, {0, 5}, {-4, 4}, {4, -4}}) {
        const Tile* tile = Map::current->tileAt(startX + x, startY + y);
        if (!tile || !tile->getWalkable()) continue;
        const MapPoint goal = Map::current->tileToMap(*tile);
        const MapSwitch unseen(Map::walkOnVislble, false);
        if (!player->go(goal.x, goal.y)) continue;
        const std::string how = fmt::format("walking to {},{}", tile->x, tile->y);
        ASSERT_TRUE(waitUntil([&] {
            judge(how);
            return !player->moving;
        }));
    }
    // Standing still, a hero just behind the leader, its face about the height of the plate.
    const Weak<ClipOnMap> followed = std::exchange(Unit::focusUnit, {});
    const Ref<Hero> behind = TeamManager::getTeam().at(1);
    const engine::Vec2 feet = player->toScreen({});
    for (double up = 12; up <= 72; up += 12) {
        for (const double across : {-16.0, 0.0, 16.0}) {
            standAt(*behind, feet + engine::Vec2{across, up});
            frames(2);
            judge(fmt::format("a hero standing {:.0f} px behind and {:.0f} px across", up, across));
        }
    }
    Unit::focusUnit = followed;
    EXPECT_EQ(faulty, 0) << "the first: " << testing::PrintToString(faults);
}

/// While the player fishes, the HUD fades away, and a strip that is no longer drawn keeps no plate from its place: a
/// walker who stands under where a strip of the top was shows its name over its head, as it does in the open, where
/// the plate came down below the faded strip, far under the walker's feet.
TEST_P(PlatesJourney, APlateKeepsItsPlaceUnderAStripFadedAwayWhileThePlayerFishes) {
    campWithRobots();
    const MapEventRef jetty = MapEventManager::getEventByTagOne("fishing");
    ASSERT_TRUE(jetty) << "the camp has a fishing spot";
    walkByTapsTo(Map::current->getTile(jetty->x, jetty->y),
                 [] { return InfoFishing::inPond() && !Player::current->moving; });
    ASSERT_TRUE(InfoFishing::inPond());
    settle();
    const engine::Size view = engine::Director::viewSize();
    std::vector<engine::Rect> topStrips = MapHud::shownArea().strips;
    std::erase_if(topStrips, [&](const engine::Rect& strip) { return strip.center().y > view.height / 2; });
    ASSERT_FALSE(topStrips.empty()) << "strips along the top before the cast";
    Angler angler(*this);
    angler.dropOnWater("flag_item_5");
    ASSERT_TRUE(angler.game()) << "a worm on the water opens the cast";
    angler.readLessons();
    ASSERT_TRUE(waitUntil([] { return FRAME_dungeon::instance->getOpacity() == 0; })) << "the HUD fades away";
    wait(1.5); // the view closes in on the water
    const Ref<OnlinePlayer> walker = OnlineCamp::shownPlayers().begin()->second;
    ASSERT_TRUE(walker->titleLabel);
    const Weak<ClipOnMap> followed = std::exchange(Unit::focusUnit, {});
    // Where the plate stands over the walker's feet in the open, in the middle of the view.
    standAt(*walker, {view.width / 2, view.height / 2});
    frames(2);
    const engine::Vec2 plateOverFeet = walker->titleLabel->getScreenBox().origin() - walker->toScreen({});
    int index = 0;
    for (const engine::Rect& strip : topStrips) {
        standAt(*walker, strip.center() - plateOverFeet);
        frames(2);
        if (index++ == 0) shot("plates_fishing_" + suffix());
        const engine::Rect plate = walker->titleLabel->getScreenBox();
        const engine::Vec2 moved = plate.origin() - walker->toScreen({}) - plateOverFeet;
        EXPECT_LT(std::abs(moved.y), 1) << "the plate at " << boxText(plate) << " moved " << moved.y
                                        << " px from the walker's head by the faded strip at " << boxText(strip);
    }
    Unit::focusUnit = followed;
}

/// A screen that turns the view to a character beside the party may leave the party at a side of the view: the
/// player's plate, a long name on it, stays whole inside the view while its hero is in sight, where it ran past the
/// left edge beside the lucky stall.
TEST_P(PlatesJourney, ThePlayersPlateStaysInTheViewWhileAScreenTurnsItToAKeeper) {
    constexpr int kLuckyStallKeeper = 10012;
    setLanguage("en");
    account().state<proto::userInfo>().nickname = "Adalbertina";
    standInCamp();
    walkUpTo(kLuckyStallKeeper);
    tap("frame_dungeon.nav_gacha.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gacha");
    shot("plates_own_beside_the_lucky_stall_" + suffix());
    const Ref<Player> player = Player::current.lock();
    ASSERT_TRUE(player && player->titleLabel && player->titleLabel->isShown());
    const engine::Rect view({0, 0}, engine::Director::viewSize());
    const engine::Vec2 feet = player->toScreen({});
    ASSERT_TRUE(view.contains(feet)) << "the player stands in sight at " << feet.x << "," << feet.y;
    const engine::Rect plate = player->titleLabel->getScreenBox();
    EXPECT_TRUE(view.contains(plate.origin()) && view.contains({plate.right(), plate.top()}))
        << "the plate at " << boxText(plate) << " runs out of the view";
}

/// The HUD's rows are drawn whole over the camp: a player who walks under the party's heads or under a counter of the
/// resource strip is hidden by its plate, where the figure showed through the dark of the rows.
TEST_P(PlatesJourney, TheHudsRowsHideThePlayersWhoWalkUnderThem) {
    constexpr double kInset = 6; // the plate's rim and its rounded corners
    campWithRobots();
    const Ref<OnlinePlayer> walker = OnlineCamp::shownPlayers().begin()->second;
    const Weak<ClipOnMap> followed = std::exchange(Unit::focusUnit, {});
    const std::string coins = "frame_dungeon.resource.item_" + std::to_string(GameConfig::coin_item) + ".bg";
    for (const std::string& plate : {std::string("frame_dungeon.headUI.heroHeads[2].bg"), coins}) {
        ASSERT_TRUE(isShown(plate)) << plate;
        const engine::Rect box = find(plate)->getScreenBox();
        const engine::Rect inside{box.x + kInset, box.y + kInset, box.width - 2 * kInset, box.height - 2 * kInset};
        standAt(*walker, {inside.center().x, inside.center().y - walker->getTotalHeight() / 2});
        walker->titlePlate->setVisible(false);
        frames(1);
        walker->titlePlate->setVisible(false);
        const engine::Rect figure = engine::drawnBox(*walker);
        ASSERT_TRUE(overlap(figure, inside)) << "the walker at " << boxText(figure) << " under " << boxText(inside);
        const auto colours = [&](const std::string& name) {
            shot(name);
            std::vector<engine::Color> found;
            for (double x = inside.x; x < inside.right(); ++x)
                for (double y = inside.y; y < inside.top(); ++y) found.push_back(pixel({x, y}));
            return found;
        };
        const auto with =
            colours(fmt::format("plates_under_the_rows_{}_{}", plate == coins ? "coins" : "head", suffix()));
        walker->setVisible(false);
        const auto without = colours("plates_under_the_rows_without");
        walker->setVisible(true);
        int changed = 0;
        for (std::size_t i = 0; i < with.size(); ++i) {
            const double difference = std::max({std::abs(with[i].r - without[i].r), std::abs(with[i].g - without[i].g),
                                                std::abs(with[i].b - without[i].b)});
            changed += difference > 3 ? 1 : 0;
        }
        EXPECT_EQ(changed, 0) << "the walker at " << boxText(figure) << " shows through " << plate << " at "
                              << boxText(box) << " in " << changed << " pixels";
    }
    Unit::focusUnit = followed;
}

/// A screen that closes in on a character beside the party darkens the map round it: another player's plate and words
/// in the dark darken with the ground under them, as much as the ground does when the map's own light comes back,
/// where they stayed bright over a dark map; and those of one beside the character, in its light, stay lit with it.
TEST_P(PlatesJourney, PlatesAndWordsTakeTheLightOfTheMapUnderAScreensFocus) {
    constexpr int kLuckyStallKeeper = 10012;
    constexpr double kSameLight = 0.12;
    constexpr int kSettle = 20; // the map's light eases into a change
    campWithRobots();
    walkUpTo(kLuckyStallKeeper);
    tap("frame_dungeon.nav_gacha.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gacha");
    const auto normal = MapUtils::getNormalLight();
    ASSERT_TRUE(normal) << "the screen's focus darkens the map";
    const Map::LightConfig focused = Map::current->getLightConfig();
    auto shown = OnlineCamp::shownPlayers().begin();
    const Ref<OnlinePlayer> lit = (shown++)->second;
    const Ref<OnlinePlayer> dark = shown->second;
    const Weak<ClipOnMap> followed = std::exchange(Unit::focusUnit, {});
    standAt(*lit, Npc::getInstance(kLuckyStallKeeper)->toScreen({}) + engine::Vec2{-60, -20});
    standAt(*dark, {60, engine::Director::viewSize().height - 180});
    lit->say("Mind the road.", 0);
    dark->say("Mind the road.", 0);
    settle();
    shot("plates_in_a_focus_" + suffix());
    const engine::Rect view({0, 0}, engine::Director::viewSize());
    // The mean brightness of the part's box, and of the same box with the part hidden.
    const auto brightness = [&](engine::Node& part) {
        const engine::Rect box = engine::drawnBox(part).intersection(view);
        const auto mean = [&] {
            shot("plates_in_a_focus_probe");
            double sum = 0;
            for (double x = box.x; x < box.right(); ++x) {
                for (double y = box.y; y < box.top(); ++y) {
                    const engine::Color colour = pixel({x, y});
                    sum += colour.r + colour.g + colour.b;
                }
            }
            return sum / std::max(1.0, std::floor(box.width) * std::floor(box.height));
        };
        const double with = mean();
        part.setVisible(false);
        const double under = mean();
        part.setVisible(true);
        return std::pair{with, under};
    };
    for (const Ref<OnlinePlayer>& walker : {lit, dark}) {
        const char* who = walker == lit ? "beside the keeper" : "in the dark";
        for (const auto& [name, part] : {std::pair<const char*, Ref<engine::Node>>{"plate", walker->titleLabel},
                                         {"words", walker->sayBallon->node}}) {
            const auto [inFocus, underInFocus] = brightness(*part);
            Map::current->setLightConfig(*normal);
            frames(kSettle);
            const auto [inLight, underInLight] = brightness(*part);
            Map::current->setLightConfig(focused);
            frames(kSettle);
            const double own = inFocus / inLight;
            const double ground = underInFocus / underInLight;
            // The words over the head of one in the character's light reach out of it, over a map less lit.
            if (walker == lit) {
                EXPECT_GE(own, ground - kSameLight)
                    << "the " << name << " of the player " << who << " at " << boxText(engine::drawnBox(*part))
                    << " keeps " << own << " of its light, the map under it " << ground;
                continue;
            }
            EXPECT_NEAR(own, ground, kSameLight)
                << "the " << name << " of the player " << who << " at " << boxText(engine::drawnBox(*part)) << " keeps "
                << own << " of its light, the map under it " << ground;
        }
    }
    Unit::focusUnit = followed;
}

/// Wherever another player stands in the camp's view, its plate, where it shows, stands over its figure, and the
/// figure shows: the plate of a player whom the heroes' panel, the banner or a row of buttons hides goes under them
/// with it, where it had stood below them over the grass with nobody under it. In both languages, whose words make the
/// HUD's parts of other sizes.
TEST_P(PlatesJourney, APlateThatShowsStandsOverItsFigureInSight) {
    constexpr double kStepAcross = 64;
    constexpr double kStepUp = 48;
    // Of the figure's box beside the plate, whose colour the figure changes: its picture leaves much of it bare, and in
    // the open it changes 1 to 3 percent; where the HUD hides it, none.
    constexpr double kLeastShown = 0.005;
    // Of what shows of the figure beside its plate without the HUD, the least that the HUD may leave: where a plate
    // stays over it, a quarter or more of its middle is in sight, some 13 percent or more of what it shows at all.
    constexpr double kLeastKept = 0.1;
    constexpr double kBeyondItsGap = 10;
    for (const std::string lang : {"en", "cn"}) {
        setLanguage(lang);
        campWithRobots();
        // The view holds still, so that the walker can stand anywhere in it, and the other players wait out of it,
        // and the party shows no plate, so that no plate rises over another's.
        const Weak<ClipOnMap> followed = std::exchange(Unit::focusUnit, {});
        const engine::Size view = engine::Director::viewSize();
        const Ref<OnlinePlayer> walker = OnlineCamp::shownPlayers().begin()->second;
        const auto others = [&] {
            for (const auto& [userId, leader] : OnlineCamp::shownPlayers()) {
                if (leader != walker) standAt(*leader, {-view.width, -view.height});
            }
        };
        Player::current.lock()->clearTitle();
        std::vector<engine::Rect> party;
        for (const ClipOnMap* hero : ClipOnMap::viewUnitList({UnitType::kHero}))
            party.push_back(engine::drawnBox(*hero));
        const double height = walker->toScreen({0, walker->getTotalHeight()}).y - walker->toScreen({}).y;
        // Its own gap over the head, where nothing of the HUD is near.
        others();
        standAt(*walker, {view.width / 2, view.height / 2 - height});
        frames(2);
        ASSERT_TRUE(walker->titleLabel && walker->titleLabel->isShown());
        const double gap = walker->titleLabel->getScreenBox().y - engine::drawnBox(*walker).top();
        const HudArea hud = MapHud::shownArea();
        std::vector<engine::Rect> covers = hud.drawn;
        for (const auto* more : {&hud.strips, &hud.bottomRow}) std::ranges::copy(*more, std::back_inserter(covers));
        std::vector<std::string> faults;
        int hidden = 0;
        for (double x = kStepAcross / 2; x < view.width; x += kStepAcross) {
            for (double y = 0; y < view.height; y += kStepUp) {
                others();
                standAt(*walker, {x, y});
                frames(2);
                if (!walker->titleLabel->isShown()) {
                    ++hidden;
                    continue;
                }
                const engine::Rect plate = walker->titleLabel->getScreenBox();
                if (plate.right() <= 0 || plate.x >= view.width || plate.top() <= 0 || plate.y >= view.height) continue;
                const engine::Rect figure = engine::drawnBox(*walker);
                const std::string where =
                    fmt::format("{}: the figure at {}, its plate at {}", lang, boxText(figure), boxText(plate));
                if (plate.right() <= figure.x || plate.x >= figure.right() || plate.center().y < figure.y ||
                    plate.y > figure.top() + gap + kBeyondItsGap) {
                    faults.push_back(where + ": not over it");
                    if (faults.size() == 1) shot("plates_off_the_figure_" + suffix());
                    continue;
                }
                // Only where the HUD may hide the figure, and the party does not: a walker in the open shows.
                const auto meets = [&](const engine::Rect& part) { return overlap(part, figure); };
                if (!std::ranges::any_of(covers, meets) || std::ranges::any_of(party, meets)) continue;
                const engine::Rect below{figure.x, figure.y, figure.width, std::max(0.0, plate.y - figure.y)};
                const engine::Rect above{figure.x, plate.top(), figure.width,
                                         std::max(0.0, figure.top() - plate.top())};
                const engine::Rect sight{0, 0, view.width - 1, view.height - 1};
                std::vector<engine::Rect> beside;
                for (const engine::Rect& side : {below.intersection(sight), above.intersection(sight)}) {
                    if (side.height >= 2 && side.width >= 2) beside.push_back(side);
                }
                if (beside.empty()) continue;
                // A prop of the map in front of it, as a tree or a stall, hides it as well as the HUD would; the plate
                // stands over the props, as the party's does, and so where a prop hides what the HUD leaves of it, as
                // a stall at the view's foot whose front the bottom row's buttons cover. What the HUD leaves of the
                // sides: the cells between the edges of its parts that none of them covers.
                std::vector<engine::Rect> left;
                for (const engine::Rect& side : beside) {
                    std::vector<double> xs{side.x, side.right()};
                    std::vector<double> ys{side.y, side.top()};
                    for (const engine::Rect& part : covers) {
                        for (const double x : {part.x, part.right()})
                            if (x > side.x && x < side.right()) xs.push_back(x);
                        for (const double y : {part.y, part.top()})
                            if (y > side.y && y < side.top()) ys.push_back(y);
                    }
                    std::ranges::sort(xs);
                    std::ranges::sort(ys);
                    for (size_t i = 0; i + 1 < xs.size(); ++i) {
                        for (size_t j = 0; j + 1 < ys.size(); ++j) {
                            const engine::Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                            const auto hides = [&](const engine::Rect& part) { return part.contains(cell.center()); };
                            if (cell.width >= 2 && cell.height >= 2 && !std::ranges::any_of(covers, hides))
                                left.push_back(cell);
                        }
                    }
                }
                // How much of the figure shows on both sides together, as a share of their area, and the most that
                // shows in one of the cells that the HUD leaves, each from one picture with the walker and one
                // without, none of them saved: a walk across the whole view takes some hundred of them.
                const auto measure = [&] {
                    std::vector<engine::Rect> boxes = beside;
                    std::ranges::copy(left, std::back_inserter(boxes));
                    const std::vector<double> shares = sharesShownOf(*walker, boxes);
                    double shown = 0;
                    double area = 0;
                    for (size_t i = 0; i < beside.size(); ++i) {
                        shown += shares[i] * beside[i].width * beside[i].height;
                        area += beside[i].width * beside[i].height;
                    }
                    const auto inLeft = std::ranges::subrange(shares.begin() + std::ssize(beside), shares.end());
                    return std::pair{shown / area, inLeft.empty() ? 1.0 : std::ranges::max(inLeft)};
                };
                const double share = measure().first;
                const Ref<FRAME_dungeon> hud = FRAME_dungeon::instance.lock();
                hud->setVisible(false);
                const auto [withoutHud, leftWithoutHud] = measure();
                hud->setVisible(true);
                if (withoutHud < kLeastShown || leftWithoutHud < kLeastShown) continue;
                // The HUD leaves too little of what shows of it without the HUD for the plate to stand over it.
                if (share < kLeastShown || share < kLeastKept * withoutHud) {
                    faults.push_back(fmt::format("{}: {:.0f}% of it shows, {:.0f}% of it without the HUD", where,
                                                 share * 100, withoutHud * 100));
                    if (faults.size() == 1) shot("plates_over_no_figure_" + suffix());
                }
            }
        }
        Unit::focusUnit = followed;
        EXPECT_THAT(faults, testing::IsEmpty());
        EXPECT_GT(hidden, 0) << lang << ": no plate went under the HUD with its figure";
    }
}
