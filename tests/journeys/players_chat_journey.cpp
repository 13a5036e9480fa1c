// Two players in the world channel: a text and a hero's link, the sender's card, the blacklist and its settings, and
// the send points.

#include "driver/client_process.h"
#include "driver/game_fixture.h"
#include "engine/edit_box.h"
#include "model/chat/online_chat.h"
#include "proto/guide.h"
#include "runtime/csv_parser.h"
#include "standin/dungeon.h"
#include "standin/guide.h"
#include "standin/login.h"
#include "standin/progress.h"
#include "ui/list.h"
#include "ui/ui_manager.h"
#include "view/chat/list_chat.h"

namespace {

using OnlineChat::TYPE;

/// Whether a message is that text, or with "hero" a hero's link.
bool says(const Ref<const OnlineChat::Message>& message, const std::string& needle) {
    const TYPE type = OnlineChat::typeOf(*message);
    return needle == "hero" ? type == TYPE::HERO : type == TYPE::MSG && *message->msg == needle;
}

bool chatShows(const std::string& needle) {
    const auto list = UIManager::findComponent("frame_chat_solo.flag_list").as<LIST_chat>();
    return list && std::ranges::any_of(list->items(), [&](const auto& message) { return says(message, needle); });
}

const ClientProcess::RowTest<LIST_chat::Item> kSays{"says", says};
const ClientProcess::Question kChatShows{"chat-shows",
                                         [](const std::string& needle) { return chatShows(needle) ? "yes" : "no"; }};
const ClientProcess::RowTest<Row> kLanguage{
    "language", [](const Row& language, const std::string& key) { return language.key() == key; }};

class PlayersJourneyChat : public GameFixture {
protected:
    /// Past the tutorial and into the abyss once, so that the camp shows the chat strip.
    void prepare(standin::Account& player, const std::string& name) {
        player.state<proto::userInfo>().nickname = name;
        player.state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
        standin::reachLayer(player, 1, 1);
    }

    /// The journey's own client sends a text, and waits until its own chat shows it.
    void say(const std::string& text) {
        find("frame_chat_solo").as<UILayout>()->getEditBoxByTag("chat_eb")->setText(""); // as the player would
        tap("frame_chat_solo.chat_eb");
        type(text);
        tap("frame_chat_solo.bt_say");
        settle();
    }
};

TEST_F(PlayersJourneyChat, TwoPlayersTalkShareAHeroLookAtACardAndBlockOneAnother) {
    prepare(account(), "Ada");
    hireParty();
    standInCamp();
    ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
    prepare(standin::channelAccount(server(), "bob"), "Bob");
    bob.standInCamp();

    tap("frame_main_bard.bg");
    settle();
    bob.tap("frame_main_bard.bg");
    bob.settle();

    say("Hello from the tavern");
    tap("frame_chat_solo.bt_hero");
    settle();
    tap(rowOf("frame_chat_select_solo.flag_list",
              [](const rewardInfo& entry) { return entry.type == DropType::HERO; }) +
        ".flag_slot");
    settle();
    tap("frame_hero_detail.bt_show");
    settle();
    EXPECT_EQ(topPopUp(), "frame_chat_solo") << "the detail and the picker close once the link is sent";
    shot("players_chat_tester");

    ASSERT_TRUE(bob.waitUntil("chat-shows Hello from the tavern"));
    ASSERT_TRUE(bob.waitUntil("chat-shows hero"));
    bob.shot("players_chat_bob");

    // Bob looks at the hero, read-only, and at the sender's card.
    bob.tap(bob.rowWhere("frame_chat_solo.flag_list", kSays, "hero") + ".flag_slot");
    bob.settle();
    EXPECT_EQ(bob.topPopUp(), "frame_hero_detail");
    bob.shot("players_chat_bob_hero");
    bob.tapOutside();
    bob.settle();

    const std::string text = bob.rowWhere("frame_chat_solo.flag_list", kSays, "Hello from the tavern");
    bob.tap(text + ".mask");
    bob.settle();
    bob.tap("pop_chat.bt_info");
    bob.settle();
    EXPECT_EQ(bob.ask("shown pop_user_info"), "yes");
    bob.shot("players_chat_bob_card");
    bob.tapOutside();
    bob.settle();

    // Bob blocks the sender: what is shown stays, what comes later does not.
    bob.tap(text + ".mask");
    bob.settle();
    bob.tap("pop_chat.bt_black");
    bob.settle();
    EXPECT_EQ(bob.takeToasts(), "添加成功");
    say("Can you hear me");
    EXPECT_TRUE(chatShows("Can you hear me"));
    bob.wait(1); // longer than a text takes to reach the other client, as "Back again" does below
    EXPECT_EQ(bob.ask("chat-shows Can you hear me"), "no");
    EXPECT_EQ(bob.ask("chat-shows Hello from the tavern"), "yes");

    // Three points, and the texts come faster than they return.
    takeToasts();
    say("One more");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"等待CD"});
    shot("players_chat_tester_cooldown");

    // Bob's settings: no language at all is refused; the sender leaves the blacklist, and the next text shows.
    bob.tap("frame_chat_solo.bt_setup");
    bob.settle();
    for (const char* language : {"cn", "en"}) {
        bob.tap(bob.rowWhere("frame_chat_lang.flag_list", kLanguage, language));
        bob.settle();
    }
    EXPECT_EQ(bob.takeToasts(), "至少开启一种语言");
    bob.shot("players_chat_bob_settings");
    bob.tap(bob.rowWhere("frame_chat_lang.flag_list", kLanguage, "cn")); // the texts of the sender's language again
    bob.settle();
    bob.tap(bob.rowShowing("frame_chat_lang.flag_black", "flag_name", "Ada") + ".bt_remove");
    bob.settle();
    EXPECT_EQ(bob.takeToasts(), "移除成功");
    bob.tap("frame_chat_lang.close_pb");
    bob.settle();

    ASSERT_TRUE(waitUntil([] { return OnlineChat::checkTimes(); }, 15)) << "a send point comes back with time";
    say("Back again");
    ASSERT_TRUE(bob.waitUntil("chat-shows Back again"));
    bob.shot("players_chat_bob_again");
}

TEST_F(PlayersJourneyChat, TheChatsEmojiPickerOffersEachFaceOnce) {
    prepare(account(), "Ada");
    standInCamp();
    tap("frame_main_bard.bg");
    settle();
    tap("frame_chat_solo.bt_emoji");
    settle();
    ASSERT_EQ(topPopUp(), "frame_chat_select_solo");
    shot("players_chat_emoji");
    const auto grid = find("frame_chat_select_solo.flag_list").as<ListOf<rewardInfo>>();
    ASSERT_TRUE(grid);
    std::map<std::string, int> offered;
    for (int index = 1; index <= grid->getItemCount(); ++index) {
        const rewardInfo entry = grid->getData(index);
        ASSERT_EQ(entry.type, DropType::EMOJI);
        ++offered[CsvParser::getCsvData("emoji", std::get<RowId>(entry.info).id).text("model")];
    }
    EXPECT_GT(offered.size(), 1U);
    for (const auto& [model, times] : offered) EXPECT_EQ(times, 1) << model << " is offered more than once";
}

}
