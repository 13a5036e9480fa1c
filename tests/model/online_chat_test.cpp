#include "driver/game_fixture.h"
#include "model/chat/online_chat.h"
#include "model/user/info_user.h"
#include "runtime/cookie.h"
#include "runtime/notify.h"
#include "runtime/time.h"
#include "standin/chat.h"
#include "standin/hero.h"

namespace {

using OnlineChat::CHANNEL;
using OnlineChat::Message;
using OnlineChat::TYPE;

constexpr std::int64_t kOther = 777;

class OnlineChatTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        logIn();
        // Starts outside the chat, whatever the login joined.
        OnlineChat::clearOnlineStat();
        OnlineChat::exit();
        frames(3);
        // The tests count joins and exits from zero, so the requests of the login and of this exit
        // are dropped once the frames have sent them.
        forgetRequests();
    }

    /// A player of the stand-in who is not the tester.
    standin::Account& other(const std::string& name = "ann") {
        standin::Account* known = server().findAccount(name);
        standin::Account& player = known ? *known : server().createAccount(name);
        player.state<proto::userInfo>().nickname = name;
        return player;
    }

    static Message text(std::int64_t index, const std::string& msg, std::int64_t sender = kOther) {
        // Channel and language stay unset. The model files such a message under the world channel,
        // and the language filter lets it pass.
        Message message{.index = index, .type = static_cast<int>(TYPE::MSG), .msg = msg};
        message.user_info.edit().user_id = sender;
        return message;
    }

    void pushed(const Message& message) {
        push(proto::chat_push_msg{.data = message});
        frames(2);
    }

    std::vector<std::string> shownTexts(CHANNEL channel = CHANNEL::WORLD) {
        std::vector<std::string> texts;
        for (const auto& message : OnlineChat::getStack(channel)) texts.push_back(*message->msg);
        return texts;
    }

    std::int64_t ownID() { return account().id(); }
};

TEST_F(OnlineChatTest, AStackKeepsTheNewestThirtyAndAMessageWithoutChannelIsTheWorlds) {
    // The texts differ because a repeated one would be filtered. 31 messages are one more than
    // fit, so t1 is dropped.
    for (int index = 1; index <= 31; ++index) pushed(text(index, "t" + std::to_string(index)));
    const auto stack = OnlineChat::getStack(CHANNEL::WORLD);
    ASSERT_EQ(stack.size(), 30);
    EXPECT_EQ(*stack.front()->msg, "t2");
    EXPECT_EQ(*stack.back()->msg, "t31");
    Message guild = text(1, "guild");
    guild.channel = 2;
    pushed(guild);
    EXPECT_EQ(shownTexts(CHANNEL::UNION), std::vector<std::string>{"guild"});
    EXPECT_EQ(OnlineChat::getStack(CHANNEL::WORLD).size(), 30);
}

TEST_F(OnlineChatTest, RepeatedDeliveriesShowOnceAndAreAnsweredWithExitsAtTheSceneChange) {
    // Two copies are one repeat and cost nothing, three copies lead to two exits, and eight
    // copies, which are seven repeats, stop at five.
    struct Case {
        int copies;
        std::size_t exits;
    };
    for (const Case& sample : {Case{2, 0}, Case{3, 2}, Case{8, 5}}) {
        forgetRequests();
        // The index stays the same within a case, 52, 53 or 58, which makes the pushes copies of
        // one message and not new messages with an old text.
        for (int copy = 0; copy < sample.copies; ++copy) pushed(text(50 + sample.copies, "once"));
        EXPECT_EQ(std::ranges::count(shownTexts(), "once"), 1) << sample.copies;
        OnlineChat::clearOnScene();
        settle();
        EXPECT_EQ(requests<proto::chat_exit>().size(), sample.exits) << sample.copies << " copies";
        OnlineChat::clear();
    }
}

TEST_F(OnlineChatTest, TheFilterHidesRepeatsPrivateTextsTheBlockedAndUnreadLanguages) {
    pushed(text(1, "hello"));
    wait(200);
    pushed(text(2, "hello"));
    wait(200);
    // This comes 400 s after the shown text but 200 s after the hidden one, and is hidden too.
    // Were the wait counted from the shown text, it would appear. The fourth comes 301 s after
    // this one and shows.
    pushed(text(3, "hello"));
    wait(301);
    pushed(text(4, "hello"));
    pushed(text(5, "me", ownID()));
    pushed(text(6, "me", ownID()));
    Message secret = text(7, "secret");
    secret.poc = 1;
    pushed(secret);
    Message ownSecret = text(8, "own secret", ownID());
    ownSecret.poc = 1;
    pushed(ownSecret);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"hello", "hello", "me", "me", "own secret"}))
        << "a text repeated within 300 s renews its wait; the player's own always show";

    // From here on en is the one language read. The hero link, the player's own text and the text
    // without a language pass although they are not marked en.
    Cookie::set("chatLangMap", Value::object({{"en", 1}}));
    Message chinese = text(9, "你好");
    chinese.lang = "zh";
    Message english = text(10, "hi");
    english.lang = "en";
    Message link{.index = 11, .type = static_cast<int>(TYPE::HERO), .lang = "zh", .msg = "link"};
    link.user_info.edit().user_id = kOther;
    Message own = text(12, "我的", ownID());
    own.lang = "zh";
    for (const Message& message : {chinese, english, link, own, text(13, "no language")}) pushed(message);
    const std::vector<std::string> shown = shownTexts();
    EXPECT_EQ(std::vector(shown.end() - 4, shown.end()),
              (std::vector<std::string>{"hi", "link", "我的", "no language"}));
}

TEST_F(OnlineChatTest, TowerInvitationsOfOneSenderShowOnceInFiveMinutesWhileTheSwitchIsOn) {
    const auto invitation = [](std::int64_t index) {
        Message message{.index = index, .type = static_cast<int>(TYPE::TOWER_ROOM), .msg = "room"};
        message.user_info.edit().user_id = kOther;
        return message;
    };
    pushed(invitation(1));
    wait(100);
    // 100 s after the first and from the same sender, so it is kept out. The switch is on although
    // the test has not set it yet.
    pushed(invitation(2));
    EXPECT_EQ(OnlineChat::getStack().size(), 1);
    Cookie::set("chatLessTower", 0);
    pushed(invitation(3));
    EXPECT_EQ(OnlineChat::getStack().size(), 2);
}

TEST_F(OnlineChatTest, BlockingHidesOnlyLaterMessagesAndUnblockingShowsThemAgain) {
    standin::Account& ann = other();
    OnlineChat::setOnline(OnlineChat::kReasonScreen, true);
    frames(3);
    standin::postChat(ann, 1, {.type = 1, .msg = "before"});
    frames(3);
    OnlineChat::addBlack(ann.id(), true);
    frames(3);
    EXPECT_TRUE(OnlineChat::inBlack(ann.id()));
    ASSERT_EQ(OnlineChat::getBlackList().size(), 1);
    EXPECT_EQ(*OnlineChat::getBlackList().front().user_info->nickname, "ann");
    standin::postChat(ann, 1, {.type = 1, .msg = "during"});
    frames(3);
    OnlineChat::addBlack(ann.id(), false);
    frames(3);
    // The three texts differ, which keeps the filter for repeats out of this. The one sent while
    // ann was blocked stays missing after the unblocking: it was dropped on arrival.
    standin::postChat(ann, 1, {.type = 1, .msg = "after"});
    frames(3);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"before", "after"}));

    OnlineChat::addBlack(ann.id(), true);
    frames(3);
    reload();
    EXPECT_TRUE(OnlineChat::inBlack(ann.id())) << "the server keeps the blacklist";
}

TEST_F(OnlineChatTest, ReasonsToBeOnlineJoinWithTheFirstAndLeaveWithTheLast) {
    OnlineChat::setOnline(OnlineChat::kReasonSetup, true);
    OnlineChat::setOnline(OnlineChat::kReasonScreen, true);
    frames(3);
    EXPECT_EQ(requests<proto::chat_join>().size(), 1);
    EXPECT_EQ(requests<proto::chat_join>().front().start_index, 1);
    OnlineChat::setOnline(OnlineChat::kReasonScreen, false);
    frames(3);
    EXPECT_TRUE(requests<proto::chat_exit>().empty());
    OnlineChat::setOnline(OnlineChat::kReasonSetup, false);
    frames(3);
    EXPECT_EQ(requests<proto::chat_exit>().size(), 1);
    OnlineChat::setOnline(OnlineChat::kReasonSetup, false);
    frames(3);
    EXPECT_EQ(requests<proto::chat_exit>().size(), 2) << "removing a reason while none is held leaves as well";
}

TEST_F(OnlineChatTest, AJoinStartsAfterTheLastKeptIndexAndAFailedOneKeepsTheChannel) {
    // Pushed without joining first, so the 58 asked for below comes from the stack: the last kept
    // index, 57, plus one.
    pushed(text(57, "last"));
    OnlineChat::join();
    frames(3);
    EXPECT_EQ(requests<proto::chat_join>().back().start_index, 58);
    EXPECT_EQ(OnlineChat::getChannel(), CHANNEL::WORLD);
    std::string failure;
    OnlineChat::join(CHANNEL::UNION, {}, [&failure](const std::string& err) { failure = err; });
    frames(3);
    EXPECT_EQ(failure, "union_none") << "a player without a guild has no guild channel";
    EXPECT_EQ(OnlineChat::getChannel(), CHANNEL::WORLD);
}

TEST_F(OnlineChatTest, AJoinAndAPushOfOneMessageKeepItOnce) {
    standin::postChat(other(), 1, {.type = 1, .msg = "crossed"});
    const proto::chatMsg sent = server().world().state<proto::chatWorld>().channels->front().list->front();
    OnlineChat::join();
    push(proto::chat_push_msg{.data = sent});
    frames(3);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"crossed"});
}

TEST_F(OnlineChatTest, AReconnectShowsAgainWhatTheFiltersHadLetThrough) {
    standin::Account& ann = other();
    OnlineChat::setOnline(OnlineChat::kReasonScreen, true);
    frames(3);
    standin::postChat(ann, 1, {.type = 1, .msg = "still here"});
    frames(3);
    ASSERT_EQ(shownTexts(), std::vector<std::string>{"still here"});
    // With the stack empty the join starts at 1 again, and the server delivers the old message a
    // second time. That falls within the 300 s in which a repeated text is hidden, yet it must
    // show.
    OnlineChat::clear();
    OnlineChat::tryReconnect();
    frames(3);
    EXPECT_EQ(requests<proto::chat_join>().back().start_index, 1);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"still here"});
}

TEST_F(OnlineChatTest, SendPointsComeBackOneAPeriodAndRunningPartsCarryOver) {
    // Ten seconds a point, three points.
    const double start = Time::now();
    const auto at = [start](double seconds) { Time::setServerTime(start + seconds, Time::getTimezoneOffset()); };
    // The first send, at 0 s, starts the period and the next two do not restart it, so a point is
    // back at 10 s and not at 12 s.
    for (const double second : {0.0, 1.0, 2.0}) {
        at(second);
        ASSERT_TRUE(OnlineChat::checkTimes());
        OnlineChat::useTimes();
    }
    at(9.5);
    EXPECT_FALSE(OnlineChat::checkTimes());
    at(10);
    EXPECT_EQ(OnlineChat::getCD().free, 1);
    at(15);
    // The period running since 10 s goes on through this send, so the next point comes at 20 s
    // instead of 25 s.
    OnlineChat::useTimes();
    at(19.9);
    EXPECT_EQ(OnlineChat::getCD().free, 0) << "the part of the period run before the send at 15 s carries over";
    EXPECT_NEAR(OnlineChat::getCD().progress, 0.99, 1e-6);
    at(30);
    // Points came back at 20 s and 30 s, so two are free. The third comes at 40 s, where the
    // points are full and progress stands at 1.
    EXPECT_EQ(OnlineChat::getCD().free, 2);
    EXPECT_FALSE(OnlineChat::checkTimes(3)) << "a room invitation takes three";
    at(40);
    EXPECT_TRUE(OnlineChat::checkTimes(3));
    EXPECT_DOUBLE_EQ(OnlineChat::getCD().progress, 1);
}

TEST_F(OnlineChatTest, ASendWithoutPointsOrWhileMutedIsRefusedWithAToastAndNotSent) {
    for (int sent = 0; sent < 3; ++sent) OnlineChat::addMsg("hi " + std::to_string(sent));
    frames(6);
    EXPECT_EQ(requests<proto::chat_add_msg>().size(), 3);
    takeToasts();
    OnlineChat::addMsg("one more");
    frames(3);
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"等待CD"});
    EXPECT_EQ(requests<proto::chat_add_msg>().size(), 3);

    // 31 s bring back three points at ten seconds each, so the refusal that follows is due to the
    // mute.
    wait(31);
    InfoUser::sync({.mute_time = static_cast<std::int64_t>(Time::now()) + 3600});
    OnlineChat::addMsg("muted");
    OnlineChat::addTowerRoom(1, 99);
    frames(3);
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"禁言中"});
    EXPECT_TRUE(requests<proto::chat_add_msg>().size() == 3 && requests<proto::chat_add_tower_room>().size() == 1)
        << "an invitation into a room is sent while muted";
}

TEST_F(OnlineChatTest, TheServerRefusesASendBeyondItsPointsAndSpendsNothingOnTheClient) {
    // The next send is answered with an error, and a send that failed must leave the three points
    // whole.
    refuseNext<proto::chat_add_msg>("chat_cd");
    OnlineChat::addMsg("refused");
    frames(3);
    EXPECT_EQ(OnlineChat::getCD().free, 3);
}

TEST_F(OnlineChatTest, LookUpsAreCachedForFiveMinutesByPlayerAndRecord) {
    standin::Account& ann = other("ann");
    standin::Account& bob = other("bob");
    const HeroId annHero = standin::addHero(ann, standin::rollHero(ann, 1));
    // Ids are unique only per player: give Bob a hero under the same id.
    proto::heroInfo bobHero = standin::rollHero(bob, 1);
    bobHero.name = "Bob's";
    standin::addHero(bob, bobHero);
    bob.state<proto::heroState>().heroes.edit().back().id = annHero;

    std::vector<std::string> names;
    const auto heard = [&names](const proto::chat_get_hero_info::Reply& reply) { names.push_back(*reply.data->name); };
    OnlineChat::getHeroInfo(ann.id(), annHero, heard);
    frames(3);
    OnlineChat::getHeroInfo(bob.id(), annHero, heard);
    frames(3);
    // Ann's hero comes from the cache and the callback still runs, without a third request. A
    // cache keyed by the hero id alone would have answered bob's lookup with ann's hero.
    OnlineChat::getHeroInfo(ann.id(), annHero, heard);
    frames(3);
    EXPECT_EQ(requests<proto::chat_get_hero_info>().size(), 2);
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[1], "Bob's");
    EXPECT_EQ(names[2], names[0]);

    int cards = 0;
    for (int ask = 0; ask < 2; ++ask) {
        OnlineChat::getUserInfo(ann.id(), [&cards](const auto&) { ++cards; });
        frames(3);
    }
    // The scene change empties the cache of player cards, so three lookups call back three times
    // but send two requests: the first and the one after this line.
    OnlineChat::clearOnScene();
    OnlineChat::getUserInfo(ann.id(), [&cards](const auto&) { ++cards; });
    frames(3);
    EXPECT_EQ(cards, 3);
    EXPECT_EQ(requests<proto::chat_get_user_info>().size(), 2);
}

}
