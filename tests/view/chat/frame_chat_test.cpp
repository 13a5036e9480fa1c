/*
 * Plays the chat screen as a logged-in player would and checks three sides of it: the requests it
 * sends, the rows its list shows, and how well words read on their bubbles. The fixture leaves the
 * screen open and the request log empty, so a test counts just its own requests. Messages from
 * others are posted at the server, settle() lets them reach the list, and rowWhere() then finds a
 * row by its message. The reading checks measure pixels of the drawn screen with contrast() and
 * mostContrastIn(), so they too must come after settle().
 */
#include "view/chat/frame_chat.h"

#include "driver/game_fixture.h"
#include "engine/edit_box.h"
#include "model/chat/online_chat.h"
#include "proto/tower.h"
#include "runtime/csv_parser.h"
#include "standin/chat.h"
#include "standin/hero.h"
#include "ui/pop_manager.h"
#include "view/chat/list_chat.h"

#include <algorithm>
#include <cmath>

namespace {

// Tests here share one way of sending, say(), which goes through the edit box and the send button,
// so the screen's own checks on the text are part of what is tested.
class FrameChat : public GameFixture {
protected:
    // The order matters: the chat opens for the player who has just logged in, settle() lets the
    // opening finish, and the requests made up to then are forgotten last. Forgetting them sooner
    // would leave the opening's own requests in the counts.
    void SetUp() override {
        GameFixture::SetUp();
        logIn();
        FRAME_chat::open();
        settle();
        forgetRequests();
    }

    /// Whatever the line held is cleared first, as the player would.
    void say(const std::string& text) {
        find("frame_chat_solo").as<UILayout>()->getEditBoxByTag("chat_eb")->setText("");
        tap("frame_chat_solo.chat_eb");
        type(text);
        tap("frame_chat_solo.bt_say");
        settle();
    }

    /// Of the pixels in the box, the one that differs most from the colour: a text's strokes against its paper.
    double mostContrastIn(const engine::Rect& box, engine::Color paper);

    // Read from the config table at each call, so the tests follow the configured limit instead of
    // repeating its number.
    static int most() { return static_cast<int>(CsvParser::getCsvData("config", "chat_msg_max").integer("value")); }
};

TEST_F(FrameChat, ATextIsCountedInCharactersAndOneOverTheLimitIsRefused) {
    std::string longest;
    // The character takes three bytes in UTF-8. A limit counted in bytes would refuse this text at
    // a third of its length, so its passing shows that characters are counted.
    for (int count = 0; count < most(); ++count) longest += "字";
    say(longest);
    // An assertion that stops the test, because the next line reads the first request and there
    // must be one.
    ASSERT_EQ(requests<proto::chat_add_msg>().size(), 1);
    EXPECT_EQ(*requests<proto::chat_add_msg>()[0].msg, longest);
    EXPECT_EQ(text("frame_chat_solo.flag_msg_len"), "0/" + std::to_string(most())) << "the line is emptied";
    // Drops whatever toasts came before, so that the comparison below sees the refusal alone.
    takeToasts();
    say(longest + "字");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"字数超出限制"});
    // Still the one request of the first text: the refused one added none.
    EXPECT_EQ(requests<proto::chat_add_msg>().size(), 1);
}

TEST_F(FrameChat, TheSendPointsReadAsTheMessagesThatMayGoNowLeftOfTheirNumber) {
    for (const std::string lang : {"cn", "en"}) {
        // The screen is closed before the language changes and opened again after it, so the
        // labels read below belong to a screen built in the new language.
        PopManager::close();
        settle();
        setLanguage(lang);
        FRAME_chat::open();
        settle();
        EXPECT_EQ(text("frame_chat_solo.label_times"), lang == "cn" ? "可发送" : "Sends left");
        EXPECT_EQ(text("frame_chat_solo.flag_times"), std::to_string(OnlineChat::getCD().free));
        // Centres are compared, not edges, so this holds the order of the two from left to right
        // but not the gap between them.
        EXPECT_LT(centerOf(find("frame_chat_solo.label_times")).x, centerOf(find("frame_chat_solo.flag_times")).x);
    }
}

TEST_F(FrameChat, ALookUpCommandOpensAPlayersHeroAndIsNeverSent) {
    standin::Account& ann = server().createAccount("ann");
    const HeroId hero = standin::addHero(ann, standin::rollHero(ann, 1));
    // A command whose id is not a number. It opens nothing that the last check would see, and it
    // must not go out as a chat message either.
    say("&pet&abc");
    // The command carries the owner's account id and the hero's id, parted by a comma. The request
    // checked below carries the hero's id.
    say("&hero&" + std::to_string(ann.id()) + "," + std::to_string(hero));
    EXPECT_TRUE(requests<proto::chat_add_msg>().empty());
    ASSERT_EQ(requests<proto::chat_get_hero_info>().size(), 1);
    EXPECT_EQ(requests<proto::chat_get_hero_info>()[0].id, hero);
    EXPECT_EQ(topPopUp(), "frame_hero_detail");
}

TEST_F(FrameChat, AFailedJoinShowsTheCurrentChannelAgain) {
    standin::postChat(server().createAccount("ann"), 1, {.type = 1, .msg = "in the world"});
    settle();
    const auto screen = find("frame_chat_solo").as<FRAME_chat>();
    ASSERT_TRUE(screen);
    // Switching empties the list at once, before the server has answered. The count of 0 is
    // therefore read before settle(); after it the join has failed and the world channel is back
    // with its message.
    screen->setChannel(OnlineChat::CHANNEL::UNION);
    EXPECT_EQ(find("frame_chat_solo.flag_list").as<LIST_chat>()->getItemCount(), 0) << "the guild's, for the while";
    settle();
    EXPECT_EQ(OnlineChat::getChannel(), OnlineChat::CHANNEL::WORLD);
    const auto list = find("frame_chat_solo.flag_list").as<LIST_chat>();
    ASSERT_EQ(list->getItemCount(), 1);
    // The list's data is numbered from 1, so this is its single row.
    EXPECT_EQ(*list->getData(1)->msg, "in the world");
}

/// A duel's report between two short names still holds its button to watch within its bubble.
TEST_F(FrameChat, ADuelsReportHoldsItsWatchButtonWithinItsBubble) {
    // Short names keep the report's text narrow, so the button and not the text is what the bubble
    // has to be wide enough for.
    const std::string pack = R"({"index":1,"id":1,"is_win":1,"name1":"Ada","name2":"Bob","level1":30,"level2":30})";
    standin::postChat(server().createAccount("ann"), 1,
                      {.type = static_cast<int>(OnlineChat::TYPE::BATTLE_REPLAY), .pack = pack});
    settle();
    const std::string row =
        rowWhere<Ref<const OnlineChat::Message>>("frame_chat_solo.flag_list", [](const auto& message) {
            // The row is found by the type worked out from the message, so the test does not
            // depend on the row's place in the list.
            return OnlineChat::typeOf(*message) == OnlineChat::TYPE::BATTLE_REPLAY;
        });
    const engine::Rect bubble = find(row + ".bg")->getScreenBox();
    const engine::Rect button = find(row + ".bt_replay")->getScreenBox();
    EXPECT_GE(bubble.right(), button.right()) << "the button stands out of the bubble";
    shot("chat_duel_report");
}

/// How far apart two colours read, as the contrast of their relative luminances: 1 for the same, 21 for black on white.
double contrast(engine::Color one, engine::Color other) {
    const auto luminance = [](engine::Color color) {
        const auto linear = [](std::uint8_t channel) {
            const double value = channel / 255.0;
            // The sRGB curve turned back into linear light. Very dark values lie on a straight
            // piece, the rest on a power curve: a channel of 255 gives 1 and a channel of 0 gives
            // 0.
            return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        // The weights add up to 1, so white has luminance 1 and black 0. Green counts most and
        // blue least, as they do to the eye.
        return 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);
    };
    const double first = luminance(one);
    const double second = luminance(other);
    // The lighter colour goes on top, so the order of the arguments does not matter. The added
    // 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The search starts from 1, the contrast of a colour with itself, so an empty box or one filled
// with the paper's colour gives 1. Taking the greatest value lets the solid core of a stroke count
// and not its softened edges.
double FrameChat::mostContrastIn(const engine::Rect& box, engine::Color paper) {
    double most = 1;
    for (double x = box.x; x < box.right(); x += 1) {
        // A box's y is its lower edge and top() its upper one, so the scan goes upward and stops
        // short of the top and right edges.
        for (double y = box.y; y < box.top(); y += 1) most = std::max(most, contrast(pixel({x, y}), paper));
    }
    return most;
}

/// The tower's name on an invitation reads against its bubble, in both languages.
TEST_F(FrameChat, ARoomInvitationsTowerNameReadsOnItsBubble) {
    constexpr int kTower = 1101;
    constexpr double kLeast = 3;
    constexpr double kMargin = 40;
    for (const std::string lang : {"cn", "en"}) {
        setLanguage(lang);
        FRAME_chat::open();
        settle();
        // The sender's name takes in the language, so each pass posts from an account of its own.
        standin::postChat(server().createAccount("ann" + lang), 1, {.type = 10, .id = 4242, .room_id = kTower});
        settle();
        const std::string row =
            rowWhere<Ref<const OnlineChat::Message>>("frame_chat_solo.flag_list", [](const auto& message) {
                return OnlineChat::typeOf(*message) == OnlineChat::TYPE::TOWER_ROOM;
            });
        shot("chat_room_invitation_" + lang);
        const engine::Rect bubble = find(row + ".bg")->getScreenBox();
        const auto written = find(row).as<UILayout>()->getLabelsOnFlag("flag_tower");
        // Stops the test unless there is exactly one label, since front() on an empty list would
        // be undefined.
        ASSERT_EQ(written.size(), 1U);
        const engine::Rect name = written.front()->getScreenBox();
        // The bubble's own colour just past the name.
        const engine::Color paper = pixel({name.right() + 3, name.center().y});
        EXPECT_GE(mostContrastIn(name, paper), kLeast) << lang << ": the name's strokes hardly differ from the bubble";
        // The bubble ends a margin past the name, as it does past a text, not at the end of the name's place.
        EXPECT_LT(bubble.right() - name.right(), kMargin) << lang;
    }
}

/// The word that tells a duel's end, won or lost, reads against its report's bubble.
TEST_F(FrameChat, ADuelsEndReadsOnItsReportsBubble) {
    constexpr double kLeast = 3;
    setLanguage("en");
    for (const int won : {1, 0}) {
        // Doubled braces come out of fmt as single ones, so the single {} is the one place filled,
        // with 1 for won and 0 for lost.
        const std::string pack =
            fmt::format(R"({{"index":1,"id":1,"is_win":{},"name1":"Ada","name2":"Bob","level1":30,"level2":30}})", won);
        standin::postChat(server().createAccount(fmt::format("ann{}", won)), 1,
                          {.type = static_cast<int>(OnlineChat::TYPE::BATTLE_REPLAY), .pack = pack});
        settle();
        const std::string row =
            rowWhere<Ref<const OnlineChat::Message>>("frame_chat_solo.flag_list", [&](const auto& message) {
                // The pack is compared as well as the type: by the second pass the chat has been
                // sent two reports, and the type alone could pick the wrong one.
                return OnlineChat::typeOf(*message) == OnlineChat::TYPE::BATTLE_REPLAY && *message->pack == pack;
            });
        shot(fmt::format("chat_duel_end_{}", won == 1 ? "won" : "lost"));
        const engine::Rect word = find(row + ".flag_result_label_3")->getScreenBox();
        // Makes sure that the label measured is the word for the end and not another part of the
        // sentence.
        EXPECT_EQ(text(row + ".flag_result_label_3"), won == 1 ? "won" : "lost");
        // The bubble's own colour above the word, under the sender's line.
        const engine::Color paper = pixel({word.center().x, word.top() + 4});
        EXPECT_GE(mostContrastIn(word, paper), kLeast) << (won == 1 ? "won" : "lost") << " fades into the bubble";
    }
}

TEST_F(FrameChat, ARoomInvitationAsksToJoinButNotTheOwnersOwn) {
    constexpr int kTower = 1101;
    constexpr std::int64_t kRoom = 4242;
    // In an invitation id is the room and room_id the tower. Both messages name the same room, so
    // the sender is the one thing that decides between the refusal and the question.
    standin::postChat(account(), 1, {.type = 10, .id = kRoom, .room_id = kTower});
    standin::postChat(server().createAccount("ann"), 1, {.type = 10, .id = kRoom, .room_id = kTower});
    settle();
    const auto list = find("frame_chat_solo.flag_list").as<LIST_chat>();
    ASSERT_EQ(list->getItemCount(), 2);
    const auto rowOf = [&](bool isOwn) {
        return rowWhere<Ref<const OnlineChat::Message>>(
            "frame_chat_solo.flag_list", [isOwn](const auto& message) { return OnlineChat::isOwn(*message) == isOwn; });
    };
    // Empties the toasts, so that the next check sees just what the tap on the player's own
    // invitation brings.
    takeToasts();
    tap(rowOf(true) + ".bg");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"不能加入自己的房间"});
    tap(rowOf(false) + ".bg");
    settle();
    ASSERT_TRUE(showsText("要加入这个房间吗?"));
    tapText("确定");
    settle();
    // One request after both taps: the player's own invitation sent none, and the other one sent
    // its request once the question was confirmed. The room it asks for must be the message's id,
    // not its room_id.
    ASSERT_EQ(requests<proto::tower_enter_room>().size(), 1);
    EXPECT_EQ(requests<proto::tower_enter_room>()[0].inst_id, kRoom);
}

}
