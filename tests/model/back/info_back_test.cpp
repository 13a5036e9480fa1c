#include "driver/game_fixture.h"
#include "model/back/info_back.h"
#include "proto/back.h"
#include "runtime/time.h"
#include "standin/frame/server.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

using ReturningPlayers = GameFixture;
using proto::backAchieve;
using proto::backInfo;

// In seconds, like the create_time and day_time stamps it is subtracted from.
constexpr std::int64_t kDay = 86400;
// Shared by eventOf and taskOf, so a task built here belongs to the event built here without
// naming it again.
constexpr std::int64_t kEvent = 5;

std::int64_t now() {
    return static_cast<std::int64_t>(Time::now());
}

// Nothing is claimed yet and the event lasts seven days; the tests vary only its start and its
// kind.
backInfo eventOf(std::int64_t createTime, int baseID = 1) {
    return {.id = kEvent,
            .base_id = baseID,
            .create_time = createTime,
            .lasting_days = 7,
            .achieve_rewarded = 0,
            .achieve_refresh = 0,
            .stage_rewarded = 0,
            .stage_refresh = 0};
}

// The default dayTime is evaluated at each call, so a task counts as today's unless a test passes
// an older stamp.
backAchieve taskOf(std::int64_t id, int baseID, int type, const char* line, std::int64_t count,
                   std::int64_t rewarded = 0, std::int64_t dayTime = now()) {
    return {.id = id,
            .back_id = kEvent,
            .base_id = baseID,
            .type = type,
            .achieve_type = line,
            .count = count,
            .day_time = dayTime,
            .rewarded = rewarded};
}

// Keeps the order of the lines, so one comparison checks both which rows are shown and how they
// are sorted.
std::vector<int> shownRows(const std::vector<InfoBackAchieve::Line>& lines) {
    std::vector<int> rows;
    for (const auto& line : lines) rows.push_back(line.row.id());
    return rows;
}

TEST_F(ReturningPlayers, AnEventIsCurrentWhileItsDaysLastAndTheLatestOpenOneWins) {
    logIn();
    // Both events are open, so only the creation time can decide between them; event 9 began a day
    // earlier.
    InfoBack::onQuery({.list = std::vector<backInfo>{
                           eventOf(now()), {.id = 9, .base_id = 2, .create_time = now() - kDay, .lasting_days = 7}}});
    EXPECT_EQ(InfoBack::getCurrent()->id, kEvent) << "created later";
    EXPECT_EQ(InfoBack::checkOpening(kEvent).daysLeft, 7);
    // One of its seven days has passed: 7 - 1 = 6.
    EXPECT_EQ(InfoBack::checkOpening(9).daysLeft, 6);

    // A push with the whole list, empty, takes every event away.
    InfoBack::sync({.is_all = 1, .list = std::vector<backInfo>{}});
    EXPECT_FALSE(InfoBack::getCurrent());
    EXPECT_FALSE(InfoBack::checkOpening(kEvent).open);
}

// Day n is bit n - 1 of reward_record. The value 4 is binary 100, so day 3 is claimed while days 1
// and 2 are not. With login_days at 3, day 4 is not signed yet, which leaves days 1 and 2 as the
// two dots.
TEST_F(ReturningPlayers, ClaimedDaysGoByBitAndOnlySignedDaysAreDue) {
    logIn();
    InfoBack::onQuery({.list = std::vector<backInfo>{eventOf(now())}});
    InfoBackRecord::onQuery({.list = std::vector<proto::backRecord>{
                                 {.back_id = kEvent, .login_days = 3, .login_time = now(), .reward_record = 4}}});
    EXPECT_FALSE(InfoBackRecord::checkRewarded(kEvent, 1));
    EXPECT_FALSE(InfoBackRecord::checkRewarded(kEvent, 2));
    EXPECT_TRUE(InfoBackRecord::checkRewarded(kEvent, 3));
    EXPECT_TRUE(InfoBackRecord::checkSign(kEvent, 3));
    EXPECT_FALSE(InfoBackRecord::checkSign(kEvent, 4));
    EXPECT_EQ(InfoBackRecord::countRedot(*InfoBack::getEvent(kEvent)), 2);
    EXPECT_TRUE(InfoBackRecord::getList(99).empty()) << "a kind of event without days";
}

TEST_F(ReturningPlayers, TaskLinesShowTheirStepAndSortUnclaimedByProgressWithATargetOfZeroDone) {
    logIn();
    InfoBack::onQuery({.list = std::vector<backInfo>{eventOf(now())}});
    // Line "hire" tracks its second step, 1 of 3; "enhance" is done and claimed.
    InfoBackAchieve::onQuery(
        {.list = std::vector<backAchieve>{taskOf(1, 202, 2, "hire", 1), taskOf(2, 203, 2, "enhance", 5, 1),
                                          taskOf(3, 101, 1, "enhance", 1)}});
    const backInfo& event = *InfoBack::getEvent(kEvent);
    auto lines = InfoBackAchieve::getList(event, InfoBackAchieve::FULL);
    // The claimed line goes last, even though it is done and the other is only a third of the way.
    EXPECT_EQ(shownRows(lines), (std::vector{202, 203}));
    EXPECT_DOUBLE_EQ(lines[0].progress, 1.0 / 3);
    EXPECT_TRUE(lines[1].claimed);
    // The daily line without a record shows its first step at 0.
    lines = InfoBackAchieve::getList(event, InfoBackAchieve::DAY);
    EXPECT_EQ(shownRows(lines), (std::vector{101, 102}));
    EXPECT_FALSE(lines[1].recordID);
    // Row 102 still stands at 0, and the set is ready only when each of its daily lines is done.
    EXPECT_FALSE(InfoBackAchieve::getAchieveDayReady(event));

    // A target of 0 would make the progress a division by zero; the model has to give 1 instead,
    // and the line becomes claimable.
    patchSheet("back_achieve", "202", "num", Cell::parse("0"));
    lines = InfoBackAchieve::getList(event, InfoBackAchieve::FULL);
    EXPECT_DOUBLE_EQ(lines[0].progress, 1) << "nothing to reach is reached";
    EXPECT_EQ(InfoBackAchieve::countRedot(event), 1);
}

TEST_F(ReturningPlayers, DailyProgressAndTheSetsClaimLastUntilTheNextDailyReset) {
    logIn();
    // Two full days back, so a daily reset lies between then and now whatever the hour is.
    const std::int64_t yesterday = now() - 2 * kDay;
    backInfo event = eventOf(now());
    // The set is marked as claimed, but with a stamp from before the reset, so the mark must no
    // longer hold.
    event.achieve_rewarded = 1;
    event.achieve_refresh = yesterday;
    InfoBack::onQuery({.list = std::vector<backInfo>{event}});
    InfoBackAchieve::onQuery({.list = std::vector<backAchieve>{taskOf(1, 101, 1, "enhance", 1, 0, yesterday),
                                                               taskOf(2, 102, 1, "task", 1)}});
    const backInfo& held = *InfoBack::getEvent(kEvent);
    EXPECT_EQ(InfoBackAchieve::getCount(taskOf(1, 101, 1, "enhance", 1, 0, yesterday)).count, 0)
        << "counted before the reset";
    EXPECT_FALSE(InfoBackAchieve::getAchieveDayReward(&held)->claimed) << "claimed before the reset";
    EXPECT_EQ(InfoBackAchieve::countRedotDay(held), 0);
    // Only the id, the count and the time are sent. The rest of record 1 has to survive the merge,
    // or row 101 would lose its progress and the set would not become ready.
    InfoBackAchieve::sync({.list = std::vector<backAchieve>{{.id = 1, .count = 1, .day_time = now()}}});
    EXPECT_TRUE(InfoBackAchieve::getAchieveDayReady(held));
    // The set gives one dot, not one for each of its two finished tasks.
    EXPECT_EQ(InfoBackAchieve::countRedotDay(held), 1);
    EXPECT_EQ(InfoBack::countRedot(held), 1);
    EXPECT_FALSE(InfoBackAchieve::getAchieveDayReward(nullptr));
}

// The highest create_time plus 7 * 86400 seconds does not fit in 64 bits, nor does the highest
// lasting_days times 86400. The first must still read as closed and the second as open, where a
// wrapped result could say the opposite.
TEST_F(ReturningPlayers, PushedNonsenseOpensNoEventItCannotCountAndNamesNoRowByACutID) {
    logIn();
    constexpr std::int64_t kLow = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<std::int64_t>::max();
    // 4294967297 cut to 32 bits would be kind 1, which has days and a stage.
    const struct {
        backInfo event;
        bool open;
    } cases[] = {
        {{.id = kEvent, .base_id = 1, .create_time = kHigh, .lasting_days = 7}, false},
        {{.id = kEvent, .base_id = 1, .create_time = kLow, .lasting_days = 7}, false},
        {{.id = kEvent, .base_id = 1, .create_time = now(), .lasting_days = kHigh}, true},
        {{.id = kEvent, .base_id = 1, .create_time = now(), .lasting_days = kLow}, false},
        {{.id = kEvent, .base_id = 4'294'967'297LL, .create_time = now(), .lasting_days = 7}, true},
    };
    for (const auto& [event, open] : cases) {
        // With is_all set the list replaces the held one, so each case is left with its own event
        // alone.
        push(proto::back_sync{.is_all = 1, .list = std::vector{event}});
        push(proto::back_record_sync{
            .list = std::vector<proto::backRecord>{{.back_id = kEvent, .login_days = kHigh, .login_time = kLow}}});
        // A full line of a step that the sheet lacks, done many times over.
        push(proto::back_achieve_sync{.list = std::vector{taskOf(7, 999, 2, "hire", kHigh)}});
        frames(2);
        EXPECT_EQ(InfoBack::checkOpening(kEvent).open, open) << event.create_time << " " << event.lasting_days;
        // A closed event is still held and can be looked up, which is why this is dereferenced for
        // the closed cases too.
        const backInfo& held = *InfoBack::getEvent(kEvent);
        EXPECT_EQ(InfoBackAchieve::countRedot(held), 0);
        // Kind 1 keeps its two full lines: the task of row 999 neither adds a line nor takes the
        // place of one.
        EXPECT_EQ(shownRows(InfoBackAchieve::getList(held, InfoBackAchieve::FULL)).size(), held.base_id == 1 ? 2U : 0U);
        const int days = held.base_id == 1 ? static_cast<int>(InfoBackRecord::getList(1).size()) : 0;
        EXPECT_EQ(InfoBackRecord::countRedot(held), days) << "every day of the kind is signed, none claimed";
        EXPECT_EQ(InfoBack::getTabList(held).size(), held.base_id == 1 ? 4U : 3U);
    }
}

/// The stand-in notes when the player left; the first login a week later opens the welcome, one of six days does not.
class ReturningPlayersAway : public GameFixture, public testing::WithParamInterface<int> {};
// Six and seven days lie on either side of the threshold.
INSTANTIATE_TEST_SUITE_P(, ReturningPlayersAway, testing::Values(6, 7));

TEST_P(ReturningPlayersAway, ThePlayerIsWelcomedAtTheFirstLoginAfterAWeekAway) {
    // Has to be written before logIn, because the login is the moment at which the absence is
    // measured.
    account().state<proto::backState>().last_seen = account().now() - GetParam() * kDay;
    logIn();
    EXPECT_EQ(static_cast<bool>(InfoBack::getCurrent()), GetParam() >= 7);
}

}
