// The guild's members: finding, joining and founding a guild, its page, its members and requests, its settings and
// its flag, played by one player and by a second in a process of its own.

#include "driver/client_process.h"
#include "driver/game_fixture.h"
#include "driver/guild_founding.h"
#include "engine/edit_box.h"
#include "model/chat/online_chat.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "proto/guide.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "standin/login.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"
#include "view/chat/list_chat.h"
#include "view/union/frame_union_flag.h"
#include "view/union/frame_union_info.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The unit id that walkUpTo() takes. Of the buttons in this traveller's ring, the journeys use 3,
// which opens the founding screen, and 4, which leads to the guild's base.
constexpr int kTraveller = 10015;
constexpr int kGuildLayer = 3;
// The item id of the gold that prepare() grants and that the founding is checked against.
constexpr int kGold = 100100;

/// The second player walks to the traveller and taps one of its ring's buttons; on "4" it waits for the base.
const ClientProcess::Question kTravellerRing{"traveller", [](GameFixture& player, const std::string& button) {
                                                 player.walkUpTo(kTraveller);
                                                 player.tap("frame_dungeon.nav_travel.button_" + button);
                                                 // Button 3 only opens a screen, while button 4 moves
                                                 // the player to the base, so the party has to be
                                                 // waited for before settle(). The leader's own walk
                                                 // to the base keeps the same order.
                                                 if (button == "4") player.awaitParty();
                                                 player.settle();
                                                 // The answer names the pop-up on top: "traveller 3"
                                                 // gives "frame_union_create", and "traveller 4"
                                                 // gives an empty string, since no pop-up is open on
                                                 // the base.
                                                 return player.topPopUp();
                                             }};
/// A search result of the founding screen, by its guild's id.
const ClientProcess::RowTest<Ref<proto::unionFound>> kFoundGuild{
    "found-guild", [](const Ref<proto::unionFound>& entry, const std::string& id) {
        // The id is compared as text because the test's argument reaches the other process as a
        // string.
        return std::to_string(entry->union_info->union_id) == id;
    }};
// Answers "yes" or "no" from the second process's own model. After something the leader did, the
// journeys use it with waitUntil(), because the news reaches that process in its own time.
const ClientProcess::Question kInGuild{
    "in-guild", [](const std::string&) { return std::string(InfoUnion::hasUnion() ? "yes" : "no"); }};
const ClientProcess::Question kOnBase{
    "on-base", [](const std::string&) { return std::string(InfoUnion::inMap() ? "yes" : "no"); }};

// Applies through the model, without any taps. The "ok" says that the call was made, not that the
// server took the request, so the caller settles the second player before the leader answers.
const ClientProcess::Question kApply{"guild-apply", [](const std::string& guild) {
                                         InfoUnion::join(std::stoll(guild));
                                         return std::string("ok");
                                     }};
/// Whether the chat's list shows a text.
bool chatShows(const std::string& text) {
    // When the chat is not open, or the component is not a chat list, the result is empty and the
    // function answers false instead of failing.
    const auto list = UIManager::findComponent("frame_chat_solo.flag_list").as<LIST_chat>();
    return list && std::ranges::any_of(list->items(), [&](const auto& message) {
               // The type is tested before the text, so msg is dereferenced for ordinary messages
               // alone.
               return OnlineChat::typeOf(*message) == OnlineChat::TYPE::MSG && *message->msg == text;
           });
}
// The argument may hold spaces: "guild-chat-shows Boss at nine" has to match the whole message
// "Boss at nine", not a part of it.
const ClientProcess::Question kGuildChatShows{
    "guild-chat-shows", [](const std::string& text) { return std::string(chatShows(text) ? "yes" : "no"); }};
// Uses the same test as chatShows(), so once "guild-chat-shows" has answered "yes" there is a row
// for rowWhere() to find.
const ClientProcess::RowTest<LIST_chat::Item> kGuildSays{
    "guild-says", [](const LIST_chat::Item& message, const std::string& text) {
        return OnlineChat::typeOf(*message) == OnlineChat::TYPE::MSG && *message->msg == text;
    }};

// Steps shared by the journeys. Those that tap end with settle(), so that the screens have caught
// up before the next check, apart from menuOn(), which settles before it reads. Paths name a
// screen first and then the part within it, and list rows and menu buttons count from 1.
class GuildJourney : public GameFixture {
protected:
    /// Far enough down for guilds, with gold for a founding.
    static void prepare(standin::Account& player, const std::string& name) {
        player.state<proto::userInfo>().nickname = name;
        standin::reachLayer(player, kGuildLayer, kGuildLayer);
        // A founding costs 500, so 5000 leaves plenty, and a refusal in these journeys is not one
        // for want of gold.
        standin::grant(player, {{kGold, 5000}});
    }

    // The player must already stand in the camp. A failed ASSERT in a helper like this one returns
    // from the helper alone and the test runs on, so the first failure reported is the one to
    // read.
    void openFounding() {
        walkUpTo(kTraveller);
        tap("frame_dungeon.nav_travel.button_3");
        settle();
        ASSERT_EQ(topPopUp(), "frame_union_create");
    }

    // Called only when the player is in a guild already; it goes through the button at the foot of
    // the main screen, not through the model.
    void openOwnGuild() {
        tap("frame_dungeon.bottomUI.bt_union");
        settle();
        ASSERT_EQ(topPopUp(), "frame_union_info");
    }

    // Founds through the model and skips the founding screen. A result of 0 means that no
    // successful reply came, which is why most callers assert that it is not 0.
    std::int64_t foundDirectly(const std::string& name) {
        std::int64_t id = 0;
        // Other checks rest on these values: type 1 reads as "类型：休闲" in the settings, text typed
        // later is appended to "Welcome.", and the empty icon makes the flag editor open on its
        // first rows.
        InfoUnion::create({.union_name = name, .union_type = 1, .union_notice = "Welcome.", .union_icon = {}},
                          [&](const auto& reply) { id = reply.union_info->union_id; });
        // The reply handler writes into a local variable by reference, so the reply has to arrive
        // here, before the function returns.
        settle();
        return id;
    }

    /// The buttons that the guild's screen shows at its foot stand in its middle, whichever of them it shows.
    void expectFootInTheMiddle() {
        // The span starts inside out, from plus to minus infinity, so the first button shown sets
        // both ends.
        double left = std::numeric_limits<double>::infinity();
        double right = -left;
        for (const char* tag : {"bt_manager", "bt_join", "bt_answer", "bt_cancel", "bt_exit"}) {
            const std::string path = std::string("frame_union_info.") + tag;
            // Which buttons show depends on who is looking: a leader has bt_manager, an outsider
            // bt_join or bt_cancel. Hidden ones still have a place in the layout and must not
            // widen the span.
            if (!isShown(path)) continue;
            const engine::Rect box = find(path)->getScreenBox();
            left = std::min(left, box.x);
            right = std::max(right, box.right());
        }
        // With no button shown, left is still above right. Stopping here also keeps the sum of the
        // two infinities, which is not a number, out of the check below.
        ASSERT_LT(left, right) << "no button at the foot";
        // The middle of the span is compared with that of the background, give or take 2. Buttons
        // from 100 to 300 have their middle at 200, so a background centred on 201 passes and one
        // centred on 203 does not.
        EXPECT_NEAR((left + right) / 2, find("frame_union_info.bg")->getScreenBox().center().x, 2)
            << "the buttons from " << left << " to " << right;
    }

    // Returns the path of the row, to which callers append a part such as ".bg". It throws when
    // nobody in the list has that name, and the expulsion journey relies on this to show that Bob
    // is gone.
    std::string memberRow(const std::string& nickname) {
        return rowWhere<proto::unionMember>("frame_union_info.flag_list", [&](const proto::unionMember& member) {
            return member.user_info->nickname == nickname;
        });
    }

    /// The texts of the member menu on that member, which stays open.
    std::vector<std::string> menuOn(const std::string& nickname) {
        tap(memberRow(nickname) + ".bg");
        settle();
        std::vector<std::string> labels;
        // The menu's length depends on the ranks of both members, so the buttons are read from 1
        // upwards until one is missing. A menu with a single entry gives a vector of one.
        for (int index = 1; find("pop_menu").as<UILayout>()->getMember("button[" + std::to_string(index) + "]");
             ++index) {
            labels.push_back(text("pop_menu.button[" + std::to_string(index) + "].button"));
        }
        return labels;
    }

    // The name is given as the Chinese source text and passed through getSrcText(), so the same
    // call finds the tab in the English journey too. The tap aims at the unselected face, so the
    // tab asked for should not be the one already open.
    void showTab(const std::string& name) {
        tap(rowWhere<std::string>("frame_union_create.flag_tag_list",
                                  [&](const std::string& tab) { return tab == getSrcText(name); }) +
            ".unselected");
        settle();
    }

    // Serves the founding screen and the settings alike, as both lists hold sheet rows that are
    // picked by their id.
    void chooseType(const std::string& list, int type) {
        tap(rowWhere<Row>(list, [type](const Row& row) { return row.id() == type; }) + ".unselected");
        settle();
    }

    // Does not clear the box first: what is typed comes after what is there, so " Fridays we
    // dive." typed on "Welcome." gives "Welcome. Fridays we dive."
    void typeInto(const std::string& path, const std::string& text) {
        tap(path);
        type(text);
        settle();
    }

    void pickFlag(const std::string& list, int id) {
        tap(rowWhere<Row>("frame_union_flag." + list, [id](const Row& row) { return row.id() == id; }) + ".bg");
        settle();
    }

    /// The ids that the flag editor's four lists have selected.
    std::vector<std::int64_t> flagChoice() {
        // The order is pattern, pattern colour, emblem, emblem colour, the same as icon1 to icon4
        // in a saved flag, so the result can be compared with either side.
        std::vector<std::int64_t> ids;
        for (const char* list : {"flag_bg", "flag_bg_color", "flag_icon", "flag_icon_color"}) {
            const auto shown = find(std::string("frame_union_flag.") + list).as<ListOf<Row>>();
            const std::optional<Row> row = shown ? shown->getSelectedItem() : std::nullopt;
            // A 0 stands for a list that is not on the screen or has no row selected.
            ids.push_back(row ? row->id() : 0);
        }
        return ids;
    }

    /// The guild that the stand-in keeps under that name.
    const proto::unionGuild* guildNamed(const std::string& name) {
        for (const proto::unionGuild& guild : *server().world().state<proto::unionWorld>().guilds) {
            if (guild.info->union_name == name) return &guild;
        }
        return nullptr;
    }
};

TEST_F(GuildJourney, AGuildIsFoundedWithItsNameTypeAndComposedFlag) {
    prepare(account(), "Ann");
    standInCamp();
    openFounding();
    shot("guild_found_join");
    showTab("创建联盟");
    shot("guild_found_empty");
    typeInto("frame_union_create.found.eb_name", "Lamplighters");
    typeInto("frame_union_create.found.eb_notice", "Down every stair, home by the fire.");
    // The list of types belongs to the screen and not to one of its two pages, so the choice made
    // on the founding page must also show on the joining page.
    chooseType("frame_union_create.flag_type_list", 2);
    EXPECT_EQ(text("frame_union_create.found.flag_type"), "类型：冒险");
    showTab("加入联盟");
    EXPECT_EQ(text("frame_union_create.join.flag_type"), "类型：冒险");
    showTab("创建联盟");
    EXPECT_EQ(screen("frame_union_create.found")->getEditBoxByTag("eb_name")->getText(), "Lamplighters")
        << "each page keeps what was typed on it";

    tap("frame_union_create.found.bt_flag");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_flag");
    // A flag never edited opens on the default rows.
    EXPECT_THAT(flagChoice(), ElementsAre(1000, 1000, 2000, 2000));
    // A random flag picks a row of each of the four lists.
    tap("frame_union_flag.bt_random");
    settle();
    // The draw cannot be foreseen, so the check is that each id exists in its sheet with the type
    // of its list. A third id of 2004, for example, is looked up in "union_flag" and must have
    // type 2, the type of the emblems.
    const std::vector<std::int64_t> drawn = flagChoice();
    const std::pair<const char*, int> lists[] = {
        {"union_flag", 1}, {"union_flag_color", 1}, {"union_flag", 2}, {"union_flag_color", 2}};
    for (std::size_t part = 0; part < drawn.size(); ++part) {
        const Row row = CsvParser::findCsvData(lists[part].first, drawn[part]);
        EXPECT_TRUE(row && row.integer("type") == lists[part].second) << part << ": " << drawn[part];
    }
    // Picking all four parts after the random draw makes the outcome certain: the saved flag must
    // read 1003, 1002, 2004, 2001.
    pickFlag("flag_bg", 1003);
    pickFlag("flag_bg_color", 1002);
    pickFlag("flag_icon", 2004);
    pickFlag("flag_icon_color", 2001);
    // Only the pattern without a picture bears the mark of a plain cloth.
    for (const int pattern : {1002, 1003}) {
        const std::string row =
            rowWhere<Row>("frame_union_flag.flag_bg", [&](const Row& each) { return each.id() == pattern; });
        EXPECT_EQ(isShown(row + ".plain"), pattern == 1002) << pattern;
    }
    shot("guild_flag");
    tap("frame_union_flag.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_create");
    shot("guild_found_filled");

    // The gold is read just before the purchase, so the check is on the difference of 500 and does
    // not depend on what the account held to begin with.
    const std::int64_t gold = standin::held(account(), kGold);
    tap("frame_union_create.found.bt_create");
    settle();
    ASSERT_EQ(topPopUp(), "pop_confirm");
    EXPECT_TRUE(showsText("恭喜，新的联盟成立啦！"));
    tap("pop_confirm.confirm_pb");
    settle();
    // Closing the confirmation leaves no pop-up at all, so the founding screen must have closed as
    // well.
    EXPECT_EQ(topPopUp(), "");
    EXPECT_TRUE(InfoUnion::hasUnion());
    EXPECT_EQ(standin::held(account(), kGold), gold - 500);
    const proto::unionGuild* guild = guildNamed("Lamplighters");
    ASSERT_NE(guild, nullptr);
    EXPECT_EQ(guild->info->union_type, 2);
    EXPECT_EQ(guild->info->union_notice, "Down every stair, home by the fire.");
    const proto::unionIcon& icon = *guild->info->union_icon;
    EXPECT_THAT((std::vector<std::int64_t>{icon.icon1, icon.icon2, icon.icon3, icon.icon4}),
                ElementsAre(1003, 1002, 2004, 2001));

    openOwnGuild();
    EXPECT_THAT(text("frame_union_info.flag_name"), HasSubstr("Lamplighters"));
    // The leader gets the button to the settings in place of the one for leaving; a leader leaves
    // from inside the settings.
    EXPECT_TRUE(isShown("frame_union_info.bt_manager"));
    EXPECT_FALSE(isShown("frame_union_info.bt_exit"));
    expectFootInTheMiddle();
    shot("guild_info_leader");
}

TEST_F(GuildJourney, ASecondPlayerAppliesByCodeIsAdmittedAppointedAndExpelledOffTheBase) {
    prepare(account(), "Ann");
    // The name "bob" must be the same here and in secondPlayer(), so that the other process logs
    // in to the account prepared here.
    standin::Account& bobAccount = standin::channelAccount(server(), "bob");
    prepare(bobAccount, "Bob");
    standInCamp();
    const std::int64_t guild = foundDirectly("Lamplighters");
    ASSERT_NE(guild, 0);

    ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
    bob.standInCamp();
    ASSERT_EQ(bob.ask("traveller 3"), "frame_union_create");
    bob.tap("frame_union_create.join.eb_input");
    // Players know a guild by its encoded id, so that code is typed into the search and the plain
    // id is used just to find the row.
    bob.type(InfoUser::encodeID(guild));
    bob.tap("frame_union_create.join.bt_search");
    bob.settle();
    // The path is kept and used again after the request, which works because the entry keeps its
    // place in the list when its button changes.
    const std::string row = bob.rowWhere("frame_union_create.join.flag_list", kFoundGuild, std::to_string(guild));
    bob.shot("guild_search_by_code");
    bob.tap(row + ".bt_join");
    bob.settle();
    EXPECT_EQ(bob.text(row + ".bt_cancel"), "撤回");
    bob.tap(row + ".bt_view");
    bob.settle();
    EXPECT_EQ(bob.topPopUp(), "frame_union_info");
    bob.shot("guild_info_applied");
    // The first tap closes the guild's page and the second the founding screen below it.
    bob.tapOutside();
    bob.tapOutside();
    bob.settle();

    // No push tells of the request: the leader sees it once the base is entered again.
    EXPECT_FALSE(isShown("frame_dungeon.bottomUI.redot_union"));
    walkUpTo(kTraveller);
    tap("frame_dungeon.nav_travel.button_4");
    awaitParty();
    settle();
    ASSERT_TRUE(InfoUnion::inMap());
    EXPECT_TRUE(isShown("frame_dungeon.bottomUI.redot_union"));
    openOwnGuild();
    EXPECT_TRUE(isShown("frame_union_info.redot_answer"));
    tap("frame_union_info.bt_answer");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_answer");
    shot("guild_requests");
    tap(rowWhere<proto::unionJoinRequest>("frame_union_answer.flag_list",
                                          [](const auto& request) { return request.nickname == "Bob"; }) +
        ".bt_yes");
    settle();
    // settle() covers this process alone. Bob's process hears of the admission in its own time, so
    // it has to be waited for and not asked once.
    EXPECT_TRUE(bob.waitUntil("in-guild"));
    tapOutside();
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_info");
    EXPECT_FALSE(isShown("frame_union_info.redot_answer"));

    // The leader may make a plain member a deputy, but not dismiss one; a deputy may be dismissed.
    EXPECT_THAT(menuOn("Bob"), ElementsAre("查看信息", "任命副盟主", "踢出联盟", "转让职位"));
    shot("guild_member_menu");
    tapText("任命副盟主");
    settle();
    // Taking the toasts also clears them, so each such check sees just those that came since the
    // one before.
    EXPECT_THAT(takeToasts(), ElementsAre("任命副盟主成功"));
    EXPECT_THAT(menuOn("Bob"), ElementsAre("查看信息", "罢免", "踢出联盟", "转让职位"));
    tapOutside();
    settle();
    EXPECT_THAT(menuOn("Ann"), ElementsAre("查看信息"));
    tapOutside();
    settle();
    shot("guild_info_two");

    // Expelled while standing on the base, the member lands in the camp and waits before applying again.
    ASSERT_EQ(bob.ask("traveller 4"), "");
    ASSERT_EQ(bob.ask("on-base"), "yes");
    // Called here for its effect, the open menu; the texts it returns were checked before.
    menuOn("Bob");
    tapText("踢出联盟");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    EXPECT_TRUE(showsText("确认要将Bob踢出联盟吗？"));
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("踢出联盟成功"));
    EXPECT_THROW(memberRow("Bob"), std::exception);
    EXPECT_TRUE(bob.waitUntil("camp"));
    ASSERT_EQ(bob.ask("traveller 3"), "frame_union_create");
    // The wait after leaving a guild is 24 hours, which the screen writes as one day and no hours.
    EXPECT_THAT(bob.text("frame_union_create.join.flag_cd"), HasSubstr("1天0小时"));
    bob.shot("guild_found_cooldown");
}

/// By taps, each in a language of its own, two members talk in their guild's channel: its tab opens it, each message
/// comes under its sender's guild, and the world's channel does not show what the guild said.
TEST_F(GuildJourney, TwoMembersTalkInTheGuildsChannel) {
    // Sets the language of this process; the second player's process keeps its own.
    setLanguage("en");
    standin::Account& bobAccount = standin::channelAccount(server(), "bob");
    for (auto [player, name] : {std::pair{&account(), "Ann"}, {&bobAccount, "Bob"}}) {
        prepare(*player, name);
        player->state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0); // the chat strip shows
    }
    standInCamp();
    const std::int64_t guild = foundDirectly("Lamplighters");
    ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
    bob.standInCamp();
    bob.ask("guild-apply " + std::to_string(guild));
    // The request has to be with the server before the leader answers it, so Bob settles before
    // joinPass() is called here.
    bob.settle();
    InfoUnion::joinPass(bobAccount.id());
    settle();
    ASSERT_TRUE(bob.waitUntil("in-guild"));

    const std::string said = "Boss at nine";
    tap("frame_main_bard.bg");
    settle();
    tap("frame_chat_solo.flag_channel[2].unselected");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{}) << "the guild's channel opens";
    ASSERT_EQ(OnlineChat::getChannel(), OnlineChat::CHANNEL::UNION);
    // Typing appends, so anything left in the box would become part of the message and the
    // comparison with the text said would fail.
    find("frame_chat_solo").as<UILayout>()->getEditBoxByTag("chat_eb")->setText("");
    tap("frame_chat_solo.chat_eb");
    type(said);
    tap("frame_chat_solo.bt_say");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{});

    bob.tap("frame_main_bard.bg");
    bob.settle();
    // Asked before Bob changes channel, while his chat still shows the world's. The same question
    // must turn to "yes" once he opens the guild's.
    EXPECT_EQ(bob.ask("guild-chat-shows " + said), "no") << "not in the world's channel";
    bob.tap("frame_chat_solo.flag_channel[2].unselected");
    bob.settle();
    ASSERT_TRUE(bob.waitUntil("guild-chat-shows " + said));
    EXPECT_EQ(bob.takeToasts(), "");
    const std::string row = bob.rowWhere("frame_chat_solo.flag_list", kGuildSays, said);
    EXPECT_THAT(bob.text(row + ".flag_name"), HasSubstr("[Lamplighters] Ann")) << "under the sender's guild";
    bob.shot("guild_chat_member");
    shot("guild_chat_leader_en");
}

TEST_F(GuildJourney, TheLeaderChangesNoticeTypeAndFlagInTheSettings) {
    prepare(account(), "Ann");
    standInCamp();
    ASSERT_NE(foundDirectly("Lamplighters"), 0);
    openOwnGuild();
    tap("frame_union_info.bt_manager");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_modify");
    EXPECT_EQ(text("frame_union_modify.flag_type"), "类型：休闲");
    shot("guild_settings");
    // The leading space matters, since the text is appended to the notice that the guild was
    // founded with.
    typeInto("frame_union_modify.eb_notice", " Fridays we dive.");
    chooseType("frame_union_modify.flag_type_list", 3);
    tap("frame_union_modify.bt_flag");
    settle();
    // A flag of zeros opens on the first rows (here the default ones), and comes back as their ids.
    EXPECT_THAT(flagChoice(), ElementsAre(1000, 1000, 2000, 2000));
    pickFlag("flag_icon", 2002);
    tap("frame_union_flag.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_modify");
    tap("frame_union_modify.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "pop_confirm");
    EXPECT_TRUE(showsText("联盟信息修改成功"));
    tap("pop_confirm.confirm_pb");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_info");
    EXPECT_EQ(text("frame_union_info.flag_type"), "类型：竞技");
    const proto::unionInfo& saved = guildNamed("Lamplighters")->info;
    EXPECT_EQ(saved.union_notice, "Welcome. Fridays we dive.");
    EXPECT_EQ(saved.union_type, 3);
    EXPECT_EQ(saved.lang, "cn");
    // Only the emblem was picked. The other three parts were zeros when the editor opened and are
    // saved as the ids of the rows it showed for them.
    EXPECT_THAT((std::vector<std::int64_t>{saved.union_icon->icon1, saved.union_icon->icon2, saved.union_icon->icon3,
                                           saved.union_icon->icon4}),
                ElementsAre(1000, 1000, 2002, 2000));
    shot("guild_info_saved");
}

TEST_F(GuildJourney, TheFlagEditorTakesTheFirstRowForAZeroIdAndTheDefaultRowForAnAbsentOne) {
    // An emblem row before the default one, so that the two rules part ways; the pattern list loses its default.
    patchSheet("union_flag", "1000", "type", "2");
    standInCamp();
    // Row 1000 now counts as an emblem, so the patterns begin at 1001 and the emblems at 1000. An
    // absent icon1 would take 1000, finds it gone and gets 1001; an absent icon3 gets its default,
    // 2000, but a zero icon3 gets the first row, 1000. An unknown id such as 77 gives the colour
    // list's 2000, which is both its first row and its default.
    const std::pair<IconManager::FlagChoice, std::vector<std::int64_t>> cases[] = {
        {{}, {1001, 1000, 2000, 2000}},
        {{.icon1 = 0, .icon2 = 0, .icon3 = 0, .icon4 = 0}, {1001, 1000, 1000, 2000}},
        {{.icon1 = 1004, .icon2 = 0, .icon3 = 2003, .icon4 = 77}, {1004, 1000, 2003, 2000}},
    };
    for (const auto& [flag, shown] : cases) {
        // Stays empty until the editor calls back, which tells a confirmation that returned
        // nothing from one that returned ids. The handler holds it by reference, so the editor is
        // confirmed within the same pass of the loop.
        std::optional<IconManager::FlagChoice> confirmed;
        FRAME_union_flag::open(flag, [&](const IconManager::FlagChoice& chosen) { confirmed = chosen; });
        settle();
        EXPECT_EQ(flagChoice(), shown);
        tap("frame_union_flag.bt_confirm");
        settle();
        ASSERT_TRUE(confirmed);
        // Whatever was handed in, the ids of the selected rows come back.
        EXPECT_EQ((std::vector<std::int64_t>{confirmed->icon1.value_or(-1), confirmed->icon2.value_or(-1),
                                             confirmed->icon3.value_or(-1), confirmed->icon4.value_or(-1)}),
                  shown);
    }
}

TEST_F(GuildJourney, ABadNameAFullGuildAndALostRightEachSayWhyAndChangeNothing) {
    prepare(account(), "Ann");
    standInCamp();
    openFounding();
    showTab("创建联盟");
    forgetRequests();
    // What the screen refuses itself is never sent; what the stand-in refuses it tells.
    const std::pair<std::string, std::string> names[] = {
        {"Ann's", "名字不能包含特殊字符"},
        {"a/b", "名字不能包含特殊字符"},
        {"炬火同盟", "这个名字已经被使用了"},
        {"一二三四五六七八九十一二三", "名字长度不符合要求"},
        {"[size=9]Ash", "名字和公告不能包含格式标记"},
    };
    // The running total of requests expected: the two names with special characters stop at the
    // screen and the other three are sent, so it goes 0, 0, 1, 2, 3.
    int sent = 0;
    for (const auto& [name, refusal] : names) {
        tap("frame_union_create.found.eb_name");
        // Twenty presses are enough to empty the box, as the longest name tried has 13 characters.
        // On the first pass the box is empty and they do nothing.
        for (int key = 0; key < 20; ++key) pressKey(engine::Key::Backspace);
        type(name);
        wait(1); // the button takes one tap a second
        tap("frame_union_create.found.bt_create");
        tap("frame_union_create.found.bt_create");
        settle();
        // Exactly one toast is expected although the button was tapped twice, so the second tap
        // must have no effect at all.
        EXPECT_THAT(takeToasts(), ElementsAre(refusal)) << name;
        if (refusal != "名字不能包含特殊字符") ++sent;
        EXPECT_EQ(std::ssize(requests<proto::union_create>()), sent)
            << name << ": a second tap within the second waits";
    }
    EXPECT_FALSE(InfoUnion::hasUnion());
    EXPECT_EQ(topPopUp(), "frame_union_create");
    shot("guild_found_refused");

    // A guild that filled up while the list was shown refuses the request, and the entry still offers it.
    showTab("加入联盟");
    typeInto("frame_union_create.join.eb_input", "Ember Wardens");
    chooseType("frame_union_create.flag_type_list", 2);
    tap("frame_union_create.join.bt_search");
    settle();
    const std::string row =
        rowWhere<Ref<proto::unionFound>>("frame_union_create.join.flag_list", [](const auto& entry) {
            return entry->union_info->union_name == "Ember Wardens";
        });
    // Changed on the server after the client fetched its list, so the screen goes on offering the
    // guild and the refusal has to come from the server. The guild holds 30 at most.
    for (proto::unionGuild& guild : server().world().state<proto::unionWorld>().guilds.edit()) {
        if (guild.info->union_name == "Ember Wardens") guild.info.edit().union_member_num = 30;
    }
    tap(row + ".bt_join");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("联盟人数已满"));
    EXPECT_TRUE(isShown(row + ".bt_join"));
    EXPECT_FALSE(isShown(row + ".bt_cancel"));
    tapOutside();
    settle();

    // A leader who was made a plain member while the settings were open is refused the save.
    ASSERT_NE(foundDirectly("Lamplighters"), 0);
    openOwnGuild();
    tap("frame_union_info.bt_manager");
    settle();
    typeInto("frame_union_modify.eb_notice", " Changed.");
    // Only the server's record is changed. The client still takes the player for the leader and
    // sends the save, so this tests the server's own check of the right.
    account().state<proto::unionAccount>().private_info.edit().official_title = InfoUnion::MEMBER;
    tap("frame_union_modify.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("你没有这个权限"));
    EXPECT_EQ(topPopUp(), "frame_union_modify");
    EXPECT_EQ(guildNamed("Lamplighters")->info->union_notice, "Welcome.");
}

// A guild that was there before any player founded one lists as many members as it counts: one leader, a deputy for
// every ten, named as the pack names people, some online and some away.
TEST_F(GuildJourney, AGuildFoundBySearchListsAsManyMembersAsItCounts) {
    prepare(account(), "Ann");
    standInCamp();
    openFounding();
    // Part of the name is enough to find "Ember Wardens"; the type chosen next has to be the
    // guild's own, 2.
    typeInto("frame_union_create.join.eb_input", "Ember");
    chooseType("frame_union_create.flag_type_list", 2);
    tap("frame_union_create.join.bt_search");
    settle();
    tap(rowWhere<Ref<proto::unionFound>>(
            "frame_union_create.join.flag_list",
            [](const auto& entry) { return entry->union_info->union_name == "Ember Wardens"; }) +
        ".bt_view");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_info");
    EXPECT_EQ(text("frame_union_info.flag_num"), "成员 19/30");

    std::set<std::string> packNames;
    for (const Row& row : CsvParser::getCsvList("hero_name")) packNames.insert(row.text("name"));
    const auto list = find("frame_union_info.flag_list").as<ListOf<proto::unionMember>>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->getItemCount(), 19);
    // A map keeps its keys sorted, so the roles come out as leader, deputy, member, whatever the
    // order of the rows. With 19 members, one deputy for every ten makes 1, and 1 + 1 + 17 = 19.
    std::map<std::int64_t, int> roles;
    std::set<std::string> names;
    int online = 0;
    for (int index = 1; index <= list->getItemCount(); ++index) {
        const proto::unionMember& member = list->getData(index);
        const std::string name = member.user_info->nickname;
        ++roles[member.official_title];
        names.insert(name);
        EXPECT_TRUE(packNames.contains(name)) << name;
        EXPECT_GT(member.abyss_max_level, 0);
        online += member.is_online == 1 ? 1 : 0;
    }
    EXPECT_THAT(roles, ElementsAre(testing::Pair(InfoUnion::LEADER, 1), testing::Pair(InfoUnion::LEADER_ASSISTANT, 1),
                                   testing::Pair(InfoUnion::MEMBER, 17)));
    EXPECT_EQ(names.size(), 19U) << "no name comes twice";
    // How many are online is not fixed; it is enough that somebody is there and somebody is away.
    EXPECT_GT(online, 0);
    EXPECT_LT(online, 19);

    // The leader gave the most; a member further down, away, shows when they left.
    const std::string leader = rowWhere<proto::unionMember>(
        "frame_union_info.flag_list", [](const auto& member) { return member.official_title == InfoUnion::LEADER; });
    EXPECT_EQ(text(leader + ".flag_power"), "盟主");
    EXPECT_EQ(text(leader + ".flag_online"), "在线");
    const std::string away = rowWhere<proto::unionMember>("frame_union_info.flag_list", [](const auto& member) {
        return member.is_online == 0 && member.official_title == InfoUnion::MEMBER;
    });
    // Someone away for a few minutes reads "刚刚", with no figure, and anyone away for longer gets a
    // time that ends in "前", so either is right.
    EXPECT_THAT(text(away + ".flag_online"), testing::AnyOf(HasSubstr("前"), testing::Eq("刚刚")));
    shot("guild_found_members");

    // Their cards open as any player's do, and name their guild.
    const std::string leaderName = list->getData(1).user_info->nickname;
    EXPECT_THAT(menuOn(leaderName), ElementsAre("查看信息"));
    tap("pop_menu.button[1].button");
    settle();
    EXPECT_THAT(takeToasts(), testing::IsEmpty());
    ASSERT_TRUE(isShown("pop_user_info"));
    EXPECT_TRUE(showsText(leaderName));
    EXPECT_EQ(text("pop_user_info.flag_union_name"), "Ember Wardens");
    shot("guild_found_member_card");
    PopManager::close();
    settle();

    // Its log goes back to its founding by the leader, and a request to it waits for the leader's answer.
    const auto log = find("frame_union_info.flag_log").as<ListOf<proto::unionLog>>();
    ASSERT_TRUE(log);
    ASSERT_GE(log->getItemCount(), 3);
    // The log runs from the newest entry to the oldest, so the founding is the last row, whose
    // number equals the count because rows count from 1.
    EXPECT_EQ(text("frame_union_info.flag_log[" + std::to_string(log->getItemCount()) + "].flag_content"),
              leaderName + "创建了联盟Ember Wardens");
    tap("frame_union_info.bt_join");
    settle();
    EXPECT_TRUE(isShown("frame_union_info.bt_cancel"));
    const proto::unionGuild* wardens = guildNamed("Ember Wardens");
    ASSERT_NE(wardens, nullptr);
    // The request is stored under the player's id and still open: the made-up leader answers only
    // after some time has passed.
    EXPECT_THAT(*wardens->requests, ElementsAre(account().id()));

    // One that is full refuses the request.
    proto::unionGuild* full = nullptr;
    for (proto::unionGuild& guild : server().world().state<proto::unionWorld>().guilds.edit()) {
        if (guild.info->union_name == "Ironroot") full = &guild;
    }
    ASSERT_NE(full, nullptr);
    // The limit comes from the guild's settings sheet, so the guild is exactly full whatever
    // number stands there.
    full->info.edit().union_member_num = InfoUnion::getConfig("max_user").integer();
    std::string refusal;
    // Asked through the model, as the page on the screen belongs to another guild. The error code
    // goes to the handler while the player gets the toast, and both are checked.
    InfoUnion::join(full->info->union_id, {}, [&](const std::string& err) { refusal = err; });
    settle();
    EXPECT_EQ(refusal, "union_full");
    EXPECT_THAT(takeToasts(), ElementsAre("联盟人数已满"));
    EXPECT_THAT(*guildNamed("Ironroot")->requests, testing::IsEmpty());

    // The made-up leader answers a little later; with room to spare, the player is in and the guild counts them.
    EXPECT_FALSE(InfoUnion::hasUnion());
    // Long enough, in seconds, for the made-up leader to have answered. Until then the player must
    // not be in, as the check before it shows.
    wait(25);
    settle();
    ASSERT_TRUE(InfoUnion::hasUnion());
    EXPECT_EQ(InfoUnion::getUnionID(), *guildNamed("Ember Wardens")->info->union_id);
    EXPECT_THAT(*guildNamed("Ember Wardens")->requests, testing::IsEmpty());
    // The 19 members counted at the start and the player make 20.
    EXPECT_EQ(*guildNamed("Ember Wardens")->info->union_member_num, 20);
}

TEST_F(GuildJourney, AMadeUpLeaderRefusesARequestWhenTheGuildFilledMeanwhile) {
    prepare(account(), "Ann");
    standInCamp();
    const std::int64_t wardens = *guildNamed("Ember Wardens")->info->union_id;
    bool sent = false;
    // The flag proves that the request was accepted while there was still room. Without it, a
    // refusal at the time of asking would pass for the later refusal tested here.
    InfoUnion::join(wardens, [&](const auto&) { sent = true; });
    settle();
    ASSERT_TRUE(sent);
    // The guild fills up between the request and its answer, so the leader has to look at the room
    // again when answering.
    for (proto::unionGuild& guild : server().world().state<proto::unionWorld>().guilds.edit()) {
        if (guild.info->union_id == wardens)
            guild.info.edit().union_member_num = InfoUnion::getConfig("max_user").integer();
    }
    wait(25);
    settle();
    EXPECT_FALSE(InfoUnion::hasUnion());
    EXPECT_THAT(*guildNamed("Ember Wardens")->requests, testing::IsEmpty()) << "the request is answered, not kept";
    EXPECT_THAT(takeToasts(), testing::IsEmpty());
}

/// Every screen of the guild's members, in English, with nothing left in Chinese but what players wrote.
TEST_F(GuildJourney, TheMemberScreensReadInEnglish) {
    setLanguage("en");
    prepare(account(), "Ann");
    standInCamp();
    openFounding();
    shot("guild_found_join_en");
    typeInto("frame_union_create.join.eb_input", "Ember");
    chooseType("frame_union_create.flag_type_list", 2);
    tap("frame_union_create.join.bt_search");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("guild_search_en");
    const std::string row =
        rowWhere<Ref<proto::unionFound>>("frame_union_create.join.flag_list", [](const auto& entry) {
            return entry->union_info->union_name == "Ember Wardens";
        });
    tap(row + ".bt_join");
    settle();
    tap(row + ".bt_view");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_info");
    EXPECT_TRUE(isShown("frame_union_info.bt_cancel"));
    EXPECT_TRUE(showsNoChinese());
    shot("guild_info_join_en");
    tap("frame_union_info.bt_cancel");
    settle();
    EXPECT_TRUE(isShown("frame_union_info.bt_join"));
    tapOutside();
    settle();
    EXPECT_TRUE(isShown(row + ".bt_join")) << "the withdrawal made on the guild's page shows in the list";
    showTab("创建联盟");
    EXPECT_TRUE(showsNoChinese());
    shot("guild_found_en");
    tap("frame_union_create.found.bt_flag");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("guild_flag_en");
    // One tap closes the flag editor and the other the founding screen, so that the bar at the
    // foot can be reached for openOwnGuild().
    tapOutside();
    tapOutside();
    settle();

    ASSERT_NE(foundDirectly("Lamplighters"), 0);
    openOwnGuild();
    EXPECT_TRUE(showsNoChinese());
    shot("guild_info_en");
    tap("frame_union_info.bt_answer");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("guild_requests_en");
    tapOutside();
    settle();
    EXPECT_THAT(menuOn("Ann"), ElementsAre("View info"));
    shot("guild_member_menu_en");
    tapOutside();
    settle();
    tap("frame_union_info.bt_manager");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("guild_settings_en");
    // Nothing was changed in the settings, yet confirming them still saves and brings up the same
    // confirmation.
    tap("frame_union_modify.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "pop_confirm");
    EXPECT_TRUE(showsNoChinese());
    shot("guild_saved_en");
    tap("pop_confirm.confirm_pb");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_info");
    tap("frame_union_info.bt_manager");
    settle();
    // The journey ends at the question whether to leave; it is read but not answered, so the
    // player stays in the guild.
    tap("frame_union_modify.bt_exit");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    EXPECT_TRUE(showsNoChinese());
    shot("guild_leave_en");
}

TEST_F(GuildJourney, LeavingClosesTheGuildsScreensAndNothingBelowThem) {
    prepare(account(), "Ann");
    standInCamp();
    ASSERT_NE(foundDirectly("Lamplighters"), 0);
    // A pop-up that was open before the guild's page stays open after the leaving.
    FRAME_union_flag::open({}, {});
    settle();
    // With the cache emptied and the record of requests cleared, the first opening has to ask the
    // server and the second must not, which makes one request in all.
    InfoUnion::clearCache();
    forgetRequests();
    FRAME_union_info::open(InfoUnion::getUnionID(), true, FRAME_union_info::MY);
    settle();
    tapOutside();
    settle();
    FRAME_union_info::open(InfoUnion::getUnionID(), true, FRAME_union_info::MY);
    settle();
    EXPECT_EQ(requests<proto::union_info>().size(), 1U) << "the own guild's page is kept for a minute";
    tap("frame_union_info.bt_manager");
    settle();
    tap("frame_union_modify.bt_exit");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    EXPECT_TRUE(showsText("确认要退出联盟吗？\n离开联盟后需要24小时才可申请"));
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_FALSE(InfoUnion::hasUnion());
    // Settings, question and guild page are gone, and the flag editor opened before them is on top
    // again.
    EXPECT_EQ(topPopUp(), "frame_union_flag");
}

/// The guild's flag on the player's own name plate follows the guild: it stands there once the guild is founded and
/// goes when the player leaves, and likewise when the server tells of an admission and of an expulsion.
TEST_F(GuildJourney, TheFlagOnThePlayersOwnPlateComesAndGoesWithTheGuild) {
    prepare(account(), "Ann");
    standin::Account& bobAccount = standin::channelAccount(server(), "bob");
    prepare(bobAccount, "Bob");
    standInCamp();
    // Reads the player in the world, not the guild's model, so it shows whether the plate itself
    // was updated. Without a player in the world it answers false.
    const auto flagShown = [] {
        const Ref<Player> player = Player::current.lock();
        return player && player->titleUnion != nullptr;
    };
    ASSERT_FALSE(flagShown());
    ASSERT_NE(foundDirectly("Lamplighters"), 0);
    EXPECT_TRUE(flagShown()) << "founded";
    InfoUnion::exit();
    settle();
    ASSERT_FALSE(InfoUnion::hasUnion());
    EXPECT_FALSE(flagShown()) << "left";

    // The clock is moved by two days, 172800 seconds, which is more than the 24 hours a player
    // must wait after leaving a guild.
    server().setTime(static_cast<double>(server().now()) + 2 * 86400.0); // past the wait after leaving
    // Bob is a robot here and not a second process: the test sends his requests straight to the
    // server, and the player's client learns of them from the server alone.
    standin::Client& bob = server().addRobot(bobAccount);
    ASSERT_NE(joinRobotsGuild(*this, bob, "Stonewatch"), 0);
    EXPECT_TRUE(flagShown()) << "admitted";
    server().ask(bob, proto::union_kick{.user_id = *InfoUser::getID()});
    settle();
    ASSERT_FALSE(InfoUnion::hasUnion());
    EXPECT_FALSE(flagShown()) << "expelled";
}

// Even where deputies may appoint, one deputy cannot dismiss or demote another: the rank is tested on both sides.
TEST_F(GuildJourney, ADeputyWhoMayAppointIsOfferedNothingOverAnotherDeputy) {
    // Gives deputies the right to appoint. Without it the menu would be as short for want of the
    // right, and the test would say nothing about rank.
    patchSheet("union_power", "2", "commission", 1);
    prepare(account(), "Ann");
    // The return type is written out so that the lambda gives back the server's own client; a
    // deduced type would drop the reference. Robots get a name and nothing else, neither depth nor
    // gold.
    const auto robot = [this](const std::string& name) -> standin::Client& {
        standin::Account& player = server().createAccount(name);
        player.state<proto::userInfo>().nickname = name;
        return server().addRobot(player);
    };
    standin::Client& lead = robot("Lead");
    standin::Client& bob = robot("Bob");
    const auto founded = server().ask(
        lead,
        proto::union_create{.info = proto::unionSettings{.union_name = "Oakhall", .lang = "en", .union_type = 1}});
    ASSERT_FALSE(founded.err.has()) << *founded.err;
    const std::int64_t guild = founded.union_info->union_id;
    // The user must have applied already. The leader's answer comes first and the appointment
    // second, because only someone who is in the guild can be made a deputy.
    const auto makeDeputy = [&](std::int64_t userID) {
        EXPECT_FALSE(server().ask(lead, proto::union_join_answer{.is_pass = 1, .user_id = userID}).err.has());
        const proto::union_appoint appoint{.user_id = userID, .official_title = InfoUnion::LEADER_ASSISTANT};
        EXPECT_FALSE(server().ask(lead, appoint).err.has());
    };
    standInCamp();
    InfoUnion::join(guild);
    // The player's request goes out through the client and has to arrive before the leader answers
    // it. Bob's, further down, is put to the server directly and is answered at once, so it needs
    // no such wait.
    settle();
    makeDeputy(account().id());
    ASSERT_FALSE(server().ask(bob, proto::union_join{.is_join = 1, .union_id = guild}).err.has());
    makeDeputy(bob.account()->id());
    settle();
    ASSERT_EQ(InfoUnion::getOfficial(), InfoUnion::LEADER_ASSISTANT);

    openOwnGuild();
    EXPECT_THAT(menuOn("Lead"), ElementsAre("查看信息"));
    tapOutside();
    settle();
    EXPECT_THAT(menuOn("Bob"), ElementsAre("查看信息"));
    tapOutside();
    settle();
    // Stays empty if no refusal comes, so a success or a lost reply cannot be taken for an error.
    std::optional<std::string> refused;
    // The menu offers no such entry, so the model is called directly to see that the server
    // refuses it by rank as well.
    InfoUnion::appoint(bob.account()->id(), InfoUnion::MEMBER, {}, [&](const std::string& err) { refused = err; });
    settle();
    EXPECT_EQ(refused, "union_rank");
    EXPECT_THAT(takeToasts(), ElementsAre("只能对职位低于你的成员操作"));
}

// Members who are away show how long ago they left, and those of one role stand in the order of their ids.
TEST_F(GuildJourney, MembersAwayShowHowLongAgoTheyLeftInTheOrderOfTheirIds) {
    prepare(account(), "Ann");
    standInCamp();
    const std::int64_t guildID = foundDirectly("Lamplighters");
    proto::unionGuild* guild = nullptr;
    for (proto::unionGuild& each : server().world().state<proto::unionWorld>().guilds.edit()) {
        if (each.info->union_id == guildID) guild = &each;
    }
    ASSERT_NE(guild, nullptr);
    constexpr std::int64_t kMinute = 60;
    constexpr std::int64_t kHour = 60 * kMinute;
    // The client's clock, set from the login's whole seconds, may run up to one behind the server's: the two who stand
    // either side of the six minutes are a second or two away from them.
    const std::pair<const char*, std::int64_t> away[] = {
        {"Zed", 6 * kMinute + 1}, {"Yan", 6 * kMinute - 2}, {"Xia", 25 * kHour}, {"Wes", -100}};
    for (const auto& [name, ago] : away) {
        standin::Account& member = server().createAccount(name);
        member.state<proto::userInfo>().nickname = name;
        // Zed left 361 seconds ago and with a clock one behind still has the full 360, so he reads
        // "6分钟前". Yan, at 358, stays below and reads "刚刚". Xia's 25 hours make one whole day. Wes
        // has a time 100 seconds ahead, which must also read "刚刚" and not a negative number.
        member.state<proto::userInfo>().login_time = server().now() - ago;
        // Membership is kept in two places, the member's own account and the guild's list below,
        // and the two have to agree.
        member.state<proto::unionAccount>() = {
            .union_id = guildID, .private_info = proto::unionPrivate{.official_title = InfoUnion::MEMBER}};
        guild->members.edit().push_back({.user_id = member.id(), .official_title = InfoUnion::MEMBER});
    }
    // The own guild's page may be kept from before, so the cache is emptied to make the next
    // opening fetch the members just added.
    InfoUnion::clearCache();
    openOwnGuild();
    std::vector<std::string> order;
    const auto list = find("frame_union_info.flag_list").as<ListOf<proto::unionMember>>();
    ASSERT_TRUE(list);
    for (int index = 1; index <= list->getItemCount(); ++index)
        order.push_back(list->getData(index).user_info->nickname);
    // The accounts were made in this order, so their ids rise with it. Sorting by name or by time
    // away would give a different list.
    EXPECT_THAT(order, ElementsAre("Ann", "Zed", "Yan", "Xia", "Wes"));
    // Rows 110 high in a window of two and a half, read in no particular order.
    const auto shown = [&](const std::string& name) { return text(memberRow(name) + ".flag_online"); };
    EXPECT_EQ(shown("Yan"), "刚刚");
    EXPECT_EQ(shown("Xia"), "1天前");
    EXPECT_EQ(shown("Ann"), "在线");
    EXPECT_EQ(shown("Wes"), "刚刚");
    EXPECT_EQ(shown("Zed"), "6分钟前");
    shot("guild_members_away");
}

/// The search box's hint lies over the box, where it can be read while the box is empty.
TEST_F(GuildJourney, TheSearchBoxShowsItsHintOverItselfWhileEmpty) {
    prepare(account(), "Ann");
    standInCamp();
    openFounding();
    // Counts the pixels that differ from the box's colour along a line through the middle of the
    // hint, which shows that the text is really drawn above the box and not merely present in the
    // layout.
    const auto inkOnTheHint = [this] {
        const engine::Rect hint = find("frame_union_create.join.label_tips")->getScreenBox();
        const double middle = hint.y + hint.height / 2;
        // The plain colour is taken 20 from the right end, past the text, while the count below
        // covers the left half alone, so the two do not meet.
        const engine::Color box = pixel({hint.x + hint.width - 20, middle});
        const auto apart = [](std::uint8_t one, std::uint8_t other) { return std::abs(int{one} - int{other}); };
        int ink = 0;
        for (double x = hint.x; x < hint.x + hint.width / 2; ++x) {
            const engine::Color seen = pixel({x, middle});
            // The differences of the three channels are added up, so 30 + 20 + 15 = 65 counts as
            // ink, while a faint shade of 10 in each channel makes 30 and does not.
            if (apart(seen.r, box.r) + apart(seen.g, box.g) + apart(seen.b, box.b) > 60) ++ink;
        }
        return ink;
    };
    shot("guild_found_search_hint");
    EXPECT_GT(inkOnTheHint(), 10);
    typeInto("frame_union_create.join.eb_input", "Ember");
    EXPECT_FALSE(isShown("frame_union_create.join.label_tips"));
}

}
