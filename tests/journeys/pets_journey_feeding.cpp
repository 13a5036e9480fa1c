// The home's pet feeding: a pet put on a spot, given snacks, kept until the reset, and its products collected.
#include "driver/game_fixture.h"
#include "model/building/info_building.h"
#include "model/home/info_home.h"
#include "model/notice/info_notify.h"
#include "model/pet/info_pet_feed.h"
#include "proto/home.h"
#include "proto/pet.h"
#include "proto/user.h"
#include "runtime/notify.h"
#include "standin/building.h"
#include "standin/item.h"
#include "standin/pet.h"
#include "ui/clear_place.h"
#include "ui/list.h"
#include "ui/pop_manager.h"
#include "view/pet/frame_pet_feed.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"
#include "world/map/map_utils.h"
#include "world/map/tile.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

namespace {

using engine::Vec2;

// The fox kit is the base ID the tests add pets by; the others are item IDs. Stardust is the one
// product whose balance is compared when products are collected.
constexpr int kFoxKit = 200010, kBiscuit = 510101, kHoneyCookie = 510103, kStardust = 520000;
// Counted in seconds, 24 * 60 * 60, to match the timestamps of the feeding entries.
constexpr std::int64_t kDay = 86400;

class PetsJourneyFeeding : public GameFixture {
protected:
    // Raises the pet building to its top level before adding the pet. Each call adds one more pet,
    // which the list tests use to fill the list, and the returned ID is what the row lookups and
    // InfoPetFeed::inFeed() are asked about.
    PetId addPet(int baseID = kFoxKit) {
        standin::setBuildingLevel(account(), InfoBuilding::TAG::PET,
                                  *InfoBuilding::getBuildingMaxLevel(InfoBuilding::TAG::PET));
        return standin::addPet(account(), baseID, 2, false);
    }

    void enterOwnHome() {
        standInCamp();
        InfoHome::enter(*InfoHome::getCurrentMapItem());
        awaitParty();
        ASSERT_TRUE(InfoHome::inMap());
        // Drained last, so a later takeToasts() reports only what the test's own actions caused.
        takeToasts();
    }

    void openFeeding() {
        FRAME_pet_feed::open();
        settle();
        ASSERT_EQ(topPopUp(), "frame_pet_feed");
    }

    /// Drags the slot of a cell, sideways first as a pick starts, and lets it go at `to`.
    void dragSlot(const std::string& cell, Vec2 to) {
        // The centre is read once, before the press, and both sideways steps are measured from it
        // rather than from each other: a slot at (300, 200) goes through (270, 200) and (240,
        // 200), then straight to the target.
        const Vec2 from = centerOf(find(cell + ".flag_slot"));
        press(from);
        moveTo(from - Vec2{30, 0});
        moveTo(from - Vec2{60, 0});
        moveTo(to);
        release();
        settle();
    }

    /// Walks the party beside a pet of the pen, which may have wandered meanwhile, until its ring opens.
    void walkUpToPet(const Ref<Npc>& pet) {
        constexpr int kTries = 5;
        // The ring is checked before each walk, so nothing moves if it is already open, and at
        // most five walks are made. The pet's tile is read anew on each attempt because an earlier
        // reading may be out of date by the time the party arrives.
        for (int attempt = 0; attempt < kTries && !isShown("frame_dungeon.nav_pet_feed"); ++attempt) {
            ASSERT_TRUE(pet->tile);
            const MapPoint at = Map::current->tileToMap(pet->tile);
            Path path = MapUtils::getPathClose(at.x, at.y, pet->size);
            ASSERT_FALSE(path.empty()) << "no way to the pet";
            // The path is moved away here, so the check that it is not empty has to come first.
            Player::current->goPath(std::move(path), true);
            ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }, 30));
            settle();
        }
        // The loop ends either because the ring opened or because the tries ran out; this tells
        // the two apart.
        ASSERT_TRUE(isShown("frame_dungeon.nav_pet_feed"));
    }

    // Builds the UI path of a feeding spot, to which callers append a child: spot(1) + ".bt_feed"
    // is "frame_pet_feed.flag_list_feed[1].bt_feed".
    std::string spot(int pos) { return fmt::format("frame_pet_feed.flag_list_feed[{}]", pos); }

    /// Moves the stand-in's spot back in time, as if a feeding reset had passed since the pet came.
    void passReset(int pos) {
        // Both times move back by the same 172800 seconds, so 1000000 becomes 827200 and the gap
        // between them is kept. The entry is edited in place and then pushed, so the client hears
        // of the same values the server holds. A position with no entry changes and sends nothing.
        for (auto& entry : account().state<proto::petFeedState>().list.edit()) {
            if (entry.pos != pos) continue;
            entry.start_time = *entry.start_time - 2 * kDay;
            entry.reward_time = *entry.reward_time - 2 * kDay;
            account().push(proto::pet_feed_sync{.list = std::vector{entry}});
        }
    }
};

// One continuous story in which each stage starts from the state the last one left: the pet placed
// at spot 1 is the one fed, and the one whose products are collected. Of the two biscuits granted,
// one is spent.
TEST_F(PetsJourneyFeeding, APetOnAHomeSpotTakesSnacksStaysUntilTheResetAndBringsItsProducts) {
    const PetId fox = addPet();
    standin::grant(account(), {{kBiscuit, 2}});
    enterOwnHome();
    openFeeding();
    EXPECT_TRUE(isShown("frame_pet_feed.bt_reward_disabled"));
    EXPECT_FALSE(isShown("frame_pet_feed.bt_reward"));
    shot("pet_feed_empty");

    // Dropped on an empty spot, it asks first; cancelling sends nothing.
    const std::string petCell =
        rowWhere<PetRef>("frame_pet_feed.flag_list", [fox](const PetRef& pet) { return pet && pet->id == fox; });
    dragSlot(petCell, centerOf(find(spot(1) + ".bg")));
    ASSERT_EQ(topPopUp(), "pop_notice");
    EXPECT_TRUE(showsText("次日结算产物"));
    tap("pop_notice.cancel_pb_1");
    settle();
    EXPECT_FALSE(InfoPetFeed::inFeed(fox));
    // The same cell path is used again, which relies on the cancelled drop having left the pet in
    // its row.
    dragSlot(petCell, centerOf(find(spot(1) + ".bg")));
    tap("pop_notice.confirm_pb_1");
    ASSERT_TRUE(waitUntil([fox] { return InfoPetFeed::inFeed(fox) == 1; }));
    settle();
    EXPECT_TRUE(isShown(spot(1) + ".label_cannot_off"));
    shot("pet_feed_placed");

    // Before the reset it cannot leave: taken out of the spot panel, it only says so.
    takeToasts();
    dragSlot(spot(1), centerOf(find("frame_pet_feed.right_bg")));
    EXPECT_THAT(takeToasts(), testing::Contains("该宠物需要次日算产物后才可更换"));
    EXPECT_EQ(InfoPetFeed::inFeed(fox), 1);

    // The snack screen: confirming without a snack only asks for one; a biscuit gives 10 points.
    tap(spot(1) + ".bt_feed");
    settle();
    ASSERT_EQ(topPopUp(), "frame_pet_feed_feed");
    shot("pet_feed_snacks");
    tap("frame_pet_feed_feed.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("请先选择一种零食"));
    // The points still at 0 and both biscuits still held show that the refusal cost nothing.
    EXPECT_EQ(InfoPetFeed::getData(1)->feed, 0);
    EXPECT_EQ(standin::held(account(), kBiscuit), 2);
    // The snack is found by its base ID, so the test does not depend on the order of the list.
    tap(rowWhere<Snack>("frame_pet_feed_feed.flag_list", [](const Snack& s) { return s.base_id == kBiscuit; }) +
        ".flag_slot");
    tap("frame_pet_feed_feed.bt_confirm");
    // The points change only after the request is answered, so they are polled. From 0 they reach
    // 10, the biscuits go from 2 to 1, and the label reads 10/100.
    ASSERT_TRUE(waitUntil([] { return InfoPetFeed::getData(1)->feed == 10; }));
    settle();
    EXPECT_EQ(standin::held(account(), kBiscuit), 1);
    EXPECT_THAT(text("frame_pet_feed_feed.flag_percent"), testing::HasSubstr("10/100"));
    shot("pet_feed_fed");
    PopManager::close();
    settle();

    // After the reset the period's products wait; collecting them grants exactly what the list showed.
    passReset(1);
    ASSERT_TRUE(waitUntil([] { return InfoPetFeed::canOff(1); }));
    bool checked = false;
    InfoPetFeed::checkReward([&](int) { checked = true; });
    // checkReward() reports through its callback, so the product list is read only once the flag
    // is set.
    ASSERT_TRUE(waitUntil([&] { return checked; }));
    settle();
    // Kept in a local because the list is expected to be empty after collecting, while the
    // comparison at the end still needs the amounts.
    const auto products = InfoPetFeed::rewardList();
    ASSERT_FALSE(products.empty());
    EXPECT_TRUE(isShown("frame_pet_feed.bt_reward"));
    EXPECT_TRUE(InfoPetFeed::canOff(1));
    shot("pet_feed_products");
    // The gain is measured as a difference, so stardust already held does not matter: with 50
    // before and 20 shown, 70 must be held afterwards.
    const std::int64_t before = standin::held(account(), kStardust);
    tap("frame_pet_feed.bt_reward");
    ASSERT_TRUE(waitUntil([] { return InfoPetFeed::rewardList().empty(); }));
    settle();
    for (const auto& product : products) {
        if (product.base_id == kStardust) EXPECT_EQ(standin::held(account(), kStardust) - before, product.num);
    }
}

TEST_F(PetsJourneyFeeding, AFullPetIsRefusedMoreSnacksAndTheScreensReadInEnglish) {
    const PetId fox = addPet();
    standin::grant(account(), {{kBiscuit, 1}, {kHoneyCookie, 1}});
    const auto now = static_cast<std::int64_t>(server().now());
    // The entry is written straight into the server state, already at 100 points, before the home
    // is entered. Its ID is the account ID times ten plus the position, so account 7 at spot 1
    // gives 71.
    account().state<proto::petFeedState>().list = std::vector<proto::petFeedInfo>{
        {.id = account().id() * 10 + 1, .pos = 1, .pet_id = fox, .start_time = now, .reward_time = now, .feed = 100}};
    setLanguage("en");
    enterOwnHome();
    openFeeding();
    shot("pet_feed_placed_en");
    // All the boxes are in screen coordinates, so parts with different parents can be compared
    // directly.
    const engine::Rect list = find("frame_pet_feed.flag_list_feed")->getScreenBox();
    const engine::Rect button = find(spot(1) + ".bt_feed")->getScreenBox();
    const engine::Rect note = find(spot(1) + ".label_cannot_off")->getScreenBox();
    EXPECT_LE(find(spot(1) + ".bg")->getScreenBox().right(), list.right()) << "the spot is cut at the list's edge";
    EXPECT_LE(button.right(), list.right()) << "the button is cut at the list's edge";
    EXPECT_FALSE(ClearPlace::overlaps(note, button)) << "the note runs under the button";
    tap(spot(1) + ".bt_feed");
    settle();
    tap("frame_pet_feed_feed.bt_confirm");
    settle();
    // No snack has been picked yet, so the single toast comes from the full pet. Taking the toasts
    // also empties them, so the next count covers only the second attempt.
    EXPECT_EQ(takeToasts().size(), 1u) << "full, even with no snack chosen";
    tap(rowWhere<Snack>("frame_pet_feed_feed.flag_list", [](const Snack& s) { return s.base_id == kBiscuit; }) +
        ".flag_slot");
    tap("frame_pet_feed_feed.bt_confirm");
    settle();
    EXPECT_EQ(takeToasts().size(), 1u);
    EXPECT_EQ(standin::held(account(), kBiscuit), 1) << "nothing was sent";
    EXPECT_TRUE(showsNoChinese());
    shot("pet_feed_snacks_en");
}

}

namespace {

// The host's building, pet, feeding entry and public flag are all set before the visit, and the
// player visits from its own home.
TEST_F(PetsJourneyFeeding, AVisitorsSnackRaisesTheHostsPetAtOnceAndTheHostHearsOfIt) {
    standin::Account& host = server().createAccount("keeper");
    standin::setBuildingLevel(host, InfoBuilding::TAG::PET, *InfoBuilding::getBuildingMaxLevel(InfoBuilding::TAG::PET));
    const PetId hostFox = standin::addPet(host, kFoxKit, 2, false);
    const auto now = static_cast<std::int64_t>(server().now());
    host.state<proto::petFeedState>().list = std::vector<proto::petFeedInfo>{
        {.id = host.id() * 10 + 2, .pos = 2, .pet_id = hostFox, .start_time = now, .reward_time = now, .feed = 30}};
    host.state<proto::homeAccount>().info.edit().is_public = 1;
    standin::grant(account(), {{kBiscuit, 1}});
    enterOwnHome();

    bool visited = false;
    InfoHome::visit(host.id(), [&](const auto&) { visited = true; });
    // Being in a home map is already true before the visit, so isSelf() is what shows that the map
    // has changed to the host's.
    ASSERT_TRUE(waitUntil([&] { return visited && InfoHome::inMap() && !InfoHome::isSelf(); }, 20));
    awaitParty();
    const auto pets = InfoHome::getFeedPets();
    ASSERT_EQ(pets.size(), 1u);
    EXPECT_EQ(pets[0].feedData["feed"].number(), 30);

    std::vector<Ref<Npc>> fed;
    for (const Ref<Npc>& npc : Npc::all()) {
        // An NPC with feeding data is taken to be a fed pet; exactly one is expected, for the
        // host's single entry.
        if (!npc->feedData.isNull()) fed.push_back(npc);
    }
    ASSERT_EQ(fed.size(), 1u) << "the host's fed pet walks in the pen";
    walkUpToPet(fed[0]);
    shot("pet_feed_visit_ring");
    tap("frame_dungeon.nav_pet_feed.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_pet_feed_feed");
    tap(rowWhere<Snack>("frame_pet_feed_feed.flag_list", [](const Snack& s) { return s.base_id == kBiscuit; }) +
        ".flag_slot");
    tap("frame_pet_feed_feed.bt_confirm");
    // The host's pet starts at 30, so one biscuit has to bring the label to 40/100.
    ASSERT_TRUE(
        waitUntil([this] { return text("frame_pet_feed_feed.flag_percent").find("40/100") != std::string::npos; }));
    settle();
    EXPECT_EQ(standin::held(account(), kBiscuit), 0);
    // The visitor's points are found in visit_feed, apart from the 30 seeded in feed.
    EXPECT_EQ(host.state<proto::petFeedState>().list->at(0).visit_feed, 10) << "kept for the host's next check";
    shot("pet_feed_visit");
}

}

namespace {

TEST_F(PetsJourneyFeeding, TheHostIsToldTheNameOfTheVisitorWhoFedItsPet) {
    const PetId fox = addPet();
    const auto now = static_cast<std::int64_t>(server().now());
    account().state<proto::petFeedState>().list = std::vector<proto::petFeedInfo>{
        {.id = account().id() * 10 + 1, .pos = 1, .pet_id = fox, .start_time = now, .reward_time = now, .feed = 0}};
    enterOwnHome();
    std::vector<proto::noticeInfo> heard;
    const auto listener = make<engine::Node>();
    // Registered before the request is sent, so the notice cannot arrive unheard. The node is
    // declared after the vector and therefore destroyed before it, while the vector the callback
    // writes to still exists.
    notify::safeRegister(listener.get(), InfoNotify::kNotice,
                         [&](const proto::noticeInfo& notice) { heard.push_back(notice); });

    standin::Account& visitor = server().createAccount("visitor");
    visitor.state<proto::userInfo>().nickname = "Bob";
    standin::grant(visitor, {{kBiscuit, 1}});
    // The visitor acts through a robot, with no screen of its own. The entry ID must be the one
    // seeded above, and user_id names the pet's owner, not the sender.
    const auto reply = server().ask(server().addRobot(visitor), proto::pet_feed_visit{.id = account().id() * 10 + 1,
                                                                                      .pet_base_id = kFoxKit,
                                                                                      .item_id = kBiscuit,
                                                                                      .user_id = account().id()});
    ASSERT_FALSE(reply.err.has()) << *reply.err;
    ASSERT_TRUE(waitUntil([&] { return !heard.empty(); }));
    EXPECT_THAT(*heard[0].replace, testing::ElementsAre("Bob")) << "the notice reads \"{1} fed your pets\"";
}

}

namespace {

TEST_F(PetsJourneyFeeding, OnAWideScreenThePetListsThumbRunsAtItsRightEdgeFiveFromItsEnds) {
    // Enough pets to make the list scroll, so that its thumb has a reason to show.
    for (int i = 0; i < 14; ++i) addPet();
    setViewSize(1400, 640);
    enterOwnHome();
    openFeeding();
    const auto feeding = screen("frame_pet_feed");
    const auto thumb = feeding->component("holder");
    const auto well = feeding->component("flag_list_bg");
    const UIFlag& list = feeding->flag("flag_list");
    const engine::Vec2 from = centerOf(find("frame_pet_feed.flag_list"));
    // Drags far up, then far down, in ten equal steps of 100, so the thumb is checked towards both
    // ends of its track. The checks run before the release, while the list is still held.
    for (const double by : {-1000.0, 1000.0}) {
        press(from);
        for (int step = 1; step <= 10; ++step) moveTo(from + Vec2{0, by * step / 10});
        EXPECT_TRUE(thumb->isVisible());
        EXPECT_GT(thumb->getOpacity(), 0) << "seen while the list moves";
        // Together with the next check this allows a narrow band: with the well's right edge at
        // 400 and a thumb 10 wide, x must lie between 374 and 390.
        EXPECT_GE(thumb->x, well->x + well->width - 2 * thumb->width - 6) << "at the well's right edge";
        EXPECT_LE(thumb->x + thumb->width, well->x + well->width);
        // A list at y 100 and 400 high keeps the thumb between 105 and 495.
        EXPECT_GE(thumb->y, list.y + 5);
        EXPECT_LE(thumb->y + thumb->height, list.y + list.height - 5);
        if (by > 0) shot("pet_feed_wide_scrolled");
        release();
        settle();
    }
}

TEST_F(PetsJourneyFeeding, AWiderScreenGivesThePetListAColumnForEach130PixelsUpToTwo) {
    for (int i = 0; i < 5; ++i) addPet();
    enterOwnHome();
    // From 2 columns at 960, each full 130 pixels adds one: 1090 gives 3, and 1219 is one pixel
    // short of the next. At 1400 three full steps would fit, but the gain stops at two, hence 4.
    const std::pair<int, int> cases[] = {{960, 2}, {1090, 3}, {1219, 3}, {1400, 4}};
    for (const auto& [width, cols] : cases) {
        setViewSize(width, 640);
        settle();
        openFeeding();
        EXPECT_EQ(find("frame_pet_feed.flag_list").as<List>()->cols, cols) << width;
        const auto feeding = screen("frame_pet_feed");
        const auto panel = feeding->component("bg2");
        for (const char* text : {"title_pets", "label_drag"}) {
            const UIFlag& label = feeding->flag(text);
            // Compares the centres, so the texts may differ in width: a label at 110, 80 wide, and
            // a panel at 50, 200 wide, both centre on 150. One pixel is left for rounding.
            EXPECT_NEAR(label.x + label.width / 2, panel->x + panel->width / 2, 1) << text << " at " << width;
        }
        if (width == 1400) shot("pet_feed_wide");
        // Closed on each pass, so the next width is laid out by a newly opened screen.
        PopManager::closeAll();
        settle();
    }
}

}
