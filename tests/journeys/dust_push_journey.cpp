// What the dust screens make of nonsense from the server: a ranking longer than can ever load, entries with numbers
// out of range, a settlement of unknown items and negative numbers, records with impossible levels and exp.

#include "driver/game_fixture.h"
#include "model/attr/combat_attr.h"
#include "model/dust/info_dust.h"
#include "model/hero/info_hero.h"
#include "proto/abyss.h"
#include "proto/dungeon.h"
#include "proto/dust.h"
#include "proto/world.h"
#include "rules/drop_type.h"
#include "runtime/csv_parser.h"
#include "runtime/time.h"
#include "standin/frame/server.h"
#include "ui/list_of.h"
#include "view/dust/frame_dust_season.h"
#include "view/dust/frame_dust_team.h"
#include "view/dust/pass_hub.h"

#include <gmock/gmock.h>

namespace {

constexpr int kSeason = 1;
// Far beyond 32 bits yet well inside 64, so a value narrowed to int before it is brought into
// range would show up as some other number.
constexpr std::int64_t kHuge = 4'000'000'000'000LL;

class DustJourneyPushes : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The area comes from the season's own row in the sheet and goes to both the world and the
        // account, so all three agree whatever the sheet holds.
        const int area = CsvParser::getCsvData("dust", kSeason).integer("abyss_area");
        server().world().state<proto::worldList>().list =
            std::vector<proto::worldValue>{{.id = "abyss_area", .value = area}};
        account().state<proto::abyssRewardInfo>().area_id = area;
        const auto now = static_cast<std::int64_t>(server().now());
        // The season began ten seconds ago and has a day left to pre_etime and two to etime, so it
        // is running throughout a test.
        server().world().state<proto::dustWorld>().gm_list = std::vector<proto::dustSeasonTime>{
            {.id = kSeason, .stime = now - 10, .pre_etime = now + 86400, .etime = now + 2 * 86400}};
    }

    void openRanking() {
        tap("frame_dungeon.bottomUI.bt_dust");
        settle();
        // The tab is found by its text, not its place, and through its unselected state, so this
        // works only while another tab is selected.
        tap(rowShowing("frame_dust.flag_tag_list", "unselected", "排行榜") + ".unselected");
        settle();
    }
};

TEST_F(DustJourneyPushes, ARankingOfBillionsShowsOnlyTheRowsThatCanLoadAndRowsOutOfRangeStaySane) {
    server().on<proto::dust_ranking_start>([](standin::Account&, const auto&, auto& reply) {
        reply.amount = kHuge;
        reply.self_rank = -7;
    });
    server().on<proto::dust_ranking>([](standin::Account&, const auto& request, auto& reply) {
        std::vector<proto::dustRankEntry> rows;
        for (int n = 0; n < 5; ++n) {
            // start_index shifts the ids, so pages of five do not share a user: a request from 1
            // gives 901 to 905, one from 6 gives 906 to 910.
            rows.push_back({.user_id = 900 + request.start_index + n,
                            .score = -kHuge,
                            .head = 987654,
                            .level = n == 0 ? -3 : kHuge,
                            .level_time = -kHuge});
        }
        reply.list = rows;
    });
    standInCamp();
    openRanking();
    const auto list = find("frame_dust.ranking.flag_list").as<List>();
    ASSERT_TRUE(list);
    // The length must come from the limit in the config sheet, not from the amount in the reply.
    EXPECT_EQ(list->getItemCount(), CsvParser::getCsvData("config", "dust_ranking_look_num").integer("value"))
        << "rows past what can be asked would wait for ever";
    // The rows arrive with a later reply than the amount does, so the first one is awaited before
    // its texts are read.
    ASSERT_TRUE(waitUntil([this] { return isShown("frame_dust.ranking.flag_list[1]"); }, 2));
    settle();
    EXPECT_EQ(text("frame_dust.ranking.flag_rank"), "未进入前100名") << "a rank below 1 is no rank";
    // Row 1 is the entry with n == 0. Its level of -3 is raised to floor 1, while its time and
    // score, both -kHuge, are raised to 0.
    EXPECT_EQ(text("frame_dust.ranking.flag_list[1].flag_level"), "最深 1 层");
    EXPECT_EQ(text("frame_dust.ranking.flag_list[1].flag_time"), Time::showSec(0));
    EXPECT_EQ(text("frame_dust.ranking.flag_list[1].flag_score"), "积分 0");
    const auto head = find("frame_dust.ranking.flag_list[1].flag_head").as<UILayout>();
    ASSERT_TRUE(head);
    EXPECT_TRUE(head->getComponentByTag("flag_icon")) << "an unknown head shows the usual one";
    shot("dust_push_ranking");
}

TEST_F(DustJourneyPushes, ASettlementOfUnknownItemsAndNegativeNumbersShowsWhatItCan) {
    standInCamp();
    proto::dust_check_season::Reply reply;
    reply.level = -5;
    reply.ranking = kHuge;
    reply.rewards = std::vector<proto::serverReward>{{.type = DropType::ITEM, .item_id = 987654, .item_num = 3},
                                                     {.type = DropType::ITEM, .item_id = 100100, .item_num = -kHuge},
                                                     {.type = DropType::ITEM, .item_id = 100200, .item_num = 20}};
    // The pop-up gets a reply made by hand, so this tests only how the reply is shown, not how it
    // is asked for.
    FRAME_dust_season_reward::open(kSeason, reply, {});
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust_season_reward");
    EXPECT_EQ(text("frame_dust_season_reward.flag_level"), "笔记等级 0");
    // A rank of kHuge lies past the hundredth place and reads like the -7 of the ranking test:
    // both ends of the range share one text.
    EXPECT_EQ(text("frame_dust_season_reward.flag_ranking"), "未进入前100名");
    const auto rewards = find("frame_dust_season_reward.flag_reward").as<List>();
    ASSERT_TRUE(rewards);
    // Of the three entries, 987654 is dropped as unknown and 100100 for its negative number, which
    // leaves the 20 of 100200.
    EXPECT_EQ(rewards->getItemCount(), 1) << "only the diamonds are a reward";
    shot("dust_push_settlement");
}

TEST_F(DustJourneyPushes, RecordsWithImpossibleLevelsAndExpKeepThePassAndTheHubInRange) {
    account().state<proto::dustState>().list = std::vector<proto::dustSeasonRecord>{
        {.base_id = kSeason, .curr_level = -4, .max_level = kHuge, .exp = kHuge, .boss_level = -kHuge}};
    standInCamp();
    const InfoDust::PassLevel pass = InfoDust::getPassLevel(kSeason);
    EXPECT_GE(pass.level, 0);
    // The pass has as many levels as dust_pass_gift has rows, so an exp of kHuge must stop at the
    // last gift.
    EXPECT_LE(pass.level, static_cast<int>(CsvParser::getCsvList("dust_pass_gift").size()));
    FRAME_dust_pass::open(FRAME_dust_pass::PASS);
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust_pass");
    shot("dust_push_pass");
    tap("frame_dust_pass.flag_tag_list[5].bg");
    settle();
    EXPECT_TRUE(isShown("frame_dust_pass.tab_5.label_hint")) << "no lord is beaten below floor 0";

    // A negative exp reads as none.
    account().state<proto::dustState>().list.edit().at(0).exp = -kHuge;
    account().push(proto::dust_sync{.list = account().state<proto::dustState>().list});
    settle();
    // max_level is still kHuge here, so a level of 0 shows that the pass goes by exp and not by
    // that field.
    EXPECT_EQ(InfoDust::getPassLevel(kSeason).level, 0);
    EXPECT_GE(InfoDust::getPassLevel(kSeason).exp, 0);
}

TEST_F(DustJourneyPushes, ThePlainRewardPopUpShowsItsTitleAndGoesOnOnlyByItsButton) {
    standInCamp();
    // Both pop-ups below count into this one variable by reference, so the last check still
    // expects the 1 left by the first.
    int wentOn = 0;
    const std::vector<proto::serverReward> rewards{{.type = DropType::ITEM, .item_id = 100200, .item_num = 20},
                                                   {.type = DropType::ITEM, .item_id = 987654, .item_num = 1}};
    FRAME_dust_reward::open(rewards, "获得奖励", [&wentOn] { ++wentOn; });
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust_reward");
    EXPECT_EQ(text("frame_dust_reward.flag_title"), "获得奖励");
    EXPECT_EQ(find("frame_dust_reward.flag_reward").as<List>()->getItemCount(), 1);
    shot("dust_reward");
    tap("frame_dust_reward.bt_close");
    settle();
    EXPECT_EQ(wentOn, 1);
    // Closed by the back key, it does not go on.
    FRAME_dust_reward::open(rewards, std::nullopt, [&wentOn] { ++wentOn; });
    settle();
    EXPECT_EQ(text("frame_dust_reward.flag_title"), "");
    pressKey(engine::Key::Back);
    settle();
    EXPECT_EQ(topPopUp(), "");
    EXPECT_EQ(wentOn, 1);
}

TEST_F(DustJourneyPushes, AHeroOnDutyIsMeasuredAgainstItsShrineRaisedHealthAndASubstituteAgainstItsOwn) {
    // The might shrine, made to raise health by a quarter in place of attack.
    patchSheet("buff", "1031", "attr_1", Cell("hp"));
    hireParty();
    logIn();
    const HeroRef hero = InfoHero::getAll().front();
    // Read before the shrine is pushed, so this is the maximum without the bonus, and both entries
    // start at full health.
    const double plain = CombatAttr::getHeroAttr(*hero).attrs["hp"];
    ASSERT_GT(plain, 0);
    const DustTeamEntry onDuty{.heroInfo = hero, .hp = plain, .pos = 1};
    // The same hero, health and pos as the entry on duty: only the index of 1 makes it the
    // substitute.
    const DustTeamEntry waiting{.heroInfo = hero, .hp = plain, .pos = 1, .index = 1};
    EXPECT_DOUBLE_EQ(LIST_dust_team::healthShare(onDuty), 1);
    push(proto::dungeon_shrine_sync{.shrine = std::vector{proto::shrineInfo{.index = 1, .id = 1031, .seed = 1}}});
    frames(2);
    // The raised maximum is a whole number of points.
    EXPECT_NEAR(LIST_dust_team::healthShare(onDuty), 1 / 1.25, 0.005);
    EXPECT_DOUBLE_EQ(LIST_dust_team::healthShare(waiting), 1) << "a shrine raises those on duty";
}

}
