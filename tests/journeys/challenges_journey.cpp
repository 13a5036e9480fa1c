#include "driver/ring_geometry.h"
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "engine/label.h"
#include "model/bag/info_bag.h"
#include "model/core/info_core.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_where.h"
#include "model/item/info_item.h"
#include "model/maruka/info_maruka.h"
#include "model/naraka/info_naraka.h"
#include "net/err_code.h"
#include "proto/core.h"
#include "proto/dungeon.h"
#include "proto/naraka.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/ports/hud.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "view/core/frame_core_reward.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "view/shop/frame_any_shop.h"
#include "world/battle/war_machine.h"
#include "world/clip/drop_item.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_framing.h"
#include "world/map/map_switch.h"
#include "world/map/tile.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>
#include <limits>
#include <set>
#include <tuple>

namespace {

/// Grows `covered` over the lines of the texts under a node, on the screen.
void coverWords(const engine::Node& node, std::optional<engine::Rect>& covered) {
    for (const Ref<engine::Node>& child : node.getChildren()) {
        if (!child->isVisible()) continue;
        if (const auto label = child.as<engine::Label>(); label && !label->getText().empty()) {
            // A paragraph's label may be as tall as its row: its lines start at its top.
            const engine::Rect row = label->getScreenBox();
            const double lines = engine::Label::measure(label->getText(), label->getStyle()).height;
            const engine::Rect box{row.x, row.top() - std::min(lines, row.height), row.width,
                                   std::min(lines, row.height)};
            if (!covered) covered = box;
            const double x = std::min(covered->x, box.x);
            const double y = std::min(covered->y, box.y);
            covered = engine::Rect{x, y, std::max(covered->right(), box.right()) - x,
                                   std::max(covered->top(), box.top()) - y};
        }
        coverWords(*child, covered);
    }
}

engine::Rect wordsUnder(const engine::Node& node) {
    std::optional<engine::Rect> covered;
    coverWords(node, covered);
    return covered.value_or(engine::Rect{});
}

constexpr int kAltar = 10021;
/// Where the altar appears.
constexpr int kAltarLayer = 4;
/// Long enough for any wave of a small party.
constexpr double kWaveSeconds = 240;

/// The loot that lies on the map.
int dropsUnder(const Ref<engine::Node>& node) {
    int count = 0;
    for (const auto& child : node->getChildren()) count += (child.as<DropItem>() ? 1 : 0) + dropsUnder(child);
    return count;
}

class ChallengesJourney : public RunFixture {
protected:
    void closeTop() {
        settle();
        PopManager::close();
        settle();
    }

    void openHub() {
        walkUpTo(kAltar);
        tap("frame_dungeon.nav_artifact.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_core");
    }

    /// A picture of what is shown, in the language of the play.
    void shotBoth(const std::string& name) {
        settle();
        shot(fmt::format("{}_{}", name, lang_));
    }

    bool toasted(const char* text) {
        const std::vector<std::string> toasts = takeToasts();
        return std::ranges::find(toasts, getSrcText(text)) != toasts.end();
    }

    /// The whole trial, in one language: every screen is opened in it.
    void playCoreTrial(const std::string& lang);
    void enterCourt(int abyssLayer);
    void visitHubBeforeFighting();
    void pickABoon();
    void claimTheWeek();

    std::string lang_ = "cn";
};

void ChallengesJourney::visitHubBeforeFighting() {
    openHub();
    shotBoth("core_hub");
    tap("frame_core.claim_grey_pb");
    settle();
    EXPECT_TRUE(toasted("需要挑战至少一次"));
    tap("frame_core.hint");
    settle();
    ASSERT_EQ(topPopUp(), "frame_core_rule");
    shotBoth("core_rule");
    closeTop();
    tap("frame_core.ranking_pb");
    settle();
    ASSERT_EQ(topPopUp(), "frame_core_ranking");
    wait(1);
    shotBoth("core_ranking_before");
    closeTop();
}

void ChallengesJourney::pickABoon() {
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_core_reward"; }, 3 * kWaveSeconds));
    EXPECT_EQ(InfoCore::run().wave, 3);
    EXPECT_EQ(dropsUnder(scene()), 0) << "the waves leave no loot on the ground, where no one could pick it up";
    shotBoth("core_pick");
    // Each boon's card ends under its description, with no empty half below it.
    for (int boon = 1; boon <= 3; ++boon) {
        const std::string cell = fmt::format("frame_core_reward.flag_list[{}]", boon);
        const engine::Rect card = find(cell + ".bg")->getScreenBox();
        const engine::Rect words = wordsUnder(*find(cell + ".flag_desc"));
        EXPECT_LE(words.y - card.y, 48) << "boon " << boon << ": the card " << testing::PrintToString(card)
                                        << ", its words " << testing::PrintToString(words);
    }
    pressKey(engine::Key::Back);
    settle();
    EXPECT_EQ(topPopUp(), "frame_core_reward") << "only a pick closes it";
    // The heroes' skills below the pick wait for it, and a tap on one leaves the pick open.
    tap("frame_dungeon_battle.skillSlots[1]");
    settle();
    EXPECT_EQ(topPopUp(), "frame_core_reward") << "a tap on a hero's skill closed the pick";
    tap("frame_core_reward.confirm_pb");
    settle();
    EXPECT_TRUE(toasted("请选择奖励"));
    tap("frame_core_reward.flag_list[2].bg");
    settle();
    const auto pick = find("frame_core_reward").as<FRAME_core_reward>();
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->selected(), 2);
    EXPECT_TRUE(isShown("frame_core_reward.flag_list[2].selected"));
    tap("frame_core_reward.confirm_pb");
    settle();
    ASSERT_NE(topPopUp(), "frame_core_reward");
    ASSERT_EQ(InfoCore::run().buffs.size(), 1U);
    EXPECT_EQ(requests<proto::core_wave_select_buff>().size(), 1U);

    // Four more boons behind the run's back fill the first line and begin a second: the cards stand apart like the
    // pick's, across and down.
    const std::vector<int> picked = InfoCore::run().buffs;
    InfoCore::run().buffs.insert(InfoCore::run().buffs.end(), {1, 2, 3, 4});
    tap("frame_dungeon_battle.frame_core_battle.view_pb");
    settle();
    ASSERT_EQ(topPopUp(), "frame_core_buffs");
    shotBoth("core_buffs");
    constexpr double kCardGap = 8;
    const engine::Rect first = find("frame_core_buffs.flag_list[1].bg")->getScreenBox();
    EXPECT_GE(find("frame_core_buffs.flag_list[2].bg")->getScreenBox().x - first.right(), kCardGap) << "across";
    EXPECT_GE(first.y - find("frame_core_buffs.flag_list[4].bg")->getScreenBox().top(), kCardGap) << "down";
    closeTop();
    InfoCore::run().buffs = picked;
}

void ChallengesJourney::claimTheWeek() {
    openHub();
    shotBoth("core_hub_fought");
    tap("frame_core.claim_pb");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_EQ(InfoCore::countRedot(), 0);
    closeTop();
    tap("frame_core.claim_grey_pb");
    settle();
    EXPECT_TRUE(toasted("本周已经领取过奖励"));
    EXPECT_EQ(requests<proto::core_reward>().size(), 1U) << "the weekly reward pays once";

    tap("frame_core.ranking_pb");
    settle();
    wait(1);
    shotBoth("core_ranking_after");
    EXPECT_GT(InfoCore::getMyRank(InfoCore::getWeekID()), 0);
}

void ChallengesJourney::playCoreTrial(const std::string& lang) {
    lang_ = lang;
    setLanguage(lang);
    account().state<proto::abyssProgress>().abyss_max_layer = kAltarLayer;
    hireParty(3);
    standInCamp();
    visitHubBeforeFighting();

    tap("frame_core.enter_pb");
    ASSERT_TRUE(waitUntil([] { return InfoCore::run().wave >= 1; }, 30));
    settle();
    shotBoth("core_battle");
    pickABoon();

    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_core_over"; }, 3 * kWaveSeconds));
    EXPECT_GE(InfoCore::getCurrentData().best_wave, 4);
    shotBoth("core_over");
    // The wave's clock over the result stops where the party fell.
    const std::optional<double> fell = InfoCore::getDisplay().time;
    ASSERT_TRUE(fell);
    wait(3);
    EXPECT_EQ(InfoCore::getDisplay().time, fell) << "the wave's clock runs on behind the result";
    tapOutside();
    settle();
    EXPECT_EQ(topPopUp(), "frame_core_over") << "a tap beside the result closed it, and its way to the camp with it";
    tap("frame_core_over.confirm_pb");
    ASSERT_TRUE(waitUntil([] { return InfoDungeon::isCamp(); }, 30));
    settle();
    claimTheWeek();
}

TEST_F(ChallengesJourney, TheCoreTrialClearsWavesPicksABoonFallsAndPaysItsWeeklyRewardOnce) {
    playCoreTrial("cn");
}

TEST_F(ChallengesJourney, TheCoreTrialInEnglish) {
    playCoreTrial("en");
}

}

namespace {

// The line goes while the ranking waits for its first page, and its rows keep asking while it is down: once the
// player is back, the screen on top asks for its week again and shows its rows, and a team of them can be looked at.
TEST_F(ChallengesJourney, TheRankingOnTopAsksAgainWhenTheLineComesBack) {
    account().state<proto::abyssProgress>().abyss_max_layer = kAltarLayer;
    hireParty(3);
    standInCamp();
    openHub();
    cutBefore<proto::core_ranking>();
    tap("frame_core.ranking_pb");
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_conn"; }));
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_core_ranking"; }, 30));
    EXPECT_TRUE(waitUntil([this] { return requests<proto::core_ranking_start>().size() == 2; }))
        << "the week is asked for again";
    const std::string firstRow = "frame_core_ranking.flag_list[1]";
    ASSERT_TRUE(waitUntil([&] { return isShown(firstRow); })) << "the rows stay hidden";
    shotBoth("core_ranking_reconnected");
    tap(firstRow + ".slot_1");
    settle();
    EXPECT_EQ(requests<proto::core_look>().size(), 1U);
}

TEST_F(ChallengesJourney, ThePickClosesOnlyWithAPickAndChoosesByChanceWhenTimeRunsOut) {
    logIn();
    std::vector<int> picked;
    const std::vector<Row> offered = InfoCore::getWaveRewards(3);
    ASSERT_EQ(offered.size(), 3U);
    FRAME_core_reward::open(offered, [&](const Row& row) { picked.push_back(row.id()); });
    const double opened = Time::lifeTime();
    settle();
    pressKey(engine::Key::Back);
    settle();
    ASSERT_EQ(topPopUp(), "frame_core_reward") << "a key does not close it";

    const auto pick = find("frame_core_reward").as<FRAME_core_reward>();
    ASSERT_TRUE(pick);
    const double countdown = CsvParser::getCsvData("config", "core_reward_wait").number("value");
    ASSERT_TRUE(waitUntil([&] { return pick->phase() != FRAME_core_reward::Phase::Choosing; }, countdown + 1));
    EXPECT_NEAR(Time::lifeTime() - opened, countdown, 0.2);
    EXPECT_EQ(pick->phase(), FRAME_core_reward::Phase::Ending);
    ASSERT_TRUE(pick->selected()) << "chosen by chance";
    tap("frame_core_reward.flag_list[1].bg");
    EXPECT_EQ(pick->selected(), 1) << "the choice may still change while it ends";
    wait(0.5);
    EXPECT_EQ(topPopUp(), "frame_core_reward");
    wait(0.6);
    EXPECT_NE(topPopUp(), "frame_core_reward") << "a second after the countdown";
    EXPECT_THAT(picked, testing::ElementsAre(offered[0].id()));
}

}

namespace {

constexpr int kAbyssGate = 10004;
constexpr int kKeeper = 10014;
constexpr int kNarakaLayer = 5;
constexpr int kMark = 370001;
constexpr int kNarakaMilestone = 1;
constexpr int kGiantsCourt = 301;
/// The wyrm's court, which comes first once the area below the wyrm has been beaten.
constexpr int kWyrmsCourt = 302, kWyrmsAreaBeaten = 22;

/// The naraka run, played in each language.
class ChallengesJourneyNaraka : public ChallengesJourney, public testing::WithParamInterface<std::string> {};
INSTANTIATE_TEST_SUITE_P(, ChallengesJourneyNaraka, testing::Values("cn", "en"));

TEST_P(ChallengesJourneyNaraka, ModesAtTheGateMakeTheBossHarderAndItsLastRewardedTryCountsForTheDay) {
    const std::string lang = GetParam();
    setLanguage(lang);
    account().state<proto::abyssProgress>().abyss_max_layer = kNarakaLayer;
    account().state<proto::narakaInfo>() = {.reward_count = 2, .reward_time = static_cast<std::int64_t>(Time::now())};
    hireVeterans(30);
    standInCamp();
    const InfoMaruka::Progress before = InfoMaruka::getDailyProgress();
    walkUpTo(kAbyssGate);
    tap("frame_dungeon.nav_abyss.button_4");
    settle();
    ASSERT_EQ(topPopUp(), "frame_naraka");
    shot("naraka_list_" + lang);
    tap("frame_naraka.flag_list[2].bg");
    settle();
    EXPECT_TRUE(toasted("暂未开放#stage")) << "the wyrm's court is locked";
    global.ignore = true;
    awaitMap([this] { tap("frame_naraka.enter_pb"); });
    EXPECT_EQ(InfoDungeon::getStage().type, InfoDungeon::STAGE_TYPE::NARAKA_PREPARE);

    walkUpTo(MapEventManager::getEventByTagOne("chance"));
    tap(ringButton());
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_naraka_gate"; }));
    settle();
    EXPECT_EQ(text("frame_naraka_gate.flag_score"), "0");
    shot("naraka_gate_" + lang);
    // A trial's card holds its icon, name and words in its middle, as much room above as below them.
    for (int mode = 1; mode <= 4; ++mode) {
        const auto cell = screen(fmt::format("frame_naraka_gate.flag_list[{}]", mode));
        const engine::Rect card = cell->component("bg")->getScreenBox();
        const engine::Rect icon = cell->flag("flag_icon").rect();
        const double top = cell->toScreen({icon.x, icon.top()}).y;
        const engine::Rect words = cell->getLabelsOnFlag("flag_desc").at(0)->getScreenBox();
        EXPECT_NEAR(card.top() - top, words.y - card.y, 16)
            << lang << " trial " << mode << ": the card " << testing::PrintToString(card) << ", its top at " << top
            << ", its words " << testing::PrintToString(words);
    }
    tap("frame_naraka_gate.flag_list[1].bg");
    tap("frame_naraka_gate.flag_list[3].bg");
    settle();
    EXPECT_EQ(text("frame_naraka_gate.flag_score"), "3") << "1 and 2 points";
    shot("naraka_gate_chosen_" + lang);
    // With every mode the third reward takes a second line, alone; a slot opens its detail.
    tap("frame_naraka_gate.flag_list[2].bg");
    tap("frame_naraka_gate.flag_list[4].bg");
    settle();
    EXPECT_EQ(text("frame_naraka_gate.flag_score"), "6");
    EXPECT_TRUE(isShown("frame_naraka_gate.flag_reward[4].slot_3"));
    EXPECT_FALSE(isShown("frame_naraka_gate.flag_reward[2].slot_3")) << "two stage rewards fill one line";
    shot("naraka_gate_all_" + lang);
    tap("frame_naraka_gate.flag_reward[4].slot_2");
    settle();
    EXPECT_NE(topPopUp(), "frame_naraka_gate");
    closeTop();
    tap("frame_naraka_gate.flag_list[2].bg");
    tap("frame_naraka_gate.flag_list[4].bg");
    settle();
    awaitMap([this] { tap("frame_naraka_gate.enter_pb"); });
    ASSERT_TRUE(InfoNaraka::inNarakaBoss());
    EXPECT_THAT(InfoNaraka::getModes(), testing::ElementsAre(1, 3));
    const int boss = CsvParser::getCsvData("naraka_stage", kGiantsCourt).integer("monster_display");
    EXPECT_TRUE(Monster::getMonsterByBaseID(boss)) << "the court's boss waits in its hollow";
    for (const Ref<Monster>& monster : Monster::getAllMonster()) {
        EXPECT_EQ(monster->infoLevel(), InfoDungeon::getLevel() + 3) << "the hardened mode";
    }
    shot("naraka_boss_" + lang);
    tap("frame_dungeon.narakaUI.bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_naraka_boss");
    shot("naraka_boss_modes_" + lang);
    closeTop();

    global.ignore = false;
    clearLayer();
    std::size_t rewards = 0;
    InfoDungeon::finishStage([&](const auto& reply) { rewards = reply.rewards->size(); });
    settle();
    EXPECT_GT(rewards, 0U);
    EXPECT_EQ(InfoNaraka::getRewardTimes().left, 0) << "the last rewarded try of the day";
    EXPECT_EQ(InfoMaruka::getDailyProgress().done, before.done + 1);
    EXPECT_FALSE(InfoMaruka::getDailyRewardAlready(kNarakaMilestone));
    InfoMaruka::getReward(kNarakaMilestone, {});
    settle();
    EXPECT_TRUE(InfoMaruka::getDailyRewardAlready(kNarakaMilestone));
}

/// The court's event at that tile.
MapEventRef courtEventAt(int x, int y) {
    for (const char* tag : {"shrine", "chance"}) {
        for (const MapEventRef& event : MapEventManager::getEventByTagArray(tag)) {
            if (event->ox == x && event->oy == y) return event;
        }
    }
    return {};
}

std::string tipOf(int picks) {
    return StringUtil::replace(getSrcText("选择{1}个神龛或符文石"), picks);
}

constexpr const char* kTip = "frame_dungeon.mainUI.label_tip";

/// With the abyss beaten to that layer, into the court that the list chooses first.
void ChallengesJourney::enterCourt(int abyssLayer) {
    account().state<proto::abyssProgress>().abyss_max_layer = abyssLayer;
    hireVeterans(30);
    standInCamp();
    walkUpTo(kAbyssGate);
    tap("frame_dungeon.nav_abyss.button_4");
    settle();
    awaitMap([this] { tap("frame_naraka.enter_pb"); });
    ASSERT_EQ(InfoDungeon::getStage().type, InfoDungeon::STAGE_TYPE::NARAKA_PREPARE);
    settle();
}

/// What the court reveals, and so which of its characters come to life, goes by where the party stands: a view that
/// leans aside as far as the camera leans it, at a narrow view, reveals nothing and hides nothing.
TEST_F(ChallengesJourney, WhatTheCourtRevealsFollowsThePartyAndNotTheView) {
    setViewSize(960, 640);
    enterCourt(kNarakaLayer);
    const Ref<Map> map = Map::current.lock();
    const std::set<std::pair<int, int>> around = revealedTiles();
    constexpr double kLeanX = 200;
    constexpr double kLeanY = 150;
    for (const engine::Vec2 aside :
         {engine::Vec2{kLeanX, 0}, engine::Vec2{-kLeanX, 0}, engine::Vec2{0, kLeanY}, engine::Vec2{0, -kLeanY}}) {
        const MapPoint middle = map->screenToMap(map->mapToScreen(Player::current->position()) + aside);
        map->scrollTo(middle.x, middle.y);
        EXPECT_EQ(revealedTiles(), around) << "with the view " << aside.x << "," << aside.y << " aside";
    }
}

TEST_P(ChallengesJourneyNaraka, TheCourtLetsThePartyTakeTwoOfItsShrinesAndRuneStonesToTheBoss) {
    constexpr int kFrostRune = 310002;
    const std::string lang = GetParam();
    setLanguage(lang);
    enterCourt(kNarakaLayer);
    const std::string tip = kTip;
    EXPECT_EQ(text(tip), tipOf(2));
    shot("naraka_picks_" + lang);

    walkUpTo(courtEventAt(6, 2));
    hold(ringButton(), 3); // a shrine is prayed at before it is taken
    ASSERT_TRUE(waitUntil([] { return InfoDungeon::getShrineData().size() == 1; }));
    settle();
    EXPECT_EQ(text(tip), tipOf(1));
    shot("naraka_picks_one_left_" + lang);

    walkUpTo(courtEventAt(15, 2));
    tap(ringButton());
    ASSERT_TRUE(waitUntil([] { return InfoBag::getItemNum(kFrostRune) == 1; })) << "the rune goes into the bag";
    settle();
    EXPECT_FALSE(isShown(tip)) << "no pick is left";
    shot("naraka_picks_none_left_" + lang);

    takeToasts();
    walkUpTo(courtEventAt(6, 8));
    hold(ringButton(), 3);
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains(ErrCode::getMsg("dungeon_no_pick_left"))) << "a third pick";
    EXPECT_EQ(InfoDungeon::getShrineData().size(), 1U);
    EXPECT_EQ(InfoDungeon::getEventInfo(courtEventAt(6, 8)->index)->fin, 0);
    shot("naraka_picks_refused_" + lang);

    ASSERT_NO_FATAL_FAILURE(passTheCourtsGate());
    ASSERT_TRUE(InfoNaraka::inNarakaBoss());
    EXPECT_EQ(InfoDungeon::getShrineData().size(), 1U) << "the shrine goes on with the party";

    // Starting over leads back to the court, where the picks are all to make again.
    tap("frame_dungeon.narakaUI.bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_naraka_boss");
    tap("frame_naraka_boss.restart_pb");
    settle();
    awaitMap([this] { tap("pop_notice.confirm_pb_1"); });
    ASSERT_EQ(InfoDungeon::getStage().type, InfoDungeon::STAGE_TYPE::NARAKA_PREPARE);
    settle();
    EXPECT_TRUE(InfoDungeon::getShrineData().empty());
    EXPECT_EQ(text(tip), tipOf(2));
    EXPECT_EQ(InfoDungeon::getEventInfo(courtEventAt(6, 2)->index)->fin, 0);
    shot("naraka_picks_again_" + lang);
}

TEST_P(ChallengesJourneyNaraka, TheWyrmsCourtHasPicksOfItsOwnAndAHollowBeyondItsGate) {
    const std::string lang = GetParam();
    setLanguage(lang);
    enterCourt(kWyrmsAreaBeaten);
    ASSERT_EQ(InfoNaraka::getNarakaCSV().id(), kWyrmsCourt) << "the deeper area comes first";
    EXPECT_EQ(text(kTip), tipOf(2));
    shot("naraka_wyrm_court_" + lang);
    walkUpTo(courtEventAt(6, 2));
    hold(ringButton(), 3);
    ASSERT_TRUE(waitUntil([] { return InfoDungeon::getShrineData().size() == 1; }));
    settle();
    EXPECT_EQ(text(kTip), tipOf(1));

    ASSERT_NO_FATAL_FAILURE(passTheCourtsGate());
    ASSERT_TRUE(InfoNaraka::inNarakaBoss());
    EXPECT_EQ(InfoNaraka::getNarakaCSV().id(), kWyrmsCourt);
    EXPECT_TRUE(MapEventManager::getEventByTagArray("chance").empty()) << "no gate in the hollow";
    EXPECT_FALSE(Monster::getAllMonster().empty());
    EXPECT_EQ(InfoDungeon::getShrineData().size(), 1U);
    shot("naraka_wyrm_hollow_" + lang);
}

/// A party that falls to the court's boss and tries again stands in the hollow as it came in: each hero on a tile that
/// one walks on, none on another. The followers were once laid straight behind the leader, who faces the boss, and at
/// the mouth of the wyrm's hollow that put them in its wall. By the layer that the abyss is beaten to, each court.
class ChallengesJourneyNarakaRetry : public ChallengesJourney, public testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(, ChallengesJourneyNarakaRetry, testing::Values(kNarakaLayer, kWyrmsAreaBeaten),
                         [](const auto& info) { return info.param == kNarakaLayer ? "Giant" : "Wyrm"; });

TEST_P(ChallengesJourneyNarakaRetry, APartyThatFallsInTheHollowAndTriesAgainStandsOnItsFloor) {
    setLanguage("en");
    account().state<proto::abyssProgress>().abyss_max_layer = GetParam();
    hireVeterans(1);
    standInCamp();
    walkUpTo(kAbyssGate);
    tap("frame_dungeon.nav_abyss.button_4");
    settle();
    awaitMap([this] { tap("frame_naraka.enter_pb"); });
    settle();
    walkUpTo(MapEventManager::getEventByTagOne("chance"));
    tap(ringButton());
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_naraka_gate"; }));
    settle();
    // Every trial on, as a player who wants the most from the boss.
    for (int mode = 1; mode <= 4; ++mode) tap(fmt::format("frame_naraka_gate.flag_list[{}].bg", mode));
    settle();
    awaitMap([this] { tap("frame_naraka_gate.enter_pb"); });
    ASSERT_TRUE(InfoNaraka::inNarakaBoss());
    settle();
    const int court = InfoNaraka::getNarakaCSV().id();
    const Ref<Monster> boss =
        Monster::getMonsterByBaseID(CsvParser::getCsvData("naraka_stage", court).integer("monster_display"));
    ASSERT_TRUE(boss) << "the court's boss waits in its hollow";
    walkTo(boss->position(), [] { return Map::current->isBattle() || Map::current->isBattlePrepare(); });
    ASSERT_TRUE(waitUntil([this] { return !topPopUp().empty(); }, 180)) << "a party of the first level falls";
    settle();
    const std::string fallen = topPopUp();
    ASSERT_THAT(fallen, testing::StartsWith("frame_battle_lose"));
    awaitMap([&] { tap(fallen + ".bt_retry"); });
    ASSERT_TRUE(InfoNaraka::inNarakaBoss());
    settle();
    shot(fmt::format("naraka_hollow_retried_{}", court));
    expectThePartyApartInSight();
}

/// The court's shrines and rune stones that the view shows at its entry, where the party stands still, are drawn whole
/// and clear of the HUD, the rune over a stone at every height of its bob, and the view holds still as it bobs. The
/// camera once looked only as the party walked or stopped, and left the rune stone beside the entry under Setup and
/// Map; and it weighed the rune as drawn at the moment it looked, where its bob, which starts at a height of its own,
/// happened to be, and the stone below the rune came into the view at the foot of the quick bar or not.
TEST_P(ChallengesJourneyNaraka, TheShrinesAndRuneStonesInSightAtTheCourtsEntryStandClearOfTheHud) {
    // Judged this many times, this many frames apart: longer than the rune's bob takes.
    constexpr int kMoments = 13, kFramesApart = 10;
    const std::string lang = GetParam();
    setLanguage(lang);
    enterCourt(kNarakaLayer);
    ASSERT_FALSE(Player::current->moving);
    const std::vector<engine::Rect> panels = ports::hudArea().parts;
    // The tip of the picks left lies on a plate of the HUD, so that what is in sight stands clear of it too.
    ASSERT_TRUE(isShown(kTip));
    const engine::Rect tip = find(kTip)->getScreenBox();
    EXPECT_TRUE(std::ranges::any_of(panels,
                                    [&](const engine::Rect& panel) {
                                        return panel.x <= tip.x && tip.right() <= panel.right() && panel.y <= tip.y &&
                                               tip.top() <= panel.top();
                                    }))
        << "the tip " << testing::PrintToString(tip) << " is no part of the HUD";
    const engine::Size view = engine::Director::viewSize();
    std::set<std::string> seen;
    std::set<std::string> cut;
    // A figure is in sight where the middle of its box is: a stone, or the rune that floats over it.
    const auto expectClear = [&](const ClipOnMap& figure, const MapEventData& event, std::string_view sort) {
        if (!figure.bmp || !figure.isShown()) return;
        const engine::Rect box = figure.bmp->getScreenBox();
        if (!engine::Rect(0, 0, view.width, view.height).contains(box.center())) return;
        seen.insert(fmt::format("{} of the {} at {},{}", sort, event.tag, event.x, event.y));
        const bool isWhole = box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height;
        const auto under = std::ranges::find_if(panels, [&](const engine::Rect& panel) {
            const engine::Rect both = panel.intersection(box);
            return both.width > 0 && both.height > 0;
        });
        if (isWhole && under == panels.end()) return;
        if (cut.empty()) shot("naraka_court_entry_cut_" + lang);
        cut.insert(fmt::format("{} of the {} at {},{} drawn at {:.0f},{:.0f} {:.0f}x{:.0f} {}", sort, event.tag,
                               event.x, event.y, box.x, box.y, box.width, box.height,
                               isWhole ? fmt::format("under the panel at {:.0f},{:.0f}", under->x, under->y)
                                       : std::string("past the view's edge")));
    };
    const MapPoint middle{Map::current->x, Map::current->y};
    for (int moment = 0; moment < kMoments; ++moment) {
        if (moment > 0) frames(kFramesApart);
        for (const Ref<Npc>& npc : Npc::all()) {
            if (!npc->eventData || (npc->eventData->tag != "shrine" && npc->eventData->tag != "chance")) continue;
            expectClear(*npc, *npc->eventData, "the figure");
            if (npc->runeItem) expectClear(*npc->runeItem, *npc->eventData, "the rune");
        }
    }
    shot("naraka_court_entry_" + lang);
    EXPECT_EQ((MapPoint{Map::current->x, Map::current->y}), middle) << "the view moved as the rune bobbed";
    EXPECT_GE(seen.size(), 3U);
    EXPECT_THAT(cut, testing::IsEmpty());
}

/// The share of the figure's box where the figure shows: where the picture changes once the figure is hidden.
double shownShare(ChallengesJourney& journey, Unit& figure, const std::string& shotName) {
    constexpr double kStep = 2;
    constexpr int kChanged = 40;
    const engine::Rect box = figure.bmp->getScreenBox();
    std::vector<engine::Color> seen;
    journey.shot(shotName);
    for (double x = box.x; x < box.x + box.width; x += kStep) {
        for (double y = box.y; y < box.y + box.height; y += kStep) seen.push_back(journey.pixel({x, y}));
    }
    figure.bmp->setVisible(false);
    journey.shot(shotName + "_without");
    figure.bmp->setVisible(true);
    int changed = 0;
    auto before = seen.begin();
    for (double x = box.x; x < box.x + box.width; x += kStep) {
        for (double y = box.y; y < box.y + box.height; y += kStep, ++before) {
            const engine::Color now = journey.pixel({x, y});
            changed +=
                std::abs(now.r - before->r) + std::abs(now.g - before->g) + std::abs(now.b - before->b) > kChanged;
        }
    }
    return static_cast<double>(changed) / static_cast<double>(seen.size());
}

/// The gate of the modes ends the court's path: it stands in sight as the party comes along it, no tree before it,
/// and a tap on its figure walks up to it.
TEST_P(ChallengesJourneyNaraka, TheGateOfTheModesStandsInSightAtThePathsEnd) {
    constexpr int kWalkedUpTo = 3;
    /// The gate in the open shows in a third of its box; behind an oak's crown it showed in an eighth.
    constexpr double kInSight = 0.25;
    const std::string lang = GetParam();
    setLanguage(lang);
    enterCourt(kNarakaLayer);
    const MapEventRef event = MapEventManager::getEventByTagOne("chance");
    const Ref<Tile> approach = Map::current->getTile(event->x - kWalkedUpTo, event->y);
    walkByTapsTo(approach, [&] { return !Player::current->moving && Player::current->tile == approach; });
    settle();
    const Ref<Npc> gate = Npc::getByEvent(event->index);
    ASSERT_TRUE(gate) << "the gate stands in the party's sight";
    EXPECT_GT(shownShare(*this, *gate, "naraka_gate_in_sight_" + lang), kInSight);

    const engine::Rect figure = gate->bmp->getScreenBox();
    tap(engine::Vec2{figure.center().x, figure.y + figure.height * 0.7});
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
    settle();
    tap(ringButton());
    EXPECT_TRUE(waitUntil([this] { return topPopUp() == "frame_naraka_gate"; }));
}

/// A rune floats high over its stone: the leader standing behind the stone, under the rune, is drawn in front of it.
TEST_P(ChallengesJourneyNaraka, ARuneOverItsStoneGoesBehindTheLeaderUnderIt) {
    /// Behind the rune the leader showed nowhere.
    constexpr double kMostOfItInSight = 0.8;
    constexpr double kBehindTheStone = 150;
    const std::string lang = GetParam();
    setLanguage(lang);
    enterCourt(kNarakaLayer);
    walkUpTo(courtEventAt(15, 2));
    settle();
    const Ref<Npc> stone = Npc::getByEvent(courtEventAt(15, 2)->index);
    ASSERT_TRUE(stone && stone->runeItem);
    const Ref<Player> leader = Player::current.lock();
    const double inTheOpen = shownShare(*this, *leader, "naraka_rune_before_" + lang);
    const engine::Vec2 pedestal = stone->getParent()->toScreen(stone->getPosition());
    const MapPoint behind = Map::current->screenToMap(pedestal + engine::Vec2{0, kBehindTheStone}, true);
    leader->draw(behind.x, behind.y, true);
    settle();
    const engine::Rect rune = stone->runeItem->bmp->getScreenBox();
    ASSERT_GT(rune.intersection(leader->bmp->getScreenBox()).height, 0) << "the rune floats where the leader stands";
    EXPECT_GT(shownShare(*this, *leader, "naraka_rune_behind_" + lang), kMostOfItInSight * inTheOpen);
}

class ChallengesJourneyNarakaShapes : public ShapedJourney<ChallengesJourney> {};
INSTANTIATE_TEST_SUITE_P(, ChallengesJourneyNarakaShapes,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}), nameOf);

/// The rune that floats over a rune stone is what a player sees of the stone and taps: a tap on it walks up to the
/// stone, as a tap on the stone does. It once walked the party to the tile under the tap, behind the stone, where the
/// rune hid the leader and no ring opened.
TEST_P(ChallengesJourneyNarakaShapes, ATapOnTheRuneOverAStoneWalksUpToTheStone) {
    enterCourt(kNarakaLayer);
    // From the middle of the clearing, where both stones are near.
    constexpr int kMiddleX = 9;
    constexpr int kMiddleY = 5;
    const Ref<Tile> middle = Map::current->getTile(kMiddleX, kMiddleY);
    walkTo(Map::current->tileToMap(*middle),
           [&] { return !Player::current->moving && Player::current->tile == middle; });
    settle();
    shot("naraka_rune_to_tap_" + suffix());
    const engine::Rect view{{}, engine::Director::viewSize()};
    int tapped = 0;
    for (const Ref<Npc>& stone : Npc::all()) {
        if (!stone->runeItem || !stone->runeItem->bmp || !stone->runeItem->isShown()) continue;
        const engine::Rect rune = stone->runeItem->bmp->getScreenBox();
        // The rune's upper part, clear of the stone's own figure; the screen's y runs up.
        const engine::Vec2 top{rune.center().x, rune.y + rune.height * 0.8};
        if (!view.contains(top) || isCoveredOverTheMap(top) || stone->bmp->getScreenBox().contains(top)) continue;
        SCOPED_TRACE(fmt::format("the stone at {},{}", stone->eventData->ox, stone->eventData->oy));
        tap(top);
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
        settle();
        EXPECT_NE(std::ranges::find(Player::current->nearNpcStack, Ref<Unit>(stone)),
                  Player::current->nearNpcStack.end())
            << "the party stopped at " << Player::current->tile->x << "," << Player::current->tile->y;
        shot("naraka_rune_tapped_" + suffix());
        ++tapped;
        break;
    }
    EXPECT_EQ(tapped, 1) << "no rune in sight to tap";
}

/// A look into a court's hollow: the window's shape, the language and whether the party took every trial at the gate.
using HollowLook = std::tuple<Shape, const char*, bool>;

std::string nameOfLook(const testing::TestParamInfo<HollowLook>& look) {
    const auto& [shape, lang, trials] = look.param;
    return fmt::format("{}_{}{}", nameOf({shape, 0}), lang, trials ? "_trials" : "");
}

/// Through a court's gate, the party stands at the mouth of the hollow where the court's boss waits: the boss is drawn
/// whole in the view and clear of the HUD, the Trials panel at the right, Setup and Map below it and the corner map
/// too, as the party stands there and as it walks up toward the boss, in either language and with the trials or
/// without. The giant's hollow once ended so near its mouth that the view could go no further, and at 1136 the giant's
/// head stood under the Trials panel. The wyrm, drawn by its skeletons and not by a picture of its own, was weighed by
/// its feet alone, and stood under Setup and Map.
class ChallengesJourneyNarakaHollow : public ChallengesJourney, public testing::WithParamInterface<HollowLook> {
protected:
    /// How many steps of the boss's pace before the hollow's mouth are looked at, and how long one may take at most.
    static constexpr int kPacesWatched = 16;
    static constexpr double kPaceSeconds = 20;
    static constexpr int kTrials = 4;
    /// How many steps the boss paced before the mouth.
    int paces = 0;

    void SetUp() override {
        ChallengesJourney::SetUp();
        const Shape shape = std::get<Shape>(GetParam());
        if (shape.isWindow) {
            setWindowSize(shape.width, shape.height);
        } else {
            setViewSize(shape.width, shape.height);
        }
        setLanguage(std::get<const char*>(GetParam()));
    }

    /// Through the court's gate into its hollow, with every trial on where the look asks for them.
    void passTheGateAsChosen() {
        walkUpTo(MapEventManager::getEventByTagOne("chance"));
        tap(ringButton());
        ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_naraka_gate"; }));
        settle();
        if (std::get<bool>(GetParam())) {
            for (int mode = 1; mode <= kTrials; ++mode) tap(fmt::format("frame_naraka_gate.flag_list[{}].bg", mode));
            settle();
        }
        awaitMap([this] { tap("frame_naraka_gate.enter_pb"); });
    }

    /// What cuts the boss from sight, if anything: the view's edge or a part of the HUD over what is drawn of it, its
    /// picture or the pictures of its skeletons.
    static std::optional<std::string> cutOf(const Monster& boss) {
        const std::optional<engine::Rect> drawn = boss.drawnOnScreen();
        if (!drawn) return "the boss is not drawn";
        const engine::Rect box = *drawn;
        const engine::Size view = engine::Director::viewSize();
        const bool isWhole = box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height;
        const std::vector<engine::Rect> panels = ports::hudArea().parts;
        const auto under = std::ranges::find_if(panels, [&](const engine::Rect& panel) {
            const engine::Rect both = panel.intersection(box);
            return both.width > 0 && both.height > 0;
        });
        if (isWhole && under == panels.end()) return std::nullopt;
        return fmt::format("the boss drawn at {:.0f},{:.0f} {:.0f}x{:.0f} {}", box.x, box.y, box.width, box.height,
                           isWhole ? fmt::format("under the panel at {:.0f},{:.0f} {:.0f}x{:.0f}", under->x, under->y,
                                                 under->width, under->height)
                                   : std::string("past the view's edge"));
    }

    void expectTheBossClearInItsHollow(int abyssLayer, int court) {
        enterCourt(abyssLayer);
        ASSERT_EQ(InfoNaraka::getNarakaCSV().id(), court);
        ASSERT_NO_FATAL_FAILURE(passTheGateAsChosen());
        ASSERT_TRUE(InfoNaraka::inNarakaBoss());
        settle();
        const int bossID = CsvParser::getCsvData("naraka_stage", court).integer("monster_display");
        const Ref<Monster> boss = Monster::getMonsterByBaseID(bossID);
        ASSERT_TRUE(boss && boss->bmp) << "the court's boss waits in its hollow";
        const std::string name = fmt::format("naraka_hollow_{}_{}", court, nameOfLook({GetParam(), 0}));
        std::set<std::string> cut;
        const auto look = [&](const std::string& when) {
            const std::optional<std::string> fault = cutOf(*boss);
            if (!fault) return;
            if (cut.empty()) shot(name + "_cut");
            cut.insert(when + ": " + *fault);
        };
        shot(name);
        look("at the hollow's mouth");
        // The boss paces before the party that stands at the mouth, and is looked at in every picture of its pace.
        for (int step = 0; step < kPacesWatched; ++step) {
            const Ref<Tile> from = boss->tile;
            const auto hasStepped = [&] {
                look(fmt::format("at the hollow's mouth, the boss pacing from {},{}", from->x, from->y));
                return boss->tile != from;
            };
            if (!waitUntil(hasStepped, kPaceSeconds)) break;
            ++paces;
        }
        ASSERT_FALSE(Map::current->isBattle() || Map::current->isBattlePrepare()) << "the boss waits to be met";
        // Up toward the boss, a tile at a time, until it is two tiles away.
        const MapSwitch still(global.ignore, true);
        const Path way = [&] {
            const MapSwitch through(Map::NO_UNIT_BLOCK, true);
            return Map::current->findPath(Player::current->tile, boss->tile);
        }();
        for (std::size_t step = 1; step + 2 < way.size(); ++step) {
            const Ref<Tile>& stop = way[step];
            walkTo(Map::current->tileToMap(stop),
                   [&] { return !Player::current->moving && Player::current->tile == stop; });
            settle();
            look(fmt::format("standing at {},{}", stop->x, stop->y));
        }
        EXPECT_GT(way.size(), 3U);
        EXPECT_THAT(cut, testing::IsEmpty());
    }
};
INSTANTIATE_TEST_SUITE_P(, ChallengesJourneyNarakaHollow,
                         testing::Combine(testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1280, 720},
                                                          Shape{1422, 640}, Shape{720, 720, true}),
                                          testing::Values("cn", "en"), testing::Bool()),
                         nameOfLook);

TEST_P(ChallengesJourneyNarakaHollow, TheStoneGiantStandsWholeClearOfTheHudInItsHollow) {
    expectTheBossClearInItsHollow(kNarakaLayer, kGiantsCourt);
    EXPECT_EQ(paces, kPacesWatched) << "the giant paces before the mouth";
}

TEST_P(ChallengesJourneyNarakaHollow, TheWyrmStandsWholeClearOfTheHudInItsHollow) {
    expectTheBossClearInItsHollow(kWyrmsAreaBeaten, kWyrmsCourt);
}

/// The party's figures and those of the map's other objects, as the ring of `own` keeps off them.
std::vector<engine::Rect> keptOffBy(const Npc& own) {
    std::vector<engine::Rect> kept;
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        if (const auto drawn = hero->figureOnScreen(0)) kept.push_back(*drawn);
    }
    for (const Ref<Npc>& other : Npc::all()) {
        if (other.get() == &own || !other->eventData || other->isHidden()) continue;
        if (const auto drawn = other->figureOnScreen(0)) kept.push_back(*drawn);
    }
    return kept;
}

/// The ring of a shrine or a rune stone of the court points at it wherever the party stands beside it: its nearest
/// diamond within 40 px of the shrine, or of the stone or the rune that floats over it, once the view is at rest. Where
/// the HUD and the party leave no such place, as by the shrine in the corner of the heroes' panel with the leader at
/// its right and the picks' tip below it, the ring takes the nearest place that keeps off them: no place nearer stands
/// whole in the view, its diamonds clear of the HUD, and off the party and the other picks by the margin that the view
/// may still ease on by.
class ChallengesJourneyNarakaCourtRings : public ShapedJourney<ChallengesJourney> {
protected:
    static constexpr double kByIt = 40;
    void expectEachPicksRingByIt(int abyssLayer) {
        enterCourt(abyssLayer);
        const Ref<Map> map = Map::current.lock();
        std::set<std::string> faults;
        int judged = 0;
        for (const auto [x, y] : {std::pair{6, 2}, {15, 2}, {6, 8}, {15, 8}}) {
            const MapEventRef event = courtEventAt(x, y);
            ASSERT_TRUE(event) << "nothing at " << x << "," << y;
            walkUpTo(event);
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const Ref<Tile> beside = map->getTile(event->x + dx, event->y + dy);
                    if ((dx == 0 && dy == 0) || !beside || !beside->getWalkable() ||
                        map->findPath(Player::current->tile, beside).empty())
                        continue;
                    walkOnto(beside);
                    settle();
                    ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); }));
                    settle();
                    const Ref<Npc> pick = Npc::getByEvent(event->index);
                    const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
                    if (!pick || !ring || ring->npc != pick) continue;
                    ++judged;
                    std::vector<engine::Rect> things;
                    if (const auto drawn = pick->figureOnScreen(0)) things.push_back(*drawn);
                    if (pick->runeItem && pick->runeItem->bmp && pick->runeItem->isShown())
                        things.push_back(pick->runeItem->bmp->getScreenBox());
                    const double apart = testing_geometry::diamondsApart(ring->buttonBoxes(), things);
                    if (apart <= kByIt) continue;
                    const double nearer = testing_geometry::nearestClearPlace(
                        ring->buttonBoxes(), things, {.hud = ports::hudArea().parts, .figures = keptOffBy(*pick)});
                    if (nearer > apart - testing_geometry::kRingSearchStep) continue;
                    if (faults.empty()) shot(fmt::format("naraka_court_ring_far_{}", suffix()));
                    faults.insert(fmt::format("the {} at {},{} with the leader at {},{}: its ring {:.0f} px from it, "
                                              "where a place {:.0f} px from it is clear",
                                              event->tag, x, y, beside->x, beside->y, apart, nearer));
                }
            }
        }
        EXPECT_GT(judged, 8);
        EXPECT_THAT(faults, testing::IsEmpty());
    }
};
INSTANTIATE_TEST_SUITE_P(, ChallengesJourneyNarakaCourtRings,
                         testing::Values(Shape{1280, 720}, Shape{960, 640}, Shape{1136, 640}, Shape{720, 720, true}),
                         nameOf);

TEST_P(ChallengesJourneyNarakaCourtRings, EachPicksRingStandsByItInTheGiantsCourt) {
    expectEachPicksRingByIt(kNarakaLayer);
}

TEST_P(ChallengesJourneyNarakaCourtRings, EachPicksRingStandsByItInTheWyrmsCourt) {
    expectEachPicksRingByIt(kWyrmsAreaBeaten);
}

/// The court's boss once beaten leaves its chest in the hollow: the chest's ring points at it as the fight ends, as the
/// party walks up to it and from each tile beside it, its Take's diamond within 40 px of the chest's picture, or where
/// the HUD and the party leave no such place, at the nearest place that keeps off them, as a pick's ring does.
class ChallengesJourneyNarakaSpoils : public ShapedJourney<ChallengesJourney> {
protected:
    static constexpr double kByIt = 40;

    void expectTheChestsTakeByIt(int abyssLayer) {
        enterCourt(abyssLayer);
        ASSERT_NO_FATAL_FAILURE(passTheCourtsGate());
        ASSERT_TRUE(InfoNaraka::inNarakaBoss());
        settle();
        engage(MapEventManager::getEventByTagOne("monster"));
        winBattle();
        settle();
        std::set<std::string> faults;
        // Where the fight ends beside the chest its ring is open at once; elsewhere the party walks up to it.
        const auto judge = [&](const Ref<Npc>& chest, const std::string& when) {
            const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
            if (!ring || ring->ui_title != "nav_relic" || ring->npc != chest) return false;
            const std::optional<engine::Rect> drawn = chest->figureOnScreen(0);
            if (!drawn) return false;
            double apart = std::numeric_limits<double>::infinity();
            for (const engine::Rect& button : ring->buttonBoxes())
                apart = std::min(apart, testing_geometry::diamondApart(button, *drawn));
            if (apart <= kByIt) return true;
            const double nearer = testing_geometry::nearestClearPlace(
                ring->buttonBoxes(), {*drawn}, {.hud = ports::hudArea().parts, .figures = keptOffBy(*chest)});
            if (nearer > apart - testing_geometry::kRingSearchStep) return true;
            if (faults.empty()) shot(fmt::format("naraka_hollow_chest_far_{}_{}", abyssLayer, suffix()));
            faults.insert(fmt::format("the chest at {},{} {}: its Take {:.0f} px from it, where a place {:.0f} px from "
                                      "it is clear",
                                      chest->tile->x, chest->tile->y, when, apart, nearer));
            return true;
        };
        std::vector<Ref<Npc>> chests;
        for (const Ref<Npc>& npc : Npc::all()) {
            if (npc->npcType == Npc::TYPE::RELIC && !npc->isHidden() && npc->isInteractive()) chests.push_back(npc);
        }
        ASSERT_FALSE(chests.empty()) << "the boss left no chest";
        shot(fmt::format("naraka_hollow_chest_{}_{}", abyssLayer, suffix()));
        for (const Ref<Npc>& chest : chests) judge(chest, "as the fight ends");
        const Ref<Map> map = Map::current.lock();
        for (const Ref<Npc>& chest : chests) {
            walkUpTo(chest);
            if (!judge(chest, "walked up to"))
                faults.insert(
                    fmt::format("the chest at {},{}: no ring opened beside it", chest->tile->x, chest->tile->y));
            // And from each tile beside it, where a fight may end.
            const int x = chest->tile->x, y = chest->tile->y;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const Ref<Tile> beside = map->getTile(x + dx, y + dy);
                    if ((dx == 0 && dy == 0) || !beside || !beside->getWalkable() ||
                        map->findPath(Player::current->tile, beside).empty())
                        continue;
                    walkOnto(beside);
                    settle();
                    ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); }));
                    settle();
                    judge(chest, fmt::format("with the leader at {},{}", beside->x, beside->y));
                }
            }
        }
        EXPECT_THAT(faults, testing::IsEmpty());
    }
};
INSTANTIATE_TEST_SUITE_P(, ChallengesJourneyNarakaSpoils,
                         testing::Values(Shape{1280, 720}, Shape{960, 640}, Shape{1136, 640}, Shape{720, 720, true}),
                         nameOf);

TEST_P(ChallengesJourneyNarakaSpoils, TheGiantsChestsTakeStandsByIt) {
    expectTheChestsTakeByIt(kNarakaLayer);
}

TEST_P(ChallengesJourneyNarakaSpoils, TheWyrmsChestsTakeStandsByIt) {
    expectTheChestsTakeByIt(kWyrmsAreaBeaten);
}

TEST_F(ChallengesJourney, TheReclaimKeeperSellsTheNarakaShop) {
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        standin::grant(account(), {{kMark, 10}});
        standInCamp();
        walkUpTo(kKeeper);
        tap("frame_dungeon.nav_reclaim.button_3");
        settle();
        ASSERT_EQ(topPopUp(), "frame_any_shop");
        shot(fmt::format("naraka_shop_{}", lang));
        if (std::string(lang) == "en") break;
        closeTop();
        closeTop();
    }
    const std::string row = rowWhere<AnyShopCell>(
        "frame_any_shop.flag_list", [](const AnyShopCell& cell) { return cell.goods && cell.goods->shop_id == 2; });
    tap(row + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_any_buy");
    tap("frame_any_buy.bt_buy");
    settle();
    EXPECT_EQ(InfoItem::getNum(kMark), 20 - 2);
    EXPECT_EQ(InfoItem::getNum(450011), 1);
}

}
