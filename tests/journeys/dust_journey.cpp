// The dust season played by touch: the hub's countdown that opens the season, the prepare stage, the run entry with a
// substitute, the next floor's cards, the dust shop, the ranking page by page, and the settlement at the season's end.

#include "driver/run_fixture.h"
#include "engine/drawn_box.h"
#include "engine/label.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "proto/abyss.h"
#include "proto/dust.h"
#include "proto/hero.h"
#include "proto/shop.h"
#include "rules/event_draws.h"
#include "runtime/csv_parser.h"
#include "runtime/time.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "ui/animation.h"
#include "ui/text_area.h"
#include "ui/ui_layout.h"
#include "view/dust/frame_dust_next.h"
#include "view/dust/frame_dust_ranking.h"
#include "view/dust/pass_hub.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/npc.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>

namespace {

constexpr int kStair = 14601;
constexpr int kMarket = 14603;
constexpr int kCrystal = 460001;
constexpr int kWarrior = 100020;
constexpr std::int64_t kOpensIn = 60;
/// How far above the season button's middle its swirl turns.
constexpr double kSwirlLift = 12;
/// The first lord's floor, its pack and its guide.
constexpr int kLordFloor = 3;
constexpr int kLordGroup = 4631;
constexpr int kGuide = 14605;
constexpr int kTavernKeeper = 10001;

/// What the figure on the hero place `cell` covers.
engine::Rect figureBox(const engine::Node& cell) {
    for (const Ref<engine::Node>& child : cell.getChildren()) {
        if (dynamic_cast<const Map*>(child.get())) return engine::drawnBox(*child);
    }
    return {};
}

/// Played once in each language, for the pictures of both.
class DustJourney : public RunFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        if (GetParam() == "en") setLanguage("en");
        // The season belongs to the stand-in's deepest abyss area, which the player has opened.
        account().state<proto::abyssRewardInfo>().area_id = CsvParser::getMaxID("abyss_area");
        standin::grant(account(), {{kCrystal, 500}});
    }

    void setSeason(std::int64_t start, std::int64_t mainEnd, std::int64_t end) {
        server().world().state<proto::dustWorld>().gm_list =
            std::vector<proto::dustSeasonTime>{{.id = 1, .stime = start, .pre_etime = mainEnd, .etime = end}};
    }

    /// What shows now, in the language of the run. Only the season's own screens are held to their English here.
    void shots(const std::string& name, bool isOwnScreen = true) {
        shot(name + "_" + GetParam());
        if (isOwnScreen && GetParam() == "en") EXPECT_TRUE(showsNoChinese()) << name;
    }

    /// From the camp by the season's page into its own camp, the season running for a few weeks more.
    void enterTheSeasonsCamp() {
        const auto now = static_cast<std::int64_t>(server().now());
        setSeason(now - 10, now + 20 * 86400, now + 22 * 86400);
        standInCamp();
        tap("frame_dungeon.bottomUI.bt_dust");
        settle();
        tap("frame_dust.main.bt_go");
        awaitParty();
    }

    /// The text of the ranking tab in the run's language.
    static std::string rankingTab() { return GetParam() == "en" ? "Ranking" : "排行榜"; }
};

TEST_P(DustJourney, TheCountdownOpensTheSeasonAndARunGoesFromTheCampThroughAFloorToTheNextCard) {
    const auto now = static_cast<std::int64_t>(server().now());
    setSeason(now + kOpensIn, now + 20 * 86400, now + 22 * 86400);
    // The team fights at level 30 in the first tier of its jobs, a branch chosen; a recruit of level 1, whose first
    // tier has no branch yet, waits outside it, to stand in at the team's level and tier.
    prepareForCamp(account());
    for (proto::heroInfo& hero : account().state<proto::heroState>().heroes.edit()) {
        hero.base_id = hero.base_id + 1;
        hero.level = 30;
        hero.skill_enc[1] = 1;
        hero.auto_skill = 1;
    }
    proto::heroInfo recruit = standin::rollHero(account(), 1);
    recruit.base_id = kWarrior;
    recruit.level = 1;
    recruit.skill_enc[1] = 0;
    const HeroId weaker = standin::addHero(account(), recruit);
    standin::heroOf(account(), weaker).pos = 0;
    standInCamp();
    // The season button's swirl rings the button's middle, a little higher.
    const auto swirl = find("frame_dungeon.bottomUI.ui_dust").as<Animation>();
    ASSERT_TRUE(swirl);
    const engine::Rect button = find("frame_dungeon.bottomUI.bt_dust")->getScreenBox();
    const engine::Rect ring = swirl->getPicture()->getScreenBox();
    EXPECT_NEAR(ring.center().x, button.center().x, 2);
    EXPECT_NEAR(ring.center().y, button.center().y + kSwirlLift, 2) << "y runs up";

    tap("frame_dungeon.bottomUI.bt_dust");
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust");
    EXPECT_TRUE(isShown("frame_dust.main.label_state_1"));
    EXPECT_FALSE(isShown("frame_dust.main.bt_go"));
    shots("dust_hub_countdown");

    // The season's own time is what is waited for: the countdown runs out and the page turns to "go".
    wait(static_cast<double>(kOpensIn) + 1);
    settle();
    EXPECT_TRUE(isShown("frame_dust.main.label_state_2"));
    ASSERT_TRUE(isShown("frame_dust.main.bt_go"));
    shots("dust_hub_open");

    tap("frame_dust.main.bt_go");
    awaitParty();
    ASSERT_TRUE(InfoDungeon::inDustPrepare());
    shots("dust_prepare_stage", false);

    // The run entry: the recruit stands behind the first slot once its first tier has a branch.
    walkUpTo(kStair);
    tap("frame_dungeon.nav_dust_enter.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust_enter");
    // Each hero of the team stands within its place, its head under the place's upper edge.
    for (const int pos : {1, 2, 3}) {
        const std::string cell = "frame_dust_enter.flag_list[" + std::to_string(pos) + "]";
        const engine::Rect place = find(cell + ".bg")->getScreenBox();
        const engine::Rect figure = figureBox(*find(cell));
        EXPECT_GT(figure.height, 40) << pos;
        EXPECT_GE(figure.y, place.y) << pos;
        EXPECT_LE(figure.top(), place.top()) << pos << "; y runs up";
    }
    // The stage's card says what the stage holds right under its name, with no empty band between them.
    const engine::Rect name = find("frame_dust_enter.flag_stage[1].flag_stage")->getScreenBox();
    const engine::Rect size = find("frame_dust_enter.flag_stage[1].flag_desc_1")->getScreenBox();
    EXPECT_LE(name.y - size.top(), 40) << "the name at " << testing::PrintToString(name) << ", the size at "
                                       << testing::PrintToString(size);
    shots("dust_enter");
    tap("frame_dust_enter.flag_list_sub[1].flag_slot");
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust_sub_select");
    tap(rowWhere<HeroRef>("frame_dust_sub_select.flag_list", [&](const HeroRef& hero) { return hero->id == weaker; }) +
        ".bg");
    settle();
    ASSERT_TRUE(isShown("frame_dust_sub_select.bt_confirm_disabled")) << "its first tier has no branch";
    shots("dust_sub_select");
    tap("frame_dust_sub_select.flag_skill_list[1].enc_bg_2");
    settle();
    ASSERT_TRUE(isShown("frame_dust_sub_select.bt_confirm"));
    tap("frame_dust_sub_select.bt_confirm");
    settle();
    ASSERT_THAT(requests<proto::hero_dust_skill>(), testing::SizeIs(1));
    EXPECT_THAT(*requests<proto::hero_dust_skill>().at(0).enc_list, testing::ElementsAre(2));
    EXPECT_EQ(InfoHero::getHero(weaker)->skill_enc[1], 2) << "the branch is saved";
    EXPECT_THAT(requests<proto::dust_sub_hero>(), testing::SizeIs(1));
    EXPECT_EQ(InfoDust::getDataByID(1)->hero1[1], weaker);
    shots("dust_enter_with_sub");

    const InfoDust::RunSeason prepare = InfoDust::getData();
    const DustStage::Card firstCard =
        InfoDust::getStageName(prepare.record, prepare.row, static_cast<double>(InfoDungeon::getSeed()), true, 1, 1);
    tap("frame_dust_enter.bt_enter");
    awaitParty();
    ASSERT_TRUE(InfoDungeon::inDust());
    EXPECT_EQ(InfoDungeon::getID(), std::to_string(firstCard.stageName)) << "the floor is the card that was shown";
    shots("dust_floor_1", false);

    // The team: on duty, and the recruit waiting at full health; put on duty, it fights at the sample's level and
    // tier.
    const HeroId leader = InfoHero::getTeamInPos().at(1)->id;
    tap("frame_dungeon.bottomUI.bt_dust_team");
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust_team");
    EXPECT_TRUE(isShown("frame_dust_team.flag_list[1].label_on"));
    EXPECT_FALSE(isShown("frame_dust_team.flag_list[1].bt_on"));
    EXPECT_EQ(text("frame_dust_team.flag_list[2].flag_hp_percent"), "100%");
    ASSERT_TRUE(isShown("frame_dust_team.flag_list[2].bt_on"));
    EXPECT_FALSE(isShown("frame_dust_team.flag_list[3]")) << "the second place is empty";
    shots("dust_team");
    {
        // The sample beside the hero on duty: its head whole in its small box, so that the well shows in the upper
        // corners beside the hair, as it shows between the box and the name; and its stars inside the well.
        const std::string sample = "frame_dust_team.flag_list[1]";
        const auto cell = find(sample).as<UILayout>();
        const engine::Rect face = cell->getTransformToScreen().bounds(cell->flag("flag_leader").rect());
        const engine::Color well = pixel({face.right() + 2, face.y + 4});
        EXPECT_TRUE(showsColor({face.x + 3, face.top() - 3}, well, 12)) << "the face's upper left";
        EXPECT_TRUE(showsColor({face.right() - 3, face.top() - 3}, well, 12)) << "the face's upper right";
        const engine::Rect stars = find(sample + ".star")->getScreenBox();
        EXPECT_LE(stars.right(), find(sample + ".leader_bg")->getScreenBox().right()) << "a star past the well";
    }
    tap("frame_dust_team.flag_list[2].bt_on");
    settle();
    ASSERT_THAT(requests<proto::dust_sub_on>(), testing::SizeIs(1));
    EXPECT_EQ(requests<proto::dust_sub_on>().at(0).pos, 1);
    EXPECT_EQ(requests<proto::dust_sub_on>().at(0).index, 1);
    ASSERT_EQ(InfoHero::getTeamInPos().at(1)->id, weaker);
    const HeroRef raised = InfoDust::cloneSample(*InfoHero::getHero(weaker));
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->level, 30);
    EXPECT_EQ(CsvParser::getCsvData("hero", raised->base_id).integer("job_level"), 1);
    EXPECT_EQ(InfoDust::getDataByID(1)->hero1[1], leader) << "the hero that left waits in its place";
    EXPECT_TRUE(isShown("frame_dust_team.flag_list[1].label_on"));
    shots("dust_team_swapped");
    // Had the leader fallen before it stepped back, the server would keep it off duty.
    const auto waitingHealth = [this]() -> Field<std::int64_t>& {
        auto& records = account().state<proto::dustState>().list.edit();
        const auto kept = std::ranges::find(records, 1, [](const auto& record) { return *record.base_id; });
        if (kept == records.end()) fail("no record of the season");
        return kept->hero_hp1[1];
    };
    const Field<std::int64_t> carried = waitingHealth();
    waitingHealth() = 0;
    std::optional<std::string> refused;
    InfoDust::setSubOn(1, 1, [] {}, [&](const std::string& err) { refused = err; });
    settle();
    EXPECT_EQ(refused, "dust_sub_dead");
    EXPECT_EQ(InfoHero::getTeamInPos().at(1)->id, weaker);
    waitingHealth() = carried;
    tapOutside();
    settle();

    // The floor is cleared, and its way down opens the choice; the second card is the stage of the next floor.
    // The way down: whatever stands in the way is fought, and stepping on the floor's exit opens the choice.
    const MapEventRef down = MapEventManager::getEventByTagOne("go_next");
    ASSERT_TRUE(down);
    const auto isChoosing = [this] { return topPopUp().starts_with("frame_dust_next_"); };
    for (int fight = 0; fight < 6 && !isChoosing(); ++fight) {
        walkTo(MapEventManager::getEventCenter(down), isChoosing);
        if (WarMachine::on() || Map::current->isBattle() || Map::current->isBattlePrepare()) {
            if (fight == 0) shots("dust_floor_fight", false);
            winBattle();
        }
    }
    settle();
    ASSERT_THAT(topPopUp(), testing::StartsWith("frame_dust_next_"));
    const InfoDust::RunSeason floor = InfoDust::getData();
    const auto downInfo = InfoDungeon::getEventInfo(down->index);
    const double seed = downInfo ? static_cast<double>(downInfo->seed) : 1;
    const DustStage::Card secondCard = InfoDust::getStageName(floor.record, floor.row, seed, false, 2, 2);
    const std::string next = topPopUp();
    // Dragging a card's text scrolls it and chooses nothing.
    drag(find(next + ".flag_list[2].flag_desc"), {0, 80});
    settle();
    EXPECT_TRUE(isShown(next + ".flag_list[1].selected"));
    EXPECT_FALSE(isShown(next + ".flag_list[2].selected"));
    EXPECT_TRUE(isShown(next + ".flag_list[2].bg")) << next + ".flag_list[2].bg";
    tap(next + ".flag_list[2].bg");
    settle();
    // The cards end below the tallest of their descriptions, with no empty band at their foot.
    const auto cards = find(next + ".flag_list").as<List>();
    ASSERT_TRUE(cards);
    double band = 1e9;
    for (int card = 1; card <= cards->getItemCount(); ++card) {
        const std::string path = fmt::format("{}.flag_list[{}]", next, card);
        const auto desc = find(path + ".flag_desc").as<TextArea>();
        ASSERT_TRUE(desc) << path;
        const double foot = desc->getScreenBox().top() - desc->totalHeight();
        band = std::min(band, foot - find(path + ".bg")->getScreenBox().y);
    }
    EXPECT_LE(band, 40) << "below the tallest description";
    shots("dust_next");
    EXPECT_TRUE(isShown(next + ".bt_enter")) << next + ".bt_enter";
    tap(next + ".bt_enter");
    settle();
    ASSERT_THAT(requests<proto::dust_next>(), testing::SizeIs(1));
    EXPECT_EQ(requests<proto::dust_next>().at(0).enter_index, 2);
    EXPECT_EQ(requests<proto::dust_next>().at(0).event_index, down->index);
    ASSERT_EQ(topPopUp(), "frame_dust_next_reward") << "the floor pays before the next one";
    shots("dust_next_reward");
    EXPECT_TRUE(isShown("frame_dust_next_reward.bt_close")) << "frame_dust_next_reward.bt_close";
    tap("frame_dust_next_reward.bt_close");
    awaitParty();
    EXPECT_EQ(InfoDungeon::getID(), std::to_string(secondCard.stageName));
    EXPECT_EQ(InfoDust::getCurrLevel(), 2);
    shots("dust_floor_2", false);

    // Leaving the floor goes back to the prepare stage, not to the camp.
    EXPECT_TRUE(isShown("frame_dungeon.exitUI.bt_exit_tp")) << "frame_dungeon.exitUI.bt_exit_tp";
    tap("frame_dungeon.exitUI.bt_exit_tp");
    settle();
    ASSERT_EQ(topPopUp(), "frame_dungeon_exit_tp");
    shots("dust_leave", false);
    EXPECT_TRUE(isShown("frame_dungeon_exit_tp.bt_exit")) << "frame_dungeon_exit_tp.bt_exit";
    tap("frame_dungeon_exit_tp.bt_exit");
    settle();
    // What the run brought is shown on the way out.
    ASSERT_EQ(topPopUp(), "frame_dungeon_result");
    shots("dust_leave_result", false);
    awaitMap([&] { tap("frame_dungeon_result.bt_confirm"); });
    EXPECT_TRUE(InfoDungeon::inDustPrepare());
}

// A season that closes while the party is down on one of its floors has no prepare stage to go back to: the way out
// ends in the camp, not on the run's result with a button that leads nowhere.
TEST_P(DustJourney, AFloorLeftAfterItsSeasonHasClosedLeadsToTheCamp) {
    enterTheSeasonsCamp();
    walkUpTo(kStair);
    tap("frame_dungeon.nav_dust_enter.button_1");
    settle();
    tap("frame_dust_enter.bt_enter");
    awaitParty();
    ASSERT_TRUE(InfoDungeon::inDust());
    const auto now = static_cast<std::int64_t>(server().now());
    setSeason(now - 30 * 86400, now - 3 * 86400, now - 1);

    tap("frame_dungeon.exitUI.bt_exit_tp");
    settle();
    ASSERT_EQ(topPopUp(), "frame_dungeon_exit_tp");
    tap("frame_dungeon_exit_tp.bt_exit");
    settle();
    ASSERT_EQ(topPopUp(), "frame_dungeon_result");
    tap("frame_dungeon_result.bt_confirm");
    ASSERT_TRUE(waitUntil([] { return InfoDungeon::isCamp(); })) << "still on " << topPopUp();
    awaitParty();
    EXPECT_EQ(requests<proto::dust_prepare>().size(), 2U) << "the way back was asked for, and refused";
    EXPECT_TRUE(topPopUp().empty()) << topPopUp();
    shots("dust_leave_after_season", false);
}

// The line is cut once the server has taken the party into the first floor, before its reply: on reconnecting the party
// goes there, as at a login, and is not left in the season's camp, where every way in would be refused.
TEST_P(DustJourney, AFloorEnteredAsTheLineIsCutIsWhereTheReconnectTakesTheParty) {
    enterTheSeasonsCamp();
    walkUpTo(kStair);
    tap("frame_dungeon.nav_dust_enter.button_1");
    settle();
    cutAfter<proto::dust_enter>();
    tap("frame_dust_enter.bt_enter");
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_conn"; }));
    ASSERT_TRUE(waitUntil([this] { return topPopUp().empty(); }));
    awaitParty();
    EXPECT_TRUE(InfoDungeon::inDust());
    EXPECT_TRUE(isShown("frame_dungeon.exitUI.bt_exit_tp")) << "the floor's way back to the camp";
    shots("dust_floor_after_cut", false);
}

TEST_P(DustJourney, TheDustShopSellsInThePrepareStage) {
    enterTheSeasonsCamp();
    walkUpTo(kMarket);
    tap("frame_dungeon.nav_market.button_3");
    settle();
    shots("dust_shop", false);
    const std::int64_t before = InfoItem::getNum(410101);
    // The reforging dust costs 20 crystals.
    tap(rowShowing("frame_big_shop.flag_list", "flag_cost_num_1", "20") + ".flag_name");
    settle();
    if (isShown("frame_big_buy")) {
        shots("dust_shop_buy", false);
        tap("frame_big_buy.bt_buy");
        settle();
    }
    EXPECT_THAT(requests<proto::dust_shop_buy>(), testing::SizeIs(1));
    EXPECT_EQ(InfoItem::getNum(410101), before + 5);
}

// Back from the ranking, the season's tab shows its page again, with the way in.
TEST_P(DustJourney, TheSeasonsTabShowsItsPageAgainAfterTheRanking) {
    const auto now = static_cast<std::int64_t>(server().now());
    setSeason(now - 100, now + 20 * 86400, now + 22 * 86400);
    standInCamp();
    tap("frame_dungeon.bottomUI.bt_dust");
    settle();
    ASSERT_TRUE(isShown("frame_dust.main.bt_go"));
    // A season's long name goes on two lines of its tab, in the letters of the ranking's.
    for (const std::string& tab : {std::string("frame_dust.flag_tag_list[1]"),
                                   rowShowing("frame_dust.flag_tag_list", "unselected", rankingTab())}) {
        for (const char* face : {".unselected", ".selected"}) {
            const auto caption = find(tab + face).as<UIComponent>()->label;
            ASSERT_TRUE(caption) << tab << face;
            EXPECT_EQ(caption->getStyle().size, 20) << tab << face << " is written smaller";
        }
    }
    tap(rowShowing("frame_dust.flag_tag_list", "unselected", rankingTab()) + ".unselected");
    settle();
    ASSERT_TRUE(isShown("frame_dust.ranking.flag_list"));
    tap("frame_dust.flag_tag_list[1].unselected");
    settle();
    EXPECT_FALSE(isShown("frame_dust.ranking.flag_list"));
    EXPECT_TRUE(isShown("frame_dust.main.bt_go"));
    shots("dust_hub_after_ranking");
}

// The season's picture lies in its well: the info button on it is drawn whole, and tells the season.
TEST_P(DustJourney, TheSeasonsPictureLiesUnderItsInfoButton) {
    const auto now = static_cast<std::int64_t>(server().now());
    setSeason(now - 100, now + 20 * 86400, now + 22 * 86400);
    standInCamp();
    tap("frame_dungeon.bottomUI.bt_dust");
    settle();
    ASSERT_TRUE(isShown("frame_dust.main.pic_mask__pic")) << "the season's picture";
    const Ref<engine::Node> info = find("frame_dust.main.bt_info");
    const int hidden = widestBandUnchangedWithout(*info, "dust_hub_info_" + GetParam());
    EXPECT_LT(hidden, info->getScreenBox().width / 4) << "the picture is drawn over the info button";
    tap("frame_dust.main.bt_info");
    settle();
    EXPECT_EQ(topPopUp(), "pop_msg");
}

// The hub's tabs caption their row at one size, the largest at which every caption fits its tab: three English
// captions were shrunk to fit on their own and the rest kept the tab's size, so the row looked uneven.
TEST_P(DustJourney, TheHubsTabsShowTheirCaptionsAtOneSizeThatFitsThemAll) {
    const auto now = static_cast<std::int64_t>(server().now());
    setSeason(now - 100, now + 20 * 86400, now + 22 * 86400);
    standInCamp();
    FRAME_dust_pass::open(FRAME_dust_pass::SEASON);
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust_pass");
    shots("dust_pass_tabs");
    std::set<double> sizes;
    double largest = 0;
    for (int tab = 1; tab <= FRAME_dust_pass::kTabs; ++tab) {
        const std::string cell = fmt::format("frame_dust_pass.flag_tag_list[{}]", tab);
        const auto caption = find(cell + ".flag_name").as<engine::Label>();
        ASSERT_TRUE(caption) << cell << " has no caption";
        sizes.insert(caption->getStyle().size);
        largest = std::max(largest, caption->getContentSize().width);
        const engine::Rect tabBox = find(cell + ".bg")->getScreenBox();
        const engine::Rect drawn = caption->getScreenBox();
        EXPECT_TRUE(drawn.x >= tabBox.x && drawn.right() <= tabBox.right())
            << text(cell + ".flag_name") << " runs past its tab";
    }
    EXPECT_EQ(sizes.size(), 1U) << "the captions come in " << sizes.size() << " sizes";
    // The largest size that fits all: the pack's caption size, or one below which, one step up, the widest caption
    // would run past the pack's caption flag.
    constexpr double kCaptionWidth = 118, kCaptionSize = 20;
    const double size = *sizes.begin();
    EXPECT_LE(size, kCaptionSize);
    if (size < kCaptionSize)
        EXPECT_GT(largest * (size + 1) / size, kCaptionWidth) << "the row is smaller than it needs to be at " << size;
}

TEST_P(DustJourney, TheRankingLoadsFiveRowsARequestAndTheEndOfTheSeasonSettlesOnce) {
    const auto now = static_cast<std::int64_t>(server().now());
    setSeason(now - 100, now + 60, now + 120);
    account().state<proto::dustState>().list =
        std::vector<proto::dustSeasonRecord>{{.base_id = 1, .curr_level = 6, .max_level = 6, .level_time = 2400}};
    standInCamp();

    tap("frame_dungeon.bottomUI.bt_dust");
    settle();
    tap(rowShowing("frame_dust.flag_tag_list", "unselected", rankingTab()) + ".unselected");
    settle();
    // A row shows once its page has come, at its next look into the cache.
    ASSERT_TRUE(waitUntil([this] { return isShown("frame_dust.ranking.flag_list[1]"); }, 2));
    EXPECT_EQ(text("frame_dust.ranking.flag_list[1].flag_name"), "Ashen Wren") << "the deepest of the made-up players";
    settle();
    shots("dust_ranking");
    const auto pages = requests<proto::dust_ranking>();
    ASSERT_FALSE(pages.empty());
    for (const auto& page : pages) EXPECT_EQ((page.start_index - 1) % 5, 0) << page.start_index;
    drag(find("frame_dust.ranking.flag_list"), {0, 300});
    settle();
    EXPECT_GT(requests<proto::dust_ranking>().size(), pages.size()) << "scrolling asks for the next page";
    tapOutside();
    settle();

    // The pass hub's settlement tab: the tiers of the notes level and of the rank.
    FRAME_dust_pass::open(FRAME_dust_pass::SEASON);
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust_pass");
    // No notes level yet; ranked among the made-up players of floors 7 and 6.
    EXPECT_TRUE(showsText(GetParam() == "en" ? "Below the lowest level" : "未达到最低等级"));
    shots("dust_season_tab");
    tapOutside();
    settle();

    // The season ends on the clock; the next set-up of the HUD settles it, once.
    wait(130);
    InfoDungeon::enterCamp();
    awaitParty();
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust_season_reward");
    shots("dust_season_reward");
    tap("frame_dust_season_reward.bt_close");
    settle();
    InfoDungeon::enterCamp();
    awaitParty();
    settle();
    EXPECT_THAT(requests<proto::dust_check_season>(), testing::SizeIs(1));

    tap("frame_dungeon.bottomUI.bt_dust");
    settle();
    tap(rowShowing("frame_dust.flag_tag_list", "unselected", rankingTab()) + ".unselected");
    settle();
    EXPECT_THAT(requests<proto::dust_ranking_last>(), testing::SizeIs(1));
    shots("dust_ranking_over");
}

TEST_P(DustJourney, ALordsFloorIsWalkedToItsLordAndItsGuideLeadsOnOnlyOnceTheLordHasFallen) {
    const auto now = static_cast<std::int64_t>(server().now());
    setSeason(now - 10, now + 20 * 86400, now + 22 * 86400);
    // The record stands on the first lord's floor; the team is strong enough to beat it by itself.
    account().state<proto::dustState>().list =
        std::vector<proto::dustSeasonRecord>{{.base_id = 1, .curr_level = kLordFloor, .max_level = kLordFloor}};
    prepareForCamp(account());
    for (proto::heroInfo& hero : account().state<proto::heroState>().heroes.edit()) {
        hero.level = 30;
        hero.auto_skill = 1;
    }
    standInCamp();
    tap("frame_dungeon.bottomUI.bt_dust");
    settle();
    tap("frame_dust.main.bt_go");
    awaitParty();
    walkUpTo(kStair);
    tap("frame_dungeon.nav_dust_enter.button_1");
    settle();
    tap("frame_dust_enter.bt_enter");
    awaitParty();
    ASSERT_TRUE(InfoDungeon::inDust());
    ASSERT_EQ(InfoDust::getCurrLevel(), kLordFloor);
    const Row lord = CsvParser::getCsvData("dust_boss", *InfoDust::checkBossStage(1, kLordFloor));
    EXPECT_EQ(InfoDungeon::getID(), lord.text("stage_id"));
    shots("dust_lord_floor", false);

    // The guide sends the party back while the lord stands.
    const auto guideEvent = [] {
        for (const MapEventRef& event : MapEventManager::getEventByTagArray("npc")) {
            if (EventDraws::cellOf(event->parsedInfo()["id"]).integer() == kGuide) return event;
        }
        return MapEventRef();
    };
    ASSERT_TRUE(guideEvent()) << "the lord's floor has its guide";
    walkUpTo(guideEvent());
    ASSERT_TRUE(find("frame_dungeon.nav_dust_next.button_1"));
    shots("dust_lord_guide");
    takeToasts();
    tap("frame_dungeon.nav_dust_next.button_1");
    settle();
    EXPECT_THAT(takeToasts(),
                testing::ElementsAre(GetParam() == "en" ? "Defeat this floor's lord first" : "请先击败本层的首领"));
    EXPECT_THAT(topPopUp(), testing::Not(testing::StartsWith("frame_dust_next")));

    // The lord stands deepest in the floor: the party walks to it and beats it.
    MapEventRef lordPack;
    for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
        if (EventDraws::cellOf(pack->parsedInfo()["id"]).integer() == kLordGroup) lordPack = pack;
    }
    ASSERT_TRUE(lordPack);
    bool foughtShot = false;
    for (int fight = 0; fight < 4 && InfoDungeon::getEventInfo(lordPack->index)->fin == 0; ++fight) {
        engage(lordPack);
        if (!foughtShot) {
            frames(120);
            shots("dust_lord_fight", false);
            foughtShot = true;
        }
        winBattle();
    }
    ASSERT_GT(InfoDungeon::getEventInfo(lordPack->index)->fin, 0) << "the lord has fallen";
    EXPECT_TRUE(MapEventManager::checkBossKilled());
    shots("dust_lord_fallen", false);

    // Now the guide leads on: card 2, its reward, and exactly that stage.
    walkUpTo(guideEvent());
    tap("frame_dungeon.nav_dust_next.button_1");
    settle();
    const std::string next = topPopUp();
    ASSERT_THAT(next, testing::StartsWith("frame_dust_next_"));
    EXPECT_NE(next, "frame_dust_next_boss");
    const InfoDust::RunSeason floor = InfoDust::getData();
    const auto guideInfo = InfoDungeon::getEventInfo(guideEvent()->index);
    const DustStage::Card secondCard = InfoDust::getStageName(
        floor.record, floor.row, guideInfo ? static_cast<double>(guideInfo->seed) : 1, false, 2, kLordFloor + 1);
    tap(next + ".flag_list[2].bg");
    settle();
    EXPECT_TRUE(isShown(next + ".flag_list[2].selected"));
    shots("dust_lord_next");
    tap(next + ".bt_enter");
    settle();
    ASSERT_THAT(requests<proto::dust_next>(), testing::SizeIs(1));
    EXPECT_EQ(requests<proto::dust_next>().at(0).enter_index, 2);
    ASSERT_EQ(topPopUp(), "frame_dust_next_reward");
    tap("frame_dust_next_reward.bt_close");
    awaitParty();
    EXPECT_EQ(InfoDungeon::getID(), std::to_string(secondCard.stageName));
    EXPECT_EQ(InfoDust::getCurrLevel(), kLordFloor + 1);
    EXPECT_EQ(InfoDust::getDataByID(1)->boss_level, kLordFloor) << "the lord counts as beaten";
    shots("dust_after_lord", false);
}

// The older way in, from a character of the map: the ranking comes first, a ranked player's card opens from it, and the
// first season's prepare stage is entered from it.
TEST_P(DustJourney, TheOlderEntryWaitsForTheRankingAndLeadsIntoThePrepareStage) {
    const auto now = static_cast<std::int64_t>(server().now());
    setSeason(now - 100, now + 20 * 86400, now + 22 * 86400);
    // Deeper than every made-up player, the player heads the ranking.
    account().state<proto::dustState>().list =
        std::vector<proto::dustSeasonRecord>{{.base_id = 1, .curr_level = 20, .max_level = 20, .level_time = 3000}};
    prepareForCamp(account());
    standInCamp();
    walkUpTo(kTavernKeeper);
    const Ref<Npc> keeper = Npc::getInstance(kTavernKeeper);
    ASSERT_TRUE(keeper);
    const std::size_t asked = requests<proto::dust_ranking>().size();
    FRAME_dust_prepare::open(keeper);
    EXPECT_EQ(topPopUp(), "") << "it waits for the ranking";
    settle();
    EXPECT_GT(requests<proto::dust_ranking>().size(), asked);
    ASSERT_EQ(topPopUp(), "frame_dust_prepare");
    ASSERT_TRUE(waitUntil([this] { return isShown("frame_dust_prepare.flag_list[1]"); }, 2));
    EXPECT_EQ(text("frame_dust_prepare.flag_list[1].flag_name"), account().name());
    EXPECT_EQ(text("frame_dust_prepare.flag_list[2].flag_name"), "Ashen Wren");
    settle();
    shots("dust_prepare_entry");

    tap("frame_dust_prepare.flag_list[1].bg");
    settle();
    EXPECT_TRUE(isShown("pop_user_info")) << "the ranked player's card";
    tapOutside();
    settle();

    ASSERT_EQ(topPopUp(), "frame_dust_prepare");
    tap("frame_dust_prepare.bt_enter");
    awaitParty();
    ASSERT_THAT(requests<proto::dust_prepare>(), testing::SizeIs(1));
    EXPECT_EQ(requests<proto::dust_prepare>().at(0).base_id, 1);
    EXPECT_TRUE(InfoDungeon::inDustPrepare());
}

INSTANTIATE_TEST_SUITE_P(Languages, DustJourney, testing::Values("zh", "en"));

}
