/*
 * Drives the farm, its kitchen and the wild map by taps, walks and direct calls, and checks what
 * is shown, what the client models hold and which requests went out. A test sets up the account
 * first and then enters the camp, since the client reads its state from there. After an action it
 * runs frames, settles or waits on a condition before it looks at the result. The helpers in
 * WildJourney measure the open wild map or play a stage to its end. WildJourneyViews repeats
 * layout, touch and brightness checks on three window shapes, and WildJourneyStage plays one stage
 * on a different fixture.
 */
#include "app/my_app.h"
#include "driver/game_fixture.h"
#include "driver/run_fixture.h"
#include "driver/wild_fixture.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/info_dungeon.h"
#include "model/farm/info_farm.h"
#include "model/item/info_item.h"
#include "model/shop/goods.h"
#include "model/wild/info_wild.h"
#include "proto/dungeon.h"
#include "proto/farm.h"
#include "proto/guide.h"
#include "proto/wild.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "ui/labels.h"
#include "ui/list_cell.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/scroll_map.h"
#include "ui/transition.h"
#include "view/common/item_lists.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/farm/pop_farm_seed.h"
#include "view/wild/frame_wild.h"
#include "world/clip/clip_on_map.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <algorithm>
#include <functional>

#include <gmock/gmock.h>

namespace {

// These ids have to match the game's tables. kCorn is used in two ways: as the seed number that
// InfoFarm reports and as the key of the row in farm_seed.
constexpr int kBoarWood = 1;
constexpr int kBoarWoodFirstStar = 101;
constexpr int kTimber = 100700;
constexpr int kCorn = 2;
constexpr int kFarm = 10035;
constexpr int kBread = 300801;
constexpr int kSoup = 300802;

// Its checks with ASSERT_ sit in void helpers, where a failure ends the helper but not the test
// that called it. A test therefore goes on after a failed helper, and its later messages may be
// mere consequences of the first.
class WildJourney : public WildFixture {
protected:
    // Moves the server's clock and then sets the client's to the same moment, because ripening and
    // menu periods are judged on both sides. It runs no frames itself, so callers follow it with
    // frames() to let the views notice the new time.
    void pass(std::int64_t seconds) {
        server().setTime(server().now() + seconds);
        Time::setServerTime(static_cast<double>(server().now()), Time::getTimezoneOffset());
    }

    /// By a tap on that tile of the camp.
    [[nodiscard]] bool walkTo(int column, int row) {
        // Both references are used unchecked, so a map with its player must be running before this
        // is called.
        const auto player = Player::current.lock();
        const auto map = Map::current.lock();
        player->onMapTouch(map->mapToScreen(map->tileToMap(column, row)));
        // The flag is read right after the touch: a tap that starts no walk gives false at once
        // instead of passing for a walk already finished. The result is also false if the walk
        // does not end within the wait.
        return player->moving && waitUntil([player] { return !player->moving; });
    }

    /// The stage's short row of rewards stands in the middle of its pop-up.
    void expectRewardsInTheMiddle() {
        // Cells are counted from 1, so the row runs from cell 1 to cell count, and with a single
        // reward both ends belong to the same cell.
        const auto rewards = find("pop_spot.flag_rewards").as<RewardList>();
        ASSERT_TRUE(rewards);
        const int count = rewards->getItemCount();
        ASSERT_GE(count, 1);
        const double first = rewards->getCell(1)->getScreenBox().x;
        const engine::Rect last = rewards->getCell(count)->getScreenBox();
        // The middle of the row is the mean of its outer edges. A row from 100 to 300 has its
        // middle at 200, so the panel's middle must lie between 198 and 202.
        EXPECT_NEAR((first + last.right()) / 2, find("pop_spot.bg")->getScreenBox().center().x, 2)
            << count << " rewards from " << first << " to " << last.right();
    }

    /// Every row of the spot list names its spot in the size its layout gives, and shows a sign beside it.
    void expectEvenSpotRows() {
        using Item = std::pair<std::string, FRAME_wild::Spot>;
        const auto list = find("frame_wild.left.flag_list").as<ListOf<Item>>();
        ASSERT_TRUE(list);
        ASSERT_GT(list->getItemCount(), 0);
        for (int index = 1; index <= list->getItemCount(); ++index) {
            const Ref<UILayout> cell = list->getCellUI(index);
            ASSERT_TRUE(cell) << "row " << index;
            const auto names = cell->getLabelsOnFlag("flag_name");
            // Exactly one label is required, as the size check below looks at the front one alone
            // and a second would go unmeasured.
            ASSERT_EQ(names.size(), 1U) << "row " << index;
            const auto name = names.front().as<PlacedLabel>();
            ASSERT_TRUE(name && name->style.size);
            // Compares the size the label reports in getStyle() with the one its own style was
            // given. The two differ when a long name has been shrunk to fit, which would make the
            // rows uneven.
            EXPECT_EQ(name->getStyle().size, *name->style.size) << name->getText() << " is drawn smaller than the rest";
            // One visible sign of the three is enough, since rows of different kinds mark
            // themselves by different tags.
            const bool hasSign =
                std::ranges::any_of(std::vector<std::string>{"flag_icon", "kind", "lock"}, [&](const auto& tag) {
                    return isShown(fmt::format("{}[{}].{}", "frame_wild.left.flag_list", index, tag));
                });
            EXPECT_TRUE(hasSign) << name->getText() << " shows no sign";
        }
    }

    /// Every text over a spot lies inside the view, also at the edge of a narrow one.
    void expectSpotTextsInView() {
        using Item = std::pair<std::string, FRAME_wild::Spot>;
        const auto list = find("frame_wild.left.flag_list").as<ListOf<Item>>();
        ASSERT_TRUE(list);
        const double width = engine::Director::viewSize().width;
        int texts = 0;
        // A std::function with a spelled-out type lets the lambda call itself for the children. A
        // lambda held by auto could not name itself in its own body.
        std::function<void(const engine::Node&, const std::string&)> walk = [&](const auto& node, const auto& tag) {
            for (const auto& child : node.getChildren()) {
                // Hidden labels are neither counted nor measured, but the walk still goes down
                // into the children of each node.
                if (const auto label = child.template as<PlacedLabel>(); label && label->isShown()) {
                    ++texts;
                    const engine::Rect box = label->getScreenBox();
                    EXPECT_GE(box.x, 0) << tag << ": " << label->getText() << " is cut at the left";
                    EXPECT_LE(box.right(), width) << tag << ": " << label->getText() << " is cut at the right";
                }
                walk(*child, tag);
            }
        };
        for (int index = 1; index <= list->getItemCount(); ++index) {
            const std::string& tag = list->getData(index).first;
            walk(*find("frame_wild.spot_" + tag), tag);
        }
        // Keeps the check from passing on an empty view: if no label were found, nothing above
        // would fail. Five spots need at least six visible texts, so one text each is not enough.
        EXPECT_GT(texts, list->getItemCount()) << "the spots show no texts";
    }

    /// Where a box of a spot's marker is drawn: upright on the tilted map, the marker stands at its foot's place on
    /// the screen and at that place's scale.
    static engine::Rect drawnOnMap(const UILayout& marker, const engine::Rect& untilted) {
        // Takes the box's offset from the marker's foot, scales it and lays it off from the foot's
        // tilted place. With the foot at x 100 untilted and 120 tilted, and a scale of 0.5, a box
        // at x 80 and 40 wide lands at 120 - 20 * 0.5 = 110 and is 20 wide.
        const ScrollMap& map = FRAME_wild::ui()->map();
        const engine::Vec2 footInMarker{marker.getContentSize().width / 2, 0};
        const engine::Vec2 foot = marker.getPosition() + footInMarker;
        // toScreen() gives the foot's place without the tilt, in the same terms as the boxes
        // passed in, while mapToScreen() below gives it with the tilt. Mixing the two up would
        // shift every box by the tilt itself.
        const engine::Vec2 from = marker.toScreen(footInMarker);
        const engine::Vec2 to = map.mapToScreen(foot);
        const double scale = map.mapToScale(foot);
        return {to.x + (untilted.x - from.x) * scale, to.y + (untilted.y - from.y) * scale, untilted.width * scale,
                untilted.height * scale};
    }

    /// Where the spot's picture, its plate and its name are drawn.
    std::vector<std::pair<std::string, engine::Rect>> spotBoxes(const std::string& tag) const {
        // The marker is used unchecked, so the wild map must be open and the tag must be one of
        // its spots.
        const auto marker = find("frame_wild.spot_" + tag).as<UILayout>();
        std::vector<std::pair<std::string, engine::Rect>> boxes;
        const engine::Rect model = marker->flag("flag_model");
        const engine::Vec2 low = marker->toScreen(model.origin());
        const engine::Vec2 high = marker->toScreen(model.origin() + engine::Vec2(model.width, model.height));
        // The corners are sorted by min and abs, so the box keeps a positive size even if the
        // conversion swaps left with right or top with bottom. A negative size would make the
        // overlap test miss it.
        boxes.emplace_back("picture",
                           drawnOnMap(*marker, engine::Rect(std::min(low.x, high.x), std::min(low.y, high.y),
                                                            std::abs(high.x - low.x), std::abs(high.y - low.y))));
        // A spot has a plate for the open and one for the locked state, and a hidden one takes up
        // no room. Only a plate that is shown adds a box.
        for (const char* band : {"bg_open", "bg_lock"}) {
            const std::string path = "frame_wild.spot_" + tag + ".flag_overlay." + band;
            if (isShown(path)) boxes.emplace_back("plate", drawnOnMap(*marker, find(path)->getScreenBox()));
        }
        // A spot without an overlay yields its picture and no name, which is not treated as a
        // failure.
        if (const auto overlay = find("frame_wild.spot_" + tag + ".flag_overlay").as<UILayout>()) {
            for (const auto& label : overlay->getLabelsOnFlag("flag_name")) {
                boxes.emplace_back("name", drawnOnMap(*marker, label->getScreenBox()));
            }
        }
        return boxes;
    }

    /// No spot's plate or name lies under the picture, the plate or the name of another or under the side panel: the
    /// spots' places on the map leave room for all of them in the open part of the first view.
    void expectPlatesClearOfOtherSpots() {
        using Item = std::pair<std::string, FRAME_wild::Spot>;
        const auto list = find("frame_wild.left.flag_list").as<ListOf<Item>>();
        ASSERT_TRUE(list);
        // Boxes that merely touch have a common part of no width or height and do not count as
        // overlapping.
        const auto overlaps = [](const engine::Rect& one, const engine::Rect& other) {
            const engine::Rect common = one.intersection(other);
            return common.width > 0 && common.height > 0;
        };
        const engine::Rect panel = find("frame_wild.left.bg")->getScreenBox();
        // Counts the open plates, so that the test cannot pass on a map where none is drawn.
        // Locked plates are compared like the others but do not count here.
        int plates = 0;
        for (int index = 1; index <= list->getItemCount(); ++index) {
            const std::string& tag = list->getData(index).first;
            if (isShown("frame_wild.spot_" + tag + ".flag_overlay.bg_open")) ++plates;
            for (const auto& [what, box] : spotBoxes(tag)) {
                // Pictures are skipped as the box under test but stay in the inner loop as
                // obstacles. Two pictures may thus overlap each other, while a plate or a name may
                // not touch any other spot's picture.
                if (what == "picture") continue;
                EXPECT_FALSE(overlaps(box, panel)) << "the " << what << " of " << tag << " at "
                                                   << testing::PrintToString(box) << " lies under the side panel";
                for (int other = 1; other <= list->getItemCount(); ++other) {
                    if (other == index) continue;
                    const std::string& otherTag = list->getData(other).first;
                    for (const auto& [otherWhat, otherBox] : spotBoxes(otherTag)) {
                        EXPECT_FALSE(overlaps(box, otherBox))
                            << "the " << what << " of " << tag << " lies over the " << otherWhat << " of " << otherTag;
                    }
                }
            }
        }
        EXPECT_GT(plates, 0) << "no spot shows a plate";
    }

    // Finishes the stage without playing its fights: each monster event is reported as beaten,
    // then the stage is handed in. It needs a running stage with its events loaded, so callers
    // wait for the party first.
    void winStage() {
        for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
            // The heroes' health is set anew before each pack, so that the party counts as alive
            // whenever a fight is reported.
            for (const auto& hero : TeamManager::getTeam()) hero->battleData.hp = 200;
            InfoDungeon::finishMonster(pack->index);
            frames(3);
        }
        bool handedIn = false;
        InfoDungeon::finishStage([&] { handedIn = true; });
        frames(3);
        // The flag is set by the callback of finishStage(), which must have been called within the
        // three frames above. Without this check a stage that was not accepted would show up only
        // later, as a missing star.
        ASSERT_TRUE(handedIn) << "the stage was not cleared";
    }
};

TEST_F(WildJourney, ABetterSeedRipensAndTheFieldBesideThePlayerIsHarvested) {
    prepareFarm();
    standInCamp();
    walkUpTo(kFarmPlot);
    shot("farm_seed_ring");
    tap("frame_dungeon.nav_farm_seed.button_1");
    settle();
    ASSERT_EQ(InfoFarm::getFarmSeed(), kCorn);
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_farm_seed"; }))
        << "the show of the strewn seed ends in it";
    settle();
    // Both numbers are yields per hour, rounded down: 3600 / 700 * 5 is about 25.7 and gives 25,
    // while 3600 / 600 * 8 is exactly 48.
    EXPECT_EQ(text("pop_farm_seed.flag_old"), "25") << "wheat: 5 in 700 seconds";
    EXPECT_EQ(text("pop_farm_seed.flag_new"), "48") << "corn: 8 in 600 seconds";
    shot("farm_seed_pop");
    tapOutside();
    settle();
    EXPECT_EQ(topPopUp(), "");
    EXPECT_FALSE(InfoFarm::getNewSeed()) << "no seed is better than corn";

    // Corn ripens one plot in 600 seconds, so 1300 seconds hold two full periods with 100 seconds
    // to spare: two plots of 8 make the stock of 16 expected below.
    pass(1300);
    frames(60);
    const auto harvest = InfoFarm::countHarvest();
    ASSERT_EQ(harvest.stock, 16) << "two plots of corn have ripened";
    // The store is full when all six plots are ripe: 6 * 8 = 48. It happens to equal the hourly
    // yield, but is a different quantity.
    EXPECT_EQ(harvest.max, 48);
    std::vector<int> ripe;
    for (int pos = 1; pos <= 6; ++pos) {
        if (InfoFarm::getTileInfo(pos)->state.isHarvest) ripe.push_back(pos);
    }
    ASSERT_EQ(ripe.size(), 2U);
    shot("farm_ripe");

    const auto grainBefore = InfoItem::getNum(GameConfig::farm_item);
    // Drops the requests made so far, so that the harvests counted below are those of this walk.
    forgetRequests();
    ASSERT_TRUE(walkTo(33, 50)) << "the walk between the fields did not end";
    settle();
    const auto sent = requests<proto::farm_harvest>();
    ASSERT_FALSE(sent.empty()) << "walking by ripe plots harvests them";
    // The amounts are summed because the two plots may be reaped in one request or in several; the
    // total is what counts.
    std::int64_t reaped = 0;
    for (const auto& request : sent) reaped += request.amount;
    EXPECT_EQ(reaped, 16);
    EXPECT_EQ(InfoItem::getNum(GameConfig::farm_item), grainBefore + 16);
    EXPECT_EQ(InfoFarm::countHarvest().stock, 0);
    for (int pos = 1; pos <= 6; ++pos) EXPECT_FALSE(InfoFarm::getTileInfo(pos)->state.isHarvest) << pos;
    shot("farm_harvested");

    setLanguage("en");
    MyApp::resetScene(); // as the settings' change of language does
    awaitParty();
    settle();
    // The pop-up is opened by hand with the same numbers as before, since corn is already sown and
    // no better seed is left to bring it up through play.
    POP_farm_seed::open(CsvParser::getCsvData("farm_seed", kCorn), 25, 48);
    settle();
    EXPECT_TRUE(showsText("A new seed"));
    EXPECT_TRUE(showsText("Corn seed"));
    shot("farm_seed_pop_en");
    EXPECT_TRUE(showsNoChinese());
}

/// The seeds that the sowing strews over the plots fade as they land and then leave the map, as does the sack that they
/// burst from: once the show's pop-up is up, nothing of it lies on the ground.
TEST_F(WildJourney, TheSowingTakesItsSeedsOffTheMapOnceTheyHaveFaded) {
    prepareFarm();
    standInCamp();
    walkUpTo(kFarmPlot);
    // The clip list is filtered by map, so that drops belonging to another map do not disturb the
    // count.
    const auto onTheMap = [] {
        return std::ranges::count_if(ClipOnMap::getUnitList({"dropItem"}), [](const Ref<ClipOnMap>& clip) {
            return clip->map.lock() == Map::current.lock();
        });
    };
    // The camp may already hold drops of its own, so the show is measured against this number and
    // not against zero.
    const auto before = onTheMap();
    tap("frame_dungeon.nav_farm_seed.button_1");
    // The sack, and at least one seed beside it.
    EXPECT_TRUE(waitUntil([&] { return onTheMap() > before + 1; })) << "the seeds are strewn";
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_farm_seed"; })) << "the show ends in its pop-up";
    EXPECT_EQ(onTheMap(), before);
}

TEST_F(WildJourney, AHarvestWaitsForTheOutcomeOfTheOneBeforeWhileThePlotsFollowTheirPushes) {
    prepareFarm();
    auto& farm = account().state<proto::farmInfo>();
    // The state is written before the camp is entered, so the client starts with it: 48 grains at
    // 8 a plot mean that all six plots are ripe.
    farm.farm_seed = kCorn;
    farm.cash = 48;
    standInCamp();
    settle();
    ASSERT_EQ(InfoFarm::countHarvest().stock, 48);
    forgetRequests();
    // The first harvest gets no answer, which leaves the client waiting and its harvest lock set
    // while the player walks on to the second field.
    ignoreNext<proto::farm_harvest>();
    walkUpTo(kFarmPlot);
    ASSERT_TRUE(walkTo(33, 50));
    ASSERT_TRUE(walkTo(35, 50));
    frames(10);
    EXPECT_EQ(requests<proto::farm_harvest>().size(), 1U) << "both fields were passed, but the first is unanswered";
    EXPECT_TRUE(InfoFarm::isHarvestLocked());

    // A push is not the answer to the harvest. It must empty the plots all the same, though the
    // lock is still held, so the display does not hang on the missing reply.
    push(proto::farm_sync{{.cash = 0, .cash_time = server().now()}});
    frames(3);
    for (int pos = 1; pos <= 6; ++pos) EXPECT_FALSE(InfoFarm::getTileInfo(pos)->state.isHarvest) << pos;

    cutLine();
    // Waits for the connection pop-up to come and then to go. Waiting for an empty top alone would
    // succeed at once, before the break is even noticed.
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_conn"; }));
    ASSERT_TRUE(waitUntil([&] { return topPopUp().empty(); }));
    settle();
    EXPECT_FALSE(InfoFarm::isHarvestLocked()) << "a cut line ends the wait";
}

TEST_F(WildJourney, ASecondWayToTheOpenMapLeavesOneMapThatItsButtonCloses) {
    prepare(2);
    standInCamp();
    openWildMap();
    // The first win's link opens the map after a fade, in which the bar's button may have opened it already.
    FRAME_wild::open();
    settle();
    tap("frame_wild.nav.bt_exit");
    settle();
    // Two checks are needed: ui() may already be empty while a second map still stands in the
    // scene, and the search for its button finds that one.
    EXPECT_FALSE(FRAME_wild::ui());
    EXPECT_FALSE(isShown("frame_wild.nav.bt_exit"))
        << "a second map is left over the camp, and its button does nothing";
}

TEST_F(WildJourney, TheTowerSpotLeadsIntoARoom) {
    prepare(2);
    standInCamp();
    openWildMap();
    tap(spotRow("tower") + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_tower_spot");
    // rowWhere() gives the path of the first fitting row, and the part to be tapped is added to
    // it. The type is found by its id and not by its place, so a change in the list's order does
    // no harm.
    tap(rowWhere<Row>("frame_tower_spot.flag_types", [](const Row& type) { return type.id() == 1; }) + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_tower");
    tap("frame_tower.flag_panel.bt_create");
    settle();
    ASSERT_EQ(topPopUp(), "frame_unified_room");
    shot("wild_tower_room");
}

TEST_F(WildJourney, TheKitchenCooksAMenuOfTwoDishes) {
    prepareFarm();
    standin::grant(account(), {{600201, 6}, {600202, 2}, {GameConfig::farm_item, 40}});
    standInCamp();
    walkUpTo(kFarm);
    tap("frame_dungeon.nav_farm.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_farm_shop");
    // Builds the tap path of a dish from its shop id on each call, as a renewed menu may order its
    // rows differently.
    const auto dish = [this](int shopID) {
        return rowWhere<ShopItem>("frame_farm_shop.flag_list",
                                  [shopID](const ShopItem& entry) { return entry->shop_id == shopID; }) +
               ".bg";
    };
    forgetRequests();
    tap("frame_farm_shop.mini.bt_confirm");
    settle();
    EXPECT_TRUE(requests<proto::farm_shop_buy>().empty()) << "an empty menu is not sent";

    tap(dish(1));
    tap(dish(2));
    // The second soup goes beyond the corn granted, so it is turned down with a toast and the menu
    // stays at one bread and one soup. That is why two entries are sent and one of each dish
    // arrives.
    tap(dish(2));
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"食材不足"}) << "two soups need more corn than there is";
    shot("farm_kitchen");

    tap("frame_farm_shop.mini.bt_confirm");
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_reward"; }, 20)) << "the dishes come out of the kitchen";
    settle();
    shot("farm_kitchen_cooked");
    ASSERT_EQ(requests<proto::farm_shop_buy>().size(), 1U);
    EXPECT_EQ(requests<proto::farm_shop_buy>().at(0).shops->size(), 2U);
    EXPECT_EQ(InfoItem::getNum(kBread), 1);
    EXPECT_EQ(InfoItem::getNum(kSoup), 1);
    tapOutside();
    settle();
    EXPECT_EQ(topPopUp(), "frame_farm_shop") << "the kitchen comes back";

    // Looks the list up anew on each call, since the frame was covered by the reward pop-up and
    // its menu is renewed later on.
    const auto menuSize = [this] {
        return find("frame_farm_shop.mini.flag_menu").as<ListOf<proto::farmOrder>>()->items().size();
    };
    tap(dish(1));
    settle();
    ASSERT_EQ(menuSize(), 1U);
    // A whole day is sure to cross the end of the menu's period, whatever time the test began at.
    pass(Time::SECONDS_PER_DAY);
    frames(90);
    settle();
    EXPECT_EQ(menuSize(), 0U) << "a renewed menu empties the order";
    EXPECT_TRUE(showsText("菜单更新啦，喵~"));
    // dish() ends in ".bg", whose three characters are cut off to get back to the row itself, and
    // the label's name is added instead.
    EXPECT_EQ(text(dish(2).substr(0, dish(2).size() - 3) + ".label_sold_left"), "3/3") << "the new period's portions";

    setLanguage("en");
    PopManager::close();
    settle();
    MyApp::resetScene(); // as the settings' change of language does
    awaitParty();
    settle();
    // There is no new walk to the farm here: the button is there because the party still stands
    // beside it after the scene is built again.
    tap("frame_dungeon.nav_farm.button_1");
    settle();
    tap("frame_farm_shop.mini.bt_confirm");
    settle();
    EXPECT_TRUE(showsText("Pick a dish first, meow~")) << "the cook asks for a dish";
    tap(dish(1));
    settle();
    EXPECT_TRUE(showsText("New menu in"));
    EXPECT_FALSE(showsText("厨房"));
    shot("farm_kitchen_en");
    EXPECT_TRUE(showsNoChinese());
}

TEST_F(WildJourney, ARefusedMenuIsClearedAndNothingComesOutOfTheKitchen) {
    prepareFarm();
    standin::grant(account(), {{600201, 6}, {600202, 2}, {GameConfig::farm_item, 40}});
    standInCamp();
    walkUpTo(kFarm);
    tap("frame_dungeon.nav_farm.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_farm_shop");
    tap(rowWhere<ShopItem>("frame_farm_shop.flag_list", [](const ShopItem& entry) { return entry->shop_id == 1; }) +
        ".bg");
    settle();
    const auto menu = find("frame_farm_shop.mini.flag_menu").as<ListOf<proto::farmOrder>>();
    ASSERT_EQ(menu->items().size(), 1U);
    // The count is taken before the order, so the check holds whatever the account owns at the
    // start.
    const std::int64_t bread = InfoItem::getNum(kBread);
    refuseNext<proto::farm_shop_buy>("server_error");
    tap("frame_farm_shop.mini.bt_confirm");
    // A fixed stretch of frames is used because the test is about something that does not appear,
    // and there is no condition to wait for.
    frames(240);
    settle();
    ASSERT_EQ(requests<proto::farm_shop_buy>().size(), 1U);
    EXPECT_EQ(menu->items().size(), 0U) << "the menu is cleared";
    EXPECT_EQ(topPopUp(), "frame_farm_shop") << "no dishes are served";
    EXPECT_EQ(InfoItem::getNum(kBread), bread);
}

TEST_F(WildJourney, AStarWonShowsTheNextStarAndMoreGrowthBackOnTheWildMap) {
    prepare(2);
    standInCamp();
    openWildMap();
    // The overlay shows the star to be won next and not the stars already won: 1 while there is
    // none, 2 after the first win, when getCurrentStar() gives 1.
    EXPECT_EQ(text("frame_wild.spot_wood_1.flag_overlay.flag_star"), "1");
    expectEvenSpotRows();
    shot("wild_map");
    ScrollMap& map = FRAME_wild::ui()->map();
    // This tap goes through the map's own conversion from tag to screen, while the later ones use
    // the side list, so both ways into a spot are covered.
    tap(map.mapToScreen(*map.getTagPosition("mine")));
    settle();
    ASSERT_EQ(topPopUp(), "pop_spot") << "a tap on a spot of the map opens it";
    EXPECT_FALSE(isShown("pop_spot.bt_start")) << "the quarry's first star needs abyss level 3";
    EXPECT_EQ(text("pop_spot.lock_1"), "需要深渊等级3");
    shot("wild_spot_locked");
    expectRewardsInTheMiddle();
    for (const char* lock : {"pop_spot.lock_1", "pop_spot.lock_2"}) {
        // Each line that names a missing condition is compared with the rewards and with the
        // disabled button, as these share the space in the pop-up of a locked spot.
        const engine::Rect box = find(lock)->getScreenBox();
        for (const char* other : {"pop_spot.flag_rewards", "pop_spot.bt_start_disabled"}) {
            const engine::Rect both = box.intersection(find(other)->getScreenBox());
            EXPECT_TRUE(both.width <= 0 || both.height <= 0) << lock << " over " << other;
        }
    }
    tapOutside();
    settle();
    // Read before the battle, so that the growth after the win can be shown to have risen,
    // whatever it was at the start.
    const auto growthBefore = InfoItem::getGrowth(kTimber).growth;

    tap(spotRow("wood_1") + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "pop_spot");
    shot("wild_spot");
    expectRewardsInTheMiddle();
    // The start follows the star's rewards with no empty band between them.
    const engine::Rect rewards = find("pop_spot.flag_rewards")->getScreenBox();
    const engine::Rect start = find("pop_spot.bt_start")->getScreenBox();
    // The y axis points up: rewards.y is the row's lower edge and top() the button's upper one.
    // With the row's edge at 200 and the button's at 180 the gap is 20, which is allowed.
    EXPECT_LE(rewards.y - start.top(), 24)
        << "the rewards at " << testing::PrintToString(rewards) << ", the start at " << testing::PrintToString(start);
    // The star's growth reads as what the store gains each hour, beside its gold.
    EXPECT_EQ(text("pop_spot.flag_rewards[2].flag_slot.flag_num"), "+20/小时");
    tap("pop_spot.bt_start");
    awaitParty();
    EXPECT_FALSE(FRAME_wild::ui()) << "a battle map closes the wild map";
    winStage();
    EXPECT_EQ(InfoWild::getCurrentStar(kBoarWood), 1);

    InfoDungeon::enterCamp();
    awaitParty();
    settle();
    ASSERT_TRUE(FRAME_wild::ui()) << "the camp brings the player back to the wild map";
    EXPECT_EQ(text("frame_wild.spot_wood_1.flag_overlay.flag_star"), "2");
    EXPECT_GT(InfoItem::getGrowth(kTimber).growth, growthBefore);
    EXPECT_EQ(text("frame_wild.growth_1.flag_num"), std::to_string(InfoItem::getGrowth(kTimber).growth) + "/小时");
    shot("wild_map_star_2");

    setLanguage("en");
    tap("frame_wild.nav.bt_exit");
    tap("frame_wild.nav.bt_exit");
    settle();
    EXPECT_FALSE(FRAME_wild::ui());
    MyApp::resetScene(); // as the settings' change of language does
    awaitParty();
    settle();
    openWildMap();
    expectEvenSpotRows();
    shot("wild_map_en");
    tap(spotRow("wood_1") + ".bg");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("wild_spot_en");
    // For the second star the growth stands in the third cell, where the first star had it in the
    // second, so the index here differs from the one above on purpose.
    EXPECT_EQ(text("pop_spot.flag_rewards[3].flag_slot.flag_num"), "+30/h");
}

}

class WildJourneyStage : public RunFixture {};

/// A stage is played on the rooms of an abyss layer, whose last room holds the ring that leads a layer down; a stage
/// has no layer below. A step on the ring once asked the server for the next layer, which refused, and the map was
/// loaded again from its start under "The dungeon has changed", the party's fights kept and its place lost.
TEST_F(WildJourneyStage, TheRingOfAStageLeadsNowhereAndSaysWhereTheStageIsLeft) {
    hireVeterans(30);
    account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    standInCamp();
    global.ignore = true;
    // The entry can hold more than one kind of battle. std::get throws if it is not a dungeon run,
    // so a spot of another kind would end the test here and not enter a wrong scene.
    InfoWild::spotBattle(kBoarWood, kBoarWoodFirstStar, [](InfoWild::BattleKind, const InfoWild::BattleEntry& entry) {
        InfoDungeon::enterStage(std::get<proto::dungeonRun>(entry));
        DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
    });
    awaitParty();
    settle();
    const Ref<DungeonScene> stage = DungeonScene::running();
    const MapEventRef ring = MapEventManager::getEventByTagOne("go_next");
    ASSERT_TRUE(ring) << "the stage's last room has no ring";
    // Clears the toasts of the way in, so that those gathered below come from the step on the
    // ring.
    takeToasts();

    std::vector<std::string> toasts;
    // The condition ends the walk at the first sign of any outcome: a toast, a scene change or a
    // request for the next layer. A wrong outcome is thus caught by the checks below.
    walkTo(MapEventManager::getEventCenter(ring), [&] {
        // Taking the toasts removes them, so they are moved into a list of the test's own.
        // Otherwise the one that ended the walk would be gone before it could be compared.
        std::ranges::move(takeToasts(), std::back_inserter(toasts));
        return !toasts.empty() || Transition::exists() || !requests<proto::dungeon_abyss_next>().empty();
    });
    settle();
    EXPECT_THAT(requests<proto::dungeon_abyss_next>(), testing::IsEmpty()) << "a stage asked for the layer below";
    EXPECT_THAT(toasts, testing::Contains(getSrcText("这里没有下一层，请从右上角离开关卡")));
    EXPECT_EQ(DungeonScene::running(), stage) << "the stage's map was loaded again";
    for (const auto& unit : Player::current->getTrainUnits()) {
        EXPECT_EQ(unit->getOpacity(), 255) << "a hero of the party stays faded out on the ring";
    }
    EXPECT_FALSE(Player::current->isGoDirectionLocked()) << "the party cannot walk on";
}

struct ViewCase {
    int width;
    int height;
};

/// A spot is tapped where the player sees it, on every shape of window: the tilted map's drawing and its touches agree
/// far from the middle too.
class WildJourneyViews : public WildJourney, public testing::WithParamInterface<ViewCase> {
protected:
    // A strong colour that the map's own picture is not expected to hold, since drawnAt() tells
    // the mark from the map by colour alone.
    static constexpr engine::Color kProbe{255, 0, 255};

    /// Where the map draws the tag's point, found in the picture by a small mark laid flat on it.
    std::optional<engine::Vec2> drawnAt(ScrollMap& map, const std::string& tag) {
        const auto probe = make<engine::ColorLayer>(kProbe, engine::Size(6, 6));
        map.addToTag(probe, kProbeLayer, true, tag);
        // Moves the 6 by 6 mark by half its size, so that its middle and not its corner lies on
        // the tag's point.
        probe->setPosition(probe->getPosition() - engine::Vec2(3, 3));
        frames();
        engine::Vec2 sum;
        int count = 0;
        const engine::Size view = engine::Director::viewSize();
        // Reads the view at the middle of each unit square, hence the start at 0.5. The limits on
        // the colour leave some room for blending at the edges of the mark.
        for (double y = 0.5; y < view.height; y += 1) {
            for (double x = 0.5; x < view.width; x += 1) {
                const engine::Color seen = pixel({x, y});
                if (seen.r > 240 && seen.g < 16 && seen.b > 240) {
                    sum += engine::Vec2(x, y);
                    ++count;
                }
            }
        }
        // The mark is removed before either return. One left behind would be mixed into the mean
        // for the next tag and pull it away from its place.
        probe->removeFromParent();
        // No hit means that the point is outside the view or covered. This also keeps the division
        // below from running with a count of zero.
        if (count == 0) return std::nullopt;
        return sum / count;
    }

    static constexpr int kProbeLayer = 300;
    /// How far the tilt of the map may move a text from its untilted place.
    static constexpr double kTiltRoom = 60;
};

// The shapes run from square to wide. Each is named after its size, such as 960x640, which shows
// in the report which window failed.
INSTANTIATE_TEST_SUITE_P(, WildJourneyViews,
                         testing::Values(ViewCase{960, 640}, ViewCase{1136, 640}, ViewCase{720, 720}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.width, info.param.height); });

TEST_P(WildJourneyViews, ATapWhereASpotIsDrawnOpensIt) {
    // The size is set before the camp and the map are built, so that their layout is made for this
    // window from the start.
    setWindowSize(GetParam().width, GetParam().height);
    prepare(2);
    standInCamp();
    openWildMap();
    // The overlays darken the map; the mark is looked for without them.
    for (const char* tag : {"frame_wild.shade", "frame_wild.vignette"}) find(tag)->setVisible(false);
    ScrollMap& map = FRAME_wild::ui()->map();
    // Looked up with at(), which throws for a kind not listed here. A new kind of spot must
    // therefore be given its pop-up before this test can pass.
    const std::map<FRAME_wild::Kind, std::string> popUps{{FRAME_wild::Kind::STAGE, "pop_spot"},
                                                         {FRAME_wild::Kind::FISHING, "pop_fishing"},
                                                         {FRAME_wild::Kind::TOWER, "frame_tower_spot"}};
    using Item = std::pair<std::string, FRAME_wild::Spot>;
    const auto list = find("frame_wild.left.flag_list").as<ListOf<Item>>();
    ASSERT_TRUE(list);
    ASSERT_GE(list->getItemCount(), 5);
    for (int index = 1; index <= list->getItemCount(); ++index) {
        const auto& [tag, spot] = list->getData(index);
        const std::optional<engine::Vec2> drawn = drawnAt(map, tag);
        ASSERT_TRUE(drawn) << tag << " is not drawn on the screen";
        const engine::Vec2 place = map.getIconData(tag)->position;
        // The icon's height is counted from the top of the map, mapToScreen() counts from the
        // bottom. On a map 1000 high, a place at 300 becomes 700.
        const engine::Vec2 conversion = map.mapToScreen({place.x, map.getMapSize().height - place.y});
        EXPECT_LT((conversion - *drawn).length(), 8) << tag << " is drawn at " << testing::PrintToString(*drawn)
                                                     << ", the map puts it at " << testing::PrintToString(conversion);
        tap(*drawn);
        settle();
        EXPECT_EQ(topPopUp(), popUps.at(spot.kind)) << "a tap on " << tag << " where it is drawn";
        if (!topPopUp().empty()) tapOutside();
        settle();
        // Moves the view to the tower after each spot, so that the next one is looked for from a
        // known place and not from where the last pop-up left the view.
        map.scrollToTag("tower", 0, 50);
        frames();
    }
}

/// The view glides aside to make room for a spot's pop-up, and back where the player left it once the pop-up closes.
TEST_P(WildJourneyViews, TheMapGoesBackWhereItWasWhenASpotsPopUpCloses) {
    setWindowSize(GetParam().width, GetParam().height);
    prepare(2);
    standInCamp();
    openWildMap();
    ScrollMap& map = FRAME_wild::ui()->map();
    // One spot of each of two kinds, as a stage and a fishing spot open different pop-ups and each
    // has to give the view back.
    for (const auto& [tag, popUp] : {std::pair{"ruin", "pop_spot"}, {"pond", "pop_fishing"}}) {
        // Lets a glide that is still running come to rest, so that the remembered centre is a
        // resting place and not a point on the way.
        frames(60);
        const engine::Vec2 before = map.getCenter();
        tap(spotRow(tag) + ".bg");
        settle();
        ASSERT_EQ(topPopUp(), popUp) << tag;
        // Without this the check below would prove nothing: a view that never moved would also be
        // found back in its place.
        EXPECT_GT((map.getCenter() - before).length(), 10) << tag << ": the view made room for the pop-up";
        tapOutside();
        settle();
        frames(60);
        EXPECT_LT((map.getCenter() - before).length(), 1)
            << tag << ": the view stands at " << testing::PrintToString(map.getCenter()) << ", it was at "
            << testing::PrintToString(before);
        shot(fmt::format("wild_map_after_{}_{}", tag, GetParam().width));
    }
}

/// The map's vignette leaves every spot's name readable wherever on the screen it stands: it takes at most a quarter
/// of the brightness there, where the dark overlay over the whole map takes the same from every spot.
TEST_P(WildJourneyViews, EverySpotsNameStaysBrightUnderTheVignette) {
    setWindowSize(GetParam().width, GetParam().height);
    prepare(2);
    standInCamp();
    openWildMap();
    const std::vector<engine::Rect> panels{find("frame_wild.left.bg")->getScreenBox(),
                                           find("frame_wild.nav.nav_bg")->getScreenBox()};
    std::vector<std::pair<std::string, engine::Rect>> names;
    using Item = std::pair<std::string, FRAME_wild::Spot>;
    const auto list = find("frame_wild.left.flag_list").as<ListOf<Item>>();
    ASSERT_TRUE(list);
    const engine::Rect view(0, 0, engine::Director::viewSize().width, engine::Director::viewSize().height);
    for (int index = 1; index <= list->getItemCount(); ++index) {
        const std::string& tag = list->getData(index).first;
        const auto overlay = find("frame_wild.spot_" + tag + ".flag_overlay").as<UILayout>();
        if (!overlay) continue;
        for (const auto& label : overlay->getLabelsOnFlag("flag_name")) {
            const engine::Rect box = label->getScreenBox().intersection(view);
            const bool covered = std::ranges::any_of(panels, [&](const engine::Rect& panel) {
                const engine::Rect common = panel.intersection(box);
                return common.width > 0 && common.height > 0;
            });
            // Names outside the view or touched by a panel are left out, as the pixels there would
            // show the panel and not the map.
            if (box.width > 0 && box.height > 0 && !covered) names.emplace_back(tag, box);
        }
    }
    ASSERT_GE(names.size(), 3U) << "too few spot names in the open";
    // The boxes are the names' places before the map's tilt, which moves them by up to a few tens of pixels: each is
    // widened by that much, and the brightest point of the map in it is compared, with and without the vignette.
    const auto points = [&](const engine::Rect& name) {
        // A name at (300, 200), 80 wide and 20 high, becomes a box at (270, 140) that is 140 wide
        // and 140 high, and is then cut to the view.
        const engine::Rect box = engine::Rect(name.x - kTiltRoom / 2, name.y - kTiltRoom, name.width + kTiltRoom,
                                              name.height + 2 * kTiltRoom)
                                     .intersection(view);
        std::vector<engine::Vec2> inside;
        for (double y = box.y + 0.5; y < box.top(); y += 1) {
            for (double x = box.x + 0.5; x < box.right(); x += 1) {
                if (std::ranges::none_of(panels, [&](const engine::Rect& panel) { return panel.contains({x, y}); })) {
                    inside.push_back({x, y});
                }
            }
        }
        return inside;
    };
    const auto brightness = [](const engine::Color& seen) { return (seen.r + seen.g + seen.b) / 3; };
    // Entry i belongs to names[i], and points() gives the same points in the same order each time.
    // So shown[i][j] and the later inside[j] are the same pixel with and without the vignette.
    std::vector<std::vector<int>> shown;
    for (const auto& [tag, box] : names) {
        std::vector<int>& seen = shown.emplace_back();
        for (const engine::Vec2 point : points(box)) seen.push_back(brightness(pixel(point)));
    }
    shot(fmt::format("wild_map_names_{}", GetParam().width));
    find("frame_wild.vignette")->setVisible(false);
    // Hiding the vignette changes nothing in the picture until a frame has been drawn, so the
    // second reading has to wait for this one.
    frames(1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::vector<engine::Vec2> inside = points(names[i].second);
        std::size_t best = 0;
        int bare = 0;
        for (std::size_t j = 0; j < inside.size(); ++j) {
            // The brightest point is chosen in the bare picture and then looked up in the first
            // reading, so one pixel is compared with itself. Of equally bright points the first is
            // kept.
            if (const int here = brightness(pixel(inside[j])); here > bare) {
                bare = here;
                best = j;
            }
        }
        ASSERT_FALSE(inside.empty());
        // Whole-number arithmetic: a bare brightness of 200 asks for at least 150 under the
        // vignette.
        EXPECT_GE(shown[i][best], bare * 3 / 4)
            << "around the name of " << names[i].first << " the brightest point of the map, "
            << testing::PrintToString(inside[best]) << ", is drawn at " << shown[i][best] << " of " << bare;
    }
}

/// On every shape of window, in either language, the spot list keeps one size for its names, and no text over a spot
/// is cut at the edge of the view.
TEST_P(WildJourneyViews, TheSpotListStaysEvenAndTheSpotTextsOnTheScreen) {
    setWindowSize(GetParam().width, GetParam().height);
    prepare(2);
    standInCamp();
    openWildMap();
    expectEvenSpotRows();
    expectSpotTextsInView();
    expectPlatesClearOfOtherSpots();
    shot(fmt::format("wild_map_{}", GetParam().width));
    setLanguage("en");
    tap("frame_wild.nav.bt_exit");
    // The map is closed and the scene rebuilt after the change of language, so that the second
    // round measures texts laid out in English and not those built before.
    settle();
    MyApp::resetScene(); // as the settings' change of language does
    awaitParty();
    settle();
    openWildMap();
    expectEvenSpotRows();
    expectSpotTextsInView();
    expectPlatesClearOfOtherSpots();
    shot(fmt::format("wild_map_{}_en", GetParam().width));
    EXPECT_TRUE(showsNoChinese());
}
