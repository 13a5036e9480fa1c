// Two players in the camp: the journey's own client and a second one in a process of its own.

#include "driver/client_process.h"
#include "driver/game_fixture.h"
#include "driver/ring_geometry.h"
#include "driver/run_fixture.h"
#include "driver/scripted_player.h"
#include "engine/director.h"
#include "model/chat/online_chat.h"
#include "model/dungeon/dungeon_where.h"
#include "model/online/online_camp.h"
#include "model/tower/info_tower.h"
#include "model/tower/online_room.h"
#include "model/user/info_user.h"
#include "net/connection.h"
#include "proto/online.h"
#include "proto/tower.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "runtime/geom_plane.h"
#include "runtime/string_util.h"
#include "standin/dungeon.h"
#include "standin/login.h"
#include "standin/online.h"
#include "ui/labels.h"
#include "ui/transition.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/map_hud.h"
#include "view/online/frame_nearby.h"
#include "view/ring/nav_base.h"
#include "view/tower/frame_tower_spot.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_switch.h"
#include "world/map/monster_set.h"
#include "world/map/tile.h"
#include "world/unit/monster.h"
#include "world/unit/online_player.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <set>
#include <sstream>

namespace {

const ClientProcess::Question kUserId{"user-id", [](const std::string&) { return std::to_string(*InfoUser::getID()); }};

/// A tile two steps from the party that it can walk to: "tileX tileY screenX screenY".
const ClientProcess::Question kWalkTarget{
    "walk-target", [](const std::string&) -> std::string {
        const auto player = Player::current.lock();
        const auto map = player->map.lock();
        for (const auto [dx, dy] : {std::pair{2, 0}, {0, 2}, {-2, 0}, {0, -2}}) {
            const auto tile = map->getTile(player->tile->x + dx, player->tile->y + dy);
            if (!tile || !tile->getWalkable(player->walkLevel)) continue;
            const auto screen = map->mapToScreen(map->tileToMap(tile));
            return fmt::format("{} {} {} {}", tile->x, tile->y, screen.x, screen.y);
        }
        return "";
    }};

const ClientProcess::Question kStill{"still", [](const std::string&) {
                                         const auto player = Player::current.lock();
                                         return std::string(player && !player->moving ? "yes" : "no");
                                     }};

const ClientProcess::RowTest<Row> kEmoji{
    "emoji", [](const Row& emoji, const std::string& model) { return emoji.text("model") == model; }};

class PlayersJourneyCamp : public GameFixture {
protected:
    /// The second player, named as the journey's own sees it.
    ClientProcess::Options ada() {
        auto& account = standin::channelAccount(server(), "ada");
        account.state<proto::userInfo>().nickname = "Ada";
        account.state<proto::userInfo>().nicklang = "en";
        return ClientProcess::secondPlayer("ada");
    }

    std::string nearbyNames() {
        std::vector<std::string> names;
        for (const auto& record : OnlineCamp::getOnlinePlayers()) names.push_back(*record->user_info->nickname);
        return StringUtil::join(names, ",");
    }
};

TEST_F(PlayersJourneyCamp, BSeesAWalkEmoteAndLeave) {
    standInCamp();
    auto process = std::make_unique<ClientProcess>(*this, ada());
    ClientProcess& a = *process;
    a.standInCamp();
    const std::int64_t adaId = std::stoll(a.ask("user-id"));
    ASSERT_TRUE(waitUntil([&] { return static_cast<bool>(OnlineCamp::getLeader(adaId)); }));
    const Ref<OnlinePlayer> leader = OnlineCamp::getLeader(adaId);
    EXPECT_EQ(leader->getTrainUnits().size(), 3U);
    ASSERT_TRUE(leader->titleLabel) << "A's name plate";
    EXPECT_EQ(*leader->onlineData->user_info->nickname, "Ada");

    // A taps a tile; B sees A's party walk there.
    std::istringstream target(a.ask("walk-target"));
    int tileX = 0;
    int tileY = 0;
    double screenX = 0;
    double screenY = 0;
    ASSERT_TRUE(target >> tileX >> tileY >> screenX >> screenY);
    a.tapAt(screenX, screenY);
    ASSERT_TRUE(a.waitUntil("still"));
    ASSERT_TRUE(waitUntil([&] { return leader->tile && leader->tile->x == tileX && leader->tile->y == tileY; }));
    ASSERT_TRUE(waitUntil([&] { return !leader->moving; }));
    Map::current.lock()->scrollTo(leader->x, leader->y, true);
    settle();
    shot("players_camp_b_sees_a");
    a.shot("players_camp_a_walked");

    // A picks an emoji; B sees it over A's leader.
    a.tap("frame_dungeon.bottomUI.bt_emoji");
    a.settle();
    a.shot("players_camp_a_emoji_picker");
    a.tap(a.rowWhere("frame_emoji.flag_list", kEmoji, "emoji_wave") + ".bg");
    ASSERT_TRUE(waitUntil([&] { return leader->preEmojiModel == "emoji_wave"; }));
    wait(0.5); // the emoji's own entrance is what runs here
    shot("players_camp_b_sees_emoji");
    a.shot("players_camp_a_emoji");

    // The nearby list, which no screen opens, lists A; a tap asks for A's team.
    FRAME_nearby::open();
    settle();
    EXPECT_EQ(nearbyNames(), "Ada");
    EXPECT_TRUE(showsText("Ada"));
    shot("players_camp_nearby");
    forgetRequests();
    tap(rowShowing("frame_nearby.flag_list", "flag_name", "Ada") + ".bg");
    settle();
    ASSERT_EQ(requests<proto::camp_look>().size(), 1U);
    EXPECT_EQ(requests<proto::camp_look>()[0].user_id, adaId);
    takeToasts();

    // The list stays open while A leaves, and drops A; A's units vanish from B's map.
    FRAME_nearby::open();
    settle();
    const auto team = leader->getTrainUnits();
    process.reset();
    ASSERT_TRUE(waitUntil([&] { return !OnlineCamp::getLeader(adaId); }));
    settle();
    EXPECT_EQ(nearbyNames(), "");
    EXPECT_FALSE(showsText("Ada"));
    for (const auto& unit : team) EXPECT_FALSE(unit->getParent());
    shot("players_camp_a_left");
}

constexpr int kTraveller = 10015;

const ClientProcess::Question kToTraveller{"to-traveller", [](GameFixture& player, const std::string&) {
                                               player.walkUpTo(kTraveller);
                                               player.settle();
                                               return std::string();
                                           }};

// Another player's party that comes to stand where the party stands, here both at the traveller, is drawn behind it:
// the party is not hidden under the other, whoever came last. The followers come onto the tiles behind by trails that
// began on the entrance's seats here and on the other's leader there, whose whole-pixel points part by up to a pixel.
TEST_F(PlayersJourneyCamp, APartyIsDrawnBeforeAnotherPlayersThatStandsInItsPlace) {
    standInCamp();
    ClientProcess a(*this, ada());
    a.standInCamp();
    const std::int64_t adaId = std::stoll(a.ask("user-id"));
    walkUpTo(kTraveller);
    settle();
    a.ask("to-traveller");
    const Ref<OnlinePlayer> other = OnlineCamp::getLeader(adaId);
    ASSERT_TRUE(other);
    ASSERT_TRUE(waitUntil([&] { return !other->moving; }));
    settle();
    ASSERT_EQ(other->tile, Player::current->tile) << "the two parties share a place";
    shot("players_camp_same_place");
    // The order in which the map's layer draws its figures: a later one is drawn over an earlier one.
    const auto drawnAt = [](const engine::Node& unit) {
        const auto figures = unit.getParent()->getChildren();
        return std::ranges::find(figures, &unit, [](const Ref<engine::Node>& each) { return each.get(); }) -
               figures.begin();
    };
    int sharing = 0;
    for (const auto& mine : TeamManager::getUnits()) {
        for (const auto& theirs : other->getTrainUnits()) {
            if (theirs->tile != mine->tile || theirs->getParent() != mine->getParent()) continue;
            if (GeomPlane::distance(theirs->position(), mine->position()) >= 2) continue;
            ++sharing;
            EXPECT_GT(drawnAt(*mine), drawnAt(*theirs))
                << *mine->info->name << " is drawn under " << *theirs->info->name;
        }
    }
    EXPECT_EQ(sharing, 3) << "each of the party's three heroes shares its spot with one of the other's";
}

}

namespace {

/// The stand-in's own players, who keep the camp alive for one who plays alone.
class PlayersJourneyCampRobots : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        serverOptions.robots = true;
    }
};

TEST_F(PlayersJourneyCampRobots, ARobotWalksTheCampAndTalksInTheWorld) {
    // Past the tutorial and into the abyss once, so that the camp shows the chat strip.
    standInCampPastTheTutorial();
    OnlineChat::refreshOnlineSetup(); // as entering the game from the login screen does: live chat is on
    const std::set<std::string> robots = {"Brom", "Ysolde", "Tamsin"};
    const auto isRobot = [&](const proto::userCard& user) { return robots.contains(*user.nickname); };
    Ref<OnlinePlayer> walker;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& record : OnlineCamp::getOnlinePlayers()) {
                if (isRobot(*record->user_info)) walker = OnlineCamp::getLeader(*record->user_id);
            }
            return static_cast<bool>(walker);
        },
        60))
        << "a robot comes onto the camp";
    const std::pair<int, int> first{walker->tile->x, walker->tile->y};
    ASSERT_TRUE(waitUntil([&] { return walker->tile && std::pair{walker->tile->x, walker->tile->y} != first; }, 90))
        << "and walks its paths";
    ASSERT_TRUE(waitUntil(
        [&] {
            return std::ranges::any_of(OnlineChat::getStack(), [&](const Ref<const OnlineChat::Message>& message) {
                return isRobot(*message->user_info) && !message->msg->empty();
            });
        },
        180))
        << "and says a line in the world";
    settle();
    shot("players_camp_robot");
}

/// Players who stand close together show their name plates one above the other, as a list of names, and none over
/// another: a plate made anew stands in its own place again.
TEST_F(PlayersJourneyCampRobots, ThePlatesOfPlayersWhoStandTogetherStandOneAboveTheOther) {
    standInCampPastTheTutorial();
    ASSERT_TRUE(waitUntil([] { return OnlineCamp::shownPlayers().size() >= 3; }, 60)) << "the robots come";
    const auto plates = [] {
        std::vector<engine::Rect> boxes;
        if (Player::current->titleLabel) boxes.push_back(Player::current->titleLabel->getScreenBox());
        for (const auto& [userId, leader] : OnlineCamp::shownPlayers()) {
            if (leader->titleLabel) boxes.push_back(leader->titleLabel->getScreenBox());
        }
        return boxes;
    };
    // They gather about the party, each a few pixels from the one before.
    const MapPoint at = Player::current->position();
    double step = 0;
    for (const auto& [userId, leader] : OnlineCamp::shownPlayers()) {
        leader->draw(at.x + step * 6, at.y - step * 4, true);
        step += 1;
    }
    frames(2);
    shot("players_camp_plates");
    const std::vector<engine::Rect> boxes = plates();
    ASSERT_EQ(boxes.size(), OnlineCamp::shownPlayers().size() + 1);
    for (std::size_t one = 0; one < boxes.size(); ++one) {
        for (std::size_t other = one + 1; other < boxes.size(); ++other) {
            const engine::Rect common = boxes[one].intersection(boxes[other]);
            EXPECT_FALSE(common.width > 0 && common.height > 0) << "plates " << one << " and " << other << " overlap";
        }
    }
}

/// A plate that rises clear of the party's own and meets a strip of the HUD comes down below the strip and, still clear
/// of the party's plate, below that too: the party standing just under the Pass button, another player a step behind.
TEST_F(PlayersJourneyCampRobots, APlateBroughtDownUnderAStripStaysClearOfThePartysOwn) {
    standInCampPastTheTutorial();
    ASSERT_TRUE(waitUntil([] { return !OnlineCamp::shownPlayers().empty(); }, 60)) << "a robot comes";
    const Ref<OnlinePlayer> leader = OnlineCamp::shownPlayers().begin()->second;
    const Ref<Player> player = Player::current.lock();
    ASSERT_TRUE(player->titleLabel && isShown("frame_dungeon.mainTaskUI.bt_bp"));
    const engine::Rect pass = find("frame_dungeon.mainTaskUI.bt_bp")->getScreenBox();
    // The view holds still, so that the party can stand anywhere in it.
    const Weak<ClipOnMap> followed = std::exchange(Unit::focusUnit, {});
    const auto standAt = [](ClipOnMap& figure, engine::Vec2 screen) {
        const MapPoint at = Map::current->screenToMap(screen, true);
        figure.draw(at.x, at.y, true);
    };
    // The party's plate just below the button, with too little room between them for another plate.
    const engine::Rect own = player->titleLabel->getScreenBox();
    const engine::Vec2 plateOverFeet = own.origin() - player->toScreen({});
    const engine::Vec2 feet{pass.center().x, pass.y - 2 - own.height - plateOverFeet.y};
    standAt(*player, feet);
    standAt(*leader, feet + engine::Vec2{6, 6});
    frames(2);
    shot("players_camp_plate_under_the_pass");
    const engine::Rect ours = player->titleLabel->getScreenBox();
    const engine::Rect theirs = leader->titleLabel->getScreenBox();
    Unit::focusUnit = followed;
    const auto overlap = [](const engine::Rect& one, const engine::Rect& other) {
        const engine::Rect common = one.intersection(other);
        return common.width > 0.5 && common.height > 0.5;
    };
    EXPECT_LT(ours.top(), pass.y + 0.5) << "the party's plate stands below the Pass button";
    EXPECT_FALSE(overlap(ours, theirs)) << "the other player's plate at " << theirs.x << "," << theirs.y
                                        << " over the party's at " << ours.x << "," << ours.y;
    for (const engine::Rect& strip : MapHud::shownArea().strips)
        EXPECT_FALSE(overlap(theirs, strip)) << "the other player's plate at " << theirs.x << "," << theirs.y
                                             << " under the strip at " << strip.x << "," << strip.y;
}

/// A player who stands under the bard's open ring shows its plate clear of the ring's buttons, wherever under them it
/// stands: the plate comes down below a button and does not rise back over the next one, nor over another.
TEST_F(PlayersJourneyCampRobots, APlateUnderTheBardsRingStandsClearOfItsButtons) {
    constexpr int kBard = 10005;
    standInCampPastTheTutorial();
    ASSERT_TRUE(waitUntil([] { return !OnlineCamp::shownPlayers().empty(); }, 60)) << "a robot comes";
    walkUpTo(kBard);
    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
    ASSERT_TRUE(ring && ring->ui_title == "nav_bard");
    const Ref<OnlinePlayer> leader = OnlineCamp::shownPlayers().begin()->second;
    // The view holds still, so that the other player can stand anywhere in it.
    const Weak<ClipOnMap> followed = std::exchange(Unit::focusUnit, {});
    const std::vector<engine::Rect> buttons = ring->buttonBoxes();
    std::vector<std::string> covered;
    for (const engine::Rect& under : buttons) {
        // Its head at the button's middle, and at its lower point.
        for (const double below : {0.0, under.height / 2}) {
            const engine::Vec2 head = leader->toScreen({0, leader->getTotalHeight()}) - leader->toScreen({});
            const MapPoint at =
                Map::current->screenToMap(engine::Vec2{under.center().x, under.center().y - below} - head, true);
            leader->draw(at.x, at.y, true);
            frames(2);
            ASSERT_TRUE(leader->titleLabel);
            const engine::Rect plate = leader->titleLabel->getScreenBox();
            for (const engine::Rect& button : ring->buttonBoxes()) {
                if (!testing_geometry::diamondOverlaps(button, plate)) continue;
                if (covered.empty()) shot("players_camp_plate_under_the_bard");
                covered.push_back(fmt::format("standing under the button at {:.0f},{:.0f}, {:.0f} below its middle: "
                                              "the plate at {:.0f},{:.0f} {:.0f}x{:.0f} under the button at "
                                              "{:.0f},{:.0f}",
                                              under.x, under.y, below, plate.x, plate.y, plate.width, plate.height,
                                              button.x, button.y));
            }
        }
    }
    shot("players_camp_bard_ring");
    Unit::focusUnit = followed;
    EXPECT_GE(buttons.size(), 3U);
    EXPECT_THAT(covered, testing::IsEmpty());
}

/// A player who stands behind the buttons along the bottom shows its plate above them, where its name does not run
/// into their captions and counts.
TEST_F(PlayersJourneyCampRobots, APlateBehindTheButtonsAlongTheBottomRisesAboveThem) {
    standInCampPastTheTutorial();
    ASSERT_TRUE(waitUntil([] { return !OnlineCamp::shownPlayers().empty(); }, 60)) << "a robot comes";
    const Ref<OnlinePlayer> leader = OnlineCamp::shownPlayers().begin()->second;
    const engine::Rect daily = find("frame_dungeon.bottomUI.bt_maruka")->getScreenBox();
    // The leader's head just under the middle of the Daily button, so that its plate would lie on the button.
    const engine::Vec2 head = leader->toScreen({0, leader->getTotalHeight()}) - leader->toScreen({});
    const MapPoint at = Map::current->screenToMap(daily.center() - head - engine::Vec2{0, 8}, true);
    leader->draw(at.x, at.y, true);
    frames(2);
    shot("players_camp_plate_over_daily");
    ASSERT_TRUE(leader->titleLabel);
    const engine::Rect plate = leader->titleLabel->getScreenBox();
    EXPECT_GE(plate.y, daily.top() - 0.5) << "the plate lies on the Daily button";
    Ref<PlacedLabel> count;
    for (const Ref<engine::Node>& child : find("frame_dungeon.bottomUI")->getChildren()) {
        if (const auto label = child.as<PlacedLabel>(); label && label->flag_tag == "flag_maruka") count = label;
    }
    ASSERT_TRUE(count) << "the day's count over the Daily button";
    EXPECT_GE(plate.y, count->getScreenBox().top() - 0.5) << "the plate lies on the day's count";
    EXPECT_LE(plate.top(), engine::Director::viewSize().height) << "the plate rose out of the view";
}

constexpr int kSharedStage = 9101;
constexpr std::int64_t kGoal = 3;

/// The monsters of that event on the map, once they are made.
std::vector<Ref<Monster>> packOf(int eventIndex) {
    const auto& groups = MapEventManager::monsterEventGroup();
    const auto group = groups.find(eventIndex);
    return group == groups.end() ? std::vector<Ref<Monster>>{} : Monster::getGroup(group->second);
}

/// Walks the party a step towards the pack of that event, as a tap on the map would: "yes" once its battle runs.
const ClientProcess::Question kEngage{
    "engage", [](const std::string& event) -> std::string {
        if (WarMachine::on()) return "yes";
        const auto player = Player::current.lock();
        if (!player || player->moving || player->isGoDirectionLocked()) return "no";
        const std::vector<Ref<Monster>> pack = packOf(std::stoi(event));
        const MapPoint goal = pack.empty()
                                  ? MapEventManager::getEventCenter(MapEventManager::getEventByIndex(std::stoi(event)))
                                  : pack.front()->position();
        const MapSwitch unseen(Map::walkOnVislble, false);
        if (player->go(goal.x, goal.y)) return "no";
        const MapSwitch through(Map::NO_UNIT_BLOCK, true);
        player->go(goal.x, goal.y);
        return "no";
    }};
/// Whether the damage list of that event shows two players.
const ClientProcess::Question kTwoShares{"two-shares", [](const std::string& event) {
                                             const bool both = OnlineCamp::getDpsList({std::stoi(event)}).size() == 2;
                                             return std::string(both ? "yes" : "no");
                                         }};
const ClientProcess::Question kLost{"lost", [](GameFixture& player, const std::string&) {
                                        return std::string(player.topPopUp() == "frame_lose_online" ? "yes" : "no");
                                    }};
/// Where the leader of that player stands, and whether it fights: "x y fighting", or "none" while it is not shown.
const ClientProcess::Question kOtherLeader{"other-leader", [](const std::string& user) -> std::string {
                                               const Ref<OnlinePlayer> leader = OnlineCamp::getLeader(std::stoll(user));
                                               if (!leader || !leader->tile) return "none";
                                               return fmt::format("{} {} {}", leader->tile->x, leader->tile->y,
                                                                  leader->isFighting ? "fighting" : "idle");
                                           }};
const ClientProcess::Question kPackGone{"pack-gone", [](const std::string& event) {
                                            const std::vector<Ref<Monster>> pack = packOf(std::stoi(event));
                                            const bool gone = std::ranges::all_of(
                                                pack, [](const Ref<Monster>& monster) { return monster->isDead(); });
                                            return std::string(gone ? "yes" : "no");
                                        }};

/// Whether the leader of that player stands still within a few tiles of the pack of that event: "user event".
const ClientProcess::Question kOtherAtPack{"other-at-pack", [](const std::string& question) {
                                               std::istringstream words(question);
                                               std::int64_t user = 0;
                                               int event = 0;
                                               words >> user >> event;
                                               const Ref<OnlinePlayer> leader = OnlineCamp::getLeader(user);
                                               const std::vector<Ref<Monster>> pack = packOf(event);
                                               const bool there = leader && leader->tile && !leader->moving &&
                                                                  !pack.empty() &&
                                                                  leader->getRange(pack.front()->position()) <
                                                                      4 * Map::current->ptPerTile;
                                               return std::string(there ? "yes" : "no");
                                           }};
const ClientProcess::Question kOpenTowerSpot{"open-tower-spot", [](GameFixture&, const std::string&) {
                                                 FRAME_tower_spot::open(CsvParser::getCsvData("tower_spot", 1));
                                                 return std::string();
                                             }};
const ClientProcess::RowTest<Row> kTowerType{
    "tower-type", [](const Row& type, const std::string& id) { return type.id() == std::stoi(id); }};
const ClientProcess::Question kRoomMembers{
    "room-members", [](GameFixture&, const std::string&) { return std::to_string(OnlineRoom::getList().size()); }};
const ClientProcess::Question kCountdown{"countdown", [](GameFixture&, const std::string&) {
                                             return std::string(OnlineRoom::getCountdown() ? "yes" : "no");
                                         }};
/// Whether the player stands in a shared stage that the server summoned it to.
bool isSummoned() {
    return OnlineCamp::isOnlineStage() && OnlineCamp::inRoom() == OnlineCamp::kSummoned && DungeonScene::running() &&
           Player::current.lock() && !Transition::exists();
}
const ClientProcess::Question kSummoned{"summoned",
                                        [](const std::string&) { return std::string(isSummoned() ? "yes" : "no"); }};

class PlayersJourneyCampStage : public RunFixture {
protected:
    static constexpr int kFirstTower = 1101;
    static constexpr int kTrials = 1;
    static constexpr int kGold = 100100;

    /// The server has put the party into the shared stage's run and summons it.
    void summonIntoStage() {
        standin::startStage(account(), kSharedStage, StageType::tower);
        standin::summonToStage(server(), {&account()}, kGoal);
    }

    bool inSharedStage() { return InfoDungeon::getType() == InfoDungeon::TYPE::STAGE && OnlineCamp::isOnlineStage(); }
};

TEST_F(PlayersJourneyCampStage, TheStageComesBackAfterACutLineAndTheExitShowsUntilTheCountsAreKnown) {
    standInCamp();
    ignoreNext<proto::camp_summon>(); // its answer never comes
    summonIntoStage();
    ASSERT_TRUE(waitUntil([&] { return inSharedStage() && Player::current.lock() && DungeonScene::running(); }));
    EXPECT_EQ(OnlineCamp::inRoom(), OnlineCamp::kSummoned);
    settle();
    // The counts are not known: the way out shows, not the finish, and nothing counts as passed.
    EXPECT_TRUE(isShown("frame_dungeon.exitUI.bt_exit"));
    EXPECT_FALSE(isShown("frame_dungeon.exitUI.bt_finish"));
    EXPECT_FALSE(OnlineCamp::isPassed().isPassed);
    shot("players_stage_counts_unknown");

    forgetRequests();
    cutLine();
    ASSERT_TRUE(waitUntil([&] { return !requests<proto::camp_recover>().empty(); }, 20));
    ASSERT_TRUE(waitUntil([&] { return !requests<proto::camp_summon>().empty(); }, 20)) << "summoned back";
    ASSERT_TRUE(waitUntil([&] { return inSharedStage() && OnlineCamp::isPassed().total == kGoal; }));
    settle();
    EXPECT_TRUE(isShown("frame_dungeon.exitUI.bt_exit"));
    EXPECT_EQ(OnlineCamp::inRoom(), OnlineCamp::kSummoned);
    shot("players_stage_back");
}

/// A party that fell in the stage and chose to watch comes back to watch after a cut line, where the reconnect brought
/// it back whole beside the pack that had beaten it.
TEST_F(PlayersJourneyCampStage, APartyThatFellComesBackToWatchAfterACutLine) {
    standInCamp();
    summonIntoStage();
    ASSERT_TRUE(waitUntil(isSummoned));
    settle();
    // The stage's traps have left the party at its last breath.
    for (int pos = 1; pos <= 3; ++pos) standin::openRun(account()).hero_hp[pos] = 1;
    standin::pushParty(account());
    settle();
    engage(MapEventManager::getEventByTagArray("monster").front());
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_lose_online"; }, 120)) << "the party does not fall";
    tap("frame_lose_online.bt_op");
    settle();
    ASSERT_TRUE(isShown("frame_dungeon.label_tip")) << "the fallen party does not watch";

    forgetRequests();
    cutLine();
    ASSERT_TRUE(waitUntil([&] { return !requests<proto::camp_summon>().empty(); }, 20)) << "summoned back";
    ASSERT_TRUE(waitUntil([&] { return inSharedStage() && DungeonScene::running() && !Transition::exists(); }));
    settle();
    EXPECT_EQ(OnlineCamp::inRoom(), OnlineCamp::kSummoned);
    const Ref<Player> player = Player::current.lock();
    EXPECT_TRUE(!player || player->isDead()) << "the fallen party stands again";
    EXPECT_TRUE(isShown("frame_dungeon.label_tip")) << "the view is not the watcher's";
    shot("players_stage_watching_after_a_cut");
}

/// Summoned second into a stage whose entrance is the first member's, the party comes in beside it with its followers
/// in a line on from the leader, where all three stood on the leader's spot until its first walk.
TEST_F(PlayersJourneyCampStage, ASecondMembersPartyComesInBesideTheEntranceInALine) {
    standin::Account& carolAccount = standin::channelAccount(server(), "carol");
    hireParty(carolAccount);
    standInCamp();
    standin::startStage(account(), kSharedStage, StageType::tower);
    standin::startStage(carolAccount, kSharedStage, StageType::tower);
    standin::openRun(carolAccount) = standin::openRun(account());
    standin::summonToStage(server(), {&carolAccount, &account()}, kGoal);
    ASSERT_TRUE(waitUntil([&] { return inSharedStage() && Player::current.lock() && DungeonScene::running(); }));
    settle();
    shot("players_stage_second_member");
    const MapEventRef enter = MapEventManager::getEventByTagOne("enter");
    ASSERT_TRUE(enter);
    EXPECT_NE(Player::current->tile, Map::current->getTile(enter->x, enter->y)) << "it came in on the entrance";
    expectThePartyApartInSight();
}

TEST_F(PlayersJourneyCampStage, ARefusedRecoverAtTheLoginLeavesTheRunForTheCamp) {
    standInCamp();
    summonIntoStage();
    ASSERT_TRUE(waitUntil([&] { return inSharedStage() && DungeonScene::running(); }));
    settle();
    // The stage is over for the server by the time the player comes back.
    standin::leaveStage(account());
    Connection::disConnect();
    config.set("is_sdk_login", true); // the host's own login, as on the player's device
    ClientProcess again(*this, {.config = config});
    again.launch();
    ASSERT_TRUE(again.waitUntil("login-shown"));
    again.tap("frame_login.privacy.bt_gou");
    again.tapOutside();
    ASSERT_TRUE(again.reachesScene("DungeonScene"));
    again.settle();
    EXPECT_EQ(again.ask("camp"), "yes");
    again.shot("players_stage_refused_recover");
}

TEST_F(PlayersJourneyCampStage, AMonsterLosesHealthToAnotherMemberAndTheSharesShow) {
    hireParty(standin::channelAccount(server(), "carol"));
    ScriptedPlayer carol(server().port(), [this] { frames(); });
    carol.login("carol");
    standInCamp();
    standin::Account& carolAccount = standin::channelAccount(server(), "carol");
    standin::startStage(account(), kSharedStage, StageType::tower);
    // One stage for both: the same maps from the same seeds.
    standin::startStage(carolAccount, kSharedStage, StageType::tower);
    standin::openRun(carolAccount) = standin::openRun(account());
    standin::summonToStage(server(), {&account(), &carolAccount}, kGoal);
    ASSERT_TRUE(waitUntil([&] { return inSharedStage() && OnlineCamp::isPassed().total == kGoal; }));
    carol.send(proto::camp_summon{.x = 1, .y = 1});
    ASSERT_TRUE(waitUntil([&] { return static_cast<bool>(OnlineCamp::getRecord(carolAccount.id())); }));

    Ref<Monster> monster;
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& each : Monster::getAllMonster()) {
            if (each->onlineAnchor) monster = each;
        }
        return static_cast<bool>(monster);
    })) << "a pack of the stage is in sight";
    const OnlineAnchor anchor = *monster->onlineAnchor;
    const double before = monster->battleData.hp;
    carol.send(proto::camp_sync_hp{
        .hp_monster = std::vector<proto::campMonsterDmg>{
            {.map_index = anchor.map_index, .event_index = anchor.event_index, .index = anchor.index, .hp_dmg = 7}}});
    ASSERT_TRUE(waitUntil([&] { return monster->battleData.hp < before; }));
    EXPECT_EQ(monster->battleData.hp, before - 7) << "what another member dealt is taken here";
    EXPECT_EQ(OnlineCamp::getMonsterHP(anchor.map_index, anchor.event_index, anchor.index), before - 7);

    const auto shares = OnlineCamp::getDpsList({anchor.event_index});
    ASSERT_EQ(shares.size(), 1U);
    EXPECT_EQ(shares[0].user_info.user_id, carolAccount.id());
    EXPECT_EQ(shares[0].percent, 1);
    settle();
    shot("players_stage_shared_damage");
}

/// A tower's stage is over when its packs have fallen, whichever member beat them: the server counts each pack once,
/// the way out gives way to the finish for every member, and one who beat none hands the stage in too.
TEST_F(PlayersJourneyCampStage, ATowersStageIsPassedWhenItsPacksFallAndEachMemberHandsItIn) {
    hireParty(standin::channelAccount(server(), "carol"));
    ScriptedPlayer carol(server().port(), [this] { frames(); });
    carol.login("carol");
    standInCamp();
    std::int64_t room = 0;
    InfoTower::create(kFirstTower, [&](const auto& reply) { room = *reply.inst_id; });
    ASSERT_TRUE(waitUntil([&] { return room != 0; }));
    ASSERT_FALSE(carol.send(proto::tower_enter_room{.room_id = kFirstTower, .inst_id = room}).err.has());
    OnlineRoom::ready(1);
    carol.send(proto::room_ready{.is_ready = 1});
    ASSERT_TRUE(waitUntil(isSummoned, 20));
    carol.send(proto::camp_summon{.x = 1, .y = 1});
    settle();
    const auto packs = MapEventManager::getEventByTagArray("monster");
    ASSERT_GT(packs.size(), 1U);
    EXPECT_EQ(OnlineCamp::isPassed().total, std::ssize(packs)) << "the goal is every pack of the stage";
    EXPECT_TRUE(isShown("frame_dungeon.exitUI.bt_exit"));
    EXPECT_FALSE(isShown("frame_dungeon.exitUI.bt_finish"));
    EXPECT_EQ(carol.send(proto::dungeon_finish_stage{}).err, "dungeon_not_safe") << "nothing beaten yet";

    clearLayer();
    ASSERT_TRUE(waitUntil([] { return OnlineCamp::isPassed().isPassed; })) << OnlineCamp::isPassed().count;
    settle();
    EXPECT_TRUE(isShown("frame_dungeon.exitUI.bt_finish"));
    EXPECT_FALSE(isShown("frame_dungeon.exitUI.bt_exit"));
    shot("players_tower_stage_passed");
    proto::camp_sync_pass heard;
    while (heard.pass_count != std::ssize(packs)) heard = carol.waitPush<proto::camp_sync_pass>();
    EXPECT_EQ(heard.pass_total, std::ssize(packs)) << "the other member hears the goal reached";
    const auto handedIn = carol.send(proto::dungeon_finish_stage{});
    EXPECT_FALSE(handedIn.err.has()) << "the packs that Ann beat count for Carol";
    std::int64_t gold = 0;
    for (const proto::serverReward& reward : *handedIn.rewards) gold += reward.item_id == kGold ? *reward.item_num : 0;
    EXPECT_GE(gold, CsvParser::getCsvData("tower", kFirstTower).integer("reward_num_1"))
        << "the tower's own gold, while its type has runs left";
    EXPECT_EQ(carol.waitPush<proto::tower_sync>().list->front().reward_count, 1);

    tap("frame_dungeon.exitUI.bt_finish");
    settle();
    ASSERT_EQ(topPopUp(), "frame_dungeon_exit");
    tap("frame_dungeon_exit.bt_exit");
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_reward"; }));
    settle();
    shot("players_tower_stage_rewards");
    EXPECT_EQ(InfoTower::getRewardTimes(kTrials), (InfoTower::Times{.used = 1, .most = 3})) << "one run of three used";
    awaitMap([this] { tapOutside(); });
    EXPECT_TRUE(InfoDungeon::isCamp());
}

/// Two real clients meet in a tower room by its code and are summoned together into its stage; there the weaker team
/// comes in at its last breath, strikes, falls and watches, while the stronger one fights on, and both see the damage
/// of both. The watcher is in Chinese and the other in English, so that both languages are seen.
TEST_F(PlayersJourneyCampStage, TwoClientsMeetInARoomGoInTogetherAndTheWipedOneWatchesTheOtherWearThePackDown) {
    setLanguage("en");
    hireVeterans(30);
    standin::Account& bobAccount = standin::channelAccount(server(), "bob");
    bobAccount.state<proto::userInfo>().nickname = "Bob";
    account().state<proto::userInfo>().nickname = "Ann";
    standInCamp();
    ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
    bob.standInCamp();

    FRAME_tower_spot::open(CsvParser::getCsvData("tower_spot", 1));
    settle();
    tap(rowWhere<Row>("frame_tower_spot.flag_types", [](const Row& type) { return type.id() == 1; }) + ".bg");
    settle();
    tap("frame_tower.flag_panel.bt_create");
    settle();
    const std::string shown = text("frame_unified_room.flag_code");
    const std::string code = shown.substr(shown.rfind(' ') + 1);

    bob.ask("open-tower-spot");
    bob.settle();
    bob.tap(bob.rowWhere("frame_tower_spot.flag_types", kTowerType, "1") + ".bg");
    bob.settle();
    ASSERT_EQ(bob.topPopUp(), "frame_tower");

    // An empty code is sent as it decodes, to no room, and the server's refusal shows.
    const std::size_t before = requests<proto::tower_enter_room>().size();
    bob.tap("frame_tower.flag_panel.bt_join");
    bob.settle();
    bob.tap("pop_notice_input.confirm_pb");
    bob.settle();
    EXPECT_EQ(bob.takeToasts(), "房间不存在");
    EXPECT_EQ(requests<proto::tower_enter_room>().size(), before + 1);

    // A code with a letter outside the alphabet is refused before anything is sent.
    const std::size_t asked = requests<proto::tower_enter_room>().size();
    bob.tap("frame_tower.flag_panel.bt_join");
    bob.settle();
    bob.tap("pop_notice_input.eb_input");
    bob.type("#?");
    bob.tap("pop_notice_input.confirm_pb");
    bob.settle();
    EXPECT_EQ(bob.takeToasts(), "房间不存在");
    EXPECT_EQ(requests<proto::tower_enter_room>().size(), asked);

    bob.tap("frame_tower.flag_panel.bt_join");
    bob.settle();
    bob.tap("pop_notice_input.eb_input");
    bob.type(code);
    bob.tap("pop_notice_input.confirm_pb");
    bob.settle();
    ASSERT_EQ(bob.topPopUp(), "frame_unified_room");
    settle();
    EXPECT_EQ(bob.ask("room-members"), "2");
    EXPECT_EQ(OnlineRoom::getList().size(), 2U);

    tap("frame_unified_room.bt_ready");
    bob.tap("frame_unified_room.bt_ready");
    settle();
    EXPECT_EQ(bob.ask("countdown"), "yes");
    EXPECT_TRUE(OnlineRoom::getCountdown().has_value());
    shot("players_room_ann_en");
    bob.shot("players_room_bob");

    // The countdown runs out, and the stand-in summons both into the tower's stage, with the same maps.
    ASSERT_TRUE(waitUntil(isSummoned, 20));
    ASSERT_TRUE(bob.waitUntil("summoned"));
    EXPECT_EQ(InfoDungeon::getStage().id, kFirstTower);
    ASSERT_TRUE(waitUntil([&] { return OnlineCamp::isPassed().total > 0; }));
    settle();
    bob.settle();
    // Each party comes in on a tile of its own, so that Bob's name plate is not over Ann's party.
    const Ref<OnlinePlayer> bobsParty = OnlineCamp::getLeader(std::stoll(bob.ask("user-id")));
    ASSERT_TRUE(bobsParty);
    ASSERT_TRUE(waitUntil([&] { return !bobsParty->moving; }));
    EXPECT_NE(bobsParty->tile, Player::current->tile);
    shot("players_stage_ann_en");
    bob.shot("players_stage_bob");

    // Bob's team has taken the stage's traps badly: the server tells his client so.
    for (int pos = 1; pos <= 3; ++pos) standin::openRun(bobAccount).hero_hp[pos] = 1;
    standin::pushParty(bobAccount);

    const MapEventRef pack = MapEventManager::getEventByTagArray("monster").front();
    const std::string event = std::to_string(pack->index);
    ASSERT_TRUE(bob.waitUntil("engage " + event)) << "Bob's party walks into the pack";
    ASSERT_TRUE(bob.waitUntil("lost")) << "a team at its last breath falls";
    bob.shot("players_stage_bob_wiped");
    bob.tap("frame_lose_online.bt_op");
    bob.settle();

    // Ann comes up towards the pack, and waits until the watcher sees her team there before she strikes.
    const auto monsters = [&] { return packOf(pack->index); };
    const auto fighting = [] { return Map::current->isBattle() || Map::current->isBattlePrepare(); };
    walkTo(MapEventManager::getEventCenter(pack), [&] {
        return !monsters().empty() &&
               Player::current->getRange(monsters().front()->position()) < 7 * Map::current->ptPerTile;
    });
    const std::string annId = std::to_string(account().id());
    if (!fighting()) {
        ASSERT_TRUE(bob.waitUntil(fmt::format("other-at-pack {} {}", annId, event)))
            << "the watcher sees the other team come up to the pack, not at " << bob.ask("other-leader " + annId);
        engage(pack);
    }
    ASSERT_TRUE(waitUntil([&] { return OnlineCamp::getDpsList({pack->index}).size() == 2; }, 20))
        << "the damage of both shows";
    const auto shares = OnlineCamp::getDpsList({pack->index});
    EXPECT_GT(shares[0].dps, 0);
    EXPECT_GT(shares[1].dps, 0);
    EXPECT_NEAR(shares[0].percent + shares[1].percent, 1, 1e-9);
    shot("players_stage_two_shares_ann_en");
    // Bob's fallen team shows no name plate, and those shown stand clear of each other.
    std::vector<engine::Rect> plates;
    for (const ClipOnMap* clip : ClipOnMap::viewUnitList({UnitType::kHero, UnitType::kOnlinePlayer})) {
        const auto* hero = dynamic_cast<const Hero*>(clip);
        if (!hero || !hero->titleLabel || !hero->titleLabel->isShown()) continue;
        EXPECT_FALSE(hero->isDead()) << "a fallen hero's plate at " << hero->titleLabel->getScreenBox().x;
        plates.push_back(hero->titleLabel->getScreenBox());
    }
    for (std::size_t one = 0; one < plates.size(); ++one) {
        for (std::size_t other = one + 1; other < plates.size(); ++other) {
            const engine::Rect common = plates[one].intersection(plates[other]);
            EXPECT_FALSE(common.width > 0.5 && common.height > 0.5)
                << "plates at " << plates[one].x << "," << plates[one].y << " and " << plates[other].x << ","
                << plates[other].y;
        }
    }
    ASSERT_TRUE(bob.waitUntil("two-shares " + event)) << "and the watcher sees them";
    EXPECT_THAT(bob.ask("other-leader " + annId), testing::EndsWith("fighting"))
        << "the watcher sees the other team at the pack";
    bob.shot("players_stage_bob_watches");
    winBattle();
    ASSERT_TRUE(bob.waitUntil("pack-gone " + event)) << "the pack falls for the watcher too";
    bob.shot("players_stage_bob_saw_the_pack_fall");
}

}

namespace {

/// A player who stands in sight beside a side of the view shows its plate whole inside it.
TEST_F(PlayersJourneyCampRobots, APlateBesideASideOfTheViewStaysWholeInsideIt) {
    standInCampPastTheTutorial();
    ASSERT_TRUE(waitUntil([] { return !OnlineCamp::shownPlayers().empty(); }, 60)) << "a robot comes";
    const Ref<OnlinePlayer> leader = OnlineCamp::shownPlayers().begin()->second;
    const engine::Size view = engine::Director::viewSize();
    const auto standAt = [](ClipOnMap& figure, engine::Vec2 screen) {
        const MapPoint at = Map::current->screenToMap(screen, true);
        figure.draw(at.x, at.y, true);
    };
    for (const double x : {4.0, view.width - 4}) {
        standAt(*leader, {x, view.height * 0.4});
        frames(2);
        ASSERT_TRUE(leader->titleLabel);
        const engine::Rect plate = leader->titleLabel->getScreenBox();
        EXPECT_TRUE(plate.x >= 0 && plate.right() <= view.width)
            << "the plate of a player at " << x << " cut by the view's side: " << plate.x << ".." << plate.right();
    }
}

/// A player who stands at the top of the view, behind the resource counters, shows its plate below them, where a plate
/// over its head would lie past the view's edge; one who stands wholly past the edge shows none.
TEST_F(PlayersJourneyCampRobots, APlateAboveTheViewComesDownUnderTheCounters) {
    standInCampPastTheTutorial();
    ASSERT_TRUE(waitUntil([] { return !OnlineCamp::shownPlayers().empty(); }, 60)) << "a robot comes";
    const Ref<OnlinePlayer> leader = OnlineCamp::shownPlayers().begin()->second;
    const engine::Size view = engine::Director::viewSize();
    const engine::Rect counter = find("frame_dungeon.resource.item_100500")->getScreenBox();
    // The leader's head at the view's top edge below the iron's counter, where nothing else of the HUD stands.
    const engine::Vec2 head = leader->toScreen({0, leader->getTotalHeight()}) - leader->toScreen({});
    const MapPoint at = Map::current->screenToMap(engine::Vec2{counter.center().x, view.height - 4} - head, true);
    leader->draw(at.x, at.y, true);
    frames(2);
    shot("players_camp_plate_at_the_top");
    ASSERT_TRUE(leader->titleLabel);
    const engine::Rect plate = leader->titleLabel->getScreenBox();
    EXPECT_LE(plate.top(), view.height) << "the plate lies past the view's top edge";
    // Half a pixel for the rounding of the plate's rise into the unit's own units.
    for (const engine::Rect& strip : MapHud::shownArea().strips) {
        const engine::Rect common = plate.intersection(strip);
        EXPECT_FALSE(common.width > 0.5 && common.height > 0.5)
            << "the plate at " << plate.x << "," << plate.y << " " << plate.width << "x" << plate.height
            << " lies under the strip at " << strip.x << "," << strip.y << " " << strip.width << "x" << strip.height;
    }
    EXPECT_LE(plate.top(), counter.y - 3) << "the plate's words touch the counters' frames";
    // Wholly past the top edge, the player keeps its plate out of sight with it.
    const MapPoint beyond = Map::current->screenToMap(engine::Vec2{counter.center().x, view.height + 40}, true);
    leader->draw(beyond.x, beyond.y, true);
    frames(2);
    EXPECT_GE(leader->titleLabel->getScreenBox().y, view.height) << "the plate of a player out of sight shows";
}

}
