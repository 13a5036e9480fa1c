// Mail, rankings, likes and customer service, as a player reaches them from the camp.

#include "base/json.h"
#include "base/md5.h"
#include "base/value.h"
#include "driver/game_fixture.h"
#include "driver/row_place.h"
#include "engine/desktop_host.h"
#include "engine/edit_box.h"
#include "model/chat/online_chat.h"
#include "model/likes/info_likes.h"
#include "model/mail/info_mail.h"
#include "model/mail/info_mail_person.h"
#include "model/ranking/info_ranking.h"
#include "model/service/info_service.h"
#include "proto/bard.h"
#include "proto/chat.h"
#include "proto/likes.h"
#include "proto/mail.h"
#include "proto/ranking.h"
#include "proto/service.h"
#include "proto/user.h"
#include "runtime/cookie.h"
#include "runtime/global.h"
#include "runtime/log.h"
#include "standin/item.h"
#include "standin/mail.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/service/frame_report.h"
#include "view/service/frame_service.h"

#include <gmock/gmock.h>

#include <set>

namespace {

constexpr int kGold = 100100;
constexpr int kDiamond = 100200;
// The template of a personal letter whose text takes two numbers, a season and a place: the
// arguments [2,7] read as season 2, seventh place. Its title is the arena season reward that the
// tests look up in the list.
constexpr int kArenaTemp = 3;
// Tags for walkUpTo. The party must stand at the building before its frame_dungeon.nav_bard or
// frame_dungeon.nav_pig buttons are tapped.
constexpr int kBard = 10005;
constexpr int kPiggy = 10011;
// Board types as the ranking_type sheet numbers them. A request to start a ranking carries the
// same number in its type, which is how a test tells which board was asked for.
constexpr int kDepthBoard = 1001;
constexpr int kLikesBoard = 1002;

class MailJourney : public GameFixture {
protected:
    // The base fixture is set up first and the global flag is raised after it, so the flag holds
    // for the test whatever that set-up does to the global state.
    void SetUp() override {
        GameFixture::SetUp();
        global.ignore = true;
    }

    /// Nothing in the mailbox but what the journey sends.
    void emptyMailbox() {
        // Mail lives in two places: the operator's letters are on a board in the world's state,
        // the personal ones in a box on the account. Both have to be emptied, or a leftover in
        // either could light the dot. The tests do this before standInCamp().
        standin::Account& player = account();
        server().world().state<proto::mailBoard>().letters.edit().clear();
        player.state<proto::mailPersonBox>().list.edit().clear();
    }

    // Reads the dot on the camp's own bar, so it tells what the player sees there and not what the
    // models count.
    bool mailDot() { return isShown("frame_dungeon.resource.redot_mail"); }
};

// Follows both kinds of mail through one claim. The letters are sent after the camp is entered, so
// the dot has to go from dark to lit while the player stands there, and dark again once all is
// read or claimed.
TEST_F(MailJourney, MailArrivesIsReadAndClaimedAllAtOnce) {
    emptyMailbox();
    standInCamp();
    // A failure prints both counts, the operator's letters first and the personal ones second,
    // which shows which of the two lit the dot.
    EXPECT_FALSE(mailDot()) << InfoMail::countRedot() << " " << InfoMailPerson::countRedot();

    // Titles and bodies sent by the operator carry both languages in one string, split by a bar
    // and marked cn: and en:. The color tags stand inside the text of either language.
    standin::postLetter(server(), "cn:营地的来信|en:A letter from the camp",
                        "cn:[color=238,199,111]新的季节[/color]开始了，祝你好运。|en:A [color=238,199,111]new "
                        "season[/color] begins. Good luck!",
                        {{.base_id = kGold, .num = 300}});
    // Three letters cover the cases: the one above has 300 gold, this one has no award and no
    // arguments, and the next has 30 diamonds and 1 gold. The single gold makes the two kinds of
    // mail add up in one balance.
    standin::sendPersonMail(account(), 2, "", {});
    standin::sendPersonMail(account(), kArenaTemp, Json::encode(Value::array({2, 7})),
                            {{.base_id = kDiamond, .num = 30}, {.base_id = kGold, .num = 1}});
    ASSERT_TRUE(waitUntil([&] { return mailDot(); }));

    tap("frame_dungeon.resource.bt_mail");
    settle();
    ASSERT_EQ(topPopUp(), "frame_mail");
    shot("mail_box");
    // The row is found by the title that the model gives its first personal letter. That has to be
    // the letter without an award, since the reading window is expected to show no award below.
    const std::string rules = rowShowing("frame_mail.flag_list", "flag_title",
                                         InfoMailPerson::getTitle(*InfoMailPerson::getRawData().begin()->second));
    EXPECT_TRUE(
        standsInTheMiddle(find("frame_mail.flag_list")->getScreenBox(), find(rules + ".bg")->getScreenBox(), 12));
    tap(rules + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_mail_read");
    EXPECT_FALSE(isShown("frame_mail_read.with_award")) << "no award";
    shot("mail_read_note");
    tap("frame_mail_read.close_pb");
    settle();

    // Balances are taken just before the claim and compared as differences, so the test doesn't
    // depend on what a new account starts with. Requests are forgotten here too, so that the
    // counts below cover this one tap.
    const std::int64_t gold = standin::held(account(), kGold);
    const std::int64_t diamonds = standin::held(account(), kDiamond);
    forgetRequests();
    tap("frame_mail.bt_get_all");
    settle();
    // The single button sends one request for each kind of mail, as they are claimed through
    // separate messages, yet both answers have to end in the same pop-up.
    EXPECT_EQ(requests<proto::mail_get_award>().size(), 1U);
    EXPECT_EQ(requests<proto::mail_person_get_award>().size(), 1U);
    EXPECT_EQ(topPopUp(), "pop_reward") << "one pop-up for both kinds";
    // 300 from the operator's letter and 1 from the arena's make 301. A claim that dropped either
    // kind would miss this sum.
    EXPECT_EQ(standin::held(account(), kGold), gold + 301);
    EXPECT_EQ(standin::held(account(), kDiamond), diamonds + 30);
    shot("mail_claimed_all");
    tapOutside();
    settle();
    ASSERT_EQ(topPopUp(), "frame_mail");
    // The row is looked up by its title after the claim, and its path is used from here on. The
    // Chinese title is the one that template 3 gives.
    const std::string arena = rowShowing("frame_mail.flag_list", "flag_title", "竞技场赛季奖励");
    // Once a letter has been read or claimed its priority is 0. By now this holds for the whole
    // list, the opened note included.
    for (const InfoMail::Entry& entry : InfoMail::getList()) EXPECT_EQ(InfoMail::getPriority(entry), 0);
    EXPECT_EQ(find(arena + ".bg")->getOpacity(), 150) << "dimmed";
    EXPECT_FALSE(isShown(arena + ".redot"));
    EXPECT_FALSE(isShown(arena + ".mark_award")) << "the gift is gone";
    EXPECT_TRUE(isShown(arena + ".mark_got")) << "and the award says that it was claimed";
    shot("mail_box_dimmed");
    EXPECT_FALSE(mailDot());

    // A claimed letter can still be opened: it shows the mark in place of the button, and its text
    // has the arguments filled in, 2 for the season and 7 for the place.
    tap(arena + ".bg");
    settle();
    EXPECT_TRUE(isShown("frame_mail_read.mark_got"));
    EXPECT_FALSE(isShown("frame_mail_read.bt_get"));
    EXPECT_TRUE(showsText("你在第2赛季获得第7名，这是你的奖励。"));
    shot("mail_read_award");
}

// A refused claim must cost the player nothing: the letter stays open, its button still works, and
// a second tap gets the award. The operator's letter has no award here, so the arena's is the one
// to claim.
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
    // The button keeps to the right edge of the letter, and the word for a claimed award takes its place.
    const engine::Rect button = find("frame_mail_read.bt_get")->getScreenBox();
    // The button's box is measured while the button is still shown. It is needed again at the end,
    // when the mark has replaced it and the two centers are compared.
    EXPECT_NEAR(button.right(), find("frame_mail_read.content_bg")->getScreenBox().right(), 2);
    // The refusal is spent on the next request of this type. The first tap therefore fails with
    // the toast for "mail_closed", and the same tap repeated goes through to the reward.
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
    const engine::Rect claimed = find("frame_mail_read.mark_got")->getScreenBox();
    // The mark and the button may differ in size, so their centers are compared and not their
    // edges, with 2 units of play across and 4 up and down.
    EXPECT_NEAR(claimed.center().x, button.center().x, 2);
    EXPECT_NEAR(claimed.center().y, button.center().y, 4);
}

// Rows are asked for in pages of five that start at 1, 6, 11 and so on. The test reads the start
// of each request to see that opening the board asks for the first page alone and that scrolling
// asks for further pages without repeating one.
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

    // A drag of 700 units takes the list past several pages at once, which is where a page could
    // be asked for twice or from a start in the middle.
    drag(find("frame_ranking.flag_list"), {0, 700});
    settle();
    // The recorded requests were not forgotten, so this second reading includes the first page
    // again. More than two starts therefore means that scrolling added at least two pages.
    starts.clear();
    for (const auto& asked : requests<proto::ranking_ranking>()) starts.push_back(asked.start_index);
    ASSERT_GT(starts.size(), 2U);
    // A page's start leaves 1 when divided by 5: 1, 6 and 11 do, while 4 would mean that a page
    // began at the first missing row and not on a page's edge.
    for (const std::int64_t start : starts) EXPECT_EQ(start % 5, 1) << "whole pages";
    // A set drops duplicates, so equal sizes prove that no start was asked for twice.
    EXPECT_EQ(std::set<std::int64_t>(starts.begin(), starts.end()).size(), starts.size()) << "each page once";
    shot("ranking_scrolled");

    tap(rowShowing("frame_ranking.flag_tabs", "flag_name", "人气排行") + ".bg");
    settle();
    EXPECT_EQ(requests<proto::ranking_ranking_start>().back().type, kLikesBoard);
    shot("ranking_likes");
    tap(rowShowing("frame_ranking.flag_tabs", "flag_name", "深渊排行") + ".bg");
    settle();
    // Going back to the depth board sends no new start request, so the last one recorded is still
    // that of the likes board. Had the depth board been started again, its type 1001 would be
    // found here.
    EXPECT_EQ(requests<proto::ranking_ranking_start>().back().type, kLikesBoard) << "the depth board's start is fresh";
}

TEST_F(MailJourney, ABuildingWithoutAnOpenBoardShowsOnlyItsEmptyList) {
    // Moves the three boards to another building's tag, which leaves the bard with none. The sheet
    // is patched before the camp is entered, so the screen is built from the changed rows.
    for (const char* board : {"1001", "1002", "1003"}) patchSheet("ranking_type", board, "building_tag", 999);
    standInCamp();
    walkUpTo(kBard);
    tap("frame_dungeon.nav_bard.button_3");
    settle();
    ASSERT_EQ(topPopUp(), "frame_ranking");
    EXPECT_TRUE(showsText("这里暂时没有排行榜"));
    EXPECT_FALSE(isShown("frame_ranking.first_area"));
    EXPECT_FALSE(showsText("我的排名"));
    // With no board to show, the screen must not ask the server to start one, nor draw the areas
    // for the first place and the player's own rank.
    EXPECT_TRUE(requests<proto::ranking_ranking_start>().empty());
    shot("ranking_none");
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
    // The amount is an optional that stays empty while a board's size is unknown. A value here
    // shows that the depth board's start was answered and stored.
    EXPECT_NE(InfoRanking::getRankingAmount(kDepthBoard), std::nullopt);
}

TEST_F(MailJourney, ThePlayersOwnPointsCountInTheUnitOfTheBoardsRows) {
    setLanguage("en");
    standInCamp();
    // Likes are written straight into the server's state before the ranking is opened, so the
    // board has a known number to report. The gold is read instead, as the account already owns
    // some.
    account().state<proto::likesInfo>().likes = 7;
    const std::int64_t gold = standin::held(account(), kGold);
    ASSERT_GT(gold, 0);
    walkUpTo(kBard);
    tap("frame_dungeon.nav_bard.button_3");
    settle();
    ASSERT_EQ(topPopUp(), "frame_ranking");
    // Each entry pairs a tab's caption with the player's own points as they should read, number
    // and unit together. Both boards go through the same steps, so a unit left over from the tab
    // before would show as a mismatch on the second.
    const struct {
        const char* tab;
        std::string mine;
    } boards[] = {{"Most liked", "7 likes"}, {"Wealth", std::to_string(gold) + " gold"}};
    for (const auto& board : boards) {
        tap(rowShowing("frame_ranking.flag_tabs", "flag_name", board.tab) + ".bg");
        ASSERT_TRUE(waitUntil([&] { return isShown("frame_ranking.flag_list[1]"); })) << board.tab;
        settle();
        EXPECT_EQ(text("frame_ranking.flag_my_points_1"), board.mine) << board.tab;
        // The caption's first letter picks the picture's name: "Wealth" gives ranking_mine_wealth,
        // "Most liked" gives ranking_mine_likes.
        shot(std::string("ranking_mine_") + (board.tab[0] == 'W' ? "wealth" : "likes"));
    }
}

// ---- Customer service

class ServiceJourney : public MailJourney {
protected:
    // Goes through the set-up pop-up, which stays open beneath the service screen. Tests rely on
    // this when they look at pop_setup's dot after the hub has opened. The camp has to be shown
    // first.
    void openService() {
        tap("frame_dungeon.resource.bt_setup");
        settle();
        tap("pop_setup.bt_service");
        settle();
        ASSERT_EQ(topPopUp(), "frame_service");
    }

    // Types into a box and ends the editing, which a tap elsewhere would do for a player.
    void write(const std::string& box, const std::string& text) {
        tap(box);
        type(text);
        // The path is cut at its first dot: "frame_feedback.eb_text" gives the screen
        // "frame_feedback" and the tag "eb_text". The path must therefore have a dot, with the
        // screen's name before it.
        screen(box.substr(0, box.find('.')))->getEditBoxByTag(box.substr(box.find('.') + 1))->endEditing();
        settle();
    }

    /// Another player's line in the world channel, as the chat shows it.
    void hearZed(const std::string& line, const std::string& lang = "cn") {
        // The account is made on the server and its address kept, so that a test can compare the
        // id in a report with the real sender's. The tests call this once each, with the chat
        // already open.
        zed_ = &server().createAccount("zed");
        zed_->state<proto::userInfo>().nickname = "Zed";
        // The message is pushed as the server would send it, without Zed being logged in. Its lang
        // is given by the caller so that an English test can hear an English line.
        proto::chatMsg message{.index = 7, .type = 1, .lang = lang, .msg = line};
        message.user_info = proto::chatUser{{.user_id = zed_->id(), .nickname = "Zed"}};
        push(proto::chat_push_msg{.data = message});
        settle();
    }

    // Null until hearZed() has run, so a test may read it only after that call.
    standin::Account* zed_ = nullptr;
};

// Takes one piece of feedback through its whole life: an empty form is turned down, a refused one
// keeps its text, an accepted one is answered by the desk, and opening the answer clears the dots.
// The questions and answers are looked through at the end from the same hub.
TEST_F(ServiceJourney, FeedbackIsAnsweredTheReplyLightsTheDotsAndReadingItClearsThem) {
    standInCamp();
    openService();
    EXPECT_FALSE(isShown("frame_service.redot_reply"));
    shot("service_hub");
    tap("frame_service.bt_feedback");
    settle();
    tap("frame_feedback.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("反馈内容不能为空"));
    write("frame_feedback.eb_text", "  铁匠铺的按钮太小了  ");
    // Nine characters with two spaces on either side make 13. The counter includes the spaces,
    // while the request sent later carries the nine alone.
    EXPECT_EQ(text("frame_feedback.flag_count"), "13/200") << "counted as typed";
    shot("service_feedback");

    // Only the next submission is refused. The form must keep the text exactly as typed, spaces
    // included, so that the second tap can send it without the player writing again.
    refuseNext<proto::service_feedback>("service_too_long");
    tap("frame_feedback.bt_confirm");
    settle();
    EXPECT_EQ(topPopUp(), "frame_feedback") << "a refusal keeps the form";
    EXPECT_THAT(takeToasts(), testing::Not(testing::Contains("反馈提交成功，感谢您的支持")));
    EXPECT_EQ(screen("frame_feedback")->getEditBoxByTag("eb_text")->getText(), "  铁匠铺的按钮太小了  ");
    tap("frame_feedback.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("反馈提交成功，感谢您的支持"));
    EXPECT_EQ(topPopUp(), "frame_service");
    EXPECT_EQ(*requests<proto::service_feedback>().back().text, "铁匠铺的按钮太小了") << "trimmed";

    ASSERT_TRUE(waitUntil([] { return InfoService::countRedot() == 1; }, 8)) << "the desk answers";
    settle();
    // The one unread reply lights a dot at each step of the way to it: the hub's reply button, the
    // set-up pop-up's service button and the camp's set-up button. They are checked again as dark
    // after the reading.
    EXPECT_TRUE(isShown("frame_service.redot_reply"));
    EXPECT_TRUE(isShown("pop_setup.redot_service"));
    EXPECT_TRUE(isShown("frame_dungeon.resource.redot_setup"));
    shot("service_hub_replied");
    tap("frame_service.bt_reply");
    settle();
    ASSERT_EQ(topPopUp(), "frame_feedback_reply");
    EXPECT_TRUE(showsText("铁匠铺的按钮太小了"));
    // Opening the list is what marks the replies as read, with one request and no further tap.
    EXPECT_EQ(requests<proto::service_feedback_read>().size(), 1U);
    shot("service_replies");
    EXPECT_EQ(InfoService::countRedot(), 0);
    tap("frame_feedback_reply.close_pb");
    settle();
    EXPECT_FALSE(isShown("frame_service.redot_reply"));
    EXPECT_FALSE(isShown("pop_setup.redot_service"));
    EXPECT_FALSE(isShown("frame_dungeon.resource.redot_setup"));

    tap("frame_service.bt_faq");
    settle();
    ASSERT_EQ(topPopUp(), "frame_faq");
    shot("service_faq");
    tap(rowShowing("frame_faq.flag_labels", "flag_name", "装备") + ".bg");
    settle();
    EXPECT_TRUE(showsText("Q: 怎样强化装备？"));
    tap("frame_faq.flag_questions[1].bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_faq_detail");
    shot("service_faq_detail");
    tap("frame_faq_detail.close_pb");
    settle();
    // Switching to a type without labels has to empty both lists. Otherwise the labels and
    // questions of the type shown before would remain.
    tap(rowShowing("frame_faq.flag_types", "flag_name", "其他") + ".bg");
    settle();
    EXPECT_FALSE(isShown("frame_faq.flag_labels[1]")) << "a type without labels";
    EXPECT_FALSE(isShown("frame_faq.flag_questions[1]"));
}

// Compares three windows: a picture with a short text, a text alone, and a picture with a text too
// long for the window.
TEST_F(ServiceJourney, AnAnswersWindowFitsItsTextAndItsPictureAndALongAnswerScrolls) {
    standInCamp();
    struct Fit {
        double height;
        // How far the close button's center lies above the window's top edge, negative when it
        // lies below. Measured from the window, it can be compared between windows of different
        // heights.
        double closeAboveTop;
    };
    // Opens a question, measures its window and closes it again, so that the next measurement
    // starts with no pop-up open. The numbers are copied out because the layout isn't needed after
    // closing.
    const auto fitOf = [this](int question) {
        FRAME_faq_detail::open(question);
        settle();
        const Ref<UILayout> shown = screen("frame_faq_detail");
        const engine::Rect window = shown->component("bg")->getScreenBox();
        shot(fmt::format("service_faq_detail_{}", question));
        const Fit fit{window.height, shown->component("close_pb")->getScreenBox().center().y - window.top()};
        PopManager::closeAll();
        settle();
        return fit;
    };
    const Fit withPicture = fitOf(1);
    const Fit without = fitOf(2);
    std::string longer;
    // Forty times ten characters make an answer of 400.
    for (int i = 0; i < 40; ++i) longer += "这是一段很长的回答。";
    // The patch replaces the answer of question 1, which is also the one measured with its
    // picture. It has to come after that measurement, or the short text would be lost to it.
    patchSheet("service_faq", "1", "a", Cell(longer));
    const Fit full = fitOf(1);
    EXPECT_DOUBLE_EQ(full.height, 420) << "the layout's window is the largest, and a longer text scrolls";
    EXPECT_LT(withPicture.height, 420);
    EXPECT_LT(without.height, withPicture.height - 100) << "no room is kept for a picture";
    // The close button stays on the window's corner.
    EXPECT_NEAR(withPicture.closeAboveTop, full.closeAboveTop, 1e-6);
    EXPECT_NEAR(without.closeAboveTop, full.closeAboveTop, 1e-6);
}

TEST_F(ServiceJourney, AChatMessageIsReportedOnceAndARefusalKeepsTheFormWithItsText) {
    // The cookie remembers which messages were reported. It is emptied first, as a remembered
    // message would be thanked for without a request and the refusal below would never be met.
    Cookie::set("report_arr", Value());
    standInCamp();
    tap("frame_main_bard.bg");
    settle();
    hearZed("快来买金币，便宜！");
    const auto says = [](const Ref<const OnlineChat::Message>& message) {
        return *message->msg == "快来买金币，便宜！";
    };
    // The way from a line in the chat to the form: the row is found by its message, not by its
    // place, then tapped to bring up the menu with the report button.
    const auto report = [&] {
        tap(rowWhere<Ref<const OnlineChat::Message>>("frame_chat_solo.flag_list", says) + ".mask");
        settle();
        tap("pop_chat.bt_report");
        settle();
        ASSERT_EQ(topPopUp(), "frame_report");
    };
    report();
    write("frame_report.eb_text", "广告");
    shot("service_report");
    // A refused report must not be remembered as done. The second tap proves it by sending again,
    // which makes two requests: the refused one and the accepted one.
    refuseNext<proto::service_report>("service_bad_report");
    tap("frame_report.bt_confirm");
    settle();
    EXPECT_EQ(topPopUp(), "frame_report");
    EXPECT_EQ(screen("frame_report")->getEditBoxByTag("eb_text")->getText(), "广告");
    EXPECT_THAT(takeToasts(), testing::Not(testing::Contains("举报提交成功，感谢您的支持")));
    tap("frame_report.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("举报提交成功，感谢您的支持"));
    ASSERT_EQ(requests<proto::service_report>().size(), 2U);
    const proto::service_report sent = requests<proto::service_report>().back();
    EXPECT_EQ(sent.user_id, zed_->id());
    EXPECT_EQ(*sent.nickname, "Zed");

    // The same message once more. No text is written this time, yet the player is thanked, and the
    // count stays at the two requests from before.
    report();
    tap("frame_report.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("举报提交成功，感谢您的支持")) << "thanked alike";
    EXPECT_EQ(requests<proto::service_report>().size(), 2U) << "and nothing sent";
    EXPECT_NE(topPopUp(), "frame_report");
}

TEST_F(ServiceJourney, ALinkOpensOnlyOnTheWebAndAnEmptyOneDoesNothing) {
    standin::Account& player = account();
    player.state<proto::serviceDesk>().sns = std::vector<proto::serviceSns>{
        {.id = 1, .sns_id = 1, .text = "Our page", .url = "https://www.torchway.example/"},
        {.id = 2, .sns_id = 2, .text = "A file", .url = "file:///etc/passwd"},
        {.id = 3, .sns_id = 3, .text = "Write to us", .url = ""}};
    standInCamp();
    openService();
    std::vector<std::string> lines;
    // The callback writes into a local vector, so it has to be taken off before the test ends.
    // This is done ahead of the first ASSERT that follows, which could otherwise leave the test
    // early with the callback still set.
    Log::setOutput([&](const std::string& line) { lines.push_back(line); });
    // Forgets the host's earlier calls, so that the count below covers the three taps and nothing
    // from the start of the game.
    engine::desktop_host::forgetCalls();
    for (const char* caption : {"Our page", "A file", "Write to us"}) {
        tap(rowShowing("frame_service.flag_sns", "flag_text", caption) + ".bg");
        settle();
    }
    Log::setOutput({});
    const Value::Array opened = engine::desktop_host::callsTo("OpenURL");
    ASSERT_EQ(opened.size(), 2U) << "the empty one calls nothing";
    EXPECT_EQ(opened.at(0).text(), "https://www.torchway.example/");
    EXPECT_EQ(opened.at(1).text(), "file:///etc/passwd") << "passed on as it stands";
    // The game hands both addresses to the host, and the choice by scheme is made there: https
    // passes, file is turned down with one line in the log.
    EXPECT_EQ(std::ranges::count_if(lines,
                                    [](const std::string& line) {
                                        return line.find("only http and https links are opened") != std::string::npos;
                                    }),
              1)
        << "and the host refuses the file";
}

TEST_F(ServiceJourney, TheServiceScreensReadInEnglish) {
    setLanguage("en");
    standInCamp();
    openService();
    EXPECT_TRUE(showsNoChinese());
    shot("service_hub_en");
    tap("frame_service.bt_feedback");
    settle();
    // Feedback has to be sent before the reply screen can be checked, as an empty list would have
    // few words to read.
    write("frame_feedback.eb_text", "The forge's buttons are too small");
    EXPECT_TRUE(showsNoChinese());
    shot("service_feedback_en");
    tap("frame_feedback.bt_confirm");
    settle();
    ASSERT_TRUE(waitUntil([] { return InfoService::countRedot() == 1; }, 8));
    tap("frame_service.bt_reply");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("service_replies_en");
    tap("frame_feedback_reply.close_pb");
    settle();
    tap("frame_service.bt_faq");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("service_faq_en");
    tap("frame_faq.flag_questions[1].bg");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("service_faq_detail_en");
}

// ---- Likes

TEST_F(MailJourney, ALikeAtTheBardsStoryIsPaidAtThePiggyBank) {
    standin::Account& zed = server().createAccount("zed");
    proto::bardDeed deed{
        .story =
            proto::bardStory{.id = 5, .type = 1, .seed = 11, .pack = R"({"dunID":101,"monID":101101,"name":"Zed"})"},
        .owner = zed.id()};
    // The deed names Zed as its owner, which decides who gets the like. It is placed before the
    // camp is entered, so the bard has this story to tell.
    server().world().state<proto::bardTales>().deeds = std::vector{deed};
    standInCamp();
    EXPECT_EQ(InfoLikes::countRedot(), 0);

    walkUpTo(kPiggy);
    tap("frame_dungeon.nav_pig.button_1");
    settle();
    // With nothing given, the piggy bank must not ask the server for a reward. The toasts of this
    // attempt are then taken away, so they can't be mistaken for later ones.
    EXPECT_TRUE(requests<proto::likes_daily_reward>().empty()) << "no like given yet";
    takeToasts();

    walkUpTo(kBard);
    tap("frame_dungeon.nav_bard.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_bard_detail");
    tap("frame_bard_detail.like_pb");
    settle();
    EXPECT_EQ(InfoLikes::likesDaily().given, 1);
    // One like given reaches the first step of the daily reward, so the count rises to 1. After
    // the claim it falls to 0, as one like is short of the next step's three.
    EXPECT_EQ(InfoLikes::countRedot(), 1);
    EXPECT_EQ(zed.state<proto::likesInfo>().likes_offline, 1) << "kept for when Zed comes back";
    tap("frame_bard_detail.close_pb");
    settle();

    // The balance is read after the like and before the claim, so the 200 gold is what the piggy
    // bank paid.
    const std::int64_t gold = standin::held(account(), kGold);
    walkUpTo(kPiggy);
    shot("likes_piggy");
    tap("frame_dungeon.nav_pig.button_1");
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_reward"; }, 8));
    settle();
    shot("likes_reward");
    EXPECT_EQ(standin::held(account(), kGold), gold + 200);
    EXPECT_EQ(InfoLikes::likesDaily().claimed, 1);
    EXPECT_EQ(InfoLikes::countRedot(), 0) << "the next step asks for three";
    tapOutside();
    settle();
}

// The two kinds are claimed by separate requests, so one may fail while the other succeeds. The
// pop-up must then show the 300 gold that was granted and leave out the 30 diamonds, while a toast
// tells of the refusal.
TEST_F(MailJourney, ClaimingAllShowsTheOperatorsAwardsEvenWhenThePlayersOwnAreRefused) {
    emptyMailbox();
    standin::postLetter(server(), "cn:营地的来信|en:A letter from the camp", "cn:你好|en:Hello",
                        {{.base_id = kGold, .num = 300}});
    standInCamp();
    standin::sendPersonMail(account(), kArenaTemp, "[1,3]", {{.base_id = kDiamond, .num = 30}});
    ASSERT_TRUE(waitUntil([&] { return mailDot(); }));
    tap("frame_dungeon.resource.bt_mail");
    settle();
    refuseNext<proto::mail_person_get_award>("mail_closed");
    tap("frame_mail.bt_get_all");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("这封邮件已经过期"));
    ASSERT_EQ(topPopUp(), "pop_reward") << "the gold was granted";
    EXPECT_TRUE(showsText("300"));
    EXPECT_FALSE(showsText("钻石")) << "the refused diamonds are not shown";
}

// ---- More of customer service

TEST(ServiceReport, AMessagesHashCoversItsFieldsWithValuesSortedByName) {
    proto::chatMsg message{.type = 1, .msg = "buy gold", .pack = ""};
    message.user_info = proto::chatUser{{.user_id = 42, .nickname = "Zed"}};
    const FRAME_report::Described described = FRAME_report::describe(message, 3);
    // The hash is taken over name and value pairs in the order of their names: msg, pack,
    // server_id, type, user_id. An empty pack still counts as a field, while an index that was
    // never set is left out.
    EXPECT_EQ(described.hash, Md5::hex(R"([["msg","buy gold"],["pack",""],["server_id",3],["type",1],["user_id",42]])"))
        << "no id, as the message has none";
    // The data sent beside the hash keeps an order of its own, with server_id first. The two
    // orders are independent, so changing one must not change the other.
    EXPECT_EQ(described.dataJson, R"({"server_id":3,"user_id":42,"type":1,"msg":"buy gold","pack":""})");

    proto::chatMsg renamed = message;
    renamed.user_info = proto::chatUser{{.user_id = 42, .nickname = "Someone else"}};
    EXPECT_EQ(FRAME_report::describe(renamed, 3).hash, described.hash) << "the name is not in it";
    EXPECT_NE(FRAME_report::describe(message, 4).hash, described.hash) << "the reporter's server is";
}

TEST_F(ServiceJourney, WithTheHostsOwnDeskTheHubOffersItInPlaceOfTheForms) {
    config.set("sdk_cs", true);
    // An answer that is still unread would light the reply's dot in the usual hub. It is there to
    // show that the dot stays dark when the host's desk takes over.
    account().state<proto::serviceDesk>().feedback =
        std::vector<proto::serviceFeedback>{{.id = 1, .text = "?", .reply = "!", .is_read = 0}};
    standInCamp();
    openService();
    EXPECT_TRUE(isShown("frame_service.bt_cs"));
    EXPECT_FALSE(isShown("frame_service.bt_feedback"));
    EXPECT_FALSE(isShown("frame_service.bt_reply"));
    EXPECT_FALSE(isShown("frame_service.redot_reply")) << "whatever the count";
    engine::desktop_host::forgetCalls();
    tap("frame_service.bt_cs");
    settle();
    const Value::Array calls = engine::desktop_host::callsTo("Service");
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls.front()["user_id"].text(), std::to_string(account().id()));
    // The id goes to the host as text and not as a number, which the comparison above wouldn't
    // show as plainly.
    EXPECT_TRUE(calls.front()["user_id"].isText());
    shot("service_hub_host");
}

TEST_F(ServiceJourney, APlayerIsReportedAfterTheCheckAndARefusedReportStaysLocked) {
    // Clears the counter of checks so that the single check made below leaves it at exactly 1.
    CookieReport::set("check_times", Value());
    standInCamp();
    tap("frame_main_bard.bg");
    settle();
    hearZed("外挂，秒杀一切");
    const auto says = [](const Ref<const OnlineChat::Message>& message) { return *message->msg == "外挂，秒杀一切"; };
    // Leads from the chat line to the player's card, asks for the check and confirms the notice.
    // The cheating form opens at the end of this chain, not from a button of its own.
    const auto openCard = [&] {
        tap(rowWhere<Ref<const OnlineChat::Message>>("frame_chat_solo.flag_list", says) + ".mask");
        settle();
        tap("pop_chat.bt_info");
        settle();
        tap("pop_user_info.bt_check");
        settle();
        tap("pop_notice.confirm_pb_1");
        settle();
    };
    openCard();
    ASSERT_EQ(topPopUp(), "frame_report_cheat");
    EXPECT_EQ(CookieReport::get("check_times").integer(), 1);
    EXPECT_TRUE(showsText("Zed "));
    write("frame_report_cheat.eb_text", "他的伤害不正常");
    shot("service_report_cheat");
    // Unlike the form for a message, this one isn't open to a second try after a refusal: it stays
    // on screen, but the next tap sends nothing and the count remains 1.
    refuseNext<proto::service_report_cheating_submit>("service_bad_token");
    tap("frame_report_cheat.bt_confirm");
    settle();
    EXPECT_EQ(topPopUp(), "frame_report_cheat") << "left open";
    tap("frame_report_cheat.bt_confirm");
    settle();
    EXPECT_EQ(requests<proto::service_report_cheating_submit>().size(), 1U) << "and locked";
    tap("frame_report_cheat.close_pb");
    settle();
}

// Binding is offered to a guest when the login goes through the host. The host's answer decides: a
// failure leaves the guest as is, and a success ends the offer without closing the window.
TEST_F(ServiceJourney, ABindingThatTheHostConfirmsEndsTheGuestsOffer) {
    config.set("is_sdk_login", true);
    standInCamp();
    global.isGuest = true; // as the channel's guest login leaves it
    tap("frame_dungeon.resource.bt_setup");
    settle();
    ASSERT_TRUE(isShown("pop_setup.bt_bind"));
    tap("pop_setup.bt_bind");
    settle();
    ASSERT_EQ(topPopUp(), "frame_bind_gp");
    shot("service_bind");
    engine::desktop_host::setOperation("Bind", [](const Value&) { return Value::object({{"rs", "failed"}}); });
    tap("frame_bind_gp.bt_google");
    settle();
    EXPECT_TRUE(global.isGuest) << "nothing changes";
    // Replaces the operation set above. It succeeds for the type "email" alone, so the test passes
    // only if the e-mail button sends that type.
    engine::desktop_host::setOperation("Bind", [](const Value& argument) {
        return Value::object({{"rs", argument["type"].text() == "email" ? "success" : "failed"}});
    });
    tap("frame_bind_gp.bt_email");
    settle();
    EXPECT_FALSE(global.isGuest);
    EXPECT_EQ(topPopUp(), "frame_bind_gp") << "it stays open";
    tap("frame_bind_gp.close_pb");
    settle();
    // The set-up pop-up was open beneath all along, so it has to drop its button when the guest's
    // state changes.
    EXPECT_FALSE(isShown("pop_setup.bt_bind"));
}

TEST_F(ServiceJourney, TheReportFormsAndTheBindingReadInEnglish) {
    setLanguage("en");
    config.set("is_sdk_login", true);
    standInCamp();
    tap("frame_main_bard.bg");
    settle();
    // The line is written in English and marked so, since the check for Chinese text would
    // otherwise stumble over the message itself.
    hearZed("Cheap gold, whisper me", "en");
    const auto says = [](const Ref<const OnlineChat::Message>& message) {
        return *message->msg == "Cheap gold, whisper me";
    };
    tap(rowWhere<Ref<const OnlineChat::Message>>("frame_chat_solo.flag_list", says) + ".mask");
    settle();
    tap("pop_chat.bt_report");
    settle();
    ASSERT_EQ(topPopUp(), "frame_report");
    write("frame_report.eb_text", "Selling gold");
    EXPECT_TRUE(showsNoChinese());
    shot("service_report_en");
    tap("frame_report.close_pb");
    settle();

    tap(rowWhere<Ref<const OnlineChat::Message>>("frame_chat_solo.flag_list", says) + ".mask");
    settle();
    tap("pop_chat.bt_info");
    settle();
    tap("pop_user_info.bt_check");
    settle();
    tap("pop_notice.confirm_pb_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_report_cheat");
    EXPECT_TRUE(showsNoChinese());
    shot("service_report_cheat_en");
    forgetRequests();
    // Three spaces count as an empty description. The form must say so, send nothing and remain
    // usable, and unlike a refusal by the server this must not lock it: the real text is sent from
    // the same form below.
    write("frame_report_cheat.eb_text", "   ");
    tap("frame_report_cheat.bt_confirm");
    settle();
    EXPECT_TRUE(requests<proto::service_report_cheating_submit>().empty()) << "an empty description sends nothing";
    EXPECT_FALSE(showsText("Sent. Thank you for your help!")) << "nor says it was sent";
    EXPECT_TRUE(showsText("The report must not be empty."));
    shot("service_report_cheat_empty_en");
    ASSERT_EQ(topPopUp(), "frame_report_cheat") << "the form stays open for the description";
    write("frame_report_cheat.eb_text", "Kills everything in one hit");
    tap("frame_report_cheat.bt_confirm");
    settle();
    EXPECT_EQ(requests<proto::service_report_cheating_submit>().size(), 1U);
    EXPECT_TRUE(showsText("Sent. Thank you for your help!"));
    shot("service_report_cheat_thanks_en");
    // The thanks come in a pop-up over the form, and its button closes both.
    tap("pop_confirm.confirm_pb");
    settle();
    EXPECT_NE(topPopUp(), "frame_report_cheat") << "its button closes the form";
    // The chat and the player's card may still be open. They are tapped away until no pop-up is
    // left, so that the camp's set-up button can be reached. The loop ends only if a tap outside
    // closes whatever is on top.
    while (!topPopUp().empty()) {
        tapOutside();
        settle();
    }

    global.isGuest = true; // as the channel's guest login leaves it
    tap("frame_dungeon.resource.bt_setup");
    settle();
    tap("pop_setup.bt_bind");
    settle();
    ASSERT_EQ(topPopUp(), "frame_bind_gp");
    EXPECT_TRUE(showsNoChinese());
    shot("service_bind_en");
}

}
