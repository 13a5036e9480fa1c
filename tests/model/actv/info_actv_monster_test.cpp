/*
 * Feeds replies and pushes straight into the monster-hunt model and reads back what it would show
 * as pairs of monster id and count. Setup logs in and installs one activity, bound to the monster
 * type and running from a day before to a day after the server's time. The tests then load counts
 * and configs through onQuery, sometimes merge a sync over them, and compare the resulting list. A
 * count belongs to the day of its day_time, so the times used all derive from the one read at
 * setup.
 */
#include "driver/game_fixture.h"
#include "model/actv/info_actv.h"
#include "model/actv/info_actv_monster.h"
#include "proto/actv.h"
#include "runtime/game_config.h"
#include "runtime/time.h"

#include <gmock/gmock.h>

namespace {

constexpr std::int64_t kDay = 86400;
constexpr int kActv = 7;
constexpr int kBoar = 101003;
constexpr int kLeopard = 101005;

class ActvMonsterModel : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        logIn();
        now_ = static_cast<std::int64_t>(server().now());
        InfoActv::onQuery(proto::actv_query::Reply{
            .list = std::vector<proto::actvData>{{.id = kActv, .stime = now_ - kDay, .etime = now_ + kDay}},
            .bind_list = std::vector<proto::actvBind>{{.actv_id = kActv, .type = GameConfig::ACTV_TYPE::monster}}});
    }

    static proto::actvMonsterConfig config(std::vector<proto::actvMonsterEntry> monsters) {
        return {.actv_id = kActv, .monster = std::move(monsters)};
    }

    // The id is dereferenced, so each config entry needs one. The pairs keep the order of
    // getMonsterList, which ElementsAre then checks too.
    static std::vector<std::pair<std::int64_t, int>> hunts() {
        std::vector<std::pair<std::int64_t, int>> shown;
        for (const auto& hunt : InfoActvMonster::getMonsterList(kActv)) shown.emplace_back(*hunt.entry.id, hunt.count);
        return shown;
    }

    std::int64_t now_ = 0;
};

TEST_F(ActvMonsterModel, ACountOfAnEarlierDayReadsAsNoneAndAPushKeepsWhatItLacks) {
    InfoActvMonster::onQuery(proto::actv_monster_query::Reply{
        .list =
            std::vector<proto::actvMonsterCount>{
                {.actv_id = kActv, .base_id = kBoar, .day_count = 3, .day_time = now_},
                {.actv_id = kActv, .base_id = kLeopard, .day_count = 3, .day_time = now_ - kDay}},
        .config_list = std::vector{config({{.id = kBoar, .daily_num = 3}, {.id = kLeopard, .daily_num = 3}})}});
    EXPECT_THAT(hunts(), testing::ElementsAre(testing::Pair(kBoar, 3), testing::Pair(kLeopard, 0)));

    // The push names only the boar and carries no day_time. The new count of 2 still reads as
    // today's because the time loaded by the reply above dates it; the leopard's record is
    // untouched.
    InfoActvMonster::sync(proto::actv_monster_sync{
        .list = std::vector<proto::actvMonsterCount>{{.actv_id = kActv, .base_id = kBoar, .day_count = 2}}});
    EXPECT_THAT(hunts(), testing::ElementsAre(testing::Pair(kBoar, 2), testing::Pair(kLeopard, 0)))
        << "the stored day_time stays";

    // Configs are not merged entry by entry: the boar leaves the list although this push says
    // nothing about its count.
    InfoActvMonster::sync(
        proto::actv_monster_sync{.config_list = std::vector{config({{.id = kLeopard, .daily_num = 1}})}});
    EXPECT_THAT(hunts(), testing::ElementsAre(testing::Pair(kLeopard, 0))) << "a shorter list replaces the old one";
}

TEST_F(ActvMonsterModel, ALogInToAnotherAccountForgetsTheLastOnesCounts) {
    InfoActvMonster::onQuery(proto::actv_monster_query::Reply{
        .list =
            std::vector<proto::actvMonsterCount>{
                {.actv_id = kActv, .base_id = kBoar, .day_count = 3, .day_time = now_}},
        .config_list = std::vector{config({{.id = kBoar, .daily_num = 3}})}});
    // The second reply has no list at all. A query reply starts from nothing, unlike a sync, so
    // the boar's 3 must drop to 0 while its config comes back.
    InfoActvMonster::onQuery(
        proto::actv_monster_query::Reply{.config_list = std::vector{config({{.id = kBoar, .daily_num = 3}})}});
    EXPECT_THAT(hunts(), testing::ElementsAre(testing::Pair(kBoar, 0)));

    InfoActvMonster::onQuery(proto::actv_monster_query::Reply{});
    EXPECT_TRUE(hunts().empty()) << "nor its hunts";
}

TEST_F(ActvMonsterModel, AClosedOrUnboundActivityHasNoHunt) {
    InfoActvMonster::onQuery(
        proto::actv_monster_query::Reply{.config_list = std::vector{config({{.id = kBoar, .daily_num = 3}})}});
    // Proves that a hunt was listed beforehand, so that the empty list below can only come from
    // the closing.
    ASSERT_EQ(hunts().size(), 1U);
    // Only close is sent; the times and the binding stay as setup made them.
    InfoActv::sync(proto::actv_sync{.list = std::vector<proto::actvData>{{.id = kActv, .close = 1}}});
    EXPECT_TRUE(hunts().empty());
}

}
