// Other players beside the journey's own: a second client in a process of its own, and a scripted player.

#include "driver/client_process.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>

#include "driver/game_fixture.h"
#include "driver/scripted_player.h"
#include "model/chat/online_chat.h"
#include "model/online/online_camp.h"
#include "model/tower/info_tower.h"
#include "model/tower/online_room.h"
#include "model/user/info_user.h"
#include "proto/chat.h"
#include "proto/guide.h"
#include "proto/tower.h"
#include "proto/user.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "standin/dungeon.h"
#include "standin/login.h"
#include "ui/labels.h"
#include "ui/layer_config.h"
#include "ui/list.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"
#include "view/chat/list_chat.h"
#include "view/tower/frame_tower.h"
#include "view/tower/frame_tower_spot.h"

namespace {

// Compared as decimal text, so a caller must spell the number as std::to_string does: with a mute
// time of 1234567, "muted-until 1234567" answers yes.
const ClientProcess::Question kMutedUntil{"muted-until", [](const std::string& time) {
                                              return std::to_string(InfoUser::getMuteTime()) == time ? "yes" : "no";
                                          }};
// Reads only the message's type. The unused string gives it the two-argument shape of a RowTest,
// while its default lets it be called with the message alone, as the two lambdas below do.
bool isInvitation(const Ref<const OnlineChat::Message>& message, const std::string& = {}) {
    return OnlineChat::typeOf(*message) == OnlineChat::TYPE::TOWER_ROOM;
}

const ClientProcess::RowTest<LIST_chat::Item> kInvitation{"invitation", isInvitation};
// Without an open chat list the answer is "no" rather than a failure, so a client must have its
// chat open before it is asked to wait for an invitation.
const ClientProcess::Question kHasInvite{
    "chat-has-invite", [](const std::string&) {
        const auto list = UIManager::findComponent("frame_chat_solo.flag_list").as<LIST_chat>();
        const bool has =
            list && std::ranges::any_of(list->items(), [](const auto& message) { return isInvitation(message); });
        return std::string(has ? "yes" : "no");
    }};

class PlayersJourneyRooms : public GameFixture {
protected:
    // Must be the tower whose room Ann makes through the create button, since Carol sends this id
    // together with the code's instance number to enter that same room.
    static constexpr int kFirstTower = 1101;

    /// Past the tutorial and into the abyss once, so that the camp shows the chat strip.
    void prepare(standin::Account& player, const std::string& name) {
        player.state<proto::userInfo>().nickname = name;
        // Takes the last row of the guide table, so the tutorial stays finished when rows are
        // added; an empty table gives 0.
        player.state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
        standin::reachLayer(player, 1, 1);
    }

    // Opens the pop-up directly instead of walking to it from the camp, and settles so that its
    // parts can be looked up straight away.
    void openTowerSpot() {
        FRAME_tower_spot::open(CsvParser::getCsvData("tower_spot", 1));
        settle();
    }
};

TEST_F(PlayersJourneyRooms, ASecondClientAndAScriptedPlayerPlayBesideTheJourneysOwn) {
    standInCamp();
    ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
    bob.standInCamp();
    ScriptedPlayer carol(server().port(), [this] { frames(); });
    carol.login("carol");
    // The journey's client, Bob and Carol. Counting them before the push makes sure that all three
    // are connected to receive it.
    ASSERT_EQ(server().clients().size(), 3U);

    // A timer of the stand-in falls due while the journey waits on the second client, and all three hear of it.
    constexpr std::int64_t kMuted = 1234567;
    // kMuted is constexpr, which lets the lambda use it without capturing it. The timer is set
    // before the wait on Bob begins, so it has to run out during that wait.
    server().after(1, [this] { push(proto::user_sync{{.mute_time = kMuted}}); });
    // Bob's wait comes first because it gives the timer time to fire; the journey's own value is
    // then read directly, with no wait of its own.
    ASSERT_TRUE(bob.waitUntil("muted-until " + std::to_string(kMuted)));
    EXPECT_EQ(InfoUser::getMuteTime(), kMuted);
    EXPECT_EQ(carol.waitPush<proto::user_sync>().mute_time, kMuted);
    EXPECT_EQ(bob.ask("camp"), "yes");
    bob.shot("players_bob_camp");
    shot("players_tester_camp");
}

}

/// In English, so that the tower screens are seen in both languages.
TEST_F(PlayersJourneyRooms, TheTowerSpotHoldsTheChatStripOverItselfAndUnderTheChatThatItOpens) {
    setLanguage("en");
    prepare(account(), "Ann");
    standInCamp();
    openTowerSpot();
    // Held weakly on purpose: a strong reference would keep the node alive, and the last check,
    // that the strip is gone, could not pass.
    const Weak<engine::Node> strip = find("frame_tower_spot.chat_strip");
    ASSERT_TRUE(strip.lock());
    EXPECT_GT(strip.lock()->getDepth(), LayerConfig::sys) << "the strip lies over the pop-ups";
    shot("players_tower_spot_strip_en");

    tap("frame_tower_spot.chat_strip.bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_chat_solo");
    EXPECT_EQ(strip.lock()->getDepth(), 1) << "the chat covers the strip that opened it";
    tapOutside();
    settle();
    ASSERT_EQ(topPopUp(), "frame_tower_spot");
    // With the chat closed the strip must rise again from depth 1 to above the pop-ups, or it
    // would stay hidden under the spot.
    EXPECT_GT(strip.lock()->getDepth(), LayerConfig::sys);

    // The tower screen's side panel is a layout of its own.
    tap(rowWhere<Row>("frame_tower_spot.flag_types", [](const Row& type) { return type.id() == 1; }) + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_tower");
    EXPECT_TRUE(isShown("frame_tower.flag_panel.bt_match"));
    EXPECT_TRUE(isShown("frame_tower.flag_panel.flag_pic")) << "the chosen tower's picture";
    // Each tower's cell says its floor once, on the level line, and not again in its name.
    std::string towers = text("frame_tower.flag_list");
    // Lower case lets "Floor" and "floor" count alike. The parameter is an unsigned char because
    // std::tolower is undefined for a negative char other than EOF.
    std::ranges::transform(towers, towers.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t floors = 0;
    // Counts every occurrence by searching on from one past the last hit. With three towers the
    // text must hold "floor" three times; were it in each name as well, the count would be six.
    for (std::size_t at = towers.find("floor"); at != std::string::npos; at = towers.find("floor", at + 1)) ++floors;
    EXPECT_EQ(floors, InfoTower::getTowerList(1).size()) << towers;
    shot("players_tower_en");
    tap("frame_tower.close_pb");
    settle();

    tap("frame_tower_spot.close_pb");
    settle();
    EXPECT_FALSE(strip.lock()) << "the strip goes soon after the spot";
}

// Every floor's name is written whole at its heading's size, in both languages, and a locked floor's lock and words
// keep clear of it: their room is not taken from the name while they are hidden.
TEST_F(PlayersJourneyRooms, EveryFloorsNameIsWrittenAtItsHeadingsSize) {
    prepare(account(), "Ann");
    standInCamp();
    for (const char* lang : {"en", "cn"}) {
        // Set before the tower screen is opened, so that each screen is built in the language
        // under test.
        setLanguage(lang);
        for (const Row& type : CsvParser::getCsvList("tower_type")) {
            FRAME_tower::open(type);
            settle();
            ASSERT_EQ(topPopUp(), "frame_tower");
            shot(fmt::format("players_tower_floors_{}_{}", type.id(), lang));
            const int count = find("frame_tower.flag_list").as<List>()->getItemCount();
            // Rows are numbered from 1 in the path, so the last one is [count].
            for (int row = 1; row <= count; ++row) {
                const auto cell = screen(fmt::format("frame_tower.flag_list[{}]", row));
                const auto names = cell->getLabelsOnFlag("flag_name");
                ASSERT_FALSE(names.empty());
                const auto name = names.at(0).as<PlacedLabel>();
                ASSERT_TRUE(name);
                // The label's actual size is held against the one its layout asks for, so a name
                // shrunk to fit fails. A heading without a size gives 0, which a written name does
                // not match.
                EXPECT_EQ(name->getStyle().size, cell->getStyleByTag("flag_name")->size.value_or(0))
                    << lang << ": " << name->getText();
                std::vector<Ref<engine::Node>> lockParts = cell->getLabelsOnFlag("closed");
                for (const auto& words : cell->getLabelsOnFlag("flag_unlock")) lockParts.push_back(words);
                lockParts.push_back(cell->component("lock"));
                for (const Ref<engine::Node>& part : lockParts) {
                    // A cell may have no lock, and a hidden part may lie over the name, so both
                    // are skipped.
                    if (!part || !part->isVisible()) continue;
                    const engine::Rect common = part->getScreenBox().intersection(name->getScreenBox());
                    // Both sides must be positive for an overlap: a lock that starts at x = 200
                    // where the name ends at 200 shares a width of 0 and passes.
                    EXPECT_FALSE(common.width > 0 && common.height > 0)
                        << lang << ": the lock over " << name->getText();
                }
            }
            PopManager::closeAll();
            settle();
        }
    }
}

TEST_F(PlayersJourneyRooms, WithLiveChatOffTheTowerSpotHasNoChatStrip) {
    prepare(account(), "Ann");
    // Switched off before the camp is entered and the spot opened, so the setting already holds
    // when the spot is built.
    Cookie::set("isOnlineChat", 0);
    standInCamp();
    openTowerSpot();
    EXPECT_FALSE(UIManager::findComponent("frame_tower_spot.chat_strip"));
}

TEST_F(PlayersJourneyRooms, APlayerMakesARoomAnotherJoinsByItsCodeAndBothMarkThemselvesReady) {
    account().state<proto::userInfo>().nickname = "Ann";
    standin::channelAccount(server(), "carol").state<proto::userInfo>().nickname = "Carol";
    standInCamp();
    ScriptedPlayer carol(server().port(), [this] { frames(); });
    carol.login("carol");
    carol.send(proto::tower_enter_ui{});

    openTowerSpot();
    // Only rows of "tower" that the player may enter are listed, whatever sheet or path an entry names.
    push(proto::room_create{{.id = 1, .room_id = kFirstTower, .name = "../tower", .nickname = "Eve", .count = 1}});
    // Entries 1 and 2, which must stay out, are both Eve's, and the valid entry 3 is Zed's, so the
    // nickname alone tells which were listed.
    push(proto::room_create{{.id = 2, .room_id = 99999, .name = "tower", .nickname = "Eve", .count = 1}});
    push(proto::room_create{{.id = 3, .room_id = kFirstTower, .name = "tower", .nickname = "Zed", .count = 1}});
    // An update for an entry that was refused must not bring it into the list.
    push(proto::room_update{.id = 1, .count = 2});
    settle();
    EXPECT_THAT(text("frame_tower_spot.flag_rooms"), testing::HasSubstr("Zed"));
    EXPECT_THAT(text("frame_tower_spot.flag_rooms"), testing::Not(testing::HasSubstr("Eve")));
    shot("players_tower_spot");
    // The entry goes by its own id, not by its room_id, which entries 1 and 3 share.
    push(proto::room_kill{.id = 3});
    settle();
    EXPECT_THAT(text("frame_tower_spot.flag_rooms"), testing::Not(testing::HasSubstr("Zed")));
    // Emptied before Ann makes her room, so that the later count of zero room_create pushes speaks
    // of her room alone.
    carol.forgetPushes();
    tap(rowWhere<Row>("frame_tower_spot.flag_types", [](const Row& type) { return type.id() == 1; }) + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_tower");
    shot("players_tower");
    tap("frame_tower.flag_panel.bt_create");
    settle();
    ASSERT_EQ(topPopUp(), "frame_unified_room");
    ASSERT_EQ(OnlineRoom::getList().size(), 1U);
    shot("players_room_alone");
    {
        // The panel widens for the tower's other seats; the code stays centred over it, as the seats are.
        const auto code = screen("frame_unified_room")->getLabelsOnFlag("flag_code");
        ASSERT_FALSE(code.empty());
        const engine::Rect panel = find("frame_unified_room.bg")->getScreenBox();
        const engine::Rect seats = find("frame_unified_room.flag_list")->getScreenBox();
        // Only the horizontal centres are compared, within 2: over a panel centred at 300, the
        // code may be centred from 298 to 302.
        EXPECT_NEAR(code.front()->getScreenBox().center().x, panel.center().x, 2)
            << "the code at " << testing::PrintToString(code.front()->getScreenBox()) << " on the panel at "
            << testing::PrintToString(panel);
        EXPECT_NEAR(seats.center().x, panel.center().x, 2);
    }

    // The lobby shows the room's code, which spells its instance number; a private room is offered to nobody.
    const std::string shown = text("frame_unified_room.flag_code");
    // The code is the last word of the text: "Room AB12" would give "AB12". Without a space, rfind
    // returns npos, which plus 1 wraps to 0, and the whole text is decoded.
    const std::optional<std::int64_t> instance = InfoUser::decodeID(shown.substr(shown.rfind(' ') + 1));
    ASSERT_TRUE(instance.has_value()) << shown;
    EXPECT_EQ(carol.pushesWaiting<proto::room_create>(), 0);
    const auto entered = carol.send(proto::tower_enter_room{.room_id = kFirstTower, .inst_id = *instance});
    ASSERT_FALSE(entered.err.has()) << *entered.err;
    settle();
    ASSERT_EQ(OnlineRoom::getList().size(), 2U);
    EXPECT_EQ(carol.waitPush<proto::room_enter>().user_id, *InfoUser::getID()) << "the joiner hears of all members";

    tap("frame_unified_room.bt_ready");
    EXPECT_FALSE(carol.send(proto::room_ready{.is_ready = 1}).err.has());
    // Lets the journey's client take in both ready marks, its own and Carol's, before the
    // countdown is looked for.
    settle();
    ASSERT_TRUE(OnlineRoom::getCountdown().has_value());
    shot("players_room_counting");
}

/// A lost line takes the player out of the room at the server, and the lobby stays open over the line that comes back:
/// its leave button, which the server answers with "in no room", still closes it.
TEST_F(PlayersJourneyRooms, ALobbyWhoseRoomWentWithTheLineIsLeftByItsButton) {
    standInCamp();
    openTowerSpot();
    tap(rowWhere<Row>("frame_tower_spot.flag_types", [](const Row& type) { return type.id() == 1; }) + ".bg");
    settle();
    tap("frame_tower.flag_panel.bt_create");
    settle();
    ASSERT_EQ(topPopUp(), "frame_unified_room");
    cutLine();
    // The lobby is still on top right after the cut, so waiting for it alone would pass at once.
    // Seeing pop_conn first proves that the loss was noticed, and the next wait that the line came
    // back.
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_conn"; }));
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_unified_room"; }));
    settle();

    tap("frame_unified_room.bt_exit");
    settle();
    EXPECT_EQ(topPopUp(), "frame_tower");
    EXPECT_TRUE(OnlineRoom::getList().empty());
}

TEST_F(PlayersJourneyRooms, ARoomPostedIntoChatIsJoinedFromItsInvitationButNotByItsOwner) {
    prepare(account(), "Ann");
    standInCamp();
    ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
    prepare(standin::channelAccount(server(), "bob"), "Bob");
    bob.standInCamp();
    // Bob's chat is opened before the invitation is posted, because the question he is asked later
    // looks into the open list.
    bob.tap("frame_main_bard.bg");
    bob.settle();

    openTowerSpot();
    tap(rowWhere<Row>("frame_tower_spot.flag_types", [](const Row& type) { return type.id() == 1; }) + ".bg");
    settle();
    tap("frame_tower.flag_panel.bt_create");
    settle();
    tap("frame_unified_room.bt_invite");
    settle();
    ASSERT_EQ(requests<proto::chat_add_tower_room>().size(), 1U);

    ASSERT_TRUE(bob.waitUntil("chat-has-invite"));
    bob.tap(bob.rowWhere("frame_chat_solo.flag_list", kInvitation) + ".mask");
    bob.settle();
    EXPECT_EQ(bob.text("pop_notice.flag_msg"), "要加入这个房间吗?");
    bob.shot("players_invite_bob");
    bob.tap("pop_notice.confirm_pb_1");
    bob.settle();
    ASSERT_EQ(bob.topPopUp(), "frame_unified_room");
    // Bob's settling is over, but the journey's own client must still take in his arrival before
    // its member list is read.
    settle();
    EXPECT_EQ(OnlineRoom::getList().size(), 2U);

    // The owner's own invitation only says so.
    tap("frame_unified_room.bt_exit");
    settle();
    // The tower and the spot are closed in turn to get back to the camp, whose own chat strip is
    // tapped next.
    tap("frame_tower.close_pb");
    tap("frame_tower_spot.close_pb");
    settle();
    tap("frame_main_bard.bg");
    settle();
    tap(rowWhere<LIST_chat::Item>("frame_chat_solo.flag_list",
                                  [](const LIST_chat::Item& message) { return isInvitation(message); }) +
        ".mask");
    // Exactly one toast is expected, so a second message beside the refusal would fail as well.
    EXPECT_THAT(takeToasts(), testing::ElementsAre("不能加入自己的房间"));
}
