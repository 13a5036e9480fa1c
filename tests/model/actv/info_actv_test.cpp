#include "driver/game_fixture.h"
#include "model/actv/info_actv.h"
#include "model/dungeon/dungeon_where.h"
#include "proto/actv.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/time.h"
#include "standin/actv.h"

#include <gmock/gmock.h>

namespace {

constexpr std::int64_t kDay = 86400;
namespace ACTV_TYPE = GameConfig::ACTV_TYPE;
using proto::actvBind;
using proto::actvData;

// Ids are dereferenced unchecked, so the records listed must have one. The order is kept for the
// comparisons.
std::vector<int> idsOf(const std::vector<Ref<const actvData>>& list) {
    std::vector<int> ids;
    for (const auto& record : list) ids.push_back(static_cast<int>(*record->id));
    return ids;
}

class ActvModel : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Set before logIn, so that the log-in already brings the schedule in which the last test
        // looks for activity 101.
        serverOptions.liveEvents = true;
        logIn();
        now_ = static_cast<std::int64_t>(server().now());
    }

    /// Shown from an hour ago, running from now for a day, exchanging for a day more.
    actvData activity(int id) const {
        return {.id = id,
                .title = "cn:春祭|en:Spring",
                .pre_time = now_ - 3600,
                .stime = now_,
                .etime = now_ + kDay,
                .shop_time = now_ + 2 * kDay,
                .close = 0,
                .limit_level = 0};
    }

    // Without binds the field stays unset, which keeps the bindings known so far; an empty vector
    // is sent as a list and clears them. settle() lets the push arrive before the caller looks.
    void pushAll(std::vector<actvData> list, std::optional<std::vector<actvBind>> binds = std::nullopt) {
        proto::actv_sync sync{.is_all = 1, .list = std::move(list)};
        if (binds) sync.bind_list = *binds;
        push(sync);
        settle();
    }

    // Server and client each keep a time, so both are set; otherwise the model would still judge
    // the windows by the old one. The timezone offset is passed back unchanged.
    void setClocks(double time) {
        server().setTime(time);
        Time::setServerTime(time, Time::getTimezoneOffset());
    }

    std::int64_t now_ = 0;
};

TEST_F(ActvModel, EachWindowHoldsItsEndsAsTheListsDoNot) {
    const int level = InfoDungeon::getAbyssMaxLevel();
    auto deep = activity(2);
    // One level more than the player has, so that the level is the only thing that keeps activity
    // 2 shut.
    deep.limit_level = level + 1;
    auto closed = activity(3);
    closed.close = 1;
    pushAll({activity(1), deep, closed});

    struct Case {
        std::int64_t at;
        // These are the answers for activity 1; `after` also holds for 2 and 3.
        bool viewing, opening, shopOpening, after, inTabs;
    };
    // Each row sits on an edge or one second beside it. At now_ + kDay, the etime, the activity
    // still counts as open and already as after its opening, while the tab list has dropped it. At
    // now_ + 2 * kDay the exchange is still open, and one second later it is not.
    const Case cases[] = {
        {now_ - 3601, false, false, false, false, false},
        {now_ - 3600, true, false, false, false, false},
        {now_, true, true, true, false, true},
        {now_ + kDay, true, true, true, true, false},
        {now_ + 2 * kDay, true, false, true, true, false},
        {now_ + 2 * kDay + 1, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        setClocks(static_cast<double>(c.at));
        SCOPED_TRACE(c.at - now_);
        EXPECT_EQ(InfoActv::checkViewing(1), c.viewing);
        EXPECT_EQ(InfoActv::checkOpening(1), c.opening);
        EXPECT_EQ(InfoActv::checkShopOpening(1), c.shopOpening);
        EXPECT_EQ(InfoActv::afterOpening(1), c.after);
        // Activity 2 appears although its level is too high; 3 is left out because it is closed.
        const std::vector<int> tabs = c.inTabs ? std::vector<int>{1, 2} : std::vector<int>{};
        EXPECT_EQ(idsOf(InfoActv::getTabList()), tabs) << "the tab list asks no level";
        for (const int other : {2, 3}) {
            EXPECT_FALSE(InfoActv::checkViewing(other) || InfoActv::checkOpening(other) ||
                         InfoActv::checkShopOpening(other));
            EXPECT_EQ(InfoActv::afterOpening(other), c.after) << "after the end, whatever the level or close";
        }
        const std::vector<int> viewed = c.viewing ? std::vector<int>{1} : std::vector<int>{};
        EXPECT_EQ(idsOf(InfoActv::getViewList()), viewed);
    }
    // Id 9 was never pushed: an unknown id gives false, an empty result or an empty name.
    EXPECT_FALSE(InfoActv::checkOpening(9));
    EXPECT_FALSE(InfoActv::get(9));
    EXPECT_FALSE(InfoActv::getTime(9));
    EXPECT_EQ(InfoActv::getName(9), "");
}

TEST_F(ActvModel, ARecordWithoutItsViewingOrExchangeTimeUsesTheStartAndTheEnd) {
    // pre_time, shop_time, close and limit_level are all unset. The start lies a minute ahead, so
    // a missing pre_time read as 0 would show the activity too early.
    actvData bare{.id = 4, .stime = now_ + 60, .etime = now_ + kDay};
    pushAll({bare});
    EXPECT_FALSE(InfoActv::checkViewing(4)) << "not before it starts";
    setClocks(static_cast<double>(now_ + kDay));
    EXPECT_TRUE(InfoActv::checkViewing(4));
    EXPECT_TRUE(InfoActv::checkShopOpening(4));
    EXPECT_EQ(InfoActv::getTime(4)->shop_time, static_cast<double>(now_ + kDay));
    setClocks(static_cast<double>(now_ + kDay + 1));
    EXPECT_FALSE(InfoActv::checkViewing(4));
}

TEST_F(ActvModel, TheBoundTestsNeedTheKindAndAnId) {
    // Activity 0 is both listed and bound to the stage kind, so only its id can make the bound
    // checks refuse it.
    auto none = activity(0);
    pushAll({activity(5), none},
            std::vector<actvBind>{{.actv_id = 5, .type = ACTV_TYPE::stage}, {.actv_id = 0, .type = ACTV_TYPE::stage}});
    EXPECT_TRUE(InfoActv::checkBindOpening(5, ACTV_TYPE::stage));
    EXPECT_TRUE(InfoActv::checkBindShopOpening(5, ACTV_TYPE::stage));
    EXPECT_FALSE(InfoActv::checkBindOpening(5, ACTV_TYPE::turntable));
    // Rules out only the two together; checkOpening(0) may be true by itself.
    EXPECT_FALSE(InfoActv::checkOpening(0) && InfoActv::checkBindOpening(0, ACTV_TYPE::stage));
    EXPECT_FALSE(InfoActv::checkBindOpening(0, ACTV_TYPE::stage));
    EXPECT_FALSE(InfoActv::checkBindShopOpening(0, ACTV_TYPE::stage));
    // At exactly the etime the end counts as reached, as in the table of windows above.
    setClocks(static_cast<double>(now_ + kDay));
    EXPECT_TRUE(InfoActv::afterBindOpening(5, ACTV_TYPE::stage));
    EXPECT_FALSE(InfoActv::afterBindOpening(0, ACTV_TYPE::stage));
}

TEST_F(ActvModel, OnlyAFullPushWithItsBindingsChangesThem) {
    pushAll({activity(1), activity(2)}, std::vector<actvBind>{{.actv_id = 1, .type = ACTV_TYPE::monster}});
    pushAll({activity(1), activity(2)});
    EXPECT_THAT(InfoActv::getBindTypes(1), testing::ElementsAre(ACTV_TYPE::monster)) << "kept without bind_list";

    // Without is_all the push is merged by id: activity 1 gets a new etime and keeps the rest, 7
    // is added, and 2, which is not named in the list, stays.
    push(proto::actv_sync{.list = std::vector<actvData>{{.id = 1, .etime = now_ + 5 * kDay}, activity(7)},
                          .bind_list = std::vector<actvBind>{{.actv_id = 2, .type = ACTV_TYPE::probup}}});
    settle();
    EXPECT_EQ(InfoActv::get(1)->etime, now_ + 5 * kDay);
    EXPECT_EQ(InfoActv::get(1)->stime, now_) << "what the push lacks stays";
    EXPECT_EQ(InfoActv::getName(1), "春祭");
    EXPECT_TRUE(InfoActv::get(7)) << "a new id is added as sent";
    EXPECT_TRUE(InfoActv::getBindTypes(2).empty()) << "a partial push never binds";
    EXPECT_THAT(InfoActv::getBindTypes(1), testing::ElementsAre(ACTV_TYPE::monster));

    // This time the list of bindings is present but empty, so activity 1 loses its record and its
    // binding.
    pushAll({activity(2)}, std::vector<actvBind>{});
    EXPECT_FALSE(InfoActv::get(1));
    EXPECT_TRUE(InfoActv::getBindTypes(1).empty());
}

TEST_F(ActvModel, TheLogInReplyTellsTheRedDotsAndEveryPushAlsoTheChange) {
    int redots = 0;
    int changes = 0;
    const auto redot = notify::registerHandler(InfoActv::kRedot, [&](const auto&) { ++redots; });
    ManagerInfo::onDataChange(nullptr, InfoActv::kTopic, [&](const DataChange&) { ++changes; });
    // Calling onQuery directly gives the log-in reply alone, with no push that would add to the
    // counters.
    InfoActv::onQuery(proto::actv_query::Reply{.list = std::vector<actvData>{activity(1)}});
    EXPECT_EQ(redots, 1);
    EXPECT_EQ(changes, 0);
    pushAll({activity(1)});
    push(proto::actv_sync{.list = std::vector<actvData>{{.id = 1, .close = 1}}});
    settle();
    // One from the reply and one from each of the two pushes, the full and the partial; the
    // changes count the pushes only.
    EXPECT_EQ(redots, 3);
    EXPECT_EQ(changes, 2);
    // The handler refers to a local counter, so it must be gone before the test returns.
    notify::unregister(InfoActv::kRedot, redot);
}

TEST_F(ActvModel, AnActivityHiddenOnAnyTimeOfADayIsHiddenThroughTheSixthDayAfter) {
    // The first second of today by the server's days.
    const std::int64_t day100 = now_ - (now_ + static_cast<std::int64_t>(Time::getTimezoneOffset())) % kDay;
    auto hidden = activity(1);
    // The last second of today. Days are counted by the calendar and not from the moment of
    // hiding: here it lasts six days and one second, up to the first second of day100 + 7 * kDay.
    hidden.ignore_time = day100 + kDay - 1;
    pushAll({hidden, activity(2)});
    EXPECT_TRUE(InfoActv::checkIgnore(1));
    EXPECT_FALSE(InfoActv::checkIgnore(2));
    setClocks(static_cast<double>(day100 + 7 * kDay - 1));
    EXPECT_TRUE(InfoActv::checkIgnore(1));
    setClocks(static_cast<double>(day100 + 7 * kDay));
    EXPECT_FALSE(InfoActv::checkIgnore(1));
}

TEST_F(ActvModel, TheStandInsScheduleComesAtLogInAndAfterEachChangeWithItsBindings) {
    ASSERT_TRUE(InfoActv::get(101)) << "the sheet's activities";
    EXPECT_TRUE(InfoActv::checkBindOpening(101, ACTV_TYPE::monster));
    EXPECT_FALSE(InfoActv::getTime(101)->stime > static_cast<double>(now_));

    // Changes the schedule on the server, which then pushes it by itself; one activity may have
    // several kinds bound.
    standin::putActivity(server(), activity(300), {ACTV_TYPE::turntable, ACTV_TYPE::record});
    settle();
    EXPECT_TRUE(InfoActv::checkBindOpening(300, ACTV_TYPE::turntable));
    EXPECT_TRUE(InfoActv::checkBindOpening(300, ACTV_TYPE::record));
    EXPECT_TRUE(InfoActv::get(101)) << "the whole list came";

    InfoActv::setIgnore(300);
    settle();
    EXPECT_TRUE(InfoActv::checkIgnore(300));
    // Loads everything from the server again, so the hidden state checked next cannot be a
    // leftover in the client's memory.
    reload();
    EXPECT_TRUE(InfoActv::checkIgnore(300)) << "the account keeps it";
    EXPECT_TRUE(InfoActv::checkBindOpening(300, ACTV_TYPE::turntable));
}

}
