// Mail, rankings, likes and customer service, as a player reaches them from the camp.

#include "base/json.h"
#include "base/value.h"
#include "driver/game_fixture.h"
#include "model/mail/info_mail.h"
#include "model/mail/info_mail_person.h"
#include "model/ranking/info_ranking.h"
#include "proto/mail.h"
#include "proto/ranking.h"
#include "runtime/global.h"
#include "standin/item.h"
#include "standin/mail.h"
#include "ui/list_of.h"

#include <gmock/gmock.h>

#include <set>

namespace {

constexpr int kGold = 100100;
constexpr int kDiamond = 100200;
constexpr int kArenaTemp = 3;
constexpr int kBard = 10005;
constexpr int kDepthBoard = 1001;
constexpr int kLikesBoard = 1002;

class MailJourney : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        global.ignore = true;
    }

    /// Nothing in the mailbox but what the journey sends.
    void emptyMailbox() {
        standin::Account& player = account();
        server().world().state<proto::mailBoard>().letters.edit().clear();
        player.state<proto::mailPersonBox>().list.edit().clear();
    }

    bool mailDot() { return isShown("frame_dungeon.resource.redot_mail"); }
};

TEST_F(MailJourney, MailArrivesIsReadAndClaimedAllAtOnce) {
    emptyMailbox();
    standInCamp();
    EXPECT_FALSE(mailDot()) << InfoMail::countRedot() << " " << InfoMailPerson::countRedot();

    standin::postLetter(server(), "cn:营地的来信|en:A letter from the camp",
                        "cn:[color=238,199,111]新的季节[/color]开始了，祝你好运。|en:A [color=238,199,111]new "
                        "season[/color] begins. Good luck!",
                        {{.base_id = kGold, .num = 300}});
    standin::sendPersonMail(account(), 2, "", {});
    standin::sendPersonMail(account(), kArenaTemp, Json::encode(Value::array({2, 7})),
                            {{.base_id = kDiamond, .num = 30}, {.base_id = kGold, .num = 1}});
    ASSERT_TRUE(waitUntil([&] { return mailDot(); }));

    tap("frame_dungeon.resource.bt_mail");
    settle();
    ASSERT_EQ(topPopUp(), "frame_mail");
    shot("mail_box");
    const std::string rules = rowShowing("frame_mail.flag_list", "flag_title",
                                         InfoMailPerson::getTitle(*InfoMailPerson::getRawData().begin()->second));
    tap(rules + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_mail_read");
    EXPECT_FALSE(isShown("frame_mail_read.with_award")) << "no award";
    shot("mail_read_note");
    tap("frame_mail_read.close_pb");
    settle();

    const std::int64_t gold = standin::held(account(), kGold);
    const std::int64_t diamonds = standin::held(account(), kDiamond);
    forgetRequests();
    tap("frame_mail.bt_get_all");
    settle();
    EXPECT_EQ(requests<proto::mail_get_award>().size(), 1U);
    EXPECT_EQ(requests<proto::mail_person_get_award>().size(), 1U);
    EXPECT_EQ(topPopUp(), "pop_reward") << "one pop-up for both kinds";
    EXPECT_EQ(standin::held(account(), kGold), gold + 301);
    EXPECT_EQ(standin::held(account(), kDiamond), diamonds + 30);
    shot("mail_claimed_all");
    tapOutside();
    settle();
    ASSERT_EQ(topPopUp(), "frame_mail");
    const std::string arena = rowShowing("frame_mail.flag_list", "flag_title", "竞技场赛季奖励");
    for (const InfoMail::Entry& entry : InfoMail::getList()) EXPECT_EQ(InfoMail::getPriority(entry), 0);
    EXPECT_EQ(find(arena + ".bg")->getOpacity(), 150) << "dimmed";
    EXPECT_FALSE(isShown(arena + ".redot"));
    shot("mail_box_dimmed");
    EXPECT_FALSE(mailDot());

    tap(arena + ".bg");
    settle();
    EXPECT_TRUE(isShown("frame_mail_read.mark_got"));
    EXPECT_FALSE(isShown("frame_mail_read.bt_get"));
    EXPECT_TRUE(showsText("你在第2赛季获得第7名，这是你的奖励。"));
    shot("mail_read_award");
}

TEST_F(MailJourney, AClaimRefusedLeavesTheLetterOpenWithItsButton) {
    setLanguage("en");
    emptyMailbox();
    standin::postLetter(server(), "cn:营地的来信|en:A letter from the camp", "cn:你好|en:Hello there.", {});
    standInCamp();
    standin::sendPersonMail(account(), kArenaTemp, "[1,3]", {{.base_id = kGold, .num = 5}});
    ASSERT_TRUE(waitUntil([&] { return mailDot(); }));
    tap("frame_dungeon.resource.bt_mail");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("mail_box_en");
    tap(rowShowing("frame_mail.flag_list", "flag_title", "Arena season reward") + ".bg");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("mail_read_award_en");
    refuseNext<proto::mail_person_get_award>("mail_closed");
    tap("frame_mail_read.bt_get");
    settle();
    EXPECT_EQ(topPopUp(), "frame_mail_read");
    EXPECT_TRUE(isShown("frame_mail_read.bt_get"));
    EXPECT_THAT(takeToasts(), testing::Contains("That letter has expired."));
    tap("frame_mail_read.bt_get");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    tapOutside();
    settle();
    EXPECT_TRUE(isShown("frame_mail_read.mark_got"));
}

TEST_F(MailJourney, TheBardsRankingLoadsItsRowsFiveAtATimeAsTheyScrollIntoView) {
    standInCamp();
    walkUpTo(kBard);
    tap("frame_dungeon.nav_bard.button_3");
    settle();
    ASSERT_EQ(topPopUp(), "frame_ranking");
    ASSERT_TRUE(waitUntil([&] { return isShown("frame_ranking.flag_list[1]"); }));
    settle();
    EXPECT_TRUE(showsText("上届第一名")) << "the season names its first";
    std::vector<std::int64_t> starts;
    for (const auto& asked : requests<proto::ranking_ranking>()) starts.push_back(asked.start_index);
    EXPECT_THAT(starts, testing::ElementsAre(1)) << "the rows in view";
    shot("ranking_depth");

    drag(find("frame_ranking.flag_list"), {0, 700});
    settle();
    starts.clear();
    for (const auto& asked : requests<proto::ranking_ranking>()) starts.push_back(asked.start_index);
    ASSERT_GT(starts.size(), 2U);
    for (const std::int64_t start : starts) EXPECT_EQ(start % 5, 1) << "whole pages";
    EXPECT_EQ(std::set<std::int64_t>(starts.begin(), starts.end()).size(), starts.size()) << "each page once";
    shot("ranking_scrolled");

    tap(rowShowing("frame_ranking.flag_tabs", "flag_name", "人气排行") + ".bg");
    settle();
    EXPECT_EQ(requests<proto::ranking_ranking_start>().back().type, kLikesBoard);
    shot("ranking_likes");
    tap(rowShowing("frame_ranking.flag_tabs", "flag_name", "深渊排行") + ".bg");
    settle();
    EXPECT_EQ(requests<proto::ranking_ranking_start>().back().type, kLikesBoard) << "the depth board's start is fresh";
}

TEST_F(MailJourney, TheRankingReadsInEnglish) {
    setLanguage("en");
    standInCamp();
    walkUpTo(kBard);
    tap("frame_dungeon.nav_bard.button_3");
    settle();
    ASSERT_TRUE(waitUntil([&] { return isShown("frame_ranking.flag_list[1]"); }));
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("ranking_depth_en");
    EXPECT_NE(InfoRanking::getRankingAmount(kDepthBoard), std::nullopt);
}

}
