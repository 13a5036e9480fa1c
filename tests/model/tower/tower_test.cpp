#include "driver/game_fixture.h"
#include "model/tower/info_tower.h"
#include "model/tower/online_room.h"
#include "proto/params.h"
#include "proto/tower.h"
#include "runtime/notify.h"
#include "runtime/time.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

/// Monday, 30 December 2024, at midnight UTC: 08:00 in the stand-in's zone.
constexpr double kMonday = 1735516800;
constexpr double kDay = 86400;
// The checks below expect at most 3 runs for this type and 2 for the weekly one, so a total of 5
// means that both are open and 3 means that only this one is.
constexpr int kAlwaysOpen = 1;
/// Open from Monday 05:00 to Thursday 05:00.
constexpr int kWeekly = 2;

class TowerModel : public GameFixture {
protected:
    // The clock must be set before the login, because the tests read season state straight
    // afterwards and expect it to belong to this moment.
    void logInOn(double time) {
        server().setTime(time);
        logIn();
    }

    // Keeps the order of the rows, so an ElementsAre on the result checks the sorting as well as
    // the selection.
    std::vector<int> ids(const std::vector<Row>& rows) {
        std::vector<int> found;
        for (const Row& row : rows) found.push_back(row.id());
        return found;
    }
};

TEST_F(TowerModel, ASeasonIsOpenInItsOddSectionsAndOpenTypesAreListedFirst) {
    logInOn(kMonday + kDay);
    EXPECT_TRUE(InfoTower::isTypeOpening(kAlwaysOpen));
    EXPECT_TRUE(InfoTower::isTypeOpening(kWeekly));
    EXPECT_THAT(ids(InfoTower::getTypeList()), ElementsAre(1, 2));

    // Friday 08:00 in the zone, a day and three hours after the weekly type has closed. Only the
    // clock moves, with no login and no push, so the model has to work out the season anew at each
    // call.
    Time::setServerTime(kMonday + 4 * kDay, Time::getTimezoneOffset());
    EXPECT_TRUE(InfoTower::isTypeOpening(kAlwaysOpen));
    EXPECT_FALSE(InfoTower::isTypeOpening(kWeekly));
    EXPECT_THAT(ids(InfoTower::getTypeList()), ElementsAre(1, 2));
    EXPECT_EQ(InfoTower::getTotalTimes(), (InfoTower::Times{.used = 0, .most = 3})) << "a closed type counts nothing";
}

TEST_F(TowerModel, RunsAreCutToTheMostAndComeBackOnceTheSeasonHasTurned) {
    const double tuesday = kMonday + kDay;
    // The record's time is an integer, and a double inside a braced initialiser would be a
    // narrowing conversion that does not compile, hence the explicit cast.
    const auto time = [](double at) { return static_cast<std::int64_t>(at); };
    // Two edge cases in one record: 7 runs where 3 is the most, and a single run dated a week
    // earlier, on 24 December, before the season that opened on Monday 30 December.
    account().state<proto::towerInfo>().list =
        std::vector<proto::towerType>{{.type = kAlwaysOpen, .reward_count = 7, .reward_time = time(tuesday)},
                                      {.type = kWeekly, .reward_count = 1, .reward_time = time(tuesday - 7 * kDay)}};
    logInOn(tuesday);
    EXPECT_EQ(InfoTower::getRewardTimes(kAlwaysOpen), (InfoTower::Times{.used = 3, .most = 3}));
    EXPECT_EQ(InfoTower::getRewardTimes(kAlwaysOpen).left(), 0);
    EXPECT_EQ(InfoTower::getRewardTimes(kWeekly), (InfoTower::Times{.used = 0, .most = 2}))
        << "a run counted before this season's start";
    // The sum over both open types: 3 + 0 runs used out of 3 + 2.
    EXPECT_EQ(InfoTower::getTotalTimes(), (InfoTower::Times{.used = 3, .most = 5}));

    // A sync merges into the type's record, and adds a type that was not there.
    push(proto::tower_sync{{.list = std::vector<proto::towerType>{{.type = kWeekly, .reward_time = time(tuesday)}}}});
    frames();
    // The push carried no count, so the stored 1 survives the merge. Only the time moved, from
    // last week into this season, and that is enough to make the same run count again in the next
    // check.
    EXPECT_EQ(InfoTower::getType(kWeekly)->reward_count, 1);
    EXPECT_EQ(InfoTower::getRewardTimes(kWeekly), (InfoTower::Times{.used = 1, .most = 2}));
}

TEST_F(TowerModel, APeakTowerIsListedOnlyWhileTheServerSaysSo) {
    // The parameter has to be 0 before the login, so that the first list is built with the peak
    // tower, 1103, switched off.
    server().world().state<proto::paramList>().list = std::vector<proto::paramInfo>{{.code = "peak", .value = 0}};
    logInOn(kMonday + kDay);
    EXPECT_THAT(ids(InfoTower::getTowerList(kAlwaysOpen)), ElementsAre(1101, 1102));
    // Changes the one parameter without a new login; the next call of getTowerList must already
    // see it.
    push(proto::params_sync{{.list = std::vector<proto::paramInfo>{{.code = "peak", .value = 1}}}});
    frames();
    EXPECT_THAT(ids(InfoTower::getTowerList(kAlwaysOpen)), ElementsAre(1101, 1102, 1103));
}

TEST_F(TowerModel, TheRoomFollowsItsPushesAndAnEnterEmptiesItFirst) {
    logIn();
    int changes = 0;
    // Counts each telling of a member change, so that the test can also catch a push that is
    // applied silently or told twice.
    notify::registerHandler(OnlineRoom::kPlayerChange, [&](const auto&) { ++changes; });
    push(proto::room_enter{{.user_id = 7, .nickname = "late", .time = 300}});
    push(proto::room_enter{{.user_id = 5, .nickname = "early", .time = 100}});
    push(proto::room_enter{{.user_id = 9, .nickname = "tied", .time = 100}});
    // User 7 enters a second time. The entry replaces the first one instead of adding a row, so
    // three members remain from four enters.
    push(proto::room_enter{{.user_id = 7, .nickname = "renamed", .is_ready = 1, .time = 300}});
    push(proto::room_ready_push{.user_id = 5, .is_ready = 1});
    push(proto::room_ready_push{.user_id = 404, .is_ready = 1});
    push(proto::room_countdown_start{.time = 12345});
    frames();
    std::vector<std::string> names;
    for (const auto& member : OnlineRoom::getList())
        names.push_back(fmt::format("{} {}", *member->nickname, *member->is_ready));
    // Sorted by the time of entering and not by arrival: 100, 100, 300, although the member with
    // 300 was pushed first.
    EXPECT_THAT(names, ElementsAre("early 1", "tied 0", "renamed 1"));
    // Four enters and two ready marks make 6; the countdown push is not told as a player change.
    EXPECT_EQ(changes, 6) << "a mark for a stranger is told too";
    EXPECT_EQ(OnlineRoom::getCountdown(), 12345);

    push(proto::room_countdown_cancel{});
    push(proto::room_clear{});
    frames();
    EXPECT_EQ(OnlineRoom::getCountdown(), std::nullopt);
    EXPECT_EQ(OnlineRoom::getList().size(), 3U) << "a cleared room keeps its members until the next enter";

    // The refusal must be queued before join() sends its request, or the request would be answered
    // normally.
    refuseNext<proto::tower_enter_room>("room_not_exist");
    InfoTower::join(1101, 42);
    // Checked before frames() on purpose: the list is emptied by the call itself and does not wait
    // for an answer, so a refused join leaves an empty list too.
    EXPECT_TRUE(OnlineRoom::getList().empty());
    frames();
    EXPECT_EQ(requests<proto::tower_enter_room>().at(0).inst_id, 42);
    // A join that says nothing about privacy leaves the field out of the request, which differs
    // from sending 0.
    EXPECT_FALSE(requests<proto::tower_enter_room>().at(0).is_private.has());
    EXPECT_THAT(takeToasts(), ElementsAre("房间不存在"));
}

}
