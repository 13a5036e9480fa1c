// The home: its furniture, its music, its stations and its crafts, and the players who call.

#include "app/my_app.h"
#include "driver/client_process.h"
#include "driver/game_fixture.h"
#include "engine/edit_box.h"
#include "model/chat/online_chat.h"
#include "model/home/info_delay_item.h"
#include "model/home/info_home.h"
#include "model/item/info_item.h"
#include "model/user/info_user.h"
#include "proto/guide.h"
#include "proto/home.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "standin/login.h"
#include "ui/labels.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/chat/list_chat.h"
#include "view/home/frame_main_home.h"
#include "view/shop/frame_big_shop.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"
#include "world/map/map_utils.h"
#include "world/map/tile.h"
#include "world/story/pop_mapname.h"
#include "world/unit/npc.h"
#include "world/unit/online_player.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

namespace TYPE = InfoDelayItem::TYPE;
constexpr int kHomeGate = 10019;
// Stations have two numberings. These small numbers go to `walkUpToDevice` and `Npc::getDevice`,
// while the item ids below, such as 6301001 for the same workbench, go to `unitsOf`, `angleAt` and
// `dragOnto`.
constexpr int kWorkbenchDevice = 1, kMusicBoxDevice = 4, kPostboxDevice = 5;
constexpr int kFirstSong = 6304001, kSecondSong = 6304002;
constexpr int kWorkbench = 6301001, kMusicBox = 6301004, kChair = 6302001, kLantern = 6303001, kPlant = 6302003;
constexpr int kTimber = 100700;

// What the second player's process is asked.
const ClientProcess::Question kVisit{"home-visit", [](const std::string& host) {
                                         InfoHome::visit(std::stoll(host));
                                         return std::string("ok");
                                     }};
// Says "yes" once the visitor is on a home map that is not their own and their party can be
// steered again. Waiting for the map alone would let the next step start while movement is still
// locked.
const ClientProcess::Question kInHome{"home-in", [](const std::string&) {
                                          const auto player = Player::current.lock();
                                          const bool there = InfoHome::inMap() && !InfoHome::isSelf() && player &&
                                                             !player->isGoDirectionLocked();
                                          return std::string(there ? "yes" : "no");
                                      }};
// The ids are sorted, so the answer does not depend on the order in which the map holds its units.
// A home stored as 6301004, 6301005, 6301001 answers "6301001,6301004,6301005".
const ClientProcess::Question kFurniture{"home-furniture", [](const std::string&) {
                                             std::vector<std::string> items;
                                             for (const Ref<Npc>& npc : Npc::all()) {
                                                 if (npc->npcType == Npc::TYPE::DEVICE)
                                                     items.push_back(std::to_string(npc->deviceItem));
                                             }
                                             std::ranges::sort(items);
                                             return StringUtil::join(items, ",");
                                         }};
// Sets the party walking to the edge of the station and answers without waiting for it to get
// there; "home-arrived" tells when the walk is over. "none" and "no way" are told apart so that a
// failed comparison shows the reason.
const ClientProcess::Question kWalkToDevice{"home-walk-to", [](const std::string& device) {
                                                const Ref<Npc> station = Npc::getDevice(device);
                                                if (!station || !station->tile) return std::string("none");
                                                const MapPoint corner = Map::current->tileToMap(station->tile);
                                                Path path = MapUtils::getPathClose(corner.x, corner.y, station->size);
                                                if (path.empty()) return std::string("no way");
                                                Player::current->goPath(std::move(path), true);
                                                return std::string("ok");
                                            }};
/// Whether the host's party, seen from the visitor's client, has come to a stand on the tile "x,y".
const ClientProcess::Question kHostStandsAt{
    "home-host-at", [](const std::string& tile) {
        // Starts from "no" when nobody is shown, because the loop below would otherwise leave an
        // empty home answering "yes".
        bool there = !OnlineCamp::shownPlayers().empty();
        for (const auto& [userId, leader] : OnlineCamp::shownPlayers()) {
            // The whole train has to stand still, since the leader can be on the tile while the
            // followers are still closing up.
            for (const Ref<OnlinePlayer>& unit : leader->getTrainUnits()) there = there && !unit->moving;
            there = there && leader->tile && fmt::format("{},{}", leader->tile->x, leader->tile->y) == tile;
        }
        return std::string(there ? "yes" : "no");
    }};
/// The ids of the players whose parties the client shows, in order.
const ClientProcess::Question kSeen{"home-seen", [](const std::string&) {
                                        std::vector<std::string> ids;
                                        for (const auto& [userId, leader] : OnlineCamp::shownPlayers())
                                            ids.push_back(std::to_string(userId));
                                        return StringUtil::join(ids, ",");
                                    }};
const ClientProcess::Question kArrived{
    "home-arrived", [](const std::string&) { return std::string(Player::current->moving ? "no" : "yes"); }};
// Counts in the visitor's own client, under the kind for borrowed stations, so a craft at the
// host's workbench shows here and not among the visitor's own workbench crafts.
const ClientProcess::Question kBorrowedCrafts{
    "home-borrowed-crafts",
    [](const std::string&) { return std::to_string(InfoDelayItem::count(InfoDelayItem::TYPE::HOME_CRAFT_OTHER)); }};
const ClientProcess::Question kPlaylist{"home-playlist", [](const std::string&) {
                                            std::vector<std::string> songs;
                                            for (const int song : InfoHome::getMusicData().list)
                                                songs.push_back(std::to_string(song));
                                            return StringUtil::join(songs, ",");
                                        }};

/// Whether the world channel shows a text of that player.
const ClientProcess::Question kChatShows{
    "home-chat-shows", [](const std::string& text) {
        // A closed chat yields a null list and the answer "no", so the question can be polled at
        // any moment without failing.
        const auto list = UIManager::findComponent("frame_chat_solo.flag_list").as<LIST_chat>();
        const bool shown = list && std::ranges::any_of(list->items(), [&](const auto& message) {
                               return OnlineChat::typeOf(*message) == OnlineChat::TYPE::MSG && *message->msg == text;
                           });
        return std::string(shown ? "yes" : "no");
    }};
// The same condition as "home-chat-shows", but used to find the row to tap. The tests first wait
// for that question, as the row can be looked up only once the message has arrived.
const ClientProcess::RowTest<LIST_chat::Item> kSays{
    "home-says", [](const LIST_chat::Item& message, const std::string& text) {
        return OnlineChat::typeOf(*message) == OnlineChat::TYPE::MSG && *message->msg == text;
    }};
// Takes the guest's own fixture, so it runs the full `walkUpToDevice` there and needs no separate
// wait for arrival, unlike "home-walk-to".
const ClientProcess::Question kWalkUpToDevice{"home-walk-up-to", [](GameFixture& player, const std::string& device) {
                                                  player.walkUpToDevice(std::stoi(device));
                                                  return std::string("ok");
                                              }};

class HomeJourney : public GameFixture {
protected:
    /// A craft of `type` that began `ago` seconds before the stand-in's now and ends `left` seconds after it.
    void giveCraft(std::int64_t id, int type, int item, std::int64_t ago, std::int64_t left) {
        const std::int64_t now = server().now();
        const proto::delayItem entry{
            .id = id, .type = type, .item_id = item, .item_num = 1, .start_time = now - ago, .end_time = now + left};
        // The cost of 30 timber is stored with the craft, and it is what the test of cancelling
        // expects to get back.
        account().state<proto::delayCrafts>().crafts.edit().push_back(
            {.entry = entry, .cost = std::vector<proto::serverReward>{{.item_id = kTimber, .item_num = 30}}});
    }

    // One running craft and two finished ones, each of another kind. The list puts a heading over
    // each kind, which makes six rows: headings at 1, 3 and 5, crafts at 2, 4 and 6, with the
    // running workbench craft last.
    void giveSomeCrafts() {
        giveCraft(1, TYPE::HOME_CRAFT, kChair, 600, 300);
        giveCraft(2, TYPE::HOME_ALCHEMY_OTHER, kLantern, 600, -1);
        giveCraft(3, TYPE::HOME_WORKSHOP, kPlant, 0, 0);
    }

    void enterOwnHome() {
        standInCamp();
        InfoHome::enter(*InfoHome::getCurrentMapItem());
        awaitParty();
        ASSERT_TRUE(InfoHome::inMap());
    }

    /// A free tile for a piece, away from the party, the nearest to the middle of the view above the editor's panel.
    Ref<Tile> freeTile(int size = 1) {
        const Ref<Map> map = Map::current.lock();
        const Ref<Player> player = Player::current.lock();
        Ref<Tile> best;
        double bestDistance = 0;
        for (const Ref<Tile>& tile : MapUtils::spreadAreaForDevice(*map, player->tile, size).area) {
            // Leaves out the party's own tile and its four direct neighbours: one step aside is a
            // distance of 1, while a diagonal neighbour is 1 + 1 = 2 and may be used.
            if (std::abs(tile->x - player->tile->x) + std::abs(tile->y - player->tile->y) < 2) continue;
            // Nearness is measured in screen coordinates, because the tile has to be one that a
            // drag can reach above the panel. On equal distances the tile found first is kept.
            const engine::Vec2 at = map->mapToScreen(map->tileToMap(tile));
            const double distance = std::hypot(at.x - kAim.x, at.y - kAim.y);
            if (!best || distance < bestDistance) std::tie(best, bestDistance) = std::pair(tile, distance);
        }
        if (!best) fail("no free tile");
        return best;
    }

    /// Drags a piece of furniture from the editor's list onto the tile: up out of the list first, as a pick starts.
    void dragOnto(int item, const Ref<Tile>& tile) {
        const Ref<Map> map = Map::current.lock();
        const std::string cell = rowWhere<InfoHome::ItemLeft>(
            "frame_dungeon.homeUI.device.flag_list", [item](const auto& left) { return left.base_id == item; });
        const engine::Vec2 from = centerOf(find(cell));
        // The piece hangs above the pointer, so the pointer stops kDropLift below the tile: for a
        // tile at screen height 400 it lets go at 352.
        const engine::Vec2 to = map->mapToScreen(map->tileToMap(tile)) - engine::Vec2{0, kDropLift};
        press(from);
        moveTo(from + engine::Vec2{0, 30});
        moveTo(from + engine::Vec2{0, 60});
        moveTo(to);
        release();
        settle();
    }

    // Reads the editor's data rather than the map. An empty result means that no such piece is on
    // that exact tile; a piece with angle 0 still gives a value, so callers can use the result as
    // a plain "it stands there".
    std::optional<std::int64_t> angleAt(int item, const Tile& tile) {
        for (const auto& device : InfoHome::getDeviceData()) {
            if (device.base_id == item && device.x == tile.x && device.y == tile.y) return *device.angle;
        }
        return std::nullopt;
    }

    /// The pieces of that item that stand on the map.
    static int unitsOf(int item) {
        // The counterpart of `angleAt`: it counts what is really on the map, so that tests can
        // catch data and units that have drifted apart, for instance after an undo.
        const auto all = Npc::all();
        return static_cast<int>(std::ranges::count_if(
            all, [item](const Ref<Npc>& npc) { return npc->npcType == Npc::TYPE::DEVICE && npc->deviceItem == item; }));
    }

    void walkToTile(int x, int y) {
        const MapPoint to = Map::current->tileToMap(x, y);
        // An unreachable tile is reported at once instead of after the long wait. `settle()` runs
        // only after the party has stopped, so a walk is bounded by kLongestWalk alone.
        if (!Player::current->go(to.x, to.y)) fail("no way to {},{}", x, y);
        if (!waitUntil([] { return !Player::current->moving; }, kLongestWalk)) fail("the walk did not end");
        settle();
    }

    /// A visit to a host named "{2}" whose playlist holds an entry that is no song, with its music box's screen open.
    void openHostsPlaylist() {
        // The workbench layout from `hostWithWorkbench` is replaced by a music box alone. The
        // playlist has three entries, of which 21 is no song, so the screen should count two. Both
        // are written before the visit, as the visitor is shown what the account holds then.
        standin::Account& host = hostWithWorkbench();
        host.state<proto::homeAccount>().device_str = R"([{"base_id":6301004,"x":12,"y":4}])";
        host.state<proto::homeAccount>().music_str = R"({"list":[6304002,21,6304001],"order":2})";
        standInCamp();
        visit(host);
        walkUpToDevice(kMusicBoxDevice);
        tap("frame_dungeon.nav_home_dj.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_home_dj_other");
    }

    void selectTab(int subtype) {
        // Looks the tab up by its subtype instead of its position. The editor's list is refilled
        // for the chosen tab, so a piece of another tab must have its tab selected before
        // `dragOnto` searches for it.
        tap(rowWhere<FRAME_main_home::Subtype>("frame_dungeon.homeUI.device.flag_subtype",
                                               [subtype](const auto& tab) { return tab.subtype == subtype; }) +
            ".unselected");
        settle();
    }

    /// The colours of the editor's count: the number placed, the limit.
    std::vector<engine::Color> countColors() const {
        std::vector<engine::Color> colors;
        for (const Ref<engine::Node>& piece : screen("frame_dungeon.homeUI.device")->getLabelsOnFlag("flag_max")) {
            const auto label = piece.as<PlacedLabel>();
            // Pieces without a digit, such as the slash of "2 / 12", are passed over, as are nodes
            // that are no labels. What remains is two colours, the number placed first.
            if (label && label->getText().find_first_of("0123456789") != std::string::npos)
                colors.push_back(label->getStyle().color);
        }
        return colors;
    }

    /// The own home with a workbench: placed in the editor, as a player does, and saved.
    void furnishWorkbench() {
        enterOwnHome();
        tap("frame_dungeon.bottomUI.bt_device");
        settle();
        selectTab(InfoHome::SUB_DEVICE);
        // The workbench covers more than one tile, hence the search for a free place of size 2.
        // With the default size the tile found might have no room for it.
        dragOnto(kWorkbench, freeTile(2));
        tap("frame_dungeon.homeUI.device.bt_save");
        settle();
        ASSERT_EQ(unitsOf(kWorkbench), 1);
    }

    /// Another player's home with a workbench where the postbox was, under a name that looks like a placeholder.
    standin::Account& hostWithWorkbench() {
        // The account is returned by reference, so a test can change the home further, as long as
        // it does so before the visit. The nickname "{2}" would be swallowed or replaced if a
        // title containing it were formatted a second time.
        standin::Account& host = server().createAccount("host");
        host.state<proto::userInfo>().nickname = "{2}";
        host.state<proto::homeAccount>().device_str = R"([{"base_id":6301001,"x":6,"y":8}])";
        return host;
    }

    // Checks both that a home was reached and that it is not the player's own, since a visit that
    // ended up at home would otherwise pass the later steps for the wrong reason.
    void visit(const standin::Account& host) {
        InfoHome::visit(host.id());
        awaitParty();
        ASSERT_TRUE(InfoHome::inMap());
        ASSERT_FALSE(InfoHome::isSelf());
    }

    static constexpr double kLongestWalk = 30;
    static constexpr engine::Vec2 kAim{520, 400};
    static constexpr double kDropLift = 48;

    // The two halves of one journey, shared by the tests that swap the languages. The first calls
    // the second at its end, while the guest's process is still running.
    void visitFromTheChat(const std::string& hostLang, const std::string& guestLang);
    void findTheVisitAtHome(const std::string& lang);

    /// The player says it in the world's channel, by the chat strip, and closes the chat.
    void sayInTheWorld(const std::string& said) {
        tap("frame_main_bard.bg");
        settle();
        find("frame_chat_solo").as<UILayout>()->getEditBoxByTag("chat_eb")->setText(""); // as the player would
        tap("frame_chat_solo.chat_eb");
        type(said);
        tap("frame_chat_solo.bt_say");
        settle();
        pressKey(engine::Key::Back);
        settle();
    }

    // The gate stands in the camp, so the camp must be entered first. The crafts have to be on the
    // account before that too.
    void openCraftList() {
        walkUpTo(kHomeGate);
        tap("frame_dungeon.nav_home.button_4");
        settle();
    }
};

/// The server takes no visit of one's own home: the player's own code at the gate's "Visit" goes home, where it said
/// that the player had no home yet.
TEST_F(HomeJourney, ThePlayersOwnCodeAtTheGatesVisitGoesHome) {
    standInCamp();
    walkUpTo(kHomeGate);
    tap("frame_dungeon.nav_home.button_2");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice_input");
    tap("pop_notice_input.eb_input");
    type(InfoUser::encodeID(InfoUser::getID()));
    tap("pop_notice_input.confirm_pb");
    awaitParty();
    // The code typed above is the player's own, so the client has to recognise it and go home by
    // itself. An empty list of visit requests proves that the server was not asked.
    EXPECT_TRUE(requests<proto::home_visit>().empty());
    EXPECT_TRUE(InfoHome::inMap());
    EXPECT_TRUE(InfoHome::isSelf());
}

// The editor's mask holds taps while its zoom runs; another zoom that takes that one over, as a focus on a piece,
// stopped it before its end, and the mask stayed over the editor's buttons: Cancel and Save took no tap, and the
// party could not leave the editor.
TEST_F(HomeJourney, TheEditorsButtonsAnswerOnceAZoomTookItsOwnOver) {
    enterOwnHome();
    tap("frame_dungeon.bottomUI.bt_device");
    // A few counted frames stop inside the editor's opening zoom, where `settle()` would wait for
    // its end. The check of the mask proves that the zoom is still running; without it the
    // takeover below would test nothing.
    frames(5);
    ASSERT_TRUE(isShown("frame_dungeon.homeUI.device.mask"));
    Map::current.lock()->tweenViewZoom(1.4, 10, {});
    frames(40);
    EXPECT_FALSE(isShown("frame_dungeon.homeUI.device.mask"));
    tap("frame_dungeon.homeUI.device.bt_cancel");
    settle();
    EXPECT_TRUE(isShown("frame_dungeon.bottomUI")) << "the editor did not close";
    EXPECT_FALSE(isShown("frame_dungeon.homeUI.device.bg"));
}

TEST_F(HomeJourney, FurnitureIsPlacedTurnedUndoneAndSaved) {
    enterOwnHome();
    EXPECT_EQ(unitsOf(kMusicBox), 1) << "the music box that the home holds stands on the map";
    shot("home_overlay_cn");
    tap("frame_dungeon.bottomUI.bt_device");
    settle();
    ASSERT_TRUE(isShown("frame_dungeon.homeUI.device.bg"));
    EXPECT_FALSE(isShown("frame_dungeon.bottomUI"));
    // The home starts with two pieces, so a first drop must bring the count to 3 of 12.
    EXPECT_EQ(text("frame_dungeon.homeUI.device.flag_max"), "2 / 12");
    shot("home_editor_cn");
    // The party fades out of the way, its name plate with it.
    const Ref<Hero> leader = Player::current->getTrainUnits().front();
    ASSERT_TRUE(leader->titlePlate);
    EXPECT_EQ(leader->opacity, 0);
    EXPECT_EQ(leader->titlePlate->getOpacity(), 0);

    const Ref<Tile> spot = freeTile();
    dragOnto(kChair, spot);
    EXPECT_TRUE(angleAt(kChair, *spot)) << "the chair stands where it was dropped";
    EXPECT_EQ(text("frame_dungeon.homeUI.device.flag_max"), "3 / 12");
    // The history starts at index 1 with the untouched home, so the first drop makes it 2. After
    // undo and redo the same step is in force again, and the three turns add one more, giving 3.
    EXPECT_EQ(InfoHome::getHistory().index, 2);

    tap("frame_dungeon.homeUI.device.bt_undo");
    settle();
    // Undo has to take the chair out of the data and off the map, so both are checked, and redo
    // has to bring both back.
    EXPECT_FALSE(angleAt(kChair, *spot));
    EXPECT_EQ(unitsOf(kChair), 0);
    tap("frame_dungeon.homeUI.device.bt_redo");
    settle();
    EXPECT_TRUE(angleAt(kChair, *spot));
    ASSERT_EQ(unitsOf(kChair), 1);

    const Ref<Map> map = Map::current.lock();
    tap(map->mapToScreen(map->tileToMap(spot)));
    settle();
    ASSERT_EQ(topPopUp(), "frame_home_device");
    EXPECT_EQ(text("frame_home_device.flag_name"), "木椅");
    shot("home_device_cn");
    // A turn is a quarter, so three of them make 270 degrees. They are recorded as a step when the
    // pop-up closes, which is why the history is read after the tap outside.
    for (int turn = 0; turn < 3; ++turn) tap("frame_home_device.bt_right");
    tapOutside();
    settle();
    EXPECT_EQ(angleAt(kChair, *spot), 270);
    EXPECT_EQ(InfoHome::getHistory().index, 3) << "three turns in one pop-up are one step";

    tap("frame_dungeon.homeUI.device.bt_save");
    settle();
    EXPECT_FALSE(isShown("frame_dungeon.homeUI.device.bg"));
    EXPECT_TRUE(isShown("frame_dungeon.bottomUI"));
    EXPECT_TRUE(waitUntil([&] { return leader->titlePlate->getOpacity() == 255; })) << "the plate comes back with it";
    const auto saved = InfoHome::decodeDevices(*account().state<proto::homeAccount>().device_str);
    ASSERT_EQ(saved.size(), 3U);
    EXPECT_EQ(saved.back().base_id, kChair);
    EXPECT_EQ(saved.back().angle, 270);
}

TEST_F(HomeJourney, EveryPieceOfFurnitureStandsToThePartysScale) {
    // Each kind once, on the floor of the cottage.
    account().state<proto::homeAccount>().device_str =
        R"([{"base_id":6301001,"x":5,"y":4},{"base_id":6301002,"x":8,"y":4},{"base_id":6301003,"x":11,"y":4},)"
        R"({"base_id":6301004,"x":5,"y":7},{"base_id":6301005,"x":6,"y":7},{"base_id":6302001,"x":7,"y":7},)"
        R"({"base_id":6302002,"x":8,"y":6},{"base_id":6302003,"x":10,"y":7},{"base_id":6303001,"x":11,"y":7},)"
        R"({"base_id":6303002,"x":6,"y":2}])";
    enterOwnHome();
    const double person = Player::current->height;
    int pieces = 0;
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc->npcType != Npc::TYPE::DEVICE) continue;
        ++pieces;
        SCOPED_TRACE(npc->deviceItem);
        // No piece stands over the people of the home, and a chair, a box or a lamp reaches their chest.
        constexpr double kChest = 0.75;
        // A piece of one tile must stay below three quarters of a person's height and a larger one
        // below the full height: beside a person 100 high that is under 75 and under 100.
        EXPECT_LT(npc->height, npc->size == 1 ? person * kChest : person) << "beside a person " << person << " high";
    }
    // Guards the loop: a piece that was left off the map would otherwise go unmeasured and
    // unnoticed.
    EXPECT_EQ(pieces, 10);
    // The picture is of the floor, once the map's name has gone.
    const MapPoint floor = Map::current->tileToMap(8, 5);
    Map::current.lock()->scrollTo(floor.x, floor.y, true);
    POP_mapname::close();
    settle();
    shot("home_furniture_cn");
}

TEST_F(HomeJourney, AChairDroppedWhereItCannotStandOrPastTheLimitIsNotPlacedAndARefusedSaveKeepsTheEdits) {
    enterOwnHome();
    tap("frame_dungeon.bottomUI.bt_device");
    settle();
    // An attempt that fails must leave no trace in three places: no unit on the map, no step in
    // the history, which stays at its starting index 1, and no change in the count.
    const auto nothingPlaced = [this](const char* where) {
        EXPECT_EQ(unitsOf(kChair), 0) << where;
        EXPECT_EQ(InfoHome::getHistory().index, 1) << where;
        EXPECT_EQ(text("frame_dungeon.homeUI.device.flag_max"), "2 / 12") << where;
    };
    const Ref<engine::Node> panel = find("frame_dungeon.homeUI.device.bg");
    const std::string chair = rowWhere<InfoHome::ItemLeft>("frame_dungeon.homeUI.device.flag_list",
                                                           [](const auto& left) { return left.base_id == kChair; });
    const engine::Vec2 cell = centerOf(find(chair));
    // Over a free tile first, and back onto the panel to let go.
    const Ref<Map> map = Map::current.lock();
    press(cell);
    moveTo(cell + engine::Vec2{0, 30});
    moveTo(map->mapToScreen(map->tileToMap(freeTile())) - engine::Vec2{0, kDropLift});
    // The drag is written out by hand because `dragOnto` always ends on a tile. This one passes
    // over a free tile, where a drop would be taken, and lets go 20 above the panel's lower edge.
    moveTo(engine::Vec2{cell.x + 120, panel->getScreenBox().y + 20});
    release();
    settle();
    nothingPlaced("over the panel");
    dragOnto(kChair, Npc::getDevice(kMusicBoxDevice)->tile);
    nothingPlaced("on the music box's tile");

    // At the limit the number placed turns red, from the next refill of the list on; the limit keeps its colour.
    patchSheet("home_map", "1", "device_max", Cell::parse("2"));
    // Changing the tab is what refills the list and with it the count, so the patched limit shows
    // from here. The tab also brings up the lantern for the drop that must be turned away.
    selectTab(InfoHome::SUB_LIGHTING);
    EXPECT_EQ(text("frame_dungeon.homeUI.device.flag_max"), "2 / 2");
    EXPECT_THAT(countColors(), ElementsAre(Style::red, Style::font3));
    dragOnto(kLantern, freeTile());
    EXPECT_EQ(unitsOf(kLantern), 0) << "the map holds no more";
    EXPECT_EQ(InfoHome::getHistory().index, 1);
    // The limit goes back to 12 before the next part, since the chair that is dropped there would
    // be the third piece.
    patchSheet("home_map", "1", "device_max", Cell::parse("12"));
    selectTab(InfoHome::SUB_DECORATION);
    EXPECT_THAT(countColors(), ElementsAre(Style::font3, Style::font3));

    const std::string before = *account().state<proto::homeAccount>().device_str;
    const Ref<Tile> spot = freeTile();
    dragOnto(kChair, spot);
    ASSERT_TRUE(angleAt(kChair, *spot));
    // Only the next save is refused. The stored string must then equal the one noted above, and
    // the second tap on the same button saves the edits that were kept.
    refuseNext<proto::home_device_save>("server_error");
    tap("frame_dungeon.homeUI.device.bt_save");
    settle();
    EXPECT_TRUE(isShown("frame_dungeon.homeUI.device.bg")) << "the editor stays open";
    EXPECT_EQ(unitsOf(kChair), 1);
    EXPECT_TRUE(angleAt(kChair, *spot)) << "with the edits";
    EXPECT_EQ(*account().state<proto::homeAccount>().device_str, before);
    tap("frame_dungeon.homeUI.device.bt_save");
    settle();
    EXPECT_FALSE(isShown("frame_dungeon.homeUI.device.bg"));
    EXPECT_EQ(InfoHome::decodeDevices(*account().state<proto::homeAccount>().device_str).size(), 3U);
}

/// The home's top strip is one of the HUD's: words spoken just below it stand clear of it.
TEST_F(HomeJourney, WordsSpokenBelowTheHomesTopStripStandClearOfIt) {
    enterOwnHome();
    const engine::Rect strip = find("frame_dungeon.homeUI.top.plate")->getScreenBox();
    const Ref<Hero> speaker = TeamManager::getTeam().at(1);
    // The speaker's height on the screen, taken as the difference of two converted points, so that
    // the position of the parent cancels out and the map's scale is accounted for.
    const double tall =
        speaker->getParent()->toScreen({0, speaker->getTotalHeight()}).y - speaker->getParent()->toScreen({}).y;
    // Puts the feet so low that the head ends 10 below the strip. A balloon in its usual place
    // over the head would then run into the strip, unless it gives way.
    const MapPoint at = Map::current->screenToMap({strip.center().x, strip.y - tall - 10}, true);
    speaker->draw(at.x, at.y, true);
    speaker->say("Nothing warms like the campfire, they say.", 600);
    wait(0.3);
    ASSERT_TRUE(speaker->isSaying());
    const engine::Rect words = speaker->sayBallon->box->getScreenBox();
    const engine::Rect common = words.intersection(strip);
    // Boxes that merely touch share an edge of no width or no height, so an overlap counts only if
    // both are above zero.
    EXPECT_FALSE(common.width > 0 && common.height > 0) << "the balloon lies under the home's top strip";
    shot("home_words_below_the_top_strip");
}

TEST_F(HomeJourney, TheHomesBarOpensItsShopWhichSellsAChairForGold) {
    constexpr int kGold = 100100, kChairGood = 1, kChairPrice = 300;
    standin::grant(account(), {{kGold, 1000}});
    enterOwnHome();
    tap("frame_dungeon.bottomUI.bt_home_shop");
    settle();
    ASSERT_EQ(topPopUp(), "frame_big_shop");
    // Both amounts are read after the grant and before the purchase, so the checks compare
    // differences and do not depend on what the account held at the start.
    const std::int64_t chairs = InfoItem::getNum(kChair), gold = InfoItem::getNum(kGold);
    tap(rowWhere<BigShopCell>("frame_big_shop.flag_list",
                              [](const BigShopCell& cell) { return cell.goods && cell.goods->shop_id == kChairGood; }) +
        ".flag_name");
    settle();
    ASSERT_EQ(topPopUp(), "frame_big_buy");
    tap("frame_big_buy.bt_buy");
    settle();
    ASSERT_EQ(requests<proto::home_shop_buy>().size(), 1U);
    EXPECT_EQ(requests<proto::home_shop_buy>().front().shop_id, kChairGood);
    EXPECT_EQ(InfoItem::getNum(kChair), chairs + 1);
    EXPECT_EQ(InfoItem::getNum(kGold), gold - kChairPrice);
}

TEST_F(HomeJourney, TheWorkbenchCraftsUntilItsSlotsAreFullAndTheCraftIsCollectedWhenDone) {
    // The workbench is placed and saved through the editor first, as the ring that is used here
    // belongs to a station standing on the map.
    furnishWorkbench();
    walkUpToDevice(kWorkbenchDevice);
    tap("frame_dungeon.nav_home_craft.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_craft_shop");
    EXPECT_EQ(text("frame_craft_shop.flag_list[1].flag_name"), "家具");
    EXPECT_EQ(text("frame_craft_shop.flag_name"), "木椅") << "the first recipe is chosen";
    EXPECT_TRUE(isShown("frame_craft_shop.flag_tag_list")) << "two headings give two tabs";
    EXPECT_EQ(text("frame_craft_shop.flag_times_limit"), "同时制作 0/2");
    EXPECT_TRUE(showsText("剩余 3/3"));
    EXPECT_FALSE(showsText("长桌")) << "a recipe of another type is not offered";
    shot("home_craft_shop_cn");

    const std::int64_t timber = standin::held(account(), kTimber);
    tap("frame_craft_shop.bt_confirm");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"开始制作"});
    EXPECT_EQ(standin::held(account(), kTimber), timber - 30);
    EXPECT_EQ(InfoDelayItem::count(TYPE::HOME_CRAFT), 1);
    EXPECT_EQ(text("frame_craft_shop.flag_times_limit"), "同时制作 1/2");

    // The second craft fills the last of the two slots, so the confirm button must give way to the
    // disabled one, whose tap explains the limit.
    tapText("盆栽");
    settle();
    tap("frame_craft_shop.bt_confirm");
    settle();
    EXPECT_TRUE(showsText("剩余 2/3")) << "a limited recipe counts down";
    // The toast of the second start is dropped, so that the comparison after the disabled button
    // sees the refusal alone.
    takeToasts();
    EXPECT_FALSE(isShown("frame_craft_shop.bt_confirm"));
    tap("frame_craft_shop.bt_disable");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"达到该设备同时制作数量上限"});
    tap("frame_craft_shop.hint_bg");
    settle();
    EXPECT_TRUE(showsText("提升设备等级能提升同时制作数量\n月之钥激活时同时制作数量+2"));
    // The hint lies over the shop's screen, so closing is repeated until nothing is open.
    // Otherwise the walk to the workbench below would start under a screen.
    while (!topPopUp().empty()) {
        tapOutside();
        settle();
    }

    server().setTime(server().now() + 600);
    Time::setServerTime(static_cast<double>(server().now()), Time::getTimezoneOffset());
    walkUpToDevice(kWorkbenchDevice);
    tap("frame_dungeon.nav_home_craft.button_3");
    settle();
    ASSERT_EQ(topPopUp(), "frame_delay_item");
    const std::int64_t chairs = standin::held(account(), kChair);
    tap(rowShowing("frame_delay_item.flag_list", "flag_name", "木椅") + ".bt_reward");
    settle();
    EXPECT_EQ(standin::held(account(), kChair), chairs + 1);
    // Two crafts were started and one was collected, so one is still counted: a finished craft
    // occupies its place until it is taken.
    EXPECT_EQ(InfoDelayItem::count(TYPE::HOME_CRAFT), 1);
}

TEST_F(HomeJourney, AVisitorBorrowsTheHostsWorkbenchUnderAPlateWithTheHostsNameAsItStands) {
    const standin::Account& host = hostWithWorkbench();
    standInCamp();
    visit(host);
    EXPECT_FALSE(isShown("frame_dungeon.bottomUI.bt_device")) << "only the owner furnishes";
    walkUpToDevice(kWorkbenchDevice);
    tap("frame_dungeon.nav_visit_craft.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_craft_shop");
    // The title is built from a pattern into which the host's name is filled. The name "{2}" looks
    // like a place to fill itself and must come out unchanged.
    EXPECT_EQ(text("frame_craft_shop.other.flag_title"), "{2}的工作台") << "the host's name is not filled again";
    EXPECT_EQ(text("frame_craft_shop.flag_times_limit"), "同时制作 0/2");
    shot("home_craft_visit_cn");

    tap("frame_craft_shop.bt_confirm");
    settle();
    EXPECT_EQ(InfoDelayItem::count(TYPE::HOME_CRAFT_OTHER), 1);
    EXPECT_EQ(InfoDelayItem::count(TYPE::HOME_CRAFT), 0) << "a borrowed craft is the visitor's, under its own kind";
    EXPECT_EQ(text("frame_craft_shop.flag_times_limit"), "同时制作 1/2");
    tap("frame_craft_shop.hint_bg");
    settle();
    EXPECT_TRUE(showsText("使用他人设备同时只能制作2件物品"));
}

TEST_F(HomeJourney, AStationBesideWhereTheVisitorArrivesOffersItsRingAtOnce) {
    standin::Account& host = hostWithWorkbench();
    // Moves the workbench one tile over, from (6, 8) to (7, 8), next to where the visitor arrives.
    // No walk follows the visit, so the ring has to appear from the arrival alone.
    host.state<proto::homeAccount>().device_str = R"([{"base_id":6301001,"x":7,"y":8}])";
    standInCamp();
    visit(host);
    settle();
    EXPECT_TRUE(isShown("frame_dungeon.nav_visit_craft.button_1")) << "the party stands beside the workbench";
}

TEST_F(HomeJourney, ABorrowedWorkbenchInEnglishAndAPrivateHomeRefusesTheNextVisit) {
    setLanguage("en");
    standin::Account& host = hostWithWorkbench();
    standInCamp();
    visit(host);
    walkUpToDevice(kWorkbenchDevice);
    shot("home_visit_ring_en");
    tap("frame_dungeon.nav_visit_craft.button_1");
    settle();
    EXPECT_EQ(text("frame_craft_shop.other.flag_title"), "{2}'s Workbench");
    shot("home_craft_visit_en");
    EXPECT_TRUE(showsNoChinese());

    // The home is closed while the visitor is still inside it. The next call is the one that must
    // be turned down, with a toast in the player's language.
    host.state<proto::homeAccount>().info.edit().is_public = 0;
    InfoHome::visit(host.id());
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"This home is not open to visitors."});
}

TEST_F(HomeJourney, ThePlaylistIsEditedAndSavedOnCloseAndAVisitorSeesTheHostsList) {
    enterOwnHome();
    walkUpToDevice(kMusicBoxDevice);
    tap("frame_dungeon.nav_home_dj.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_home_dj");
    // The playlist starts with one song, so there is nothing to reorder and the arrows must be
    // hidden. With the second song the first row gets its down arrow, while the last row has none.
    EXPECT_EQ(text("frame_home_dj.flag_num"), "1/10");
    EXPECT_FALSE(isShown("frame_home_dj.flag_list[1].up")) << "a one-song list has no arrows";
    EXPECT_FALSE(isShown("frame_home_dj.flag_list[1].down"));
    tap(rowShowing("frame_home_dj.flag_stone_list", "flag_name", "远方") + ".bt_add");
    settle();
    EXPECT_EQ(InfoHome::getMusicData().list, (std::vector<int>{kFirstSong, kSecondSong}));
    EXPECT_EQ(text("frame_home_dj.flag_num"), "2/10");
    EXPECT_TRUE(isShown("frame_home_dj.flag_list[1].down"));
    EXPECT_FALSE(isShown("frame_home_dj.flag_list[2].down"));
    // Moving row 2 up swaps it with row 1, which turns {first, second} into {second, first}.
    tap("frame_home_dj.flag_list[2].bt_up");
    settle();
    EXPECT_EQ(InfoHome::getMusicData().list, (std::vector<int>{kSecondSong, kFirstSong}));
    tap("frame_home_dj.flag_order[2].icon");
    settle();
    shot("home_dj_cn");
    tap("frame_home_dj.close_pb");
    settle();
    // Read only after the screen has closed, because closing is what sends the edits. The second
    // row of the order stands for the shuffled mode and must be saved along with the list.
    const auto saved = InfoHome::decodeMusic(*account().state<proto::homeAccount>().music_str);
    EXPECT_EQ(saved.list, (std::vector<int>{kSecondSong, kFirstSong}));
    EXPECT_EQ(saved.order, InfoHome::kOrderShuffled);
}

TEST_F(HomeJourney, AVisitorSeesTheHostsPlaylistUnderTheHostsNameAsItStands) {
    openHostsPlaylist();
    EXPECT_EQ(text("frame_home_dj_other.flag_title"), "{2}的留声机");
    EXPECT_EQ(text("frame_home_dj_other.flag_num"), "2/10") << "an entry that is no song is skipped";
    shot("home_dj_other_cn");
}

TEST_F(HomeJourney, TheHostsPlaylistInEnglish) {
    setLanguage("en");
    openHostsPlaylist();
    // The host's name "{2}" is tested in English as well, since the pattern of the title differs
    // between the languages.
    EXPECT_EQ(text("frame_home_dj_other.flag_title"), "{2}'s Music box");
    EXPECT_TRUE(showsNoChinese());
    shot("home_dj_other_en");
}

TEST_F(HomeJourney, TheManagerListsDeedsAndStationsAndClosesTheHomeAndThePostboxNamesTheCallers) {
    // The two calls lie 170 and 3 minutes back. 170 minutes are 2 hours and 50 minutes, shown as 2
    // hours ago because the rest is cut off; 3 minutes count as just now. They are stored oldest
    // first, while the screen must show the newest first.
    const std::int64_t now = server().now();
    account().state<proto::homeAccount>().visitors =
        std::vector<proto::homeVisitor>{{.visitor_id = 7, .nickname = "[url=x|y]{1}", .time = now - 170 * 60},
                                        {.visitor_id = 8, .nickname = "Bo", .time = now - 3 * 60}};
    enterOwnHome();
    tap("frame_dungeon.bottomUI.bt_manager");
    settle();
    ASSERT_EQ(topPopUp(), "frame_home_manager");
    EXPECT_TRUE(isShown("frame_home_manager.flag_land[1].current"));
    EXPECT_FALSE(isShown("frame_home_manager.flag_land[1].bt_select")) << "one deed: nothing to choose";
    // The home holds no workbench, so its row must say that it is not built and offer no editing.
    // It is looked up by item, as the order of the rows depends on what is placed.
    const std::string workbench = rowWhere<InfoHome::BuildingDevice>(
        "frame_home_manager.flag_device", [](const auto& row) { return row.item->base_id == kWorkbench; });
    EXPECT_TRUE(isShown(workbench + ".not_built"));
    EXPECT_FALSE(isShown(workbench + ".bt_edit"));
    EXPECT_TRUE(isShown("frame_home_manager.flag_device[1].bt_edit")) << "the placed come first";
    EXPECT_TRUE(isShown("frame_home_manager.selected_public"));
    shot("home_manager_cn");
    tap("frame_home_manager.button_public");
    settle();
    EXPECT_FALSE(isShown("frame_home_manager.selected_public"));
    EXPECT_EQ(account().state<proto::homeAccount>().info->is_public, 0);
    tap("frame_home_manager.button_public");
    settle();
    EXPECT_TRUE(isShown("frame_home_manager.selected_public"));
    // The home is public again at this point. The refused request must leave both the mark on the
    // screen and the value on the account at 1, so the mark may not change ahead of the answer.
    refuseNext<proto::home_set_public>("server_error");
    tap("frame_home_manager.button_public");
    settle();
    EXPECT_TRUE(isShown("frame_home_manager.selected_public")) << "a refused switch leaves the mark as it was";
    EXPECT_EQ(account().state<proto::homeAccount>().info->is_public, 1);
    tap(rowWhere<InfoHome::BuildingDevice>("frame_home_manager.flag_device",
                                           [](const auto& row) { return row.item->base_id == kMusicBox; }) +
        ".bt_edit");
    // The view glides to the piece on the map's own clock, and the editor opens when it arrives.
    std::optional<MapPoint> viewWhenOpened;
    ASSERT_TRUE(waitUntil([&] {
        // The view's position is noted in the same poll that first sees the editor. Read after
        // `settle()`, it would look right even if the editor had opened before the glide was over.
        if (topPopUp() == "frame_home_device") viewWhenOpened = MapPoint(Map::current->x, Map::current->y);
        return viewWhenOpened.has_value();
    }));
    const Ref<Npc> musicBox = Npc::getDevice(kMusicBoxDevice);
    ASSERT_TRUE(musicBox && musicBox->tile);
    const MapPoint piece = Map::current->tileToMap(musicBox->tile);
    EXPECT_NEAR(viewWhenOpened->x, piece.x, 1) << "the editor opens once the view has come to the piece";
    EXPECT_NEAR(viewWhenOpened->y, piece.y, 1);
    settle();
    EXPECT_EQ(topPopUp(), "frame_home_device") << "the edit button opens the editor on the music box";
    EXPECT_EQ(text("frame_home_device.flag_name"), "留声机");
    EXPECT_TRUE(isShown("frame_dungeon.homeUI.device.bg"));
    tapOutside();
    settle();
    // The editor has to be left before the walk to the postbox, as the party is out of the way
    // while it is open. Cancelling suffices, since nothing was changed.
    tap("frame_dungeon.homeUI.device.bt_cancel");
    settle();
    EXPECT_FALSE(isShown("frame_dungeon.homeUI.device.bg"));

    walkUpToDevice(kPostboxDevice);
    tap("frame_dungeon.nav_home_postbox.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_home_visitor");
    EXPECT_EQ(text("frame_home_visitor.flag_list[1].flag_name"), "Bo") << "newest first";
    EXPECT_EQ(text("frame_home_visitor.flag_list[1].flag_time"), "刚刚");
    EXPECT_EQ(text("frame_home_visitor.flag_list[2].flag_name"), "[url=x|y]{1}") << "a name is shown as it is";
    EXPECT_EQ(text("frame_home_visitor.flag_list[2].flag_time"), "2小时前");
    shot("home_visitor_cn");
}

TEST_F(HomeJourney, ASecondPlayerVisitsSeesTheFurnitureAndPlaylistAndShowsInThePostbox) {
    struct Visitor {
        const char* id;
        const char* name;
        const char* lang;
        const char* plate;
        const char* started;
        int hostX, hostY; ///< the floor tile to which the host walks off
    };
    // The host is about the home while each visitor calls: the visitor arrives at the gate, and the host walks off.
    const Visitor visitors[] = {{"bob", "Bob", "cn", "Ada的工作台", "开始制作", 11, 5},
                                {"cyd", "Cyd", "en", "Ada's Workbench", "Crafting has begun", 12, 6}};
    // Both visitors get their names before the host enters the home and before their own clients
    // start, so the names are in place when they log in.
    for (const Visitor& visitor : visitors) {
        standin::channelAccount(server(), visitor.id).state<proto::userInfo>().nickname = visitor.name;
    }
    account().state<proto::userInfo>().nickname = "Ada";
    // The workbench stands a few steps from where a visitor arrives.
    account().state<proto::homeAccount>().device_str =
        R"([{"base_id":6301004,"x":12,"y":4},{"base_id":6301005,"x":6,"y":8},{"base_id":6301001,"x":12,"y":8}])";
    enterOwnHome();
    for (const Visitor& visitor : visitors) {
        SCOPED_TRACE(visitor.lang);
        const std::string lang = visitor.lang;
        // The guest's process lives for one round of the loop, so the first visitor's client has
        // ended before the second one's starts.
        ClientProcess guest(*this, ClientProcess::secondPlayer(visitor.id, lang));
        guest.standInCamp();
        EXPECT_EQ(guest.takeToasts(), "") << "a fresh login toasts nothing";
        guest.ask("home-visit " + std::to_string(*InfoUser::getID()));
        ASSERT_TRUE(guest.waitUntil("home-in"));
        guest.settle();
        // The stored home names these pieces in another order; the answer is sorted by the
        // question itself.
        EXPECT_EQ(guest.ask("home-furniture"), "6301001,6301004,6301005")
            << "the host's workbench, music box and postbox";
        EXPECT_EQ(guest.ask("home-playlist"), std::to_string(kFirstSong));
        // The host walks in this process and the guest watches from its own. The target differs
        // between the visitors, so the second round is a real walk again and not a party already
        // standing there.
        walkToTile(visitor.hostX, visitor.hostY);
        ASSERT_TRUE(guest.waitUntil(fmt::format("home-host-at {},{}", visitor.hostX, visitor.hostY), kLongestWalk))
            << "the visitor sees the host walk off";
        guest.settle();
        guest.shot("home_visit_second_player_" + lang);
        shot("home_visit_host_sees_" + lang);

        // The answer comes as soon as the walk has begun, hence the wait for "home-arrived" before
        // the station's ring is looked for.
        ASSERT_EQ(guest.ask("home-walk-to " + std::to_string(kWorkbenchDevice)), "ok");
        ASSERT_TRUE(guest.waitUntil("home-arrived", kLongestWalk));
        guest.settle();
        guest.shot("home_visit_second_player_ring_" + lang);
        guest.tap("frame_dungeon.nav_visit_craft.button_1");
        guest.settle();
        ASSERT_EQ(guest.topPopUp(), "frame_craft_shop");
        EXPECT_EQ(guest.text("frame_craft_shop.other.flag_title"), visitor.plate) << "the host's workbench";
        EXPECT_EQ(guest.takeToasts(), "") << "neither the visit nor the workbench's screen toasts";
        guest.tap("frame_craft_shop.bt_confirm");
        guest.settle();
        EXPECT_EQ(guest.takeToasts(), visitor.started);
        // The count is one in both rounds, because a borrowed craft belongs to the visitor who
        // started it and each visitor brings a separate account.
        EXPECT_EQ(guest.ask("home-borrowed-crafts"), "1") << "the second player crafts at the borrowed workbench";
        // The toast rises and fades over the screen for a second and a half; the picture is of the screen after it.
        constexpr double kToastSeconds = 1.5;
        guest.wait(kToastSeconds);
        guest.shot("home_visit_second_player_craft_" + lang);
    }

    walkUpToDevice(kPostboxDevice);
    tap("frame_dungeon.nav_home_postbox.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_home_visitor");
    EXPECT_EQ(text("frame_home_visitor.flag_list[1].flag_name"), "Cyd") << "newest first";
    EXPECT_EQ(text("frame_home_visitor.flag_list[2].flag_name"), "Bob");
}

/// By taps alone: the host asks in the world channel, the visitor goes from the sender's card to the host's home, which
/// the top bar names with its host, and crafts at the host's workbench; the host comes home to the fee it left, the
/// postbox open, and the visitor's card in the list of callers. Host and visitor play in different languages.
void HomeJourney::visitFromTheChat(const std::string& hostLang, const std::string& guestLang) {
    setLanguage(hostLang);
    // Host and guest get the same preparation, since both of them use the chat strip: one to say
    // the line, the other to find it.
    for (standin::Account* player : {&account(), &standin::channelAccount(server(), "bob")}) {
        player->state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0); // the chat strip shows
        standin::reachLayer(*player, 1, 1);
    }
    account().state<proto::userInfo>().nickname = "Ada";
    standin::channelAccount(server(), "bob").state<proto::userInfo>().nickname = "Bob";
    account().state<proto::homeAccount>().device_str =
        R"([{"base_id":6301004,"x":12,"y":4},{"base_id":6301005,"x":6,"y":8},{"base_id":6301001,"x":12,"y":8}])";
    standInCamp();
    ClientProcess guest(*this, ClientProcess::secondPlayer("bob", guestLang));
    guest.standInCamp();

    const std::string ask = "Come and see my home";
    sayInTheWorld(ask);

    guest.tap("frame_main_bard.bg");
    guest.settle();
    // The message travels from one client to the other, so the guest waits until it is listed
    // before looking for its row to tap.
    ASSERT_TRUE(guest.waitUntil("home-chat-shows " + ask));
    guest.tap(guest.rowWhere("frame_chat_solo.flag_list", kSays, ask) + ".mask");
    guest.settle();
    guest.tap("pop_chat.bt_info");
    guest.settle();
    guest.shot("home_visit_card_" + guestLang);
    guest.tap("pop_user_info.bt_home");
    ASSERT_TRUE(guest.waitUntil("home-in"));
    guest.settle();
    // The title follows the guest's language and not the host's, as the two play in different
    // ones. The name of the host is the same in both.
    EXPECT_EQ(guest.text("frame_dungeon.homeUI.top.flag_title"),
              guestLang == "en" ? "Ada's Woodland Cottage" : "Ada的林间小屋")
        << "the visited home is named with its host";
    guest.shot("home_visit_from_card_" + guestLang);

    guest.ask("home-walk-up-to " + std::to_string(kWorkbenchDevice));
    guest.tap("frame_dungeon.nav_visit_craft.button_1");
    guest.settle();
    ASSERT_EQ(guest.topPopUp(), "frame_craft_shop");
    guest.tap("frame_craft_shop.bt_confirm");
    guest.settle();
    EXPECT_EQ(guest.ask("home-borrowed-crafts"), "1");
    guest.takeToasts();

    // The host is still in the camp here, so the way home leads through the gate. The guest's
    // object is still in scope, so its client keeps running meanwhile.
    findTheVisitAtHome(hostLang);
}

/// The host comes home by the gate's ring to the fee that the visitor's craft left, the open postbox and the caller.
void HomeJourney::findTheVisitAtHome(const std::string& lang) {
    takeToasts();
    walkUpTo(kHomeGate);
    tap("frame_dungeon.nav_home.button_1");
    awaitParty();
    settle();
    ASSERT_TRUE(InfoHome::isSelf());
    EXPECT_EQ(text("frame_dungeon.homeUI.top.flag_title"), lang == "en" ? "Woodland Cottage" : "林间小屋")
        << "the own home by its name alone";
    ASSERT_EQ(topPopUp(), "pop_reward") << "the fee that the visitor's craft left";
    EXPECT_TRUE(showsText(lang == "en" ? "Fees left by other players" : "其他玩家留下的使用费"));
    shot("home_visit_fee_" + lang);
    // The reward pop-up is closed before the walk, as it lies over the map and its ring.
    tapOutside();
    settle();
    const Ref<Npc> postbox = Npc::getDevice(kPostboxDevice);
    ASSERT_TRUE(postbox);
    EXPECT_EQ(postbox->rawAction, "opened") << "a new caller opens the postbox";
    walkUpToDevice(kPostboxDevice);
    tap("frame_dungeon.nav_home_postbox.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_home_visitor");
    EXPECT_EQ(text("frame_home_visitor.flag_list[1].flag_name"), "Bob");
    shot("home_visit_postbox_" + lang);
    tap("frame_home_visitor.flag_list[1].bg");
    settle();
    EXPECT_EQ(topPopUp(), "pop_user_info") << "the caller's card";
}

/// The widest name that a player may take, before the longest home's name: the title stands whole in its strip beside
/// the way out, at its own size and on its line, on the narrowest view.
TEST_F(HomeJourney, AVisitedHomesTitleWithTheWidestNameStandsWholeBesideTheWayOut) {
    setLanguage("en");
    setWindowSize(720, 720);
    standin::Account& host = hostWithWorkbench();
    // Built from the configured maximum, while the text expected at the end is written out with
    // eight letters. A change of the maximum needs a change of that text too.
    host.state<proto::userInfo>().nickname = std::string(GameConfig::user_nickname_len_max, 'W');
    standInCamp();
    visit(host);
    settle();
    shot("home_visit_widest_title");
    const engine::Rect strip = find("frame_dungeon.homeUI.top.plate")->getScreenBox();
    const engine::Rect exit = find("frame_dungeon.homeUI.top.bt_exit")->getScreenBox();
    const auto pieces = screen("frame_dungeon.homeUI.top")->getLabelsOnFlag("flag_title");
    // Without this check an empty title would skip the loop and pass its checks of place and size.
    ASSERT_FALSE(pieces.empty());
    std::string shown;
    for (const Ref<engine::Node>& piece : pieces) {
        const auto label = piece.as<PlacedLabel>();
        ASSERT_TRUE(label);
        // The title may be laid out in several labels. Each is checked for its place, its size of
        // 22 and its line, and the joined text shows that nothing was cut off.
        shown += label->getText();
        const engine::Rect box = label->getScreenBox();
        EXPECT_GE(box.x, strip.x);
        EXPECT_LE(box.right(), exit.x) << label->getText() << " runs under the way out";
        EXPECT_EQ(label->getStyle().size, 22) << label->getText() << " is shrunk";
        EXPECT_NEAR(box.center().y, exit.center().y, 3) << label->getText() << " stands off the way out's line";
    }
    EXPECT_EQ(shown, "WWWWWWWW's Woodland Cottage");
}

// The host plays in Chinese and the guest in English; the test after this one turns the two round,
// so both ends of the journey are seen in both languages.
TEST_F(HomeJourney, AVisitorComesFromTheHostsCardAndTheHostFindsTheFeeAndTheCallerAtHome) {
    visitFromTheChat("cn", "en");
}

TEST_F(HomeJourney, AVisitorComesFromTheHostsCardAndTheHostFindsTheFeeAndTheCallerAtHomeInEnglish) {
    visitFromTheChat("en", "cn");
}

TEST_F(HomeJourney, AHostWhoComesHomeAfterTheVisitorAndTheVisitorSeeEachOther) {
    standInCamp();
    ClientProcess guest(*this, ClientProcess::secondPlayer("bob"));
    guest.standInCamp();
    const std::string host = std::to_string(*InfoUser::getID());
    const std::string visitor = std::to_string(standin::channelAccount(server(), "bob").id());
    // The same list as the guest's "home-seen", made in this process, so the two views can be
    // compared in one form.
    const auto seenHere = [] {
        std::vector<std::string> ids;
        for (const auto& [userId, leader] : OnlineCamp::shownPlayers()) ids.push_back(std::to_string(userId));
        return StringUtil::join(ids, ",");
    };
    guest.ask("home-visit " + host);
    ASSERT_TRUE(guest.waitUntil("home-in"));
    guest.settle();
    // The host comes home after the visitor.
    InfoHome::enter(*InfoHome::getCurrentMapItem());
    awaitParty();
    settle();
    guest.settle();
    // Each side must show exactly the other's id. An empty list would mean that the one who was
    // there first, or the one who came later, was missed.
    EXPECT_EQ(seenHere(), visitor);
    EXPECT_EQ(guest.ask("home-seen"), host);
}

TEST_F(HomeJourney, TheOwnersScreensInEnglish) {
    setLanguage("en");
    account().state<proto::homeAccount>().visitors =
        std::vector<proto::homeVisitor>{{.visitor_id = 8, .nickname = "Bo", .time = server().now() - 3 * 60}};
    enterOwnHome();
    shot("home_overlay_en");
    EXPECT_TRUE(showsNoChinese());

    walkUpToDevice(kPostboxDevice);
    tap("frame_dungeon.nav_home_postbox.button_1");
    settle();
    shot("home_visitor_en");
    EXPECT_EQ(text("frame_home_visitor.flag_list[1].flag_time"), "Just now");
    tapOutside();
    settle();

    tap("frame_dungeon.bottomUI.bt_manager");
    settle();
    shot("home_manager_en");
    EXPECT_TRUE(showsNoChinese());
    // The map's name and the stations' names are written at their layout's size: none is shrunk into its place.
    for (const char* list : {"frame_home_manager.flag_land", "frame_home_manager.flag_device"}) {
        const auto cell = screen(fmt::format("{}[1]", list));
        const auto name = cell->getLabelsOnFlag("flag_name").at(0).as<PlacedLabel>();
        ASSERT_TRUE(name);
        // A layout that gives no size turns into 0 here and fails the comparison instead of
        // passing unnoticed.
        EXPECT_EQ(name->getStyle().size, cell->getStyleByTag("flag_name")->size.value_or(0))
            << list << ": " << name->getText();
    }
    tap("frame_home_manager.close_pb");
    settle();

    walkUpToDevice(kMusicBoxDevice);
    tap("frame_dungeon.nav_home_dj.button_1");
    settle();
    shot("home_dj_en");
    EXPECT_TRUE(showsNoChinese());
    tap("frame_home_dj.close_pb");
    settle();

    tap("frame_dungeon.bottomUI.bt_device");
    settle();
    selectTab(InfoHome::SUB_DEVICE);
    shot("home_editor_en");
    EXPECT_TRUE(showsNoChinese());
    dragOnto(kWorkbench, freeTile(2));
    const Ref<Map> map = Map::current.lock();
    tap(map->mapToScreen(map->tileToMap(Npc::getDevice(kWorkbenchDevice)->tile)));
    settle();
    ASSERT_EQ(topPopUp(), "frame_home_device");
    shot("home_device_en");
    EXPECT_TRUE(showsNoChinese());
    tapOutside();
    settle();
    // Saving keeps the workbench on the map once the editor has closed; the crafting screen below
    // is reached through it.
    tap("frame_dungeon.homeUI.device.bt_save");
    settle();

    walkUpToDevice(kWorkbenchDevice);
    tap("frame_dungeon.nav_home_craft.button_1");
    settle();
    shot("home_craft_shop_en");
    EXPECT_TRUE(showsNoChinese());
}

TEST_F(HomeJourney, TheCraftListTakesAFinishedCraftAndCancelsARunningOneForItsMaterials) {
    giveSomeCrafts();
    standInCamp();
    openCraftList();
    ASSERT_EQ(topPopUp(), "frame_delay_item");
    // Workshop and alchemy hold finished crafts and come ahead of the workbench, whose craft is
    // still running. With a heading and one craft per kind, the headings fall on rows 1, 3 and 5.
    EXPECT_EQ(text("frame_delay_item.flag_list[1].flag_name"), "工坊")
        << "the kinds with a finished craft come first, in the order of the kinds";
    EXPECT_EQ(text("frame_delay_item.flag_list[3].flag_name"), "炼金炉（借用）");
    EXPECT_EQ(text("frame_delay_item.flag_list[5].flag_name"), "工作台");
    EXPECT_TRUE(isShown("frame_delay_item.flag_list[2].bt_reward")) << "a craft without a span is finished";
    EXPECT_FALSE(isShown("frame_delay_item.flag_list[6].bt_reward"));
    EXPECT_TRUE(isShown("frame_delay_item.flag_list[6].bt_cancel"));
    shot("home_delay_item_cn");

    const std::int64_t lanterns = standin::held(account(), kLantern);
    tap(rowShowing("frame_delay_item.flag_list", "flag_name", "提灯") + ".bt_reward");
    settle();
    EXPECT_EQ(standin::held(account(), kLantern), lanterns + 1);
    EXPECT_TRUE(showsText("制作完成"));
    shot("home_delay_item_taken_cn");
    tapOutside();
    settle();
    EXPECT_EQ(topPopUp(), "frame_delay_item");
    // Taking the last craft of a kind must remove its heading as well, and that shifts the rows
    // below. From here on rows are therefore looked up by the name they show.
    EXPECT_FALSE(showsText("炼金炉（借用）")) << "the taken craft's kind has no craft left";

    const std::int64_t timber = standin::held(account(), kTimber);
    tap(rowShowing("frame_delay_item.flag_list", "flag_name", "木椅") + ".bt_cancel");
    settle();
    ASSERT_TRUE(showsText("取消会返还所有材料\n确认取消吗？"));
    tapText("确定");
    settle();
    // The refund is the cost stored with the craft by `giveCraft`, 30 timber, and must come back
    // in full although two thirds of the time have passed.
    EXPECT_EQ(standin::held(account(), kTimber), timber + 30);
    EXPECT_TRUE(showsText("返还材料"));
}

TEST_F(HomeJourney, TheCraftListsHeadingsFollowAChangeOfLanguage) {
    giveSomeCrafts();
    standInCamp();
    openCraftList();
    // The list is opened once in Chinese first, so that its headings have been made in that
    // language. Texts kept from then would show up after the change.
    ASSERT_EQ(text("frame_delay_item.flag_list[1].flag_name"), "工坊");
    tapOutside();
    settle();
    setLanguage("en");
    MyApp::resetScene(); // as the settings' change of language does
    awaitParty();
    openCraftList();
    EXPECT_EQ(text("frame_delay_item.flag_list[1].flag_name"), "Workshop");
    EXPECT_EQ(text("frame_delay_item.flag_list[5].flag_name"), "Workbench");
}

TEST_F(HomeJourney, TheCraftListInEnglish) {
    setLanguage("en");
    giveSomeCrafts();
    standInCamp();
    openCraftList();
    shot("home_delay_item_en");
    EXPECT_TRUE(showsText("Workshop"));
    EXPECT_TRUE(showsText("Alchemy furnace (borrowed)"));
    const std::int64_t plants = standin::held(account(), kPlant);
    // The plant's craft starts and ends at the same second, so it can be taken at once without
    // moving a clock.
    tap(rowShowing("frame_delay_item.flag_list", "flag_name", "Potted plant") + ".bt_reward");
    settle();
    EXPECT_EQ(standin::held(account(), kPlant), plants + 1);
    EXPECT_TRUE(showsText("Crafted"));
    EXPECT_TRUE(showsNoChinese());
    shot("home_delay_item_taken_en");
    tapOutside();
    settle();
    // The test ends with the question still open: it is there for its text and its picture, and
    // the cancelling itself is played through in the Chinese test.
    tap(rowShowing("frame_delay_item.flag_list", "flag_name", "Wooden chair") + ".bt_cancel");
    settle();
    shot("home_delay_item_cancel_en");
    EXPECT_TRUE(showsText("Cancelling returns all the materials.\nCancel it?"));
}

}
