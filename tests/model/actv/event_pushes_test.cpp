// What the server may push to the event models, nonsense included: ids that no int holds, counts and times at the
// ends of 64 bits. None of it may throw, wrap onto another record, or show a count that the record does not hold.

#include "driver/game_fixture.h"
#include "model/actv/info_actv.h"
#include "model/actv/info_actv_achieve.h"
#include "model/actv/info_actv_monster.h"
#include "model/actv/info_actv_record.h"
#include "model/actv/info_actv_stage.h"
#include "model/actv/info_actv_turntable.h"
#include "model/charge/info_charge.h"
#include "model/drop/drop_manager.h"
#include "model/festival/info_festival.h"
#include "model/probup/info_probup.h"
#include "model/record/info_record.h"
#include "proto/actv.h"
#include "proto/charge.h"
#include "proto/festival.h"
#include "proto/probup.h"
#include "proto/record.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "standin/actv.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

namespace ACTV_TYPE = GameConfig::ACTV_TYPE;

// In seconds, like the event times and the server's clock that it is added to.
constexpr std::int64_t kDay = 86400;
constexpr int kEvent = 901;
/// Read as an int, it would be the event.
constexpr std::int64_t kWrapsOntoEvent = kEvent + (std::int64_t{1} << 32);
constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
constexpr int kBoar = 101003;
constexpr int kGold = 100100;
constexpr int kRankedStage = 6001;

// Logs in before each test and can open an event beside a second record whose id has the same low
// 32 bits: 901 + 4294967296 = 4294968197. Pushes go straight into the models' sync functions, so
// their effect can be read on the next line without running frames.
class EventPushes : public GameFixture {
protected:
    // The base set-up has to come first, since logging in and reading the clock both use the
    // fixture. now_ is read once, so the times within a test share one base.
    void SetUp() override {
        GameFixture::SetUp();
        logIn();
        now_ = static_cast<std::int64_t>(server().now());
    }

    /// The event, hosting those kinds, and a record beyond an int that would fall onto it.
    void openEvent(const std::vector<int>& kinds) {
        std::vector<proto::actvBind> binds;
        for (const int kind : kinds) binds.push_back({.actv_id = kEvent, .type = kind});
        // The wrapping record follows the right one, so an id cut to 32 bits would replace the
        // title "Right" with "Wrong".
        InfoActv::sync(proto::actv_sync{
            .is_all = 1,
            .list = std::vector{record(kEvent, "cn:对|en:Right"), record(kWrapsOntoEvent, "cn:错|en:Wrong")},
            .bind_list = binds});
    }

    // The period runs from a day before now_ to a day after it, so the event is under way unless a
    // test changes its times.
    proto::actvData record(std::int64_t id, const std::string& title) const {
        return {.id = id, .title = title, .stime = now_ - kDay, .etime = now_ + kDay, .close = 0, .limit_level = 0};
    }

    std::int64_t now_ = 0;
};

TEST_F(EventPushes, AnActivityOrBindingBeyondAnIntNamesNoOther) {
    // The first binding is out of range by its event and the second by its kind. Only the third
    // fits, so charge alone may be bound to 901.
    std::vector<proto::actvBind> binds{{.actv_id = kWrapsOntoEvent, .type = ACTV_TYPE::monster},
                                       {.actv_id = kEvent, .type = (std::int64_t{1} << 32) + ACTV_TYPE::probup},
                                       {.actv_id = kEvent, .type = ACTV_TYPE::charge}};
    InfoActv::sync(proto::actv_sync{
        .is_all = 1,
        .list = std::vector{record(kEvent, "cn:对|en:Right"), record(kWrapsOntoEvent, "cn:错|en:Wrong")},
        .bind_list = binds});
    // Ends the test here if the event is missing, because the lines below dereference it.
    ASSERT_TRUE(InfoActv::get(kEvent));
    EXPECT_EQ(Localization::getTextByLang(*InfoActv::get(kEvent)->title), "对");
    EXPECT_THAT(InfoActv::getBindTypes(kEvent), testing::ElementsAre(int{ACTV_TYPE::charge}));
    EXPECT_THAT(InfoActv::getViewList(), testing::SizeIs(1));

    // A partial push of the record beyond an int changes nothing.
    InfoActv::sync(proto::actv_sync{.is_all = 0, .list = std::vector{record(kWrapsOntoEvent, "cn:又错|en:Wrong")}});
    EXPECT_EQ(Localization::getTextByLang(*InfoActv::get(kEvent)->title), "对");
}

TEST_F(EventPushes, TheKindsRecordsBeyondAnIntLeaveTheEventAlone) {
    openEvent({ACTV_TYPE::monster, ACTV_TYPE::probup, ACTV_TYPE::charge, ACTV_TYPE::achieve});
    // Three counts could land on the event's boar: its own 1, a 4 through the event's id and a 5
    // through the monster's id. The wrapping config lists kGold instead, so the hunt's id would
    // change if that config took the event's place.
    InfoActvMonster::sync(proto::actv_monster_sync{
        .list =
            std::vector<proto::actvMonsterCount>{
                {.actv_id = kEvent, .base_id = kBoar, .day_count = 1, .day_time = now_},
                {.actv_id = kWrapsOntoEvent, .base_id = kBoar, .day_count = 4, .day_time = now_},
                {.actv_id = kEvent, .base_id = kBoar + (std::int64_t{1} << 32), .day_count = 5, .day_time = now_}},
        .config_list = std::vector<proto::actvMonsterConfig>{
            {.actv_id = kEvent, .monster = std::vector<proto::actvMonsterEntry>{{.id = kBoar, .daily_num = 5}}},
            {.actv_id = kWrapsOntoEvent,
             .monster = std::vector<proto::actvMonsterEntry>{{.id = kGold, .daily_num = 9}}}}});
    const auto hunts = InfoActvMonster::getMonsterList(kEvent);
    ASSERT_THAT(hunts, testing::SizeIs(1));
    EXPECT_EQ(*hunts[0].entry.id, kBoar);
    EXPECT_EQ(hunts[0].count, 1);

    // Each entry leaves the int range in one field only: the event, then the id, then open, which
    // would wrap to 1. An entry that survived would show which field had been narrowed.
    InfoProbup::sync(proto::probup_sync{
        .list = std::vector<proto::probupEntry>{{.actv_id = kWrapsOntoEvent, .id = 1, .open = 3},
                                                {.actv_id = kEvent, .id = (std::int64_t{1} << 32) + 2, .open = 3},
                                                {.actv_id = kEvent, .id = 4, .open = (std::int64_t{1} << 32) + 1}}});
    EXPECT_THAT(InfoProbup::getList(std::nullopt, kEvent), testing::IsEmpty())
        << "no raise of the event was pushed, nor one of a level that there is";

    InfoCharge::sync(proto::charge_sync{
        .list = std::vector<proto::chargeInfo>{{.actv_id = kEvent, .total_pay_100 = 600},
                                               {.actv_id = kWrapsOntoEvent, .total_pay_100 = 99900}}});
    EXPECT_EQ(InfoCharge::getTotalPay100(kEvent), 600);

    InfoActvAchieve::sync(proto::actv_achieve_sync{
        {.list = std::vector<proto::actvAchieveRecord>{
             {.type = 1, .actv_id = kEvent, .base_id = 1, .count = 2, .day_time = now_},
             {.type = 1, .actv_id = kWrapsOntoEvent, .base_id = 1, .count = 7, .day_time = now_}}}});
    EXPECT_EQ(InfoActvAchieve::getCount(kEvent, ACTV_TYPE::achieve, 1), 2);

    // Nothing is pushed under 901 itself here or for the turntable below, so data found there
    // could only have come through the wrapping id.
    InfoActvRecord::sync(
        proto::actv_record_sync{.list = std::vector<proto::actvRecordInfo>{{.actv_id = kWrapsOntoEvent}}});
    EXPECT_FALSE(InfoActvRecord::getData(kEvent));
    InfoActvTurntable::sync(
        proto::actv_turntable_sync{.list = std::vector<proto::actvTurntableInfo>{{.actv_id = kWrapsOntoEvent}}});
    EXPECT_FALSE(InfoActvTurntable::getData(kEvent));
    // The first entry would wrap onto event 901. The second belongs to event 900 and would wrap
    // onto base_id 1, so both events are asked.
    InfoFestival::sync(proto::festivalInfo{.current_list = std::vector<proto::festivalEntry>{
                                               {.actv_id = kWrapsOntoEvent, .base_id = 1},
                                               {.actv_id = kEvent - 1, .base_id = 1 + (std::int64_t{1} << 32)}}});
    EXPECT_EQ(InfoFestival::checkCurrent(kEvent), std::nullopt);
    EXPECT_EQ(InfoFestival::checkCurrent(kEvent - 1), std::nullopt);
    // Taken before the push as a baseline, since the record may already hold days after login. The
    // pushed type would wrap onto 1 and bring its 5 days along.
    const int weekDays = InfoRecordFest::getDays(1);
    InfoRecordFest::sync(proto::record_fest_sync{
        .list = std::vector<proto::recordFestInfo>{{.type = 1 + (std::int64_t{1} << 32), .login_days = 5}}});
    EXPECT_EQ(InfoRecordFest::getDays(1), weekDays) << "the week's record is not another's";
}

TEST_F(EventPushes, LoginDaysAtTheEndsOfSixtyFourBits) {
    // Days are clamped to what an int can show: kHighest reads 2147483647 and kLowest reads 0.
    // Plain narrowing would turn kHighest into -1.
    for (const std::int64_t days : {kHighest, kLowest}) {
        InfoRecordFest::sync(proto::record_fest_sync{
            .list = std::vector<proto::recordFestInfo>{{.type = 1, .login_days = days, .login_time = now_}}});
        EXPECT_EQ(InfoRecordFest::getDays(1), days < 0 ? 0 : std::numeric_limits<int>::max()) << days;
    }
}

TEST_F(EventPushes, CountsAndTimesAtTheEndsOfSixtyFourBits) {
    openEvent({ACTV_TYPE::monster, ACTV_TYPE::achieve, ACTV_TYPE::stage});
    // now_ minus kLowest does not fit 64 bits, while now_ minus kLowest / 2 does, so the list
    // holds times on both sides of that limit.
    for (const std::int64_t time : {kHighest, kLowest, kHighest / 2, kLowest / 2}) {
        SCOPED_TRACE(time);
        InfoActvMonster::sync(proto::actv_monster_sync{
            .list =
                std::vector<proto::actvMonsterCount>{
                    {.actv_id = kEvent, .base_id = kBoar, .day_count = 3, .day_time = time}},
            .config_list = std::vector<proto::actvMonsterConfig>{
                {.actv_id = kEvent, .monster = std::vector<proto::actvMonsterEntry>{{.id = kBoar, .daily_num = 5}}}}});
        // Declared outside EXPECT_NO_THROW, which puts its statement in a block of its own; a
        // variable declared inside would be gone by the next line.
        std::vector<InfoActvMonster::Hunt> hunts;
        EXPECT_NO_THROW(hunts = InfoActvMonster::getMonsterList(kEvent));
        ASSERT_THAT(hunts, testing::SizeIs(1));
        EXPECT_EQ(hunts[0].count, time < 0 ? 0 : 3) << "a count of a day long past is none";

        InfoActvAchieve::sync(proto::actv_achieve_sync{
            {.list = std::vector<proto::actvAchieveRecord>{
                 {.type = 1, .actv_id = kEvent, .base_id = 1, .count = 2, .day_time = time}}}});
        // The results are dropped on purpose of the check: a day far outside the calendar must not
        // raise an exception, whatever count comes back.
        EXPECT_NO_THROW(InfoActvAchieve::getCount(kEvent, ACTV_TYPE::achieve, 1));
        EXPECT_NO_THROW(InfoActvAchieve::countRedot(kEvent, ACTV_TYPE::achieve));

        InfoActvStage::sync(proto::actv_stage_sync{
            .list = std::vector<proto::actvStageRecord>{{.actv_id = kEvent, .reward_count = 1, .reward_time = time}}});
        EXPECT_NO_THROW(InfoActvStage::countRedot(kEvent));
        EXPECT_NO_THROW(InfoActvStage::stageRecord(kEvent));
    }

    // Cut to 32 bits, 1 << 40 would read 0 and kHighest -1, but both must read 2147483647. A
    // negative count reads 0.
    for (const std::int64_t count : {kHighest, kLowest, std::int64_t{1} << 40}) {
        SCOPED_TRACE(count);
        // This push has no config_list, so the hunt is still listed through the config pushed by
        // the loop above. That loop has to run first.
        InfoActvMonster::sync(
            proto::actv_monster_sync{.list = std::vector<proto::actvMonsterCount>{
                                         {.actv_id = kEvent, .base_id = kBoar, .day_count = count, .day_time = now_}}});
        const auto hunts = InfoActvMonster::getMonsterList(kEvent);
        ASSERT_THAT(hunts, testing::SizeIs(1));
        EXPECT_EQ(hunts[0].count, count < 0 ? 0 : std::numeric_limits<int>::max()) << "as an int screens take";
    }
}

TEST_F(EventPushes, AStagesLevelsAndRankingStayWithinTheirRange) {
    openEvent({ACTV_TYPE::stage});
    for (const std::int64_t start : {kLowest, kHighest, now_ - kDay}) {
        SCOPED_TRACE(start);
        auto started = record(kEvent, "cn:对|en:Right");
        started.stime = start;
        // With is_all = 0 only this record changes, so the stage binding made by openEvent stays
        // in force for each start time.
        InfoActv::sync(proto::actv_sync{.is_all = 0, .list = std::vector{started}});
        // The first choice would narrow to level 0, the second lies below the lowest level, and 3
        // is an ordinary number beside them.
        for (const std::int64_t chosen : {std::int64_t{1} << 32, kLowest, std::int64_t{3}}) {
            InfoActvStage::sync(proto::actv_stage_sync{
                .list = std::vector<proto::actvStageRecord>{{.actv_id = kEvent, .current_level = chosen}}});
            std::optional<InfoActvStage::LevelRange> range;
            ASSERT_NO_THROW(range = InfoActvStage::getLevel(kEvent, kRankedStage));
            ASSERT_TRUE(range);
            EXPECT_LE(range->lowest, range->current);
            // If highest lies below lowest, the upper bound becomes lowest, and together with the
            // check above current must then equal lowest.
            EXPECT_LE(range->current, std::max(range->lowest, range->highest));
            if (chosen == std::int64_t{1} << 32 && range->highest >= range->lowest)
                EXPECT_EQ(range->current, range->highest) << "a level beyond an int is beyond the highest";
        }
    }

    for (const auto& [amount, rank] :
         {std::pair{(std::int64_t{1} << 32) + 3, (std::int64_t{1} << 32) + 2}, std::pair{kLowest, kLowest}}) {
        // Registered before the ranking is requested, so that it supplies the reply. It refers to
        // this pass's amount and rank, which is why settle() has to finish the exchange before the
        // pass ends.
        server().on<proto::actv_stage_ranking_start>([&](standin::Account&, const auto&, auto& reply) {
            reply.amount = amount;
            reply.self_rank = rank;
        });
        InfoActvStage::clearRanking(kEvent);
        InfoActvStage::startRanking(kEvent, false);
        settle();
        // A rank of 4294967298 would read 2 if cut to 32 bits, a place near the top. It must read
        // 2147483647 instead, and a negative rank reads 0.
        EXPECT_EQ(InfoActvStage::getMyRank(kEvent), rank < 0 ? 0 : std::numeric_limits<int>::max()) << rank;
        EXPECT_GE(InfoActvStage::getRankingAmount(kEvent), amount < 0 ? 0 : 3) << amount;
    }
}

TEST_F(EventPushes, AWheelsRollsOfHugeHoldingsStopAtTheirLimit) {
    // Both prices are 1, so two holdings of kHighest would together pay for twice kHighest rolls,
    // more than 64 bits hold. With true the result stops at 2147483647; with false it is kHighest,
    // what a single holding divided by 1 gives.
    const InfoActvTurntable::Cost cost{.costID = kGold, .costNum = 1, .zuanID = kBoar, .zuanNum = 1};
    EXPECT_EQ(cost.affordable(kHighest, kHighest, true), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(cost.affordable(kHighest, kHighest, false), kHighest);
}

TEST_F(EventPushes, ARewardBeyondAnIntIsNoReward) {
    // The second case would wrap onto kGold by its item and the third onto ITEM by its type, so
    // narrowing either would show a plausible reward of 5 gold. The last has a negative id, whose
    // low 32 bits are 0.
    const struct {
        proto::serverReward reward;
        bool isShown;
    } cases[] = {
        {{.type = DropManager::TYPE::ITEM, .item_id = kGold, .item_num = 5}, true},
        {{.type = DropManager::TYPE::ITEM, .item_id = kGold + (std::int64_t{1} << 32), .item_num = 5}, false},
        {{.type = DropManager::TYPE::ITEM + (std::int64_t{1} << 32), .item_id = kGold, .item_num = 5}, false},
        {{.type = DropManager::TYPE::ITEM_GROWTH, .item_id = -(std::int64_t{1} << 40), .item_num = 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.reward.item_id);
        const auto shown = DropManager::getRewardInfo(c.reward);
        // An unusable reward must come back empty, not as some other item. The id is compared only
        // when there is a value to read.
        EXPECT_EQ(shown.has_value(), c.isShown);
        if (shown) EXPECT_EQ(shown->baseId(), kGold);
    }
}

}
