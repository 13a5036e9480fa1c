#include "base/json.h"
#include "devtools/console/console.h"
#include "devtools/panels/frame_attr_debug.h"
#include "devtools/panels/pop_envcolor.h"
#include "devtools/panels/pop_skill_test.h"
#include "devtools/panels/pop_test_hint.h"
#include "devtools/panels/pop_usedrop.h"
#include "devtools/panels/pop_view_spine.h"
#include "devtools/sheet/frame_gm_select.h"
#include "devtools/sheet/frame_map_list.h"
#include "devtools/sheet/frame_sheet.h"
#include "devtools/test/test_scene.h"
#include "driver/client_process.h"
#include "driver/game_fixture.h"
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/desktop_host.h"
#include "engine/director.h"
#include "engine/edit_box.h"
#include "engine/input.h"
#include "engine/label.h"
#include "model/arena/info_arena.h"
#include "model/bag/info_bag.h"
#include "model/book/info_book.h"
#include "model/building/info_building.h"
#include "model/card/info_card.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/furnace/info_furnace.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/item/info_item_limit.h"
#include "model/mirror/info_mirror.h"
#include "model/mission/info_mission.h"
#include "model/order/info_order.h"
#include "model/paygift/info_paygift.h"
#include "model/pet/info_pet.h"
#include "model/ranking/info_ranking.h"
#include "model/task/info_task_quest.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "model/user/login_flow.h"
#include "net/connection.h"
#include "proto/dungeon.h"
#include "proto/gacha.h"
#include "proto/gm.h"
#include "proto/item.h"
#include "proto/mission.h"
#include "proto/order.h"
#include "proto/paygift.h"
#include "proto/task.h"
#include "proto/travel.h"
#include "rules/attr_set.h"
#include "runtime/app.h"
#include "runtime/bit_util.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/notify.h"
#include "runtime/ports/hud.h"
#include "runtime/random.h"
#include "standin/building.h"
#include "standin/card.h"
#include "standin/drop.h"
#include "standin/dungeon.h"
#include "standin/equip.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/login.h"
#include "standin/order.h"
#include "standin/pet.h"
#include "standin/union.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_component.h"
#include "view/guide/frame_main_guide.h"
#include "view/hud/links/battle_hud_links.h"
#include "view/hud/map_drag.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/story/pop_dialog.h"
#include "world/story/pop_hint.h"
#include "world/unit/combat_unit.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

constexpr int kGold = 100100;
constexpr int kFox = 200010;
constexpr int kSword = 211001;
constexpr int kRatCard = 5001;
/// More than any cell of an editor shows, to be deleted before typing.
constexpr std::size_t kLongestCell = 16;
/// A monster's drop outside the abyss that can hold starstones, drawn over this many seeds.
constexpr int kStarstone = 410003;
constexpr int kMonsterDrop = 1001;
constexpr double kRarity = 500;
// Enough seeds that a drop without a limit gives at least one starstone. Without that a count of 0
// under the limit would prove nothing.
constexpr int kSeeds = 1000;

// A question is answered inside the second client process, by the name given here, so the cookie
// read is the one which that process has loaded. The answer travels as text, hence the JSON.
const ClientProcess::Question kHistory{"console-history", [](const std::string&) -> std::string {
                                           return Json::encode(Cookie::get("console_command_history"));
                                       }};
const ClientProcess::Question kDropLimit{
    "drop-limit", [](const std::string&) -> std::string { return DropManager::gmDropLimit ? "on" : "off"; }};

/// The developer's tools, in a developer build against a stand-in that takes the developer's requests.
class DevtoolsJourney : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        config.set("dev_mode", true);
        serverOptions.devMode = true;
    }

    /// Reveals the menu button with a double tap, and opens the console with a third.
    void openConsole() {
        // The first call in a test makes three taps and later calls make one, since the menu
        // button stays revealed once Console::isGM() is true. The centre of the button is worked
        // out once and serves all the taps.
        const engine::Vec2 corner = find("com_keyboard.menu_pb")->getScreenBox().center();
        if (!Console::isGM()) {
            tap(corner);
            tap(corner);
        }
        tap(corner);
        ASSERT_TRUE(isShown("com_console"));
    }

    /// A line that was rejected stays in the box: it is cleared first.
    void enter(const std::string& command) {
        // The settle at the end lets the server's reply come in, so a test can look at the log,
        // the bag or a panel right after this call.
        screen("com_console")->getEditBoxByTag("input_bg")->setText("");
        tap("com_console.input_bg");
        type(command);
        pressKey(engine::Key::Enter);
        settle();
    }

    // Holds the lines that the log shows at its present place and not the whole of it, which is
    // why the help test pulls the log before it looks for the testers' lines.
    std::string consoleText() const { return text("com_console.flag_text"); }

    /// The period's starstones have all dropped in the abyss for the account: its limit holds for every drop that it
    /// covers.
    void spendStarstones(standin::Account& who) {
        // The time of the last drop is now, so the 99 drops count for the period that is running.
        who.state<proto::itemLimits>().list.edit().push_back(
            {.base_id = kStarstone, .abyss_drop_count = 99, .abyss_drop_time = server().now()});
    }

    // Level, rarity and seed have to be the same as in clientAgrees(), or the two sides would draw
    // different drops for reasons that have nothing to do with the limit.
    static auto serverDrops(standin::Account& who, int seed) {
        return standin::rollItems(who, kMonsterDrop, {.level = 1, .rarity = kRarity, .seed = seed});
    }

    /// How many starstones the server's monsters drop for the account over the seeds.
    static std::int64_t starstones(standin::Account& who) {
        // Adds up the sizes of the stacks and not the number of stacks, so one stack of 3 counts
        // as 3.
        std::int64_t found = 0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            for (const auto& stack : serverDrops(who, seed)) found += stack.base_id == kStarstone ? stack.num : 0;
        }
        return found;
    }

    /// Whether the client's own drops are the server's for the account, seed by seed.
    static bool clientAgrees(standin::Account& who) {
        for (int seed = 1; seed <= kSeeds; ++seed) {
            const auto drops = DropManager::drop(kMonsterDrop, 1, kRarity, seed, false);
            // The two lists must have the same length and the same stacks in the same order. The
            // first seed that differs ends the comparison.
            if (!std::ranges::equal(drops, serverDrops(who, seed), [](const auto& a, const auto& b) {
                    return a.base_id == b.base_id && a.num == b.num;
                }))
                return false;
        }
        return true;
    }

    /// Goes by the console to the developer's test map, from where the traveller stands.
    void enterTestMap() {
        // The console may already be open here, and the corner is tapped only if it is not.
        if (!isShown("com_console")) openConsole();
        enter("map:gm_test");
        // The old map is still current for a while after the command, so the name is checked too,
        // and the player of the new map has to be there before anyone walks.
        ASSERT_TRUE(waitUntil([] { return Map::current && Map::current->mapName == "gm_test" && Player::current; }));
        settle();
    }

    /// Walks the test map from the camp onto the tile that opens the skill test.
    void openSkillTest() {
        standInCamp();
        // An assertion that fails inside a helper returns from that helper alone. The wrapper ends
        // this function as well, so it does not walk on a map that never came.
        ASSERT_NO_FATAL_FAILURE(enterTestMap());
        // The walk has two legs: first to tile 2_3, then on to the tile at 5, 6, where the panel
        // opens. The second leg stops as soon as the panel is opening.
        walkTo(Map::current->tileToMap(2, 3),
               [] { return Player::current->tile && Player::current->tile->tag == "2_3"; });
        walkTo(Map::current->tileToMap(5, 6), [] { return POP_skill_test::isOpening(); });
        ASSERT_TRUE(waitUntil([] { return POP_skill_test::isOpening(); }));
        settle();
    }

    /// Starts a test battle on the test map with the attribute button switched on, and opens the panel by it.
    void openAttributePanel() {
        standInCamp();
        openConsole();
        // The attribute button is switched on before the battle starts, and the wait below looks
        // for it in the battle's HUD.
        enter("shuxing");
        ASSERT_NO_FATAL_FAILURE(enterTestMap());
        openConsole();
        enter("bt:1");
        ASSERT_TRUE(waitUntil([] { return WarMachine::on(); }));
        ASSERT_TRUE(waitUntil([&] { return isShown("frame_dungeon_battle.mainUI.bt_attr"); }));
        settle();
        // The console still covers the HUD: the button's own handler is what its tap runs.
        BattleHudLinks::openAttrDebug();
        settle();
        ASSERT_TRUE(isShown("frame_attr_debug")) << topPopUp();
        // The console stays open over the battle: it is closed to show the panel.
        tap("com_console.btn_close");
        ASSERT_FALSE(isShown("com_console"));
        ASSERT_TRUE(isShown("frame_attr_debug"));
    }

    /// Taps a row of the open sheet editor at that share of its width, where the column lies.
    void tapSheetColumn(const std::string& row, double share) {
        // The column is given as a share of the row's width, so the tap holds for any size of
        // window. A row that starts at 100 and is 800 wide gives x = 800 for a share of 0.875.
        const engine::Rect box = find(row)->getScreenBox();
        tap(engine::Vec2{box.x + box.width * share, box.y + box.height / 2});
    }

    /// Each title of the open sheet window stands centred above a cell of its column, given by its text; no cell may
    /// read as a title.
    void expectTitlesOverCells(const std::vector<std::pair<std::string, std::string>>& titlesAndCells) {
        // Walks the tree from the top and keeps the first label whose text is exactly the one
        // asked for; nothing comes back when there is none. It gives the middle of the label, so
        // titles and cells of different widths can be compared.
        const auto centreOf = [](const Ref<engine::Node>& under, const std::string& shown) {
            std::optional<double> centre;
            const std::function<void(const Ref<engine::Node>&)> walk = [&](const Ref<engine::Node>& node) {
                if (const auto label = node.as<engine::Label>(); label && label->getText() == shown && !centre)
                    centre = label->getScreenBox().x + label->getScreenBox().width / 2;
                for (const auto& child : node->getChildren()) walk(child);
            };
            walk(under);
            return centre;
        };
        const Ref<engine::Node> rows = find("frame_sheet.list");
        for (const auto& [title, cell] : titlesAndCells) {
            // The title is searched in the whole window, rows included, while the cell is searched
            // in the list alone. A cell that reads like a title could therefore be taken for it.
            // The two centres may lie up to 2 points apart.
            const auto above = centreOf(screen("frame_sheet"), title);
            const auto below = centreOf(rows, cell);
            ASSERT_TRUE(above && below) << title;
            EXPECT_NEAR(*above, *below, 2) << title;
        }
    }

    /// Taps each of the console's tool buttons in turn, and takes a picture of the editor it opens.
    void openEveryEditor(const std::string& shotSuffix) {
        hireParty();
        standInCamp();
        openConsole();
        // This button opens no sheet, so it is tried apart from the loop, where each button has to
        // open one.
        tap("com_console.btn_gm_axis");
        EXPECT_FALSE(isShown("frame_sheet"));
        openConsole();
        // The list of editors comes from the program itself, so an editor added there is visited
        // here without a change. The titles go through getSrcText, which lets the same loop serve
        // both languages.
        for (const auto& [code, editor] : sheetEditors()) {
            tap("com_console.btn_gm_" + code);
            settle();
            ASSERT_TRUE(isShown("frame_sheet")) << code;
            for (const SheetColumn& column : editor.columns)
                EXPECT_TRUE(showsText(getSrcText(column.title))) << code << ": " << column.title;
            shot("sheet_" + code + shotSuffix);
            // The back button has to lead to the console again, since the next turn of the loop
            // taps a button there.
            tap("frame_sheet.btn_back");
            ASSERT_TRUE(isShown("com_console")) << code;
        }
    }

    /// The field starts with the value shown, which the developer deletes first.
    void typeInto(const std::string& row, double share, const std::string& typed, std::size_t shownLength = 1) {
        // One Backspace clears a value of one digit, such as a level from 1 to 9. For a longer
        // value the caller passes its length or kLongestCell, or else the leftover digits would
        // stand beside the typed ones.
        tapSheetColumn(row, share);
        for (std::size_t i = 0; i < shownLength; ++i) pressKey(engine::Key::Backspace);
        type(typed);
        pressKey(engine::Key::Enter);
        settle();
    }
};

TEST_F(DevtoolsJourney, AnItemCommandAddsToTheCountAndTheHistoryOutlivesARestart) {
    logIn();
    // The counts are taken against this number: 50 more after the first command, and 51 more after
    // the one without a count. The two rejected lines in between must add nothing.
    const std::int64_t before = InfoItem::getNum(kGold);
    openConsole();
    enter("item:100100,50");
    EXPECT_EQ(InfoItem::getNum(kGold), before + 50);
    EXPECT_THAT(consoleText(), HasSubstr("succ:item added 100100 50"));
    EXPECT_EQ(screen("com_console")->getEditBoxByTag("input_bg")->getText(), "");

    enter("item:999999");
    EXPECT_THAT(consoleText(), HasSubstr("err:item not found"));
    enter("nosuchcommand");
    EXPECT_EQ(screen("com_console")->getEditBoxByTag("input_bg")->getText(), "nosuchcommand")
        << "a rejected line stays";
    enter("item:100100");
    EXPECT_EQ(InfoItem::getNum(kGold), before + 51) << "a count left out adds one";
    shot("console_item");

    // A rejected line is not recorded; an accepted one moves to the newest place.
    EXPECT_EQ(Cookie::get("console_command_history"), Value(Value::Array{"item:100100,50", "item:100100"}));
    // The second client runs with the same configuration, so it finds the history that the first
    // one stored. It answers in JSON, with the oldest command first and the rejected lines
    // missing.
    ClientProcess again(*this, {.config = config});
    again.launch();
    EXPECT_EQ(again.ask("console-history"), R"(["item:100100,50","item:100100"])");
}

// Carries the helpers of the fixture above into parameterised tests: each TEST_P below runs once
// for each shape in the list that follows, under the name that nameOf gives it.
class DevtoolsJourneyShapes : public ShapedJourney<DevtoolsJourney> {};

INSTANTIATE_TEST_SUITE_P(, DevtoolsJourneyShapes,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         nameOf);

/// With the menu revealed, the button and the frame rate beside it stand clear of every part of the camp's HUD: the
/// party's heads at the top left above all, and the chat strip along the foot of a narrow view.
TEST_P(DevtoolsJourneyShapes, TheFrameRateStandsClearOfTheCampsHud) {
    // A built menagerie lengthens the row of buttons at the foot, and the chat strip beside it reaches further left.
    standin::setBuildingLevel(account(), InfoBuilding::TAG::PET, 1);
    standInCamp();
    openConsole();
    tap("com_console.btn_close");
    settle();
    frames(2);
    const std::vector<Ref<engine::Node>> labels = screen("com_keyboard")->getLabelsOnFlag("flag_fps");
    ASSERT_FALSE(labels.empty()) << "the frame rate shows";
    shot("console_frame_rate_" + suffix());
    // A copy, so that the background of the bard's frame can be added to the parts that the HUD
    // itself reports.
    std::vector<engine::Rect> parts = ports::hudArea().parts;
    parts.push_back(find("frame_main_bard.bg")->getScreenBox());
    for (const engine::Rect& shown : {labels.front()->getScreenBox(), find("com_keyboard.menu_pb")->getScreenBox()}) {
        for (const engine::Rect& part : parts) {
            const engine::Rect common = shown.intersection(part);
            // Two boxes overlap only if they share both some width and some height. Boxes that
            // merely touch share a strip of width 0 and pass.
            EXPECT_FALSE(common.width > 0 && common.height > 0)
                << shown.x << "," << shown.y << " over the HUD's part at " << part.x << "," << part.y << " "
                << part.width << "x" << part.height;
        }
    }
}

/// The menu button floats over every screen, the console's too: none of the console's buttons, its line and its log
/// lies under it, and all stand inside the view.
TEST_P(DevtoolsJourneyShapes, TheConsoleKeepsClearOfItsMenuButton) {
    standInCamp();
    openConsole();
    settle();
    shot("console_" + suffix());
    const engine::Rect menu = boxOf("com_keyboard.menu_pb");
    const engine::Rect view{{0, 0}, engine::Director::viewSize()};
    // The parts that are not tool buttons are named here in full; the tool buttons follow by their
    // codes, with the prefix added in the loop.
    std::vector<std::string> parts{"input_bg",  "btn_help",    "btn_hide",  "btn_red_close",
                                   "bt_reconn", "btn_hide_gm", "btn_close", "flag_text"};
    for (const char* code : {"axis", "hero", "pet", "item", "quest", "guide", "guide_free", "drop", "building",
                             "mission", "attrs", "mine", "mirror", "abyss", "book", "arena", "union"})
        parts.push_back(std::string("btn_gm_") + code);
    for (const std::string& part : parts) {
        const engine::Rect box = boxOf("com_console." + part);
        const engine::Rect common = box.intersection(menu);
        EXPECT_FALSE(common.width > 0 && common.height > 0)
            << part << " at " << testing::PrintToString(box) << " under the menu button at "
            << testing::PrintToString(menu);
        // Cutting the box by the view gives back the same box only when it lies wholly inside, so
        // a part that sticks out on any side fails.
        EXPECT_EQ(view.intersection(box), box) << part << " at " << testing::PrintToString(box);
    }

    // Closed, the console leaves the frame rate beside the menu button, clear of the HUD.
    tap("com_console.btn_close");
    settle();
    frames(2);
    const std::vector<Ref<engine::Node>> labels = screen("com_keyboard")->getLabelsOnFlag("flag_fps");
    ASSERT_FALSE(labels.empty()) << "the frame rate shows";
    shot("console_frame_rate_" + suffix());
    const engine::Rect rate = labels.front()->getScreenBox();
    for (const engine::Rect& part : ports::hudArea().parts) {
        const engine::Rect common = rate.intersection(part);
        EXPECT_FALSE(common.width > 0 && common.height > 0)
            << "the frame rate at " << testing::PrintToString(rate) << " over the HUD's part at "
            << testing::PrintToString(part);
    }
}

// A mission's checkpoint tried again: its mark is taken off at the server, and the party goes down to the layer below
// the mission's, where the checkpoint's scene waits.
TEST_F(DevtoolsJourney, TheMissionCommandTakesThePartyToTheCheckpointWithItsMarkTakenOff) {
    constexpr int kMission = 1, kCheckpoint = 2, kMissionLayer = 3;
    // A record ID counts bits through a row of words. The split gives the word as the section and
    // the bit within it as the position, and both the check and the set-up below use this place.
    const BitUtil::Place place =
        BitUtil::split(InfoMission::kBitsPerWord, InfoMission::getRecordID(kMission, kCheckpoint));
    auto& record = account().state<proto::missionInfo>().record;
    const auto isMarked = [&] { return BitUtil::getBitByIndex(record.get(place.section), place.position) != 0; };
    standin::reachLayer(account(), kMissionLayer, kMissionLayer);
    // The mark is set on the account before the client logs in, so the command finds a checkpoint
    // that is already done. The party has reached layer 3, and the command takes it to layer 4.
    record[place.section] = BitUtil::setBitByIndex(record.get(place.section), place.position, 1);
    standInCamp();
    openConsole();
    enter(fmt::format("mission:{},{}", kMission, kCheckpoint));
    ASSERT_TRUE(waitUntil([] { return InfoDungeon::getType() == InfoDungeon::TYPE::ABYSS && Player::current; }));
    EXPECT_EQ(InfoDungeon::getAbyssLayer(), kMissionLayer + 1);
    EXPECT_FALSE(isMarked());
}

TEST_F(DevtoolsJourney, TheParameterIsAllAfterTheFirstColon) {
    logIn();
    openConsole();
    enter("openurl:https://example.org:8443/a?b=c");
    // The address holds two more colons, after its scheme and before its port. The test would fail
    // if the line were split at each colon, as only a piece of the address would be opened.
    EXPECT_EQ(engine::desktop_host::callsTo("OpenURL"), Value::Array{"https://example.org:8443/a?b=c"});
    enter("ubb:[color=#ff0000]red: and more[/color]");
    EXPECT_THAT(text("pop_msg.flag_msg"), HasSubstr("red: and more"));
}

TEST_F(DevtoolsJourney, HelpListsTheCommandsAndSwitchesLogTheirState) {
    logIn();
    openConsole();
    tap("com_console.btn_help");
    EXPECT_THAT(consoleText(), HasSubstr("map   强跳地图 map:camp\n" + std::string(80, '-')));
    // The testers' lines stand higher up: the log is pulled down to them.
    const engine::Rect log = find("com_console.flag_text")->getScreenBox();
    // Three pulls at most, and none once the line is in view. Each goes over the middle 60 percent
    // of the log's height, which keeps the finger inside the log at both ends.
    for (int pull = 0; pull < 3 && consoleText().find("gachatest") == std::string::npos; ++pull) {
        drag(engine::Vec2{log.x + log.width / 2, log.y + log.height * 0.8},
             engine::Vec2{log.x + log.width / 2, log.y + log.height * 0.2});
        settle();
    }
    for (const char* line : {"gachatest   抽卡万测机", "droptest   掉落万测机", "attrtest   属性万测机"})
        EXPECT_THAT(consoleText(), HasSubstr(line)) << "every tester has its line";
    // The state after each command shows the link between the two switches. If "safe" had left
    // "god" on, the second "god" would switch it off and log false; it logs true, so "safe" had
    // turned it off.
    enter("god");
    enter("safe");
    EXPECT_THAT(consoleText(), HasSubstr("god,true"));
    EXPECT_THAT(consoleText(), HasSubstr("safe,true"));
    enter("god");
    EXPECT_THAT(consoleText(), HasSubstr("god,true\nsafe,true\ngod,true")) << "each turns the other off";
    shot("console_help");
}

TEST_F(DevtoolsJourney, TheConsolesHelpAndRepliesReadInEnglish) {
    setLanguage("en");
    logIn();
    openConsole();
    tap("com_console.btn_help");
    EXPECT_THAT(consoleText(), HasSubstr("map   Jump to a map, e.g. map:camp\n" + std::string(80, '-')));
    enter("info");
    enter("quick");
    EXPECT_THAT(consoleText(), HasSubstr("Game language,en"));
    EXPECT_THAT(consoleText(), HasSubstr("Quick test on"));
    EXPECT_TRUE(showsNoChinese());
    shot("console_help_en");
}

TEST_F(DevtoolsJourney, TheHeroEditorSetsALevelAndTheRowPickerFiltersItsRows) {
    hireParty();
    logIn();
    openConsole();
    tap("com_console.btn_gm_hero");
    ASSERT_TRUE(isShown("frame_sheet"));
    EXPECT_FALSE(isShown("com_console"));
    const HeroRef hero = InfoHero::getTeam().front();
    // Looked up anew for each use, since the editor reads its rows again after a change and an
    // earlier answer might name another row.
    const auto heroRow = [&] {
        return rowWhere<Value>("frame_sheet.list", [&](const Value& row) { return row["id"].integer() == hero->id; });
    };
    // Text that is no number is stopped on the client: a toast appears and no request goes out, so
    // the level stays as it was for the next try.
    typeInto(heroRow(), 0.875, "x");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"值必须为数字"});
    EXPECT_TRUE(requests<proto::gm_set_hero>().empty());
    typeInto(heroRow(), 0.875, "7");
    EXPECT_EQ(InfoHero::getHero(hero->id)->level, 7);
    // The row's text is its cells joined by line breaks: id, name, base id and level, with the
    // level as the last line.
    EXPECT_EQ(text(heroRow()), fmt::format("{}\n{}\n{}\n7", *hero->id, InfoHero::getName(*hero), *hero->base_id))
        << "the editor reads its rows again after the change";
    expectTitlesOverCells({{"id", std::to_string(*hero->id)}, {"name", InfoHero::getName(*hero)}});
    shot("sheet_hero");

    tap("frame_sheet.bt_jump");
    tap("pop_sheet_select.eb_filter");
    type(InfoHero::getName(*hero));
    settle();
    // The list counts its rows from 1, so getData(1) and flag_list[1] both mean the first row.
    const auto shown = find("pop_sheet_select.flag_list").as<ListOf<Value>>();
    ASSERT_EQ(shown->getItemCount(), 1);
    EXPECT_EQ(shown->getData(1)["id"].integer(), hero->id);
    shot("sheet_picker");
    // The filter is stored under the name of the picker together with that of its editor, so each
    // editor can keep a filter of its own.
    EXPECT_EQ(Cookie::get("POP_sheet_select@FRAME_sheet_hero").text(), InfoHero::getName(*hero));
    tap("pop_sheet_select.flag_list[1]");
    EXPECT_FALSE(isShown("pop_sheet_select"));
    tap("frame_sheet.btn_back");
    EXPECT_FALSE(isShown("frame_sheet"));
    EXPECT_TRUE(isShown("com_console"));
}

/// What the editors change is taken by the server: the book's and the mine's switches, the mirror's and the pet's
/// levels, the count of an item's drops, the arena's points and the guild's funds. The player holds what the editor's
/// row asks, and the row reads it; a second tap on a switch takes it back.
TEST_F(DevtoolsJourney, TheEditorsChangeWhatThePlayerHolds) {
    standin::setBuildingLevel(account(), InfoBuilding::TAG::PET, 1);
    const PetId fox = standin::addPet(account(), kFox, 1, false);
    standInCamp();
    // Reads the first row of whichever editor is open, so this and the two lambdas built on it
    // mean something only while the right editor is shown.
    const auto firstRow = [this] { return find("frame_sheet.list").as<ListOf<Value>>()->getData(1); };
    const auto bookPage = [&] {
        const Value row = firstRow();
        return InfoBook::getRecord(static_cast<int>(row["base_id"].integer()), static_cast<int>(row["id"].integer()));
    };
    const auto mine = [&] { return InfoFurnace::getMineRecord(static_cast<int>(firstRow()["mine_index"].integer())); };
    const auto mirrorLevel = [&] {
        const auto type = firstRow()["id"].integer();
        for (const InfoMirror::Info& skill : InfoMirror::getList())
            if (skill.type == type) return static_cast<std::int64_t>(skill.level);
        // A type that is not in the list gives -1 and not 0, so a missing entry cannot pass for a
        // mirror skill at level 0.
        return std::int64_t{-1};
    };
    // What the two editors with switches have in common: the button's code, the column to tap, a
    // reading of what the player holds, and the word that a row shows when it is switched on.
    struct Switch {
        std::string code;
        double share;
        std::function<std::int64_t()> held;
        std::string shown;
    };
    for (const Switch& toggle : {Switch{"book", 0.7, bookPage, "已取得"}, Switch{"mine", 0.8, mine, "已激活"}}) {
        SCOPED_TRACE(toggle.code);
        openConsole();
        tap("com_console.btn_gm_" + toggle.code);
        ASSERT_TRUE(isShown("frame_sheet"));
        // Each switch has to start off, or the first tap would take it back and the waits below
        // would be satisfied the wrong way round.
        ASSERT_EQ(toggle.held(), 0);
        tapSheetColumn("frame_sheet.list[1]", toggle.share);
        EXPECT_TRUE(waitUntil([&] { return toggle.held() > 0; })) << testing::PrintToString(takeToasts());
        settle();
        EXPECT_THAT(text("frame_sheet.list[1]"), HasSubstr(toggle.shown));
        tapSheetColumn("frame_sheet.list[1]", toggle.share);
        EXPECT_TRUE(waitUntil([&] { return toggle.held() == 0; })) << testing::PrintToString(takeToasts());
        settle();
        EXPECT_THAT(text("frame_sheet.list[1]"), testing::Not(HasSubstr(toggle.shown)));
        // Back leads to the console and the console is then closed, so that the next turn starts
        // from the same place and can open it again.
        tap("frame_sheet.btn_back");
        tap("com_console.btn_close");
    }

    openConsole();
    tap("com_console.btn_gm_mirror");
    ASSERT_EQ(mirrorLevel(), 0);
    typeInto("frame_sheet.list[1]", 0.75, "3");
    EXPECT_EQ(mirrorLevel(), 3) << testing::PrintToString(takeToasts());
    EXPECT_THAT(text("frame_sheet.list[1]"), testing::EndsWith("\n3"));
    // 9 is a number but no level of the sheet. The level stays at the 3 set before, so a refused
    // value changes nothing.
    typeInto("frame_sheet.list[1]", 0.75, "9");
    EXPECT_EQ(mirrorLevel(), 3) << "the sheet has no ninth level";
    tap("frame_sheet.btn_back");
    tap("com_console.btn_gm_pet");
    typeInto("frame_sheet.list[1]", 0.875, "4");
    EXPECT_EQ(InfoPet::getPet(fox)->level, 4) << testing::PrintToString(takeToasts());
    EXPECT_THAT(text("frame_sheet.list[1]"), testing::EndsWith("\n4"));

    tap("frame_sheet.btn_back");
    tap("com_console.btn_gm_item");
    int item = 0;
    // The predicate remembers its find: the first item that has an abyss limit is taken and every
    // later row is turned down, so exactly one row matches and its id is kept for the check below.
    const std::string limited = rowWhere<Value>("frame_sheet.list", [&](const Value& row) {
        if (item != 0 || !CsvParser::getCsvData("item", row["id"].integer()).isSet("abyss_drop_limit")) return false;
        item = static_cast<int>(row["id"].integer());
        return true;
    });
    typeInto(limited, 0.825, "5", kLongestCell);
    EXPECT_EQ(InfoItemLimit::getCount(item), 5) << testing::PrintToString(takeToasts());

    tap("frame_sheet.btn_back");
    tap("com_console.btn_gm_arena");
    typeInto("frame_sheet.list[3]", 0.75, "1234", kLongestCell);
    EXPECT_EQ(InfoArena::selfPoints(), 1234) << testing::PrintToString(takeToasts());

    tap("frame_sheet.btn_back");
    // The guild's editor needs a guild. It is founded directly through the model, and the callback
    // tells that the server agreed, since a refusal would leave the flag false.
    bool founded = false;
    InfoUnion::create({.union_name = "Lamplighters", .union_type = 1, .union_icon = {1000, 1000, 2000, 2000}},
                      [&](const auto&) { founded = true; });
    settle();
    ASSERT_TRUE(founded) << testing::PrintToString(takeToasts());
    // The configuration holds the id of the fund's resource under this key, so the test does not
    // repeat that id.
    const auto fund = [](const char* key) {
        return InfoUnion::getResourceNum(static_cast<int>(InfoUnion::getConfig(key).integer()));
    };
    tap("com_console.btn_gm_union");
    typeInto("frame_sheet.list[1]", 0.75, "4321", kLongestCell);
    EXPECT_EQ(fund("union_coin"), 4321) << testing::PrintToString(takeToasts());
    // The two funds travel together in one request. Setting the second to 65 must send the first
    // as it now reads, 4321, or it would be overwritten.
    typeInto("frame_sheet.list[2]", 0.75, "65", kLongestCell);
    EXPECT_EQ(fund("union_res"), 65) << testing::PrintToString(takeToasts());
    EXPECT_EQ(fund("union_coin"), 4321) << "the other fund is sent as it reads";
}

/// The clean-up of items takes away those that the sheet no longer knows, and says how many; the lucky stall's report
/// reads the server's meters.
TEST_F(DevtoolsJourney, TheItemCleanUpCountsWhatTheSheetNoLongerKnowsAndTheStallsReportReadsItsMeters) {
    constexpr int kGone = 999999;
    // Placed on the account before the login, so the client loads an item that its sheet does not
    // know. The gold, which the sheet does know, serves as the counterpart that must stay.
    account().state<proto::itemState>().list.edit().push_back({.base_id = kGone, .num = 2});
    account().state<proto::gachaInfo>().score_group.edit().push_back({.group = 1, .score = 37});
    standInCamp();
    const std::int64_t gold = InfoItem::getNum(kGold);
    openConsole();
    enter("clear_non_item");
    EXPECT_THAT(consoleText(), HasSubstr("清理,1,个物品"));
    EXPECT_EQ(InfoItem::getNum(kGone), 0);
    EXPECT_EQ(InfoItem::getNum(kGold), gold) << "an item that the sheet knows stays";
    // The count of the second clean-up is 0, which shows that the server let go of the item too
    // and not just the client's view of it.
    enter("clear_non_item");
    EXPECT_THAT(consoleText(), HasSubstr("清理,0,个物品")) << "it went for good";

    enter("gachainfo");
    EXPECT_THAT(consoleText(), HasSubstr(getSrcText("明保分数：") + "37"));
}

/// The console's use-drop test uses the item on the server that many times, and the player holds what the uses give.
TEST_F(DevtoolsJourney, TheUseDropCommandUsesTheItemThatManyTimes) {
    constexpr int kPouch = 440001;
    constexpr int kPotion = 300101;
    standin::grant(account(), {{kPouch, 20}});
    standInCamp();
    // Counted after the login and against what is there, so items that the account owns from
    // elsewhere do not disturb the sums. How many potions come depends on the rolls, so they are
    // only expected to grow.
    const std::int64_t pouches = InfoItem::getNum(kPouch);
    const std::int64_t potions = InfoItem::getNum(kPotion);
    openConsole();
    enter("usedrop:440001,20");
    EXPECT_EQ(InfoItem::getNum(kPouch), pouches - 20) << consoleText();
    EXPECT_GT(InfoItem::getNum(kPotion), potions);
    EXPECT_THAT(consoleText(), HasSubstr(getSrcText("测试结束")));
}

/// With the switch on, the abyss's item limits hold for every drop, on the client and the server alike: the period's
/// starstones have all dropped, so a monster outside the abyss leaves none. A cut line and the reconnection keep the
/// switch on both sides, where the server once dropped it while the client kept it; a client started again starts
/// with it off, and so does the server at that new login, where it once kept it on.
TEST_F(DevtoolsJourney,
       TheDropLimitSwitchHoldsTheAbyssLimitsForEveryDropOnBothSidesAcrossAReconnectionAndGoesWithARestart) {
    // The limit is used up before the login, so client and server start from the same counts and
    // can be compared seed by seed.
    spendStarstones(account());
    standInCamp();
    const auto starstones = [&] { return DevtoolsJourney::starstones(account()); };
    const auto clientAgrees = [&] { return DevtoolsJourney::clientAgrees(account()); };
    // The switch is off and the limit is spent, yet starstones fall. This proves that the zeros
    // further down come from the switch and not from the seeds.
    ASSERT_GT(starstones(), 0) << "outside the abyss no limit holds";
    EXPECT_TRUE(clientAgrees());

    openConsole();
    enter("droplimit");
    EXPECT_THAT(consoleText(), HasSubstr(getSrcText("全局掉落限制")));
    // The text for switching off contains the text for switching on, so the first check alone
    // would pass for either reply. This one rules out the wrong one.
    EXPECT_THAT(consoleText(), testing::Not(HasSubstr(getSrcText("撤销全局掉落限制"))));
    EXPECT_TRUE(DropManager::gmDropLimit);
    EXPECT_EQ(starstones(), 0);
    EXPECT_TRUE(clientAgrees());
    enter("gmtest:2");
    EXPECT_THAT(consoleText(), HasSubstr(fmt::format("gmtest result:,limits every drop; {}: 99 of", kStarstone)));

    enter("droplimit");
    EXPECT_THAT(consoleText(), HasSubstr(getSrcText("撤销全局掉落限制")));
    EXPECT_FALSE(DropManager::gmDropLimit);
    EXPECT_GT(starstones(), 0);

    // The switch goes on again before the line is cut, since a switch that was off could not show
    // whether the reconnection keeps it.
    enter("droplimit");
    ASSERT_EQ(starstones(), 0);
    cutLine();
    // The two waits follow the connection message as it comes and goes. Waiting only for its
    // absence could end at once, before the cut is noticed.
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_conn"; }));
    ASSERT_TRUE(waitUntil([&] { return topPopUp().empty(); }));
    EXPECT_TRUE(DropManager::gmDropLimit) << "the client keeps its switch while its process lasts";
    EXPECT_EQ(starstones(), 0) << "the server dropped the switch with the line";
    EXPECT_TRUE(clientAgrees());
    // One command has to turn both sides off together. Had the two drifted apart over the
    // reconnection, the client would say off while the server still limited its drops.
    enter("droplimit");
    EXPECT_FALSE(DropManager::gmDropLimit);
    EXPECT_GT(starstones(), 0) << "switched off on the new line";
    EXPECT_TRUE(clientAgrees());

    enter("droplimit");
    ASSERT_EQ(starstones(), 0);
    Connection::disConnect(); // the client stops, and starts again on the player's device
    ClientProcess again(*this, {.config = config, .clockGoesOn = true});
    again.standInCamp();
    EXPECT_EQ(again.ask("drop-limit"), "off") << "a client's switch starts absent";
    EXPECT_GT(starstones(), 0) << "the server kept the switch of the client before";
}

/// The client keeps its switch through a log-out and in again in one process, to the same account or another: the
/// server limits the drops of whichever account that process logs in to as the client does, where it once turned the
/// switch off at such a login while the client kept it on.
TEST_F(DevtoolsJourney, TheDropLimitSwitchGoesWithTheClientsProcessThroughALogOutAndIn) {
    standin::Account& other = standin::channelAccount(server(), "other-device-user");
    // The limit is spent for both accounts. Otherwise starstones that fall for the second could
    // mean either an unspent limit or a switch that is off.
    spendStarstones(account());
    spendStarstones(other);
    standInCamp();
    openConsole();
    enter("droplimit");
    ASSERT_TRUE(DropManager::gmDropLimit);
    ASSERT_EQ(starstones(account()), 0);

    // Returns nothing, so that assertions can be used inside it. Each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE, because a failed assertion leaves the lambda alone.
    const auto logOutAndIn = [&](const std::string& user) {
        InfoUser::logOut();
        ASSERT_TRUE(waitUntil([] { return !global.loginLoadOver; }));
        ASSERT_TRUE(reachesScene("LoginScene"));
        // Three states in one value: empty while no answer has come, then true or false. It is
        // shared and captured by copy, so a callback that comes after a failed wait still finds it
        // alive.
        const auto loaded = std::make_shared<std::optional<bool>>();
        InfoUser::loginQudao({.user_id = user, .token = "token"},
                             {.onSuccess = [loaded] { *loaded = true; }, .onFailure = [loaded] { *loaded = false; }});
        ASSERT_TRUE(waitUntil([&] { return loaded->has_value(); }) && **loaded) << "the login did not get through";
        global.loginLoadOver = true;
        global.loginFrameOver = true;
        settle();
    };
    struct Step {
        const char* user;
        standin::Account* account;
    };
    // The same account, another one, and back to the first: the switch was turned on once, before
    // the loop, and each login has to find it on.
    for (const Step step :
         {Step{userId.c_str(), &account()}, Step{"other-device-user", &other}, Step{userId.c_str(), &account()}}) {
        SCOPED_TRACE(step.user);
        ASSERT_NO_FATAL_FAILURE(logOutAndIn(step.user));
        // Makes sure that the login changed the account; otherwise the counts below would be read
        // for one account while the client plays another.
        ASSERT_EQ(InfoUser::getID(), step.account->id());
        EXPECT_TRUE(DropManager::gmDropLimit) << "the client keeps its switch while its process lasts";
        EXPECT_EQ(starstones(*step.account), 0) << "the server turned the switch off at the new login";
        EXPECT_TRUE(clientAgrees(*step.account));
    }

    // The console is opened in the camp again, as the logins above do not bring the party there by
    // themselves.
    InfoDungeon::enterCamp();
    awaitParty();
    openConsole();
    enter("droplimit");
    ASSERT_FALSE(DropManager::gmDropLimit);
    // The counterpart of the loop: with the switch off before the login, the server must not limit
    // the drops of the new account.
    ASSERT_NO_FATAL_FAILURE(logOutAndIn("other-device-user"));
    EXPECT_GT(starstones(other), 0) << "switched off in the process before the other account's login";
    EXPECT_TRUE(clientAgrees(other));
}

/// The numbered tests of the server: its generator draws what the client's draws from the console's seed, and a
/// number that names no test is refused.
TEST_F(DevtoolsJourney, TheServersNumberedTestsAnswerInTheLog) {
    logIn();
    openConsole();
    enter("gmtest:1");
    // The seed has to be the one that the console sends for test 1. The ten draws are then written
    // as the server writes them, with blanks between, so a difference in the generator or in the
    // number format shows.
    Random random(65043);
    std::vector<std::string> draws;
    for (int draw = 0; draw < 10; ++draw) draws.push_back(fmt::format("{}", random.next(true)));
    EXPECT_THAT(consoleText(), HasSubstr(fmt::format("gmtest result:,{}", fmt::join(draws, " "))));
    enter("gmtest:9");
    EXPECT_THAT(consoleText(), HasSubstr("gmtest fail:,gm_no_test"));
    enter("gmtest:2");
    shot("console_server_tests");
}

/// The starting items come again: each of a new account's items adds its count once more.
TEST_F(DevtoolsJourney, TheStartingItemsCommandGivesANewAccountsItemsAgain) {
    logIn();
    std::map<int, std::int64_t> expected;
    // Worked out before the command from what the account holds now plus the sheet's count. An
    // item held 10 times with a count of 5 is expected 15 times.
    for (const Row& gift : CsvParser::getCsvList("new_account_item"))
        expected[gift.id()] = InfoItem::getNum(gift.id()) + gift.integer("num");
    // An empty sheet would leave the loop at the end without a single check, and the test would
    // pass for nothing.
    ASSERT_FALSE(expected.empty());
    openConsole();
    enter("init_item");
    EXPECT_THAT(consoleText(), HasSubstr("succ:init item"));
    for (const auto& [item, count] : expected) EXPECT_EQ(InfoItem::getNum(item), count) << item;
}

/// The purchases may be made again and today's daily and card rewards taken again; what was paid and the card's days
/// stay.
TEST_F(DevtoolsJourney, TheOrderResetLetsEveryPurchaseAndTodaysRewardsBeHadAgain) {
    constexpr int kDiamondBag = 1;
    constexpr int kPotionPack = 1;
    const std::int64_t today = standin::dayOf(account());
    // Everything that the reset should clear is set to a used value, and so are the two things it
    // must leave: the 600 paid and the card that runs 20 more days.
    proto::orderInfo& record = account().state<proto::orderInfo>();
    record.total_pay_100 = 600;
    record.mooncard_day = today + 20;
    record.mooncard_zuan_day = today;
    record.free_gacha_day = today;
    record.daily_order_reward_time = server().now();
    record.first[kDiamondBag] = 1;
    record.once[121] = 5;
    record.daily[1] = server().now();
    for (auto& pack : account().state<proto::paygiftInfo>().list.edit()) {
        if (pack.shop_id == kPotionPack) pack.soldout = 3;
    }
    logIn();
    // The client has to see the rewards as taken and the pack as sold out first. Without this the
    // checks after the command could hold even if it did nothing.
    ASSERT_FALSE(InfoOrder::moonToday());
    ASSERT_TRUE(InfoPaygift::checkSoldout(kPotionPack));
    openConsole();
    enter("resetorder");
    const proto::orderInfo& reset = InfoOrder::getData();
    EXPECT_EQ(reset.first[kDiamondBag].get(), 0);
    EXPECT_EQ(reset.once[121].get(), 0);
    EXPECT_EQ(reset.daily[1].get(), 0);
    EXPECT_EQ(reset.daily_order_reward_time.get(), 0);
    EXPECT_TRUE(InfoOrder::moonToday()) << "the month card's reward of today";
    EXPECT_EQ(reset.free_gacha_day.get(), 0);
    EXPECT_FALSE(InfoPaygift::checkSoldout(kPotionPack));
    EXPECT_EQ(reset.total_pay_100.get(), 600);
    EXPECT_EQ(reset.mooncard_day.get(), today + 20);
}

/// The tasks are those of a new account again, and the characters' marks follow; the task of a run under way stays, so
/// that the run can be handed in.
TEST_F(DevtoolsJourney, TheTaskResetGivesANewAccountsTasksAndKeepsTheOnePlayed) {
    constexpr int kFollowUp = 2;
    constexpr int kDeclinable = 3;
    constexpr std::int64_t kFollowUpID = 77001;
    auto& tasks = account().state<proto::taskQuestList>().list.edit();
    // The account is brought away from a new one in both directions: one starting task is taken
    // out, and one that does not belong to the start is added. The reset has to undo both.
    std::erase_if(tasks, [](const auto& task) { return task.base_id == kDeclinable; });
    tasks.push_back({.id = kFollowUpID, .base_id = kFollowUp, .fin = 0, .dungeon_id = 2, .seed = 5});
    standInCamp();
    // One mark for each character.
    const auto marked = [] {
        std::set<std::int64_t> kinds;
        for (const auto& task : InfoTaskQuest::getList()) kinds.insert(task.base_id);
        return kinds;
    };
    ASSERT_TRUE(InfoTaskQuest::getData(kFollowUpID));
    ASSERT_FALSE(marked().contains(kDeclinable));
    openConsole();
    enter("task_reset");
    EXPECT_THAT(consoleText(), HasSubstr(getSrcText("重置任务")));
    EXPECT_FALSE(InfoTaskQuest::getData(kFollowUpID));
    EXPECT_EQ(marked(), (std::set<std::int64_t>{1, kDeclinable}));

    // A run of the first task under way, as if the party had gone in.
    const std::int64_t played = InfoTaskQuest::getDataForNPC(CsvParser::getCsvData("task", 1).integer("npc"))->id;
    account().state<proto::runSave>().run = proto::dungeonRun{.type = RunType::TASK, .quest_db_id = played};
    enter("task_reset");
    // The made-up run is taken away once the command is through, so the account is left without a
    // run that nobody plays.
    account().state<proto::runSave>() = {};
    EXPECT_TRUE(InfoTaskQuest::getData(played)) << "the task played stays";
    // Two tasks: the one being played, kept under its old id, and the other starting task. Giving
    // the first one again would make three.
    EXPECT_EQ(account().state<proto::taskQuestList>().list->size(), 2U) << "and is not given twice";
    EXPECT_EQ(marked(), (std::set<std::int64_t>{1, kDeclinable}));
}

/// Points added to a player's standing on a board: the account's own, and none for a player who does not exist or a
/// board that does not.
TEST_F(DevtoolsJourney, TheRankingCommandAddsToAPlayersPointsOnABoard) {
    constexpr int kGoldBoard = 1003;
    logIn();
    // Drops the client's copy of the board and loads it again, since the command changes the
    // points at the server. If no answer comes the value is -1, which matches none of the sums
    // below.
    const auto myPoints = [this] {
        InfoRanking::clearRanking(kGoldBoard);
        std::optional<std::int64_t> points;
        InfoRanking::startRanking(kGoldBoard, [&](const auto*) { points = InfoRanking::getMyPoints(kGoldBoard); });
        EXPECT_TRUE(waitUntil([&] { return points.has_value(); }));
        return points.value_or(-1);
    };
    const std::int64_t before = myPoints();
    openConsole();
    enter(fmt::format("ranking:{},5000,{}", kGoldBoard, account().id()));
    EXPECT_THAT(consoleText(), HasSubstr("ranking ok"));
    EXPECT_EQ(myPoints(), before + 5000);
    // A negative amount takes points away: 5000 added and 1000 taken leave 4000 above the start,
    // the figure that the refused commands at the end must not move.
    enter(fmt::format("ranking:{},-1000,{}", kGoldBoard, account().id()));
    EXPECT_EQ(myPoints(), before + 4000);
    const std::int64_t madeUp = *standin::allGuilds(server()).front().made_up->front().user_info->user_id;
    enter(fmt::format("ranking:{},10000000,{}", kGoldBoard, madeUp));
    // Called for the fresh load that it makes, not for its result: the check that follows reads
    // the leader from the client's copy of the board.
    myPoints();
    EXPECT_EQ(InfoRanking::getSeasonData(kGoldBoard).first_id, madeUp) << "a made-up member goes to the top";
    // Empties the list of toasts, so the comparison below sees exactly the two refusals, one for
    // the player and one for the board.
    takeToasts();
    enter(fmt::format("ranking:{},5000,424242", kGoldBoard));
    enter(fmt::format("ranking:7,5000,{}", account().id()));
    EXPECT_EQ(takeToasts(), (std::vector<std::string>{"没有这个玩家", "没有这个排行榜"}));
    EXPECT_EQ(myPoints(), before + 4000);
}

/// The clean-up of heroes dismisses everyone outside the team, the locked too, but not one away on a journey; what they
/// give back shows in one reward.
TEST_F(DevtoolsJourney, TheHeroCleanUpDismissesTheBenchButNotTheTeamOrAHeroAway) {
    constexpr int kFirstJob = 100020;
    hireParty();
    // Rolls until a hero of the first job comes, because what a hero gives back is known for that
    // job. Position 0 puts the hero outside the team.
    const auto benchHero = [&] {
        proto::heroInfo hero = standin::rollHero(account(), 1);
        while (hero.base_id != kFirstJob) hero = standin::rollHero(account(), 1);
        const HeroId id = standin::addHero(account(), hero);
        standin::heroOf(account(), id).pos = 0;
        return id;
    };
    const HeroId plain = benchHero();
    const HeroId locked = benchHero();
    const HeroId away = benchHero();
    standin::heroOf(account(), locked).locked = 1;
    account().state<proto::travelState>().list.edit().push_back(
        {.base_id = 1, .hero = {away}, .hour_len = 1, .start_time = server().now()});
    standInCamp();
    const std::int64_t gold = InfoItem::getNum(kGold);
    openConsole();
    enter("remove_hero");
    EXPECT_THAT(consoleText(), HasSubstr(getSrcText("佣兵删除")));
    EXPECT_FALSE(InfoHero::getHero(plain));
    EXPECT_FALSE(InfoHero::getHero(locked));
    EXPECT_TRUE(InfoHero::getHero(away)) << "a hero away on a journey stays";
    EXPECT_EQ(InfoHero::getTeam().size(), 3U);
    // Two heroes go, the plain one and the locked one, at 50 gold each. The one on the journey
    // stays and gives nothing, so the sum is 100 and not 150.
    EXPECT_EQ(InfoItem::getNum(kGold), gold + 100) << "each first hero gives back 50 gold";
    EXPECT_TRUE(isShown("pop_reward"));
    EXPECT_TRUE(showsText(getSrcText("返还物品")));
}

/// The drop test rolls the drop on the server as often as asked, and the server's log counts what came; nothing is
/// given.
TEST_F(DevtoolsJourney, TheDropTestRollsTheDropOnTheServerAndLogsWhatCame) {
    logIn();
    const std::int64_t gold = InfoItem::getNum(kGold);
    std::string logged;
    // The output function refers to a local string, so it is taken off again right after the
    // command and before the string goes out of scope.
    Log::setOutput([&](const std::string& line) { logged += line + "\n"; });
    openConsole();
    enter("drop:1001,200");
    Log::setOutput({});
    EXPECT_THAT(consoleText(), HasSubstr(getSrcText("测试开始") + "\n" + getSrcText("测试结束")));
    EXPECT_THAT(logged, HasSubstr("the drop 1001 rolled 200 times: "));
    EXPECT_THAT(logged, HasSubstr("item 100100: in 200 rolls")) << "every roll gives gold";
    // The gold is compared because every roll yields some: had the server given what it rolled,
    // this count would have risen.
    EXPECT_EQ(InfoItem::getNum(kGold), gold);
    enter("drop:999999,5");
    // A drop that does not exist gets the line for the start and no line for the end, so the log
    // has to finish with the former.
    EXPECT_THAT(consoleText(), testing::EndsWith(getSrcText("测试开始")));
}

/// The console's requests for the bag put an item and a new card into it; the clean-ups take away every piece and card
/// that no hero wears, and leave those that one does.
TEST_F(DevtoolsJourney, TheBagCommandsFillTheBagAndTheCleanUpsTakeWhatNoHeroWears) {
    hireParty();
    const HeroId wearer = standin::teamOf(account()).front().id;
    proto::equipInfo worn = standin::rollEquip(account(), kSword);
    // A hero's id on the piece marks it as worn. The spare sword and the spare card go in without
    // one, and that is the difference on which the clean-ups decide.
    worn.hero_id = wearer;
    const EquipId wornSword = *standin::grantEquip(account(), worn).equip_id;
    const EquipId spareSword = *standin::grantEquip(account(), standin::rollEquip(account(), kSword)).equip_id;
    proto::cardInfo wornCard = standin::rollCard(account(), kRatCard);
    wornCard.hero_id = wearer;
    wornCard.pos = 1;
    const CardId onHero = standin::addCard(account(), wornCard);
    const CardId spareCard = standin::addCard(account(), standin::rollCard(account(), kRatCard));
    standInCamp();
    // The bag mixes kinds in its slots, so the cards are counted by the type of each slot. The
    // figure is compared before and after the command.
    const auto cardsInBag = [] {
        return std::ranges::count_if(InfoBag::getRaw(),
                                     [](const auto& slot) { return slot.second->type == DropType::CARD; });
    };
    const std::int64_t goldInBag = InfoBag::getItemNum(kGold);
    const auto bagCards = cardsInBag();
    openConsole();

    enter("bagitem:100100,3");
    EXPECT_EQ(InfoBag::getItemNum(kGold), goldInBag + 3) << consoleText();
    enter(fmt::format("bagcard:{}", kRatCard));
    EXPECT_EQ(cardsInBag(), bagCards + 1) << consoleText();

    // The client must know both spare things before the clean-ups, or their absence afterwards
    // would say nothing.
    ASSERT_TRUE(InfoEquip::getInfo(spareSword) && InfoCard::getCardInfo(spareCard));
    enter("remove_equip");
    EXPECT_FALSE(InfoEquip::getInfo(spareSword));
    EXPECT_TRUE(InfoEquip::getInfo(wornSword)) << "a piece that a hero wears stays";
    // Looks beyond the spare sword: no piece may be left that is neither worn nor shown on a hero,
    // the account's other gear included.
    EXPECT_TRUE(InfoEquip::select([](const proto::equipInfo& piece) {
                    return piece.hero_id == 0 && piece.show_hero_id == 0;
                }).empty());
    enter("remove_card");
    EXPECT_FALSE(InfoCard::getCardInfo(spareCard));
    EXPECT_TRUE(InfoCard::getCardInfo(onHero)) << "a card that a hero wears stays";
    EXPECT_EQ(InfoCard::count(true).owned, 0);
    // The command takes the card in the dungeon bag along with the one in the account's
    // collection.
    EXPECT_EQ(cardsInBag(), 0) << "the bag's card went with it";
}

TEST_F(DevtoolsJourney, EachToolButtonOpensItsEditorUnderItsTitlesAndAxisOpensNothing) {
    openEveryEditor("");
}

TEST_F(DevtoolsJourney, TheEditorsReadInEnglish) {
    setLanguage("en");
    openEveryEditor("_en");
}

TEST_F(DevtoolsJourney, TheAttributeComparisonListsWhatDiffersFirstInRed) {
    hireParty();
    standInCamp();
    const HeroRef hero = InfoHero::getTeam().front();
    // The server's hero rises ten levels that the client has not heard of.
    standin::heroOf(account(), hero->id).level = hero->level + 10;
    openConsole();
    tap("com_console.btn_gm_attrs");
    settle();
    const auto rows = find("frame_sheet.list").as<ListOf<Value>>();
    ASSERT_GT(rows->getItemCount(), 1);
    const Value first = rows->getData(1);
    EXPECT_TRUE(first["mismatch"].boolean());
    EXPECT_EQ(first["key"].text(), InfoHero::getName(*hero));
    EXPECT_NE(first["client"].number(), first["server"].number());
    bool matched = false;
    // Walks down the list and remembers whether a matching row has been seen. A differing row
    // after that breaks the order, so the differences have to form one block at the top.
    for (int row = 1; row <= rows->getItemCount(); ++row) {
        const bool mismatch = rows->getData(row)["mismatch"].boolean();
        EXPECT_FALSE(mismatch && matched) << "row " << row << " differs, below one that matches";
        matched = matched || !mismatch;
    }
    EXPECT_TRUE(matched) << "the other heroes' figures agree";
    // The colours are gathered from each label under the first cell. Comparing with a list of four
    // checks the number of labels and their colour in one go.
    std::vector<engine::Color> colours;
    const std::function<void(const Ref<engine::Node>&)> walk = [&](const Ref<engine::Node>& node) {
        if (const auto label = node.as<engine::Label>()) colours.push_back(label->getStyle().color);
        for (const auto& child : node->getChildren()) walk(child);
    };
    walk(rows->getCellUI(1));
    EXPECT_EQ(colours, std::vector<engine::Color>(4, Style::red)) << "all four cells of a row that differs are red";
    shot("sheet_attrs_mismatch");
}

TEST_F(DevtoolsJourney, TheTestSceneFollowsTheDeathsAndSpeedsUpAndRetries) {
    hireParty();
    logIn();
    // The three numbers of an army add up to its units: 1 on the first side and 2 + 1 = 3 on the
    // second, four in all. The bar shows the second side's share, so it starts at 3/4.
    TestScene::enter({.team1 = std::vector{1, 0, 0}, .team2 = std::vector{2, 1, 0}});
    ASSERT_TRUE(reachesScene("TestScene"));
    settle();
    // Gives -1 when the frame or its bar is missing. That is far from 3/4, so the first check
    // fails clearly; the wait further down relies on the bar being there, as -1 counts as below
    // 0.01.
    const auto bar = [] { return FRAME_test::instance ? FRAME_test::instance->shownFraction().value_or(-1) : -1; };
    EXPECT_NEAR(bar(), 3.0 / 4, 0.01) << "camp 2 holds three of the four living units";
    EXPECT_TRUE(Map::NO_UNIT_BLOCK);

    // A touch that stays within 20 points is a tap and leaves the map; a longer one drags it against the finger.
    std::vector<engine::Vec2> taps;
    // The listener belongs to the scene and collects each tap that the map reports, so the test
    // can tell a tap from a drag by the number of entries.
    notify::safeRegister(scene().get(), MapDrag::kMapTap, [&](engine::Vec2 point) { taps.push_back(point); });
    const engine::Vec2 middle = find("frame_test.bg")->getScreenBox().center();
    const double mapX = Map::current->x;
    drag(middle, {middle.x + 15, middle.y});
    ASSERT_EQ(taps.size(), 1U);
    EXPECT_NEAR(taps[0].x, middle.x + 15, 1);
    EXPECT_EQ(Map::current->x, mapX);
    drag(middle, {middle.x + 200, middle.y});
    // Read before settle(), at the moment the finger lets go. The difference from the place after
    // settle() is the glide.
    const double dropped = Map::current->x;
    settle();
    EXPECT_EQ(taps.size(), 1U) << "a drag is no tap";
    EXPECT_LT(dropped, mapX - 100) << "the map follows the finger";
    EXPECT_LT(Map::current->x, dropped) << "and glides on after it lets go";
    EXPECT_TRUE(isShown("frame_test.bt_speedup_yes"));
    EXPECT_FALSE(isShown("frame_test.bt_speedup_no"));
    tap("frame_test.bt_speedup_yes");
    EXPECT_TRUE(isShown("frame_test.bt_speedup_no"));
    shot("test_scene");
    // Either side may win, so the bar may end near 1 or near 0, and both count as the end of the
    // fight.
    ASSERT_TRUE(waitUntil([&] { return bar() > 0.99 || bar() < 0.01; }, 120)) << "one army is left";
    shot("test_scene_over");

    tap("frame_test.bt_retry");
    ASSERT_TRUE(reachesScene("TestScene"));
    settle();
    EXPECT_NEAR(bar(), 3.0 / 4, 0.01) << "the retry fights the same armies";
    EXPECT_TRUE(isShown("frame_test.bt_speedup_no")) << "the speed-up outlives the scene";
    // The speed-up outlives its scene, so the test switches it off again before it ends.
    tap("frame_test.bt_speedup_no");
}

TEST_F(DevtoolsJourney, TheRandomMapSceneFollowsAFingerThatDragsIt) {
    logIn();
    MyApp::enterScene(std::string(TestMapScene::kName));
    ASSERT_TRUE(reachesScene("Test"));
    settle();
    ASSERT_TRUE(Map::current);
    const engine::Vec2 middle = Map::current->getScreenBox().center();
    const double mapX = Map::current->x;
    EXPECT_GT(mapX, 0) << "the scene opens on the map's entrance";
    shot("test_map");
    drag(middle, {middle.x - 200, middle.y});
    settle();
    // The finger goes 200 points to the left and the map's x grows. The bound of 100 leaves room
    // for a drag that does not carry over in full.
    EXPECT_GT(Map::current->x, mapX + 100) << "the map moves against the finger";
}

TEST_F(DevtoolsJourney, TheColourPanelLightsTheMapWhenADragEnds) {
    standInCamp();
    openConsole();
    enter("envcolor");
    ASSERT_TRUE(isShown("pop_envcolor"));
    EXPECT_FALSE(isShown("com_console"));
    // The light as it was before, to show later that moving the handle for red leaves green alone.
    const engine::Color before = Map::current->getLightRGB();
    const auto handle = find("pop_envcolor.drag_r");
    // 400 points up is meant to go past the end of the track, so the value stops at its greatest,
    // 255. The radius and the least light are pushed past their ends in the same way and stop at 2
    // and 0.
    drag(handle, {0, 400});
    settle();
    EXPECT_EQ(text("pop_envcolor.flag_r"), "255") << "above the track's top is the most";
    EXPECT_EQ(Map::current->getLightRGB().r, 255);
    EXPECT_EQ(Map::current->getLightRGB().g, before.g);
    drag(find("pop_envcolor.drag_radius"), {0, 400});
    drag(find("pop_envcolor.drag_min"), {0, -400});
    settle();
    EXPECT_EQ(text("pop_envcolor.flag_radius"), "2");
    EXPECT_EQ(text("pop_envcolor.flag_min"), "0");
    EXPECT_EQ(Map::current->getLightConfig().radius, 2);
    tap("pop_envcolor.rain2_bt");
    frames(30);
    shot("envcolor");
    // The figure is cut after two decimals and not rounded: 0.456 is shown as 0.45, where rounding
    // would give 0.46.
    EXPECT_EQ(POP_envcolor::lightText(0.456), "0.45");
    openConsole();
    enter("envcolor");
    EXPECT_FALSE(POP_envcolor::isOpen()) << "the command switches it";
}

TEST_F(DevtoolsJourney, TheSkeletonViewerPlaysASetOverTheStoredGrey) {
    logIn();
    // Stored before the viewer opens, so it has to pick the grey up at the start. Half of 255 is
    // 127.5, which becomes 127 in the colour of the background.
    Cookie::set("POP_view_spine.gray", 0.5, true);
    openConsole();
    enter("view_spine");
    ASSERT_TRUE(isShown("frame_spine_view"));
    const auto actions = find("frame_spine_view.actions").as<ListOf<Value>>();
    ASSERT_GT(actions->getItemCount(), 1);
    EXPECT_EQ(actions->getData(1)["id"].text(), "idle") << "idle comes first";
    EXPECT_EQ(screen("frame_spine_view")->component("bg1")->getColor().r, 127);
    tap(rowWhere<Value>("frame_spine_view.sets", [](const Value& set) { return set["id"].text() == "nongdi_pair"; }));
    tap(rowWhere<Value>("frame_spine_view.actions", [](const Value& action) { return action["id"].text() != "idle"; }));
    shot("view_spine");
    // A drag far to the left goes past the end of the bar, so the stored grey has to stop at 0 and
    // not fall below it.
    drag(find("frame_spine_view.bar_gray"), {-600, 0});
    settle();
    EXPECT_EQ(Cookie::get("POP_view_spine.gray").number(), 0);
    // Idle goes to the front and the others follow in alphabetical order, whatever the order they
    // came in.
    EXPECT_EQ(POP_view_spine::actionOrder({"b", "idle", "a"}), (std::vector<std::string>{"idle", "a", "b"}));
    tap("frame_spine_view.btn_close");
    settle();
    EXPECT_FALSE(isShown("frame_spine_view"));
}

TEST_F(DevtoolsJourney, TheUseDropTesterComparesWhatFellWithTheDropRow) {
    logIn();
    openConsole();
    enter("real_usedrop");
    ASSERT_TRUE(isShown("pop_usedrop"));
    tap("pop_usedrop.bt_start");
    EXPECT_EQ(requests<proto::gm_item_usedrop_ui>().size(), 0) << "nothing runs without an item";
    tap("pop_usedrop.bt_item");
    tap("pop_sheet_select.eb_filter");
    // The anchors make the filter match the whole id, so row 1 of the list is this item and not
    // one whose id merely contains the digits.
    type("^440001$");
    settle();
    tap("pop_sheet_select.flag_list[1]");
    EXPECT_EQ(Cookie::get("POP_usedrop_item").integer(), 440001);
    EXPECT_THAT(text("pop_usedrop.flag_usedrop"), HasSubstr("use_drop：9001"));
    tap("pop_usedrop.eb_num");
    type("200");
    pressKey(engine::Key::Enter);
    tap("pop_usedrop.bt_start");
    settle();
    const std::string log = text("pop_usedrop.flag_log");
    EXPECT_THAT(log, HasSubstr("正确掉落 id:300101 名字:小治疗药水 占比:("));
    EXPECT_THAT(log, HasSubstr("完成 耗时:"));
    EXPECT_FALSE(isShown("pop_msg")) << "the waiting message goes when the report is done";
    shot("usedrop");
    // A refused run says so in the log and takes the waiting message down, as a finished one does.
    refuseNext<proto::gm_item_usedrop_ui>("server_error");
    tap("pop_usedrop.bt_start");
    settle();
    EXPECT_FALSE(isShown("pop_msg")) << "a refused run leaves no waiting message over the panel";
    EXPECT_THAT(text("pop_usedrop.flag_log"), HasSubstr("失败"));
    EXPECT_TRUE(isShown("pop_usedrop.close_pb"));
    // Shares are rounded up to two decimals, and one that has two decimals stays as it is.
    for (const auto& [share, shown] :
         {std::pair{0.12341, "12.35"}, {0.07, "7"}, {7.0 / 100, "7"}, {0.845, "84.5"}, {1.0 / 3, "33.34"}, {0.0, "0"}})
        EXPECT_EQ(POP_usedrop::percent(share), shown) << share;
}

TEST_F(DevtoolsJourney, TheSkillTestCastsTheChosenSkillAndSwitchesATestBuff) {
    // The choices are put into the cookies before the panel opens, because it fills its boxes from
    // them. The attacker and the target are written as a kind, a colon and an id.
    Cookie::set("POP_skill_test_attacker", "hero:9101");
    Cookie::set("POP_skill_test_target", "monster:101001");
    Cookie::set("POP_skill_test_skill", "10001");
    Cookie::set("POP_skill_test_buff", "nonesuch", true);
    ASSERT_NO_FATAL_FAILURE(openSkillTest());
    EXPECT_EQ(screen("pop_skill_test")->getEditBoxByTag("eb_attacker")->getText(), "hero:9101");
    tap("pop_skill_test.pb_buff_1");
    // The id of the first test buff names nothing, so the switch must refuse with a toast and
    // leave its mark off.
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"no buff id:nonesuch"});
    EXPECT_FALSE(isShown("pop_skill_test.enable_buff_1"));
    tap("pop_skill_test.pb_attack");
    frames(30);
    shot("skill_test");
    // The second 10002 does not make a third entry: it leaves its old place and goes to the end,
    // giving 10001, 10002. The picker then shows the list from its end, with 10002 on top.
    POP_skill_test::pushHistory("POP_skill_test_skill_history", 10002);
    POP_skill_test::pushHistory("POP_skill_test_skill_history", 10001);
    POP_skill_test::pushHistory("POP_skill_test_skill_history", 10002);
    EXPECT_EQ(Cookie::get("POP_skill_test_skill_history"), Value(Value::Array{10001, 10002}))
        << "a chosen id moves to the newest place";
    tap("pop_skill_test.pb_skill_history");
    const auto recent = find("pop_sheet_select.flag_list").as<ListOf<Value>>();
    ASSERT_EQ(recent->getItemCount(), 2);
    EXPECT_EQ(recent->getData(1)["id"].text(), "10002") << "the most recent first";
}

TEST_F(DevtoolsJourney, TheGuildBattleTestsOpenFromTheConsoleAndTheBossStageIsPicked) {
    logIn();
    openConsole();
    enter("gwartest");
    EXPECT_EQ(topPopUp(), "pop_gwar_test");
    EXPECT_FALSE(isShown("com_console"));
    PopManager::closeAll();
    settle();
    openConsole();
    enter("gwarpve");
    ASSERT_EQ(topPopUp(), "pop_gwar_pve_test");
    tap("pop_gwar_pve_test.bt_battle");
    const auto stages = find("pop_sheet_select.flag_list").as<ListOf<Value>>();
    ASSERT_GT(stages->getItemCount(), 0);
    const std::string first = stages->getData(1)["id"].text();
    tap("pop_sheet_select.flag_list[1]");
    // The stage picked is checked in two places, on the panel and in the cookie, so the choice is
    // both shown and stored.
    EXPECT_EQ(text("pop_gwar_pve_test.flag_battle"), first);
    EXPECT_EQ(Cookie::get("POP_gwar_pve_test_battle").text(), first);
}

TEST_F(DevtoolsJourney, TheHintTesterShowsRowsInTheirWidgetsAndPassesThroughThem) {
    standInCamp();
    openConsole();
    enter("testhint");
    ASSERT_TRUE(POP_test_hint::isOpen());
    const auto rows = find("pop_test_hint.list").as<ListOf<Row>>();
    ASSERT_GT(rows->getItemCount(), 2);
    tap("pop_test_hint.list[2]");
    EXPECT_EQ(text("pop_test_hint.flag_current_id"), rows->getData(2).text("id"));
    EXPECT_EQ(screen("pop_test_hint")->getEditBoxByTag("eb_new_text")->getText(), rows->getData(2).text("text"));
    // The text is set directly and then applied with the replace button, so the picture shows the
    // hint with the edited text.
    screen("pop_test_hint")->getEditBoxByTag("eb_new_text")->setText("短");
    tap("pop_test_hint.bt_replace");
    shot("test_hint");
    tap("pop_test_hint.bt_auto");
    // The number of frames grows with the sheet, with five to spare, so the pass has time to go
    // beyond its last row however many rows there are.
    frames(rows->getItemCount() + 5);
    EXPECT_EQ(rows->getSelectedIndex(), 1) << "a pass that reaches the end selects the first row";
    openConsole();
    enter("testdialog");
    EXPECT_FALSE(POP_test_hint::isOpen()) << "another sheet's command closes the panel";
    openConsole();
    // The command is entered twice: the first closes the panel that was open for another sheet and
    // the second opens it for this one. The guide's sheet further down needs the same two steps.
    enter("testdialog");
    ASSERT_TRUE(POP_test_hint::isOpen());
    tap("pop_test_hint.list[1]");
    settle();
    const auto dialogRows = find("pop_test_hint.list").as<ListOf<Row>>();
    ASSERT_TRUE(POP_dialog::isOpening()) << "the row's dialogue is shown";
    // The list is fetched again after the panel was reopened, since the one held from before
    // belongs to the panel that was closed.
    EXPECT_EQ(screen("pop_test_hint")->getEditBoxByTag("eb_new_text")->getText(), dialogRows->getData(1).text("text"));
    EXPECT_TRUE(isShown("pop_dialog"));
    shot("test_dialog");
    openConsole();
    enter("testguide");
    openConsole();
    enter("testguide");
    tap("pop_test_hint.bt_auto");
    EXPECT_EQ(text("pop_test_hint.flag_current_id"),
              find("pop_test_hint.list").as<ListOf<Row>>()->getData(2).text("id"))
        << "in guide mode the first step shows row 2";
    const auto banner = find("pop_test_hint.list").as<ListOf<Row>>()->getData(2);
    ASSERT_TRUE(banner.text("text_camp").empty()) << "this row has no camp text of its own";
    EXPECT_EQ(screen("pop_test_hint")->getEditBoxByTag("eb_new_text")->getText(), banner.text("name"))
        << "a row without a goal for this place shows what it has";
    // The banner is looked for among the panel's own children by its type, and it has to be shown
    // there and not merely exist.
    bool bannerShown = false;
    for (const auto& child : screen("pop_test_hint")->getChildren()) {
        if (const auto guide = child.as<FRAME_main_guide>()) bannerShown = guide->isShown();
    }
    EXPECT_TRUE(bannerShown) << "the banner is shown";
    shot("test_guide");
    // In guide mode each tap goes on by one row, so the second tap shows row 3. That row has a
    // text for the camp, and the box prefers it to the name.
    tap("pop_test_hint.bt_auto");
    const auto withGoal = find("pop_test_hint.list").as<ListOf<Row>>()->getData(3);
    EXPECT_EQ(screen("pop_test_hint")->getEditBoxByTag("eb_new_text")->getText(), withGoal.text("text_camp"));
}

TEST_F(DevtoolsJourney, TheHintPassStopsAtATallHintAndGoesOnPastItsEditedText) {
    std::vector<Row> hints = CsvParser::getCsvList("hint");
    // Puts the rows into the order of their lines in the sheet, so that index 2 is the third hint
    // the pass comes to. The pass thus has to go through two ordinary hints before it meets the
    // tall one.
    std::ranges::stable_sort(hints, {}, [](const Row& row) { return row.integer("__line"); });
    ASSERT_GT(hints.size(), 4U);
    const std::string tall = hints[2].text("id");
    std::string longText;
    for (int copy = 0; copy < 6; ++copy) longText += hints[2].text("text");
    // The sheet is changed before the panel is opened, with the hint's own text six times over,
    // which makes it taller than the limit of 80.
    patchSheet("hint", tall, "text", Cell(longText));
    standInCamp();
    openConsole();
    enter("testhint");
    ASSERT_TRUE(POP_test_hint::isOpen());
    const auto current = [&] { return text("pop_test_hint.flag_current_id"); };
    tap("pop_test_hint.bt_auto");
    // Ten frames are more than the pass needs to reach the third row, so finding it there means
    // that it stopped and was not just passing by.
    frames(10);
    EXPECT_EQ(current(), tall) << "the pass stops at the hint that is too tall";
    EXPECT_GT(POP_hint::textHeight, 80);
    screen("pop_test_hint")->getEditBoxByTag("eb_new_text")->setText("短");
    tap("pop_test_hint.bt_replace");
    EXPECT_EQ(current(), tall) << "the edited text is tried on the same hint";
    EXPECT_LT(POP_hint::textHeight, 80);
    tap("pop_test_hint.bt_auto");
    frames(10);
    // With the text shortened the hint fits, but the pass must not try the same row again, or it
    // could stay there for good.
    EXPECT_NE(current(), tall) << "going on, the pass leaves the hint it stopped at";
}

TEST_F(DevtoolsJourney, TheDialoguePassWaitsAtAQuestionUntilItIsAnsweredAndGoesOnAfterTheDialogue) {
    standInCamp();
    openConsole();
    enter("testdialog");
    ASSERT_TRUE(POP_test_hint::isOpen());
    // Reads the id that the panel shows at that moment, so it can be asked again after each
    // answer.
    const auto current = [&] { return text("pop_test_hint.flag_current_id"); };
    // The row is found by its id and tapped, so the pass begins at a dialogue that is known to ask
    // a question.
    tap(rowWhere<Row>("pop_test_hint.list", [](const Row& row) { return row.text("id") == "bard_greeting"; }));
    tap("pop_test_hint.bt_auto");
    frames(10);
    EXPECT_EQ(current(), "bard_greeting");
    ASSERT_TRUE(isShown("pop_dialog.answer[1]")) << "the pass stays at the question";
    tapText("讲吧。");
    EXPECT_FALSE(isShown("pop_dialog.answer[1]")) << "the answer is taken";
    // The answer's rows play to the end. The pass then shows the row at its place, the tapped one, which asks again.
    ASSERT_TRUE(waitUntil([&] { return isShown("pop_dialog.answer[1]"); }));
    EXPECT_EQ(current(), "bard_greeting");
    // The other answer ends the dialogue for good. The pass may then leave the row, and the wait
    // ends as soon as another id is shown.
    tapText("下次吧。");
    ASSERT_TRUE(waitUntil([&] { return current() != "bard_greeting"; }))
        << "the pass goes on once the dialogue is over";
}

TEST_F(DevtoolsJourney, TheAttributePanelOverridesAValueAndTheBackKeyResumesTheBattle) {
    ASSERT_NO_FATAL_FAILURE(openAttributePanel());
    // Opening the panel has to stop the battle, so that the values do not change while they are
    // being edited. The back key undoes this at the end.
    EXPECT_TRUE(MapFrameManager::core().isPaused());
    const auto units = find("frame_attr_debug.units").as<ListOf<Ref<CombatUnit>>>();
    ASSERT_GT(units->getItemCount(), 0);
    const Ref<CombatUnit> unit = units->getData(1);
    EXPECT_EQ(unit->battleData.camp, 1) << "the player's side comes first";
    // The row is found by the attribute's id, so the test does not depend on the place of the
    // attribute in the list.
    const std::string atkRow =
        rowWhere<AttrDebugRow>("frame_attr_debug.attrs", [](const AttrDebugRow& row) { return row.id == "atk"; });
    screen(atkRow)->getEditBoxByTag("bt_modify")->beginEditing();
    type("0");
    pressKey(engine::Key::Enter);
    settle();
    // Read after settle(), so the value has to last beyond the moment of the override.
    EXPECT_EQ(unit->attrs[AttrId("atk")], 0) << "the override holds for the rest of the battle";
    shot("attr_debug");
    pressKey(engine::Key::Back);
    settle();
    EXPECT_FALSE(isShown("frame_attr_debug"));
    EXPECT_FALSE(MapFrameManager::core().isPaused()) << "the back key lets the battle go on";
}

TEST_F(DevtoolsJourney, TheItemPickerHandsOnItsRowAndTheSheetListShowsEveryRow) {
    logIn();
    std::vector<std::optional<std::string>> picked;
    // Each answer is noted as the message of the chosen row, or as nothing when no row was chosen.
    // The size of the list also shows that a confirmation calls back exactly once.
    const auto onSelect = [&](const std::optional<FRAME_gm_select::Item>& item) {
        picked.push_back(item ? std::optional(item->msg) : std::nullopt);
    };
    const std::vector<FRAME_gm_select::Item> items{
        {.msg = "金币", .type = DropType::ITEM, .info = {.type = DropType::ITEM, .info = ItemCount{kGold, 5}}},
        {.msg = "技能", .type = DropType::SKILL, .info = {}}};
    FRAME_gm_select::open(items, onSelect);
    settle();
    tap("frame_gm_select.bt_confirm");
    settle();
    ASSERT_EQ(picked.size(), 1);
    EXPECT_FALSE(picked[0]) << "confirmed without a selection";
    EXPECT_FALSE(isShown("frame_gm_select"));

    FRAME_gm_select::open(items, onSelect);
    settle();
    // The second row is of another kind and brings up no detail window, so the picker itself stays
    // on top. The first row is tapped after it and is therefore the one handed on at the end.
    tap("frame_gm_select.list[2]");
    EXPECT_EQ(topPopUp(), "frame_gm_select") << "a row of another kind opens nothing";
    tap("frame_gm_select.list[1]");
    settle();
    EXPECT_EQ(topPopUp(), "frame_item_detail");
    shot("gm_select_detail");
    // The detail window lies over the picker and has to go before the confirm button can be
    // reached. The selection must survive that.
    PopManager::close();
    settle();
    tap("frame_gm_select.bt_confirm");
    settle();
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[1], "金币");

    FRAME_sheet_map::open("guide");
    settle();
    const auto rows = find("frame_sheet.list").as<ListOf<Value>>();
    EXPECT_EQ(rows->getItemCount(), static_cast<int>(CsvParser::getCsvList("guide").size()));
    const Row firstRow = CsvParser::getCsvList("guide").front();
    expectTitlesOverCells({{"id", firstRow.text("id")}, {"pre", firstRow.text("pre")}});
    shot("sheet_map");
    tap("frame_sheet.btn_close");
    // Closing has to let go of the instance itself, not just hide the window.
    EXPECT_FALSE(FRAME_sheet_map::instance);
}

TEST_F(DevtoolsJourney, ThePanelsReadInEnglish) {
    setLanguage("en");
    hireParty();
    standInCamp();
    openConsole();
    tap("com_console.btn_help");
    shot("console_help_en");
    tap("com_console.btn_gm_hero");
    ASSERT_TRUE(isShown("frame_sheet"));
    shot("sheet_hero_en");
    tap("frame_sheet.bt_jump");
    ASSERT_TRUE(isShown("pop_sheet_select"));
    shot("sheet_picker_en");
    // Choosing a row closes the picker, which uncovers the editor's back button for the next step.
    tap("pop_sheet_select.flag_list[1]");
    tap("frame_sheet.btn_back");
    tap("com_console.btn_gm_abyss");
    EXPECT_TRUE(showsText("Deepest layer (from 0)"));
    shot("sheet_abyss_en");
    tap("frame_sheet.btn_back");
    enter("envcolor");
    shot("envcolor_en");
    openConsole();
    // The second command closes the colour panel again, so that it does not lie over the windows
    // that follow.
    enter("envcolor");
    openConsole();
    enter("real_usedrop");
    shot("usedrop_en");
    // Clears the tester's window away before the console is opened for the next panel.
    PopManager::closeAll();
    settle();
    openConsole();
    enter("view_spine");
    ASSERT_TRUE(isShown("frame_spine_view"));
    shot("view_spine_en");
    tap("frame_spine_view.btn_close");
    for (const std::string tester : {"testhint", "testdialog", "testguide"}) {
        openConsole();
        enter(tester);
        ASSERT_TRUE(POP_test_hint::isOpen()) << tester;
        tap("pop_test_hint.list[1]");
        settle();
        shot(tester + "_en");
        // The same command closes its panel again.
        openConsole();
        enter(tester);
        ASSERT_FALSE(POP_test_hint::isOpen()) << tester;
    }
    FRAME_gm_select::open(
        {{.msg = "Gold", .type = DropType::ITEM, .info = {.type = DropType::ITEM, .info = ItemCount{kGold, 5}}}},
        [](const auto&) {});
    settle();
    shot("gm_select_en");
    tap("frame_gm_select.bt_confirm");
    FRAME_sheet_map::open("guide");
    settle();
    shot("sheet_map_en");
    tap("frame_sheet.btn_close");
}

TEST_F(DevtoolsJourney, TheSkillTestReadsInEnglish) {
    setLanguage("en");
    ASSERT_NO_FATAL_FAILURE(openSkillTest());
    shot("skill_test_en");
}

TEST_F(DevtoolsJourney, TheAttributePanelReadsInEnglish) {
    setLanguage("en");
    ASSERT_NO_FATAL_FAILURE(openAttributePanel());
    const auto units = find("frame_attr_debug.units").as<ListOf<Ref<CombatUnit>>>();
    ASSERT_GT(units->getItemCount(), 0);
    for (int index = 1; index <= units->getItemCount(); ++index) {
        // Cells are counted from 1 like the data. A unit may have no cell at the moment, and it is
        // then passed over, since there is no picture to measure.
        const Ref<UILayout> cell = units->getCellUI(index);
        if (!cell) continue;
        const auto portrait = cell->getComponentByTag<engine::Node>("flag_icon__pic");
        ASSERT_TRUE(portrait && !portrait->getChildren().empty()) << "unit " << index;
        const engine::Rect inside = cell->component("bg")->getScreenBox();
        // The picture itself, which its holder centres on the holder's origin.
        const engine::Rect drawn = portrait->getChildren().front()->getScreenBox();
        // The picture must have some width and lie within the cell's background on all four sides.
        // The test for the width keeps an empty picture from passing.
        EXPECT_TRUE(drawn.width > 0 && drawn.x >= inside.x && drawn.y >= inside.y &&
                    drawn.x + drawn.width <= inside.x + inside.width &&
                    drawn.y + drawn.height <= inside.y + inside.height)
            << "the portrait of unit " << index << " stays in its cell: " << drawn.x << "," << drawn.y << " "
            << drawn.width << "x" << drawn.height << " in " << inside.x << "," << inside.y << " " << inside.width << "x"
            << inside.height;
    }
    shot("attr_debug_en");
}

TEST_F(DevtoolsJourney, TheTestSceneReadsInEnglish) {
    setLanguage("en");
    hireParty();
    logIn();
    TestScene::enter({.team1 = std::vector{1, 0, 0}, .team2 = std::vector{2, 1, 0}});
    ASSERT_TRUE(reachesScene("TestScene"));
    settle();
    shot("test_scene_en");
}

TEST_F(DevtoolsJourney, TheMenusTimingOfABattleReadsInEnglish) {
    setLanguage("en");
    hireParty();
    standInAbyss(1);
    openConsole();
    // The console is closed but the menu stays revealed, and the battle's timing is written in the
    // overlay that holds the menu button.
    tap("com_console.btn_close");
    engage(MapEventManager::getEventByTagArray("monster").front());
    ASSERT_TRUE(waitUntil([this] { return !text("com_keyboard.flag_war").empty(); })) << "the battle's timing";
    EXPECT_TRUE(showsNoChinese());
    shot("console_battle_timing_en");
}

/// The battle's timing line stands clear of the battle's runes, and leaves with the battle, where it lay over the run's
/// runes after it.
TEST_F(DevtoolsJourney, TheBattlesTimingStandsClearOfTheRunes) {
    setLanguage("en");
    hireParty();
    standInAbyss(1);
    openConsole();
    tap("com_console.btn_close");
    const auto overlay = find("com_keyboard").as<UILayout>();
    // Gives an empty box when the line is not there, as after the battle. Such a box covers
    // nothing, so an absent line passes clearOf().
    const auto line = [&overlay] {
        const auto labels = overlay->getLabelsOnFlag("flag_war");
        return labels.empty() ? engine::Rect{} : labels.front()->getScreenBox();
    };
    // Rows that are not shown are skipped, so a caller may name more runes than the party has. The
    // comparison is strict, and boxes that only share an edge do not count as overlapping.
    const auto clearOf = [this](const engine::Rect& drawn, const std::vector<std::string>& rows) {
        for (const std::string& row : rows) {
            if (!isShown(row)) continue;
            const engine::Rect box = find(row)->getScreenBox();
            EXPECT_FALSE(drawn.x < box.right() && box.x < drawn.right() && drawn.y < box.top() && box.y < drawn.top())
                << "over " << row;
        }
    };
    const MapEventRef monster = MapEventManager::getEventByTagArray("monster").front();
    engage(monster);
    ASSERT_TRUE(waitUntil([this] { return !text("com_keyboard.flag_war").empty(); })) << "the battle's timing";
    // Has to be checked during the battle, since an empty box would pass the next check without
    // proving anything.
    ASSERT_GT(line().width, 0);
    clearOf(line(), {"frame_dungeon_battle.bottomUI.rune_caption", "frame_dungeon_battle.bottomUI.flag_rune_1",
                     "frame_dungeon_battle.bottomUI.flag_rune_4"});
    // The party may have won by now, so the monsters are killed only if the battle is still on.
    if (WarMachine::on()) WarMachine::killAllMonster(monster);
    ASSERT_TRUE(waitUntil([] { return !WarMachine::on(); }));
    // The window is resized within the same run, so the HUD has to lay itself out again each time
    // and is measured at three widths.
    for (const auto& [width, height] : {std::pair{1136, 640}, {960, 640}, {720, 720}}) {
        SCOPED_TRACE(fmt::format("{}x{}", width, height));
        setViewSize(width, height);
        settle();
        clearOf(line(), {"frame_dungeon.shrineUI.rune_caption", "frame_dungeon.shrineUI.rune_bg"});
        shot(fmt::format("console_after_battle_{}x{}", width, height));
    }
}

TEST_F(DevtoolsJourney, ATestBattleRestoresTheMapHoweverItEnds) {
    standInCamp();
    ASSERT_NO_FATAL_FAILURE(enterTestMap());
    openConsole();
    enter("bt:1,5");
    // The test battle changes two things on the map: it sets this flag for the monsters and
    // switches off the player's way to characters. Both have to be back to normal at the end.
    EXPECT_TRUE(Monster::noCheckBattle);
    EXPECT_TRUE(Player::current->npcNavDisabled);
    // Entered while the battle is on, so that the player's side loses it. The flags therefore have
    // to be restored by a defeat and not just by a victory.
    enter("weak");
    settle();
    wait(20);
    settle();
    EXPECT_FALSE(Monster::noCheckBattle) << "a lost test battle gives the map back its monsters";
    EXPECT_FALSE(Player::current->npcNavDisabled);
    // A monster asked for after the battle takes its level from the run again and not from the
    // test command.
    EXPECT_EQ(MapEventManager::getMonsterInfo(1).level, InfoDungeon::getLevel())
        << "monsters are born at the run's level";
}

}
