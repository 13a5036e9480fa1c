/*
 * Shows other players' teams in the camp from the records and orders that the server pushes, and
 * checks what appears on the map. Tests build a record, push it, run two frames so that it takes
 * effect, then ask OnlineCamp for the leader by user id and reach the rest of the team through
 * that leader. The camp's roster and the switches on Map are static, so a test that sets a switch
 * puts it back. A leader held in a Ref stays readable after the camp has dropped it, which the
 * tests of replacing, leaving and dying rely on.
 */
#include "base/json.h"
#include "base/wire/record.h"
#include "driver/game_fixture.h"
#include "engine/director.h"
#include "engine/skeleton.h"
#include "model/online/online_camp.h"
#include "proto/online.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "standin/hero.h"
#include "world/map/map.h"
#include "world/unit/online_player.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

using testing::IsEmpty;

namespace {

class OnlinePlayersTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        standInCamp();
        settle();
    }

    /// A record of another player with a team of that many of the account's heroes, standing beside the party.
    proto::campPlayer otherPlayer(std::int64_t userId, std::size_t heroes = 3, int level = 10) {
        Value team = Value::array();
        const auto party = standin::teamOf(account());
        for (std::size_t i = 0; i < heroes; ++i) {
            // A team larger than the account's party repeats its heroes, so ids are given anew
            // from 1000 and positions from 1: the second hero is 1001 at position 2. Tests find
            // heroes by these ids and sync their hit points by these positions.
            proto::heroInfo hero = party.at(i % party.size());
            hero.id = 1000 + static_cast<std::int64_t>(i);
            hero.pos = static_cast<std::int64_t>(i) + 1;
            // Level and quality are set well above base strength, so that a team shown at level 1
            // and quality 0 proves that they were not taken over.
            hero.level = 30;
            hero.quality = 4;
            team.push(proto::toValue(hero));
        }
        proto::campPlayer record;
        record.user_info = proto::campUser{{.user_id = userId, .nickname = "Ada"}, "en"};
        const auto player = Player::current.lock();
        record.x = player->tile->x + 1;
        record.y = player->tile->y;
        record.appear = Json::encode(Value::object({{"team", team}}));
        // The camp's list of players is ordered by this level, not by that of the heroes.
        record.abyss_level = level;
        return record;
    }

    void syncHeroes(std::vector<proto::campHeroHp> heroes) {
        proto::camp_sync_hp_push sync;
        sync.hp_hero = std::move(heroes);
        push(sync);
        frames(2);
    }

    /// Stands the hero with its feet at that point of the screen.
    static void standAt(Hero& hero, engine::Vec2 feet) {
        const MapPoint at = Map::current->screenToMap(feet, true);
        hero.draw(at.x, at.y, true);
    }

    static bool overlap(const engine::Rect& one, const engine::Rect& other) {
        // Boxes that share just an edge do not overlap: 0 to 10 and 10 to 20 have a common width
        // of 0.
        const engine::Rect common = one.intersection(other);
        return common.width > 0 && common.height > 0;
    }

    void arrive(const proto::campPlayer& record) {
        push(proto::camp_enter_push{record});
        frames(2);
    }
};

TEST_F(OnlinePlayersTest, EntersTheCampAndShowsAnotherPlayersTeamAtBaseStrength) {
    EXPECT_EQ(OnlineCamp::inRoom(), OnlineCamp::kEntered);
    EXPECT_EQ(requests<proto::camp_enter>().size(), 1u);

    arrive(otherPlayer(501));
    const Ref<OnlinePlayer> leader = OnlineCamp::getLeader(501);
    ASSERT_TRUE(leader);
    const auto team = leader->getTrainUnits();
    ASSERT_EQ(team.size(), 3u);
    for (const auto& unit : team) {
        EXPECT_EQ(unit->info->level, 1);
        EXPECT_EQ(unit->info->quality, 0);
        EXPECT_FALSE(unit->isBlock);
    }
    EXPECT_TRUE(leader->titleLabel);
    EXPECT_FALSE(team[1]->titleLabel);
    // Heroes are found by id: 1001 is the second hero of the record, and no hero has the id 4242.
    EXPECT_EQ(leader->findInTrain(1001), team[1]);
    EXPECT_FALSE(leader->findInTrain(4242));

    // The team stands on one spot until it walks, and the one seen there is the leader, who wears the plate.
    const std::vector<Ref<engine::Node>> drawn = leader->getParent()->getChildren();
    const auto drawnAt = [&drawn](const Ref<OnlinePlayer>& unit) {
        return std::ranges::find_if(drawn,
                                    [&unit](const Ref<engine::Node>& node) { return node.get() == unit.get(); }) -
               drawn.begin();
    };
    for (const auto& follower : {team[1], team[2]}) {
        EXPECT_EQ(follower->getPosition(), leader->getPosition());
        EXPECT_LT(drawnAt(follower), drawnAt(leader)) << "the leader is drawn last, over the others";
    }
}

TEST_F(OnlinePlayersTest, AnotherArrivalOfOnePlayerReplacesTheUnits) {
    arrive(otherPlayer(502));
    const Ref<OnlinePlayer> first = OnlineCamp::getLeader(502);
    // The second record has one hero instead of three, so the size of the train tells whose units
    // are shown.
    arrive(otherPlayer(502, 1));
    const Ref<OnlinePlayer> second = OnlineCamp::getLeader(502);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isCleanedUp() || !first->getParent());
    EXPECT_EQ(second->getTrainUnits().size(), 1u);
}

TEST_F(OnlinePlayersTest, ALookThatDoesNotFitShowsNobodyButKeepsTheRecord) {
    // The looks are empty text, JSON whose `body` is no plain name, and text that is no JSON. The
    // record stays in each case because the player is in the camp even when its team can't be
    // drawn.
    for (const char* appear : {"", "{\"team\":[{\"base_id\":1,\"body\":\"../x\"}]}", "not json"}) {
        auto record = otherPlayer(503);
        record.appear = appear;
        arrive(record);
        EXPECT_FALSE(OnlineCamp::getLeader(503)) << appear;
        EXPECT_TRUE(OnlineCamp::getRecord(503)) << appear;
    }
}

TEST_F(OnlinePlayersTest, WalksWhereTheServerSaysAndLeavesWithItsWholeTeam) {
    arrive(otherPlayer(504));
    const Ref<OnlinePlayer> leader = OnlineCamp::getLeader(504);
    const Ref<Tile> start = leader->tile;
    push(proto::camp_move_push{.user_id = 504, .x = start->x, .y = start->y + 2});
    // The tile alone is not enough: the leader enters the goal's tile before it comes to rest
    // there.
    EXPECT_TRUE(waitUntil([&] { return leader->tile && leader->tile->y == start->y + 2 && !leader->moving; }));
    EXPECT_TRUE(Map::walkOnVislble) << "the walk's own switch is given back";

    const auto team = leader->getTrainUnits();
    int changes = 0;
    // Registered after the arrival and the walk, so the exit alone is counted.
    notify::registerHandler(OnlineCamp::kPlayerChange, [&](const Payload&) { ++changes; });
    push(proto::camp_exit_push{.user_id = 504});
    frames(2);
    EXPECT_FALSE(OnlineCamp::getLeader(504));
    EXPECT_EQ(changes, 1);
    for (const auto& unit : team) EXPECT_FALSE(unit->getParent());
    EXPECT_THAT(OnlineCamp::getOnlinePlayers(), IsEmpty());
}

TEST_F(OnlinePlayersTest, AnEmojiReplacesTheOneBefore) {
    arrive(otherPlayer(505));
    const Ref<OnlinePlayer> leader = OnlineCamp::getLeader(505);
    push(proto::camp_emoji_push{.user_id = 505, .id = 1});
    frames(2);
    EXPECT_EQ(leader->preEmojiModel, "emoji_smile");
    push(proto::camp_emoji_push{.user_id = 505, .id = 2});
    frames(2);
    // Effects are kept by model name, so the old emoji has to be removed from `last_effects` as
    // well as give up its place in `preEmojiModel`.
    EXPECT_FALSE(leader->last_effects.contains("emoji_smile"));
    EXPECT_TRUE(leader->last_effects.contains("emoji_laugh"));
    push(proto::camp_emoji_push{.user_id = 505, .id = 987});
    frames(2);
    EXPECT_EQ(leader->preEmojiModel, "emoji_laugh") << "an emoji of no row is ignored";
}

/// The name plate is how a player is known: an emoji over a leader stands above it, medals included.
TEST_F(OnlinePlayersTest, AnEmojiOverALeaderLeavesItsNamePlateInSight) {
    constexpr int kTorchMedal = 7200001;
    // Frames to run before the emoji is measured: it grows in, and a box taken early could be too
    // small to reach the plate.
    constexpr int kGrownInFull = 40;
    for (const bool withMedal : {false, true}) {
        // Separate ids, so the second round does not replace the player of the first, and each
        // round starts without an emoji.
        const std::int64_t userId = withMedal ? 509 : 508;
        auto record = otherPlayer(userId);
        if (withMedal) record.medals = std::vector<std::int64_t>{kTorchMedal};
        arrive(record);
        const Ref<OnlinePlayer> leader = OnlineCamp::getLeader(userId);
        push(proto::camp_emoji_push{.user_id = userId, .id = 2});
        frames(kGrownInFull);
        const auto emoji = leader->last_effects.find("emoji_laugh");
        ASSERT_NE(emoji, leader->last_effects.end());
        std::vector<engine::Rect> plate{leader->titleLabel->getScreenBox()};
        if (withMedal) plate.push_back(leader->titleMedals->getScreenBox());
        int pictures = 0;
        // A std::function because the lambda calls itself. A node without width, such as a mere
        // container, is not compared, but its children are.
        std::function<void(const engine::Node&)> walk = [&](const engine::Node& node) {
            if (node.getContentSize().width > 0 && node.isVisible()) {
                ++pictures;
                for (const engine::Rect& part : plate) {
                    const engine::Rect both = node.getScreenBox().intersection(part);
                    EXPECT_TRUE(both.width <= 0 || both.height <= 0) << "with a medal: " << withMedal;
                }
            }
            for (const auto& child : node.getChildren()) walk(*child);
        };
        walk(*emoji->second.clip);
        EXPECT_GT(pictures, 0);
        shot(withMedal ? "players_emoji_over_medals" : "players_emoji_over_plate");
    }
}

/// Another player's name stays readable: the party's words stand clear of its plate, and a plate that would lie
/// under a strip of the HUD comes down below it.
TEST_F(OnlinePlayersTest, AnotherPlayersPlateIsCoveredNeitherByWordsNorByTheHud) {
    arrive(otherPlayer(510));
    const Ref<OnlinePlayer> other = OnlineCamp::getLeader(510);
    const Ref<Player> player = Player::current.lock();
    ASSERT_TRUE(other && other->titleLabel && player);
    const engine::Vec2 feet = player->getParent()->toScreen(player->getPosition());
    for (const engine::Vec2 beside : {engine::Vec2{50, -25}, engine::Vec2{-70, -35}, engine::Vec2{40, 45}}) {
        SCOPED_TRACE(fmt::format("{},{}", beside.x, beside.y));
        standAt(*other, feet + beside);
        frames(2);
        player->say("Nothing warms like the campfire, they say.", 600);
        wait(0.3);
        ASSERT_TRUE(player->isSaying());
        EXPECT_FALSE(overlap(player->sayBallon->box->getScreenBox(), other->titleLabel->getScreenBox()));
        shot(fmt::format("players_words_beside_plate_{}_{}", beside.x, beside.y));
        player->removeSay(true);
    }

    const engine::Rect counter = find("frame_dungeon.resource.item_100200")->getScreenBox();
    const engine::Vec2 otherFeet = other->getParent()->toScreen(other->getPosition());
    // Turns a wanted place of the plate into a place for the feet: with the counter's centre at
    // 600 and the plate 90 above the feet, they go to 510, and a plate that did not give way would
    // lie right on the counter.
    const double plateAbove = other->titleLabel->getScreenBox().center().y - otherFeet.y;
    standAt(*other, {counter.center().x, counter.center().y - plateAbove});
    frames(2);
    const engine::Rect plate = other->titleLabel->getScreenBox();
    EXPECT_FALSE(overlap(plate, counter)) << "the plate stands below the counter";
    EXPECT_GT(plate.y, 0) << "and in view";
    shot("players_plate_below_the_counters");
}

TEST_F(OnlinePlayersTest, ListsThePlayersShownHighestLevelFirst) {
    // The lower level arrives first, so the order of arrival can't pass for the order by level.
    arrive(otherPlayer(506, 1, 5));
    arrive(otherPlayer(507, 1, 40));
    const auto players = OnlineCamp::getOnlinePlayers();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0]->user_id, 507);
    EXPECT_EQ(players[1]->user_id, 506);
    OnlineCamp::clearAll();
    EXPECT_THAT(OnlineCamp::getOnlinePlayers(), IsEmpty());
}

TEST_F(OnlinePlayersTest, RegroupingGivesBackAnotherHoldersSwitchAndEndsOnTheNextFrame) {
    arrive(otherPlayer(508, 1));
    const Ref<OnlinePlayer> leader = OnlineCamp::getLeader(508);
    // Right after the call the switch must read as it was found, whether another holder had it on
    // or off.
    for (const bool held : {true, false}) {
        Map::NO_UNIT_BLOCK = held; // a campfire's, say
        int completed = 0;
        leader->regroupTrain([&] { ++completed; });
        EXPECT_EQ(Map::NO_UNIT_BLOCK, held);
        // The callback does not run within the call itself, even with no follower to wait for, so
        // a caller can finish its own setup first.
        EXPECT_EQ(completed, 0);
        frames(2);
        EXPECT_EQ(completed, 1) << "without followers, at the first check";
    }
    Map::NO_UNIT_BLOCK = false;
}

TEST_F(OnlinePlayersTest, OnlyTheServerKillsAnotherPlayersHero) {
    arrive(otherPlayer(509, 2));
    const Ref<OnlinePlayer> leader = OnlineCamp::getLeader(509);
    // A death called on the unit itself has no effect; hit points from the server decide.
    leader->die();
    EXPECT_FALSE(leader->isDead());
    // Positions count from 1: the leader falls, and the second hero, at 40 of 100, takes the lead
    // and gets the plate.
    syncHeroes({{.user_id = 509, .pos = 1, .hp = 0, .hpMax = 100}, {.user_id = 509, .pos = 2, .hp = 40, .hpMax = 100}});
    EXPECT_TRUE(leader->isDead());
    EXPECT_FALSE(leader->titleLabel) << "the fallen leader keeps its name plate";
    const Ref<OnlinePlayer> follower = OnlineCamp::getLeader(509);
    ASSERT_TRUE(follower) << "the one who stands leads";
    EXPECT_NE(follower, leader);
    EXPECT_EQ(follower->battleData.hp, 40);
    EXPECT_TRUE(follower->titleLabel);
    syncHeroes({{.user_id = 509, .pos = 2, .hp = 0}}); // the server's maximum stays known
    EXPECT_FALSE(OnlineCamp::getLeader(509)) << "a team wiped out is no longer shown";
    EXPECT_FALSE(follower->titleLabel) << "a team wiped out keeps a name plate, which no longer stands clear of others";
}

TEST_F(OnlinePlayersTest, ALockedTrainRecordsNoTrailAndFishingWithoutItsSpotsChangesNothing) {
    arrive(otherPlayer(510, 2));
    const Ref<OnlinePlayer> leader = OnlineCamp::getLeader(510);
    const std::size_t before = leader->train().points.size();
    leader->lockTrain(true);
    // Moved by hand, so that the trail is left to checkTrain() alone. A gap of 40 pixels holds
    // three full steps of 12, hence the 3 below.
    leader->x += 40;
    leader->checkTrain();
    EXPECT_EQ(leader->train().points.size(), before);
    leader->lockTrain(false);
    leader->checkTrain();
    EXPECT_GE(leader->train().points.size(), before + 3) << "the gap is filled every 12 pixels";

    // No event has these indexes, so the cast must end without locking the train.
    push(proto::camp_action_push{.user_id = 510, .id = 2001, .params = R"({"fe":9999,"te":9998,"rod":1})"});
    frames(2);
    EXPECT_FALSE(leader->trainLocked);
    for (const char* params : {R"([1,2])", R"({"fish":"x"})", "not json"}) {
        // Locked anew for each, because the second one, an object, frees the train although its
        // fish is no number.
        leader->lockTrain(true);
        push(proto::camp_action_push{.user_id = 510, .id = 2003, .params = params});
        frames(2);
        // A catch unlocks the train, but parameters that are no object drop the action.
        EXPECT_EQ(leader->trainLocked, std::string(params).starts_with("[") || std::string(params) == "not json")
            << params;
    }
}

}
