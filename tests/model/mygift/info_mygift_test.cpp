/*
 * Checks which gift offers are shown in the tabs and which pop up at log-in, how long hiding one
 * lasts, and how pushes change the store. Offers enter either through the account before logIn()
 * or through a push followed by settle(). The lists are compared by id, so both the choice and the
 * order of the offers are tested.
 */
#include "driver/game_fixture.h"
#include "model/mygift/info_mygift.h"
#include "proto/abyss.h"
#include "proto/mygift.h"
#include "runtime/time.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

constexpr std::int64_t kDay = 86400;

class MygiftModel : public GameFixture {
protected:
    /// Open from yesterday to next week, popping up, without a level or a limit.
    proto::mygiftInfo offer(int id) {
        // The period is laid around the server's own clock, so the offer is open whenever the test
        // runs.
        const auto now = static_cast<std::int64_t>(server().now());
        return {.id = id, .rmb_id = 1, .stime = now - kDay, .etime = now + 7 * kDay, .jump = 1};
    }

    // Server and client keep separate clocks. Moving just one would leave them on different days.
    void setClocks(double time) {
        server().setTime(time);
        Time::setServerTime(time, Time::getTimezoneOffset());
    }

    void give(std::vector<proto::mygiftInfo> list) { account().state<proto::mygiftState>().list = std::move(list); }
};

TEST_F(MygiftModel, TheTabsPutOffersWhoseLevelIsMetFirstAndTheLogInListOmitsWhatCannotBeBought) {
    auto deep = offer(3);
    deep.limit_level = 90;
    auto boughtUp = offer(7);
    boughtUp.buy_limit = 2;
    boughtUp.buy_count = 2;
    auto quiet = offer(9);
    quiet.jump = 0;
    auto ended = offer(11);
    // The start was yesterday, so ten seconds after it is long past.
    ended.etime = ended.stime + 10;
    auto withdrawn = offer(13);
    withdrawn.close = 1;
    // The ids are given out of order, so a list that kept the order of the account would fail. Of
    // the seven, 11 has ended and 13 is withdrawn, which leaves five tabs. The pop-up list also
    // drops 3, 7 and 9 for their level, limit and jump flag.
    give({offer(5), deep, boughtUp, quiet, ended, withdrawn, offer(12)});
    logIn();

    EXPECT_THAT(InfoMygift::getTabList(), testing::ElementsAre(5, 7, 9, 12, 3))
        << "a level that is not met sorts last, whatever its id; a bought-up offer stays";
    EXPECT_THAT(InfoMygift::getJumpList(), testing::ElementsAre(12, 5)) << "by descending id";
}

TEST_F(MygiftModel, AHiddenOfferStaysHiddenForSevenDaysByTheServersDays) {
    give({offer(1), offer(2)});
    logIn();
    EXPECT_FALSE(InfoMygift::checkIgnore(1)) << "never hidden";
    InfoMygift::setIgnore(1);
    settle();
    // The assertion guards the dereference below, where the hiding time becomes the base for the
    // two later days.
    ASSERT_TRUE(InfoMygift::get(1)->ignore_time.has()) << "the push brought the time";
    EXPECT_TRUE(InfoMygift::checkIgnore(1));
    EXPECT_FALSE(InfoMygift::checkIgnore(2));

    const double hidden = static_cast<double>(*InfoMygift::get(1)->ignore_time);
    setClocks(hidden + 6 * kDay);
    EXPECT_TRUE(InfoMygift::checkIgnore(1)) << "the sixth day after";
    setClocks(hidden + 7 * kDay);
    EXPECT_FALSE(InfoMygift::checkIgnore(1)) << "the seventh day after";
}

TEST_F(MygiftModel, APushMergesFieldByFieldAndOneOfEverythingReplacesTheStore) {
    give({offer(1), offer(2)});
    logIn();
    // The push carries just the id and the count, so the check on rmb_id shows whether the rest of
    // the record survived.
    push(proto::mygift_sync{.list = std::vector<proto::mygiftInfo>{{.id = 1, .buy_count = 1}}});
    settle();
    EXPECT_EQ(InfoMygift::get(1)->buy_count, 1);
    EXPECT_EQ(InfoMygift::get(1)->rmb_id, 1) << "a field absent from the push keeps its value";

    push(proto::mygift_sync{.is_all = 1, .list = std::vector<proto::mygiftInfo>{offer(4)}});
    settle();
    EXPECT_FALSE(InfoMygift::get(1));
    EXPECT_THAT(InfoMygift::getTabList(), testing::ElementsAre(4));
}

TEST_F(MygiftModel, AnOfferWithoutAnIdOrWithOneBeyondAnIntIsLeftOutAndAFarHidingTimeHidesNothing) {
    give({offer(5)});
    logIn();
    auto unnamed = offer(0);
    unnamed.id.clear();
    // Cut to 32 bits, 4294967301 would be offer 5.
    auto cut = offer(0);
    cut.id = 4'294'967'301LL;
    // The odd rmb_id is the tracer: it would show up in offer 5 if the long id were cut.
    cut.rmb_id = 9;
    push(proto::mygift_sync{.list = std::vector{unnamed, cut}});
    settle();
    EXPECT_THAT(InfoMygift::getTabList(), testing::ElementsAre(5));
    EXPECT_EQ(InfoMygift::get(5)->rmb_id, 1);

    // The extremes test the day arithmetic: now minus the smallest 64-bit value does not fit into
    // 64 bits.
    for (const std::int64_t far :
         {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
        push(proto::mygift_sync{.list = std::vector<proto::mygiftInfo>{{.id = 5, .ignore_time = far}}});
        settle();
        EXPECT_FALSE(InfoMygift::checkIgnore(5)) << far;
    }
}

}
