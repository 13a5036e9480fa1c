// The dust season's pass hub: the commissions pay their notes exp and chests, the notes pass is claimed, its exp bought
// and its paid track unlocked, and the codex's discovery is claimed; each red dot goes out.

#include "base/utf8.h"
#include "driver/game_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/desktop_store.h"
#include "engine/director.h"
#include "engine/label.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/dust/info_dust_codex.h"
#include "model/dust/info_dust_pass.h"
#include "model/dust/info_dust_task.h"
#include "proto/abyss.h"
#include "proto/dust.h"
#include "proto/world.h"
#include "runtime/csv_parser.h"
#include "runtime/geom_plane.h"
#include "runtime/time.h"
#include "standin/dust_pass.h"
#include "standin/item.h"
#include "ui/list.h"
#include "view/dust/frame_dust_next.h"
#include "world/map/map_event_manager.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

namespace {

// Plays the season's pass hub, mirror and next-floor choice through on-screen taps against a test
// server, then checks labels, dots, pop-ups, balances and screen boxes. A test first seeds the
// account with prepare(), then walks into the camp, and from there opens the hub at the board or
// the mirror at the stair. The first two tests follow rewards from claim to spent dot and share
// their state through the account, which they also change in mid-run and push to the game. The
// parameterised tests reuse the same steps at four window shapes and compare the boxes of what is
// drawn.
constexpr int kSeason = 1;
constexpr int kBoard = 14604;
constexpr int kStair = 14601;
constexpr int kDiamonds = 100200;
constexpr int kGold = 100100;

/// The HUD under the hub was built before the language changed; only the season's screens are held to English.
bool hasChinese(const std::string& texts) {
    // The text is decoded to code points first because the range test needs whole characters, not
    // UTF-8 bytes. The range U+4E00 to U+9FFF holds the common ideographs, so 笔 (U+7B14) counts
    // while full-width punctuation such as U+FF1A does not. An empty string gives false, so a
    // caller must also check that there is text at all.
    const std::u32string points = Utf8::decode(texts);
    return std::ranges::any_of(points, [](char32_t point) { return point >= 0x4E00 && point <= 0x9FFF; });
}

class DustJourneyPass : public GameFixture {
protected:
    /// The season's exp of every level together.
    static std::int64_t passTotal() { return InfoDust::getPassExpMax(kSeason); }

    // Call it before enterDustCamp(): it edits the account and the world directly and pushes
    // nothing. The account is returned so that a test can go on seeding, for example its season
    // record, before the camp is entered.
    standin::Account& prepare() {
        // The world stands at the season's abyss area, which the player has opened.
        const int area = CsvParser::getCsvData("dust", kSeason).integer("abyss_area");
        // The whole list is replaced, so this area is the world's one value. The account's area_id
        // below is set to the same number, and the two have to agree for the area to count as
        // opened.
        server().world().state<proto::worldList>().list =
            std::vector<proto::worldValue>{{.id = "abyss_area", .value = area}};
        account().state<proto::abyssRewardInfo>().area_id = area;
        standin::Account& player = account();
        prepareForCamp(player);
        standin::grant(player, {{kDiamonds, 1000}});
        // The server has counted the first three daily commissions as done, and the fourth halfway.
        // Of the weekly ones only the first.
        for (auto& task : account().state<proto::dustAchieveInfo>().list.edit()) {
            const Row row = CsvParser::getCsvData("dust_pass_achieve", task.base_id);
            // The bound lets 101, 102, 103 and 201 through, and 104 is excluded by hand; later ids
            // stay unfinished.
            const bool done = task.base_id != 104 && task.base_id <= 201;
            // The half is an integer division, so a goal of 5 gives 2 and a goal of 1 gives 0. Any
            // positive goal therefore stays short of done.
            task.count = done ? row.integer64("num") : row.integer64("num") / 2;
            task.count_time = player.now();
        }
        // Codex entry 1 is found but not yet paid, which lights the dot of tab 6 and gives the
        // codex test its one claim.
        account().state<proto::dustManualInfo>().list.edit().push_back({.base_id = 1, .rewarded = 0});
        return player;
    }

    /// Through the season page into the prepare stage, where the season's board stands.
    void enterDustCamp() {
        // Needs the state from prepare(). It returns void because a fatal assertion can only be
        // used in a function that returns nothing; the same holds for the other helpers that
        // assert.
        standInCamp();
        tap("frame_dungeon.bottomUI.bt_dust");
        settle();
        tap("frame_dust.main.bt_go");
        awaitParty();
        ASSERT_TRUE(InfoDungeon::inDustPrepare());
    }

    /// By the stair's ring.
    void openMirror() {
        walkUpTo(kStair);
        tap("frame_dungeon.nav_dust_enter.button_2");
        settle();
        ASSERT_EQ(topPopUp(), "frame_dust_mirror");
    }

    // The player must already be in the camp, since the hub is reached by walking to the board. It
    // opens the hub anew each time, which inEnglish() relies on to get screens built in the
    // current language.
    void openHub() {
        walkUpTo(kBoard);
        tap("frame_dungeon.nav_dust.button_3");
        settle();
        ASSERT_EQ(topPopUp(), "frame_dust_pass");
    }

    void showTab(int tab) {
        // The tab's number is also the number in its content's path, so showTab(2) brings up what
        // is addressed as tab_2.
        tap(fmt::format("frame_dust_pass.flag_tag_list[{}].bg", tab));
        settle();
    }

    bool tabDot(int tab) const { return isShown(fmt::format("frame_dust_pass.flag_tag_list[{}].redot", tab)); }

    // Gives the path of the row whose task has this id, to which callers add a child's name. The
    // row is searched for on every call rather than remembered, so a list that reorders after a
    // claim does not mislead the next tap.
    std::string dailyCell(int baseID) {
        return rowWhere<proto::dustAchieveTask>("frame_dust_pass.tab_2.flag_list",
                                                [baseID](const auto& task) { return task.base_id == baseID; });
    }

    void shots(const std::string& name) { shot(name); }

    /// The hub again in English, a picture of each tab.
    void inEnglish(const std::string& name, std::initializer_list<int> tabs) {
        // The hub must be open on entry. It is closed before the language changes and opened again
        // after, and it is left open on the last tab of the list with English still set, so a
        // caller that needs Chinese again has to switch back.
        tap("frame_dust_pass.close_pb");
        settle();
        setLanguage("en");
        openHub();
        for (const int tab : tabs) {
            showTab(tab);
            shot(fmt::format("{}_en_{}", name, tab));
            const std::string shown = text("frame_dust_pass");
            // Finding the title proves that the text was really read in English; without it an
            // empty string would pass the check for Chinese below.
            EXPECT_NE(shown.find("Dust notes"), std::string::npos);
            EXPECT_FALSE(hasChinese(shown)) << "tab " << tab;
        }
    }
};

TEST_F(DustJourneyPass, CommissionsPayTheirExpAndChestAndTheirDotsGoOut) {
    prepare();
    enterDustCamp();
    openHub();
    EXPECT_TRUE(tabDot(2));
    showTab(2);
    shots("dust_pass_daily");

    EXPECT_FALSE(isShown(dailyCell(104) + ".bt_reward")) << "half done";
    // Tapping the disabled button must only explain itself: the toast is taken here, so the count
    // of three further down covers just the three claims.
    tap(dailyCell(104) + ".bt_reward_disabled");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"请先完成委托"});
    for (const int task : {101, 102, 103}) {
        tap(dailyCell(task) + ".bt_reward");
        settle();
    }
    EXPECT_EQ(takeToasts().size(), 3U);
    // The sum of the three rewards is the whole exp, 110, so nothing was held before and the
    // refused tap on 104 paid nothing.
    EXPECT_EQ(InfoDust::getPassExp(kSeason), 40 + 40 + 30);
    EXPECT_TRUE(isShown(dailyCell(101) + ".label_already"));

    // Gold is read before the chest is opened, so the check is on the 2000 gained and not on a
    // fixed balance. The chest pays although 104 is still half done.
    const auto gold = standin::held(account(), kGold);
    tap("frame_dust_pass.tab_2.bt_reward");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    shots("dust_pass_daily_chest");
    tapOutside();
    settle();
    EXPECT_EQ(standin::held(account(), kGold), gold + 2000);
    EXPECT_TRUE(isShown("frame_dust_pass.tab_2.label_already"));
    // The tab's dot goes out only now, with the three rows and the chest all claimed.
    EXPECT_FALSE(tabDot(2));

    showTab(3);
    EXPECT_TRUE(isShown("frame_dust_pass.tab_3.bt_reward_disabled")) << "the weekly set is not done";
    shots("dust_pass_weekly");
    tap("frame_dust_pass.tab_3.bt_reward_disabled");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"请先完成所有委托"});
    inEnglish("dust_pass_tasks", {2, 3});
    tap("frame_dust_pass.close_pb");
    settle();
    // Undoes the language left by inEnglish(), with the hub closed so that the next openHub()
    // builds it in Chinese.
    setLanguage("cn");

    // Once the season has ended nothing more is claimed from the commissions, and no exp is sold.
    auto& seasons = server().world().state<proto::dustWorld>().gm_list.edit();
    for (auto& season : seasons) {
        // Both ends are put in the past and kept in order: at a clock of 1000 they become 998 and
        // 999.
        season.pre_etime = account().now() - 2;
        season.etime = account().now() - 1;
    }
    // The list was edited in the world's own state; the push carries the same times to the running
    // game, so both sides agree that the season is over.
    account().push(proto::dust_sync{.gm_list = seasons});
    settle();
    openHub();
    EXPECT_FALSE(isShown("frame_dust_pass.tab_1.top.bt_exp"));
    EXPECT_TRUE(isShown("frame_dust_pass.tab_1.top.label_ended"));
    showTab(2);
    EXPECT_TRUE(isShown("frame_dust_pass.tab_2.label_ended"));
    // The unfinished row is the telling one: its disabled button gives way to the ended label, so
    // no row still asks for the task to be completed.
    EXPECT_FALSE(isShown(dailyCell(104) + ".bt_reward_disabled"));
    EXPECT_TRUE(isShown(dailyCell(104) + ".label_ended"));
    shot("dust_pass_daily_ended");
}

TEST_F(DustJourneyPass, ThePassIsClaimedBoughtUnlockedAndTheCodexPaysItsFind) {
    standin::Account& player = prepare();
    // This is a reference into the account's state, kept for the whole test. Setting exp here
    // needs no push because the camp is not yet entered; the later change does.
    auto& record = standin::seasonRecordOf(player, kSeason);
    record.exp = 230; // levels 1 and 2, and 30 into level 3
    enterDustCamp();
    openHub();
    EXPECT_EQ(text("frame_dust_pass.tab_1.top.flag_level"), "笔记等级 2");
    EXPECT_TRUE(tabDot(1));
    shots("dust_pass_notes");

    tap("frame_dust_pass.tab_1.top.bt_get_all");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    tapOutside();
    settle();
    // Levels 1 and 2 are the only ones reached, so one tap on the claim-all button empties the
    // free track and hides the button too.
    EXPECT_FALSE(tabDot(1));
    EXPECT_FALSE(isShown("frame_dust_pass.tab_1.top.bt_get_all"));
    EXPECT_NE(InfoDustPass::getRecord(2, false), 0);

    // Paid through the desktop store: the paid track comes with the server's push once the payment is reported.
    EXPECT_EQ(text("frame_dust_pass.tab_1.top.flag_rmb_cost"), "售价 30 元");
    // The store's address and its answer have to be set before the pay button is tapped, as the
    // tap starts the payment.
    engine::desktop_store::setServer(server().web().address());
    engine::desktop_store::setChoice(engine::desktop_store::Choice::Pay);
    tap("frame_dust_pass.tab_1.top.bt_pay");
    settle();
    // The payment comes back through the server, so the test waits for the pass itself to become
    // paid before it reads the screen.
    ASSERT_TRUE(waitUntil([&] { return InfoDustPass::isPaid(kSeason); }));
    settle();
    // The tap outside is made only when a reward pop-up is on top; otherwise it would land on the
    // hub.
    if (topPopUp() == "pop_reward") tapOutside();
    settle();
    takeToasts();
    // The dot had gone out after the free claims. Unlocking the paid track lights it again for the
    // same levels 1 and 2.
    EXPECT_TRUE(tabDot(1)) << "the paid rewards of the levels reached";
    EXPECT_EQ(text("frame_dust_pass.tab_1.top.label_pay"), "第5级高级奖励");
    shots("dust_pass_notes_paid");
    // One paid reward is claimed by its own cell and the rest by the claim-all button, so both
    // ways are covered before the dot is checked.
    tap("frame_dust_pass.tab_1.flag_list[1].pay[1]");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_TRUE(showsText("高级悬赏奖励"));
    tapOutside();
    settle();
    tap("frame_dust_pass.tab_1.top.bt_get_all");
    settle();
    tapOutside();
    settle();
    EXPECT_FALSE(tabDot(1));

    // At the top level the whole purchase would overflow, and the question says so.
    record.exp = passTotal();
    // The game is already running, so the changed record has to be pushed before the hub can show
    // the top level.
    standin::pushSeason(player, record);
    settle();
    const auto diamonds = standin::held(player, kDiamonds);
    tap("frame_dust_pass.tab_1.top.bt_exp");
    settle();
    EXPECT_EQ(topPopUp(), "pop_notice");
    EXPECT_TRUE(showsText("溢出"));
    shots("dust_pass_buy_exp");
    tap("pop_notice.confirm_pb_1");
    settle();
    // Confirming still costs the full 50 diamonds, while the exp stays at the season's total: what
    // is bought above the cap is lost, as the question warned.
    EXPECT_EQ(standin::held(player, kDiamonds), diamonds - 50);
    EXPECT_EQ(InfoDust::getPassExp(kSeason), passTotal());
    EXPECT_EQ(text("frame_dust_pass.tab_1.top.flag_exp"), "经验 --/--");

    EXPECT_TRUE(tabDot(6));
    showTab(6);
    shots("dust_pass_codex");
    // Entry 1 is the one seeded as found. The test on item.csv comes first so that an item without
    // a table row is passed over before its id is read.
    const std::string cinder = rowWhere<InfoDustAttrManual::Item>(
        "frame_dust_pass.tab_6.flag_list", [](const auto& item) { return item.csv && item.csv.id() == 1; });
    tap(cinder + ".bg");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    tapOutside();
    settle();
    EXPECT_FALSE(tabDot(6));
    // The same row is tapped again: with its reward claimed, the tap now opens the detail instead
    // of paying.
    tap(rowWhere<InfoDustAttrManual::Item>("frame_dust_pass.tab_6.flag_list",
                                           [](const auto& item) { return item.csv && item.csv.id() == 1; }) +
        ".bg");
    settle();
    EXPECT_EQ(topPopUp(), "frame_dust_attr_detail");
    shots("dust_pass_codex_detail");
    tap("frame_dust_attr_detail.close_pb");
    settle();
    inEnglish("dust_pass_hub", {1, 6});
    // inEnglish() ended on tab 6, so the codex is already in front. Entry 2 was not seeded as
    // found, so its tap leads to the detail with no reward in between.
    tap(rowWhere<InfoDustAttrManual::Item>("frame_dust_pass.tab_6.flag_list",
                                           [](const auto& item) { return item.csv && item.csv.id() == 2; }) +
        ".bg");
    settle();
    shot("dust_pass_codex_detail_en");
    EXPECT_FALSE(hasChinese(text("frame_dust_attr_detail")));
}

/// The dust camp's HUD at each shape of window.
class DustJourneyPassShapes : public ShapedJourney<DustJourneyPass> {
protected:
    void expectTheNextFloorsChoiceWhole(int level, const std::string& name);
};

// Each TEST_P below runs once per shape, so the five of them make twenty runs.
INSTANTIATE_TEST_SUITE_P(, DustJourneyPassShapes,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         nameOf);

// Without a guild's war or boss the pass comes up under the way out, with no button's place left empty between them,
// though the two stand in different strips.
TEST_P(DustJourneyPassShapes, ThePassStandsUnderTheWayOutWithNoEmptyPlaceBetween) {
    setLanguage("en");
    prepare();
    enterDustCamp();
    const auto strip = screen("frame_dungeon.exitUI");
    // These are preconditions: with either guild button present, a gap between the way out and the
    // pass would be expected.
    ASSERT_FALSE(strip->hasComponent("bt_union_war"));
    ASSERT_FALSE(strip->hasComponent("bt_union_pve"));
    const engine::Rect out = boxOf("frame_dungeon.exitUI.bt_exit");
    const engine::Rect pass = boxOf("frame_dungeon.bottomUI.bt_pass");
    const std::string where = testing::PrintToString(pass) + " under " + testing::PrintToString(out);
    // A box's y is its lower edge and top() its upper one, with heights growing upward, so a
    // smaller value is lower on the screen.
    EXPECT_LT(pass.top(), out.y) << "the pass is below the way out: " << where;
    // The gap has to be smaller than one button. With the way out at y 500 and 80 high, a pass
    // whose top is 470 leaves 30 and passes; a top of 400 leaves 100 and fails.
    EXPECT_LT(out.y - pass.top(), out.height) << "a button's place is left empty between them: " << where;
    EXPECT_NEAR(pass.right(), out.right(), 2) << "one column, by its right edge: " << where;
    const engine::Rect dot = boxOf("frame_dungeon.bottomUI.redot_pass");
    EXPECT_GT(dot.intersection(pass).height, 0) << "the pass's dot moves with it: " << testing::PrintToString(dot);
    shot("dust_camp_pass_" + suffix());
}

// The mirror's panel is as tall as its words, with no band between its paragraphs.
TEST_P(DustJourneyPassShapes, TheMirrorsPanelIsAsTallAsItsWords) {
    setLanguage("en");
    prepare();
    enterDustCamp();
    openMirror();
    shot("dust_mirror_" + suffix());

    const engine::Rect panel = boxOf("frame_dust_mirror.bg");
    std::vector<engine::Rect> words;
    // A std::function is used because the walk calls itself by name. A hidden node ends its
    // branch, so labels under it are not counted even if they are visible themselves.
    const std::function<void(const Ref<engine::Node>&)> collect = [&](const Ref<engine::Node>& node) {
        if (!node->isVisible()) return;
        if (const auto label = node.as<engine::Label>(); label && !label->getText().empty()) {
            const engine::Rect box = label->getScreenBox();
            // A label belongs to the panel when its centre lies in it, which leaves out words
            // drawn elsewhere on the mirror's screen.
            if (panel.contains(box.center())) words.push_back(box);
        }
        for (const auto& child : node->getChildren()) collect(child);
    };
    collect(screen("frame_dust_mirror"));
    ASSERT_GE(words.size(), 3u) << "the heading and two paragraphs";
    // Sorted from the top down, so that neighbours in the list are neighbours on the screen.
    std::ranges::sort(words, [](const engine::Rect& a, const engine::Rect& b) { return a.top() > b.top(); });
    for (std::size_t index = 1; index < words.size(); ++index) {
        // The gap runs from the upper label's lower edge to the next one's top. With edges at 300
        // and 280 it is 20 and passes; at 300 and 270 it is 30 and fails.
        EXPECT_LE(words[index - 1].y - words[index].top(), 24) << "between " << testing::PrintToString(words[index - 1])
                                                               << " and " << testing::PrintToString(words[index]);
    }
    EXPECT_LE(words.back().y - panel.y, 48) << "below the last words " << testing::PrintToString(words.back())
                                            << " in the panel " << testing::PrintToString(panel);
}

// The mirror's skills stand around the stair at the focus's zoom: the party stands where neither they nor the panel
// hide any of its heroes, inside the view, and faces the stair.
TEST_P(DustJourneyPassShapes, ThePartyStandsInSightBesideTheMirrorsSkills) {
    setLanguage("en");
    prepare();
    enterDustCamp();
    openMirror();
    // The boxes are compared only once the leader has stopped; measured during the walk, they
    // would describe a passing position.
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
    settle();
    shot("dust_mirror_party_" + suffix());

    std::vector<std::pair<std::string, engine::Rect>> covers{{"the panel", boxOf("frame_dust_mirror.bg")}};
    const auto skills = static_cast<int>(InfoDust::getMirrorList(kSeason).size());
    // Cells are numbered from 1 in the paths, so the loop runs up to and including the number of
    // skills.
    for (int index = 1; index <= skills; ++index) {
        const std::string cell = fmt::format("frame_dust_mirror.cell[{}]", index);
        covers.emplace_back(text(cell + ".flag_name"), boxOf(cell + ".bg"));
    }
    ASSERT_GE(covers.size(), 4u) << "the panel and the skills";
    const engine::Rect view{{0, 0}, engine::Director::viewSize()};
    const auto party = Player::current->getTrainUnits();
    ASSERT_GE(party.size(), 2u) << "the leader and followers";
    for (const Ref<Hero>& hero : party) {
        const std::optional<engine::Rect> figure = hero->figureOnScreen(0);
        ASSERT_TRUE(figure) << hero->data.text("name") << " is shown";
        // Only the figure's centre has to be in the view, so a hero may reach slightly over its
        // edge.
        EXPECT_TRUE(view.contains(figure->center()))
            << hero->data.text("name") << " at " << testing::PrintToString(*figure);
        for (const auto& [what, box] : covers) {
            const engine::Rect common = box.intersection(*figure);
            // A hero counts as hidden only when the shared area has both width and height; boxes
            // that merely touch along an edge pass.
            EXPECT_FALSE(common.width > 0 && common.height > 0)
                << hero->data.text("name") << " at " << testing::PrintToString(*figure) << " under " << what << " at "
                << testing::PrintToString(box);
        }
    }
    const Ref<Npc> stair = Npc::getInstance(kStair);
    ASSERT_TRUE(stair);
    // The angle to the stair is turned into a direction by the same getDir that describes the
    // leader's facing, so two directions are compared and not raw angles.
    EXPECT_EQ(Player::current->getDir(),
              Player::current->getDir(GeomPlane::angle(Player::current->position(), stair->position())))
        << "the leader faces the stair";
}

/// The choice of the next floor from a floor of the record's `level`, where the floor's way down opens it: it lies
/// whole in the view, its cards and its way in inside its panel.
void DustJourneyPassShapes::expectTheNextFloorsChoiceWhole(int level, const std::string& name) {
    // Call it after prepare() and before the camp is entered, because the record is edited without
    // a push. An existing record of the season is changed in place, so the list never gets a
    // second one from here.
    auto& list = account().state<proto::dustState>().list.edit();
    const auto record = std::ranges::find(list, kSeason, [](const auto& one) { return *one.base_id; });
    if (record == list.end()) {
        list.push_back({.base_id = kSeason, .curr_level = level, .max_level = level});
    } else {
        record->curr_level = level;
        // Both levels move together, so the current floor is not above the highest one reached.
        record->max_level = level;
    }
    enterDustCamp();
    walkUpTo(kStair);
    tap("frame_dungeon.nav_dust_enter.button_1");
    settle();
    tap("frame_dust_enter.bt_enter");
    awaitParty();
    ASSERT_TRUE(InfoDungeon::inDust());
    const MapEventRef down = MapEventManager::getEventByTagOne("go_next");
    ASSERT_TRUE(down);
    // The choice is opened by the event's index, which spares the walk and any fight on the way to
    // the stairs down.
    FRAME_dust_next::open(down->index);
    settle();
    const std::string next = topPopUp();
    // Only the start of the name is fixed, since the kind of choice depends on the floor. The full
    // name found here is the root of every path below.
    ASSERT_THAT(next, testing::StartsWith("frame_dust_next_"));
    shot(name + "_" + suffix());
    const engine::Size view = engine::Director::viewSize();
    const engine::Rect panel = boxOf(next + ".bg");
    const std::string where = testing::PrintToString(panel);
    EXPECT_GE(panel.x, 0) << where;
    EXPECT_GE(panel.y, 0) << where;
    EXPECT_LE(panel.right(), view.width) << where;
    EXPECT_LE(panel.top(), view.height) << where;
    const auto cards = find(next + ".flag_list").as<List>();
    ASSERT_TRUE(cards);
    for (int card = 1; card <= cards->getItemCount(); ++card) {
        const engine::Rect box = boxOf(fmt::format("{}.flag_list[{}].bg", next, card));
        // The part shared with the panel equals the card only when the card lies wholly inside. A
        // card from 450 to 550 in a panel ending at 500 is cut to 450 to 500 and fails.
        EXPECT_TRUE(panel.intersection(box) == box) << "card " << card << " " << testing::PrintToString(box);
    }
    const engine::Rect enter = boxOf(next + ".bt_enter");
    EXPECT_TRUE(panel.intersection(enter) == enter) << testing::PrintToString(enter);
}

TEST_P(DustJourneyPassShapes, TheNextFloorsChoiceOfThreeStagesLiesWholeInTheView) {
    setLanguage("en");
    prepare();
    expectTheNextFloorsChoiceWhole(1, "dust_next_cards");
}

TEST_P(DustJourneyPassShapes, TheNextFloorsChoiceOfALordsFloorLiesWholeInTheView) {
    setLanguage("en");
    prepare();
    expectTheNextFloorsChoiceWhole(2, "dust_next_lord");
}
}
