// The guild war's army: members lend heroes, an officer places them on the base's army area, fills the army by job
// counts, saves it, and chooses the support buffs within the guild's points.

#include "driver/client_process.h"
#include "driver/game_fixture.h"
#include "model/union/info_union.h"
#include "model/union/info_union_war.h"
#include "proto/hero.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "standin/hero.h"
#include "standin/login.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_component.h"
#include "view/union/war_army_buff.h"
#include "view/union/war_army_formation.h"
#include "view/union/war_army_ready.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/tile.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <tuple>

using testing::Contains;
using testing::ElementsAre;

namespace {

namespace RT = RefreshManager::TYPE;

constexpr int kWarHall = 10506;
constexpr int kWarrior = 100020, kRanger = 100030, kMage = 100040, kPriest = 100050;
constexpr int kIronWall = 1, kBattleFury = 2, kHawkEye = 3, kMending = 5, kToughness = 6, kDecoy = 7;

/// The second officer enters the guild's base, opens the army screen and taps its army button.
const ClientProcess::Question kArmyEditor{"army-editor", [](GameFixture& player, const std::string&) {
                                              if (!InfoUnion::inMap()) {
                                                  InfoUnion::enterMap();
                                                  player.awaitParty();
                                                  player.settle();
                                              }
                                              if (player.topPopUp() != "frame_gwar_ready") {
                                                  player.walkUpTo(kWarHall);
                                                  player.tap("frame_dungeon.nav_union_war.button_1");
                                                  player.settle();
                                              }
                                              player.tap("frame_gwar_ready.button_4");
                                              player.settle();
                                              return player.topPopUp();
                                          }};

class GuildWarJourneyArmy : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        account().state<proto::userInfo>().nickname = "Ann";
    }

    void setNow(double time) {
        server().setTime(time);
        Time::setServerTime(time, Time::getTimezoneOffset());
    }

    /// In the middle of the first day of enrolment.
    void enrol() {
        const double start = RefreshManager::getSection(RT::UNION_WAR_ENROLL, Time::now()).moments.at(0);
        setNow(start + 3600);
    }

    std::int64_t lend(int baseID, int level) {
        proto::heroInfo hero = standin::rollHero(account(), 1);
        hero.base_id = baseID;
        hero.level = level;
        return standin::addHero(account(), hero);
    }

    void foundAndEnter() {
        standInCamp();
        bool founded = false;
        InfoUnion::create({.union_name = "Lamplighters", .union_type = 1, .union_icon = {1000, 1000, 2000, 2000}},
                          [&](const auto&) { founded = true; });
        settle();
        ASSERT_TRUE(founded);
        InfoUnion::enterMap();
        awaitParty();
        settle();
    }

    std::string buffCell(int id) {
        return rowWhere<GwarBuffCell>("frame_gwar_buff.flag_list", [id](const GwarBuffCell& cell) {
            return cell.kind == GwarBuffCell::BUFF && cell.id == id;
        });
    }

    proto::unionGuild& guild() {
        for (auto& held : server().world().state<proto::unionWorld>().guilds.edit()) {
            if (held.info->union_id == InfoUnion::getUnionID()) return held;
        }
        throw std::runtime_error("the player holds no guild");
    }

    /// Walks to the war hall and taps its ring's army button.
    void openArmy() {
        walkUpTo(kWarHall);
        tap("frame_dungeon.nav_union_war.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_gwar_ready");
    }

    Ref<FRAME_gwar_ready> ready() const { return find("frame_gwar_ready").as<FRAME_gwar_ready>(); }

    static engine::Vec2 screenOfTile(int column, int row) {
        const Ref<Map> map = Map::current.lock();
        return map->mapToScreen(map->tileToMap(column, row));
    }

    /// The tile of a column and line of the army area.
    static engine::Vec2 screenOfPlace(int x, int y) {
        const MapEventRef area = MapEventManager::getEventByTagOne("area_1");
        return screenOfTile(area->x + y - 1, area->y + x - 1);
    }

    std::string prepareRow(std::int64_t heroID) {
        return rowWhere<HeroRef>("frame_gwar_prepare.flag_list",
                                 [heroID](const HeroRef& hero) { return hero->id == heroID; });
    }

    std::string formationRow(std::int64_t heroID) {
        return rowWhere<GwarArmyRef>("frame_gwar_formation.flag_list", [heroID](const GwarArmyRef& record) {
            return record->hero.info->hero_id == heroID;
        });
    }

    /// Lifts the list's cell sideways and lets it go where the carried point falls on that place.
    void dragRowTo(std::int64_t heroID, int x, int y) {
        const engine::Vec2 from = centerOf(find(formationRow(heroID) + ".flag_slot"));
        const engine::Vec2 to = screenOfPlace(x, y) - engine::Vec2{0, 96};
        press(from);
        for (int step = 1; step <= 10; ++step) moveTo(from + engine::Vec2{-40, 0} * (step / 10.0));
        for (int step = 1; step <= 10; ++step)
            moveTo(from + engine::Vec2{-40, 0} + (to - from - engine::Vec2{-40, 0}) * (step / 10.0));
        release();
        settle();
    }

    /// The jobs and columns of the committed army, line by line.
    std::vector<std::string> placesOf(const GwarJobTeam& team) {
        std::vector<std::string> places;
        for (const int job : {1, 3, 2}) {
            for (const GwarArmyRef& record : team.at(job))
                places.push_back(fmt::format("{}:{},{}", job, record->y, record->x));
        }
        return places;
    }

    /// The units that stand on the army area.
    static int unitsOnArea() {
        const MapEventRef area = MapEventManager::getEventByTagOne("area_1");
        const Ref<Map> map = Map::current.lock();
        int count = 0;
        for (int x = area->x; x < area->x + area->w; ++x) {
            for (int y = area->y; y < area->y + area->h; ++y) {
                if (const auto tile = map->getTile(x, y)) count += static_cast<int>(tile->getUnitArr().size());
            }
        }
        return count;
    }

    std::vector<std::int64_t> savedPositions() {
        std::vector<std::int64_t> positions;
        for (const auto& army : *server().world().state<proto::gwarArmies>().guilds) {
            for (const auto& hero : *army.heros) positions.push_back(hero.position);
        }
        return positions;
    }
};

TEST_F(GuildWarJourneyArmy, AnOfficerLendsPlacesFillsAndSavesTheArmyAndChoosesSupport) {
    enrol();
    const std::int64_t warrior = lend(kWarrior, 30), ranger = lend(kRanger, 20), mage = lend(kMage, 25);
    const std::int64_t mage2 = lend(kMage, 10), warrior2 = lend(kWarrior, 5), ranger2 = lend(kRanger, 3);
    foundAndEnter();

    openArmy();
    EXPECT_EQ(text("frame_gwar_ready.formation_info.flag_buff"), "未配置支援技能");
    EXPECT_EQ(text("frame_gwar_ready.formation_info.flag_inhero"), "出阵冒险者 0");
    shot("gwar_ready_empty");

    // Lending: five at most, whatever the roster holds.
    tap("frame_gwar_ready.button_2");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gwar_prepare");
    shot("gwar_prepare");
    for (const std::int64_t id : {warrior, ranger, mage, mage2, warrior2}) {
        tap(prepareRow(id) + ".bg");
    }
    tap(prepareRow(ranger2) + ".bg");
    EXPECT_THAT(takeToasts(), Contains("每个成员最多提供5名"));
    shot("gwar_prepare_chosen");
    tap("frame_gwar_prepare.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), Contains("保存成功"));
    EXPECT_EQ(topPopUp(), "frame_gwar_ready");

    // The editor: two heroes dragged into lines, then an auto fill and a save.
    tap("frame_gwar_ready.button_4");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gwar_formation");
    shot("gwar_formation_empty");
    dragRowTo(mage, 3, 1);
    dragRowTo(warrior, 3, 2);
    // Every job begins a line of its own, warriors in front of mages.
    EXPECT_THAT(placesOf(ready()->jobTeam()), ElementsAre("1:1,3", "3:2,3"));
    EXPECT_TRUE(find("frame_gwar_formation.bt_confirm")->isVisible());
    shot("gwar_formation_placed");

    tap("frame_gwar_formation.bt_auto");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gwar_formation_auto");
    shot("gwar_formation_auto");
    tap("frame_gwar_formation_auto.bt_confirm");
    settle();
    EXPECT_THAT(placesOf(ready()->jobTeam()), ElementsAre("1:1,3", "1:1,2", "3:2,3", "3:2,2", "2:3,3"));
    EXPECT_EQ(text("frame_gwar_ready.formation_info.flag_inhero"), "出阵冒险者 5");
    shot("gwar_formation_auto_done");
    tap("frame_gwar_formation.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), Contains("保存成功"));
    EXPECT_EQ(topPopUp(), "frame_gwar_ready");
    // Saved in job order: warriors, rangers, mages.
    const auto saved = requests<proto::union_war_set_hero_in_battle>();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.at(0).heros->size(), 5u);
    EXPECT_THAT(savedPositions(), testing::UnorderedElementsAre(1, 2, 3, 4, 5));
    shot("gwar_ready_army");

    // A tap on a hero of the army shows its card, with the figures it was lent with.
    tap(screenOfPlace(3, 1));
    settle();
    ASSERT_EQ(topPopUp(), "frame_hero_gwar");
    shot("gwar_hero_card");
    PopManager::close();
    settle();

    // Support: within the guild's 30 points.
    tap("frame_gwar_ready.button_3");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gwar_buff");
    shot("gwar_buff");
    for (const int id : {kIronWall, kHawkEye, kMending}) tap(buffCell(id) + ".flag_cell.bg");
    EXPECT_EQ(text("frame_gwar_buff.flag_point"), "支援点数 21/30");
    // The tower is at level 1, and the study hall at 1: both buffs that need more stay out.
    tap(buffCell(kBattleFury) + ".flag_cell.bg");
    EXPECT_THAT(takeToasts(), ElementsAre("需要对应的联盟建筑"));
    tap(buffCell(kToughness) + ".flag_cell.bg");
    EXPECT_EQ(text("frame_gwar_buff.flag_point"), "支援点数 26/30");
    tap(buffCell(kDecoy) + ".flag_cell.bg");
    EXPECT_THAT(takeToasts(), ElementsAre("支援点数不足"));
    // Taking one away and back leaves the sum as it was.
    const std::string mending = buffCell(kMending);
    tap(mending + ".flag_cell.bg");
    EXPECT_EQ(text("frame_gwar_buff.flag_point"), "支援点数 20/30");
    tap(mending + ".flag_cell.bg");
    EXPECT_EQ(text("frame_gwar_buff.flag_point"), "支援点数 26/30");
    shot("gwar_buff_chosen");
    tap("frame_gwar_buff.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), Contains("保存成功"));
    EXPECT_EQ(topPopUp(), "frame_gwar_ready");
    EXPECT_EQ(*requests<proto::union_war_battle_buff_operate>().at(0).ids,
              (std::vector<std::int64_t>{kIronWall, kHawkEye, kMending, kToughness}));
    // The summary fetches the saved buffs again as the screen closes: four icons, centred where the flag was.
    const auto icons = find("frame_gwar_ready.formation_info.flag_buff").as<ListOf<std::int64_t>>();
    ASSERT_TRUE(icons);
    EXPECT_EQ(icons->items().size(), 4u);
    EXPECT_EQ(icons->rect.width, 4 * 48);
    shot("gwar_ready_support");
    EXPECT_EQ(requests<proto::union_war_mutext_holding>().back().flag, 0);
}

// The lock is the guild's: while one officer edits the army, another is refused, and may edit once it is closed.
// A lent priest shows its own job's sign in the editor's reserve, not a warrior's sword, and is placed as a mage.
TEST_F(GuildWarJourneyArmy, ALentPriestShowsItsOwnJobsSign) {
    constexpr double kStep = 2;
    constexpr int kTolerance = 40;
    enrol();
    const std::int64_t warrior = lend(kWarrior, 10), priest = lend(kPriest, 10);
    foundAndEnter();
    openArmy();
    tap("frame_gwar_ready.button_2");
    settle();
    for (const std::int64_t id : {warrior, priest}) tap(prepareRow(id) + ".bg");
    tap("frame_gwar_prepare.bt_confirm");
    settle();
    tap("frame_gwar_ready.button_4");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gwar_formation");
    shot("gwar_formation_priest");
    const engine::Rect sword = find(formationRow(warrior) + ".equip_icon")->getScreenBox();
    const engine::Rect sign = find(formationRow(priest) + ".equip_icon")->getScreenBox();
    int differing = 0;
    int points = 0;
    for (double x = 0; x < sword.width; x += kStep) {
        for (double y = 0; y < sword.height; y += kStep) {
            ++points;
            const engine::Color one = pixel({sword.x + x, sword.y + y});
            if (!showsColor({sign.x + x, sign.y + y}, one, kTolerance)) ++differing;
        }
    }
    EXPECT_GT(differing, points / 10) << "of " << points << " points of the two signs, so many differ";

    // The war knows three jobs: dropped on the front line, the priest joins the mages, behind the warrior.
    dragRowTo(warrior, 3, 1);
    dragRowTo(priest, 3, 1);
    EXPECT_THAT(placesOf(ready()->jobTeam()), ElementsAre("1:1,3", "3:2,3"));
    shot("gwar_formation_priest_placed");
}

TEST_F(GuildWarJourneyArmy, ASecondOfficerIsRefusedTheEditorUntilTheFirstClosesIt) {
    enrol();
    lend(kWarrior, 12);
    foundAndEnter();
    standin::Account& bobAccount = standin::channelAccount(server(), "bob");
    bobAccount.state<proto::userInfo>().nickname = "Bob";
    guild().members.edit().push_back({.user_id = bobAccount.id(), .official_title = InfoUnion::LEADER_ASSISTANT});
    auto& bobGuild = bobAccount.state<proto::unionAccount>();
    bobGuild.union_id = InfoUnion::getUnionID();
    bobGuild.private_info.edit().official_title = InfoUnion::LEADER_ASSISTANT;

    openArmy();
    tap("frame_gwar_ready.button_4");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gwar_formation");

    ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
    bob.standInCamp();
    EXPECT_EQ(bob.ask("army-editor"), "frame_gwar_ready");
    EXPECT_EQ(bob.takeToasts(), "其他管理者正在编辑，请稍后再试");
    bob.shot("gwar_editor_refused");

    tap("frame_gwar_formation.bt_close");
    settle();
    EXPECT_EQ(topPopUp(), "frame_gwar_ready");
    EXPECT_EQ(bob.ask("army-editor"), "frame_gwar_formation");
    bob.shot("gwar_editor_second");
    // Now the first is refused in turn.
    tap("frame_gwar_ready.button_4");
    settle();
    EXPECT_EQ(topPopUp(), "frame_gwar_ready");
    EXPECT_THAT(takeToasts(), ElementsAre("其他管理者正在编辑，请稍后再试"));
}

// The same screens in English.
/// A window narrower than the design's shape shows the army screen and its editors whole, between bars.
class GuildWarJourneyArmyNarrow : public GuildWarJourneyArmy,
                                  public testing::WithParamInterface<std::tuple<const char*, int, int>> {};

TEST_P(GuildWarJourneyArmyNarrow, TheArmyScreensFitANarrowWindow) {
    const auto [lang, width, height] = GetParam();
    const std::string size = std::to_string(width);
    enrol();
    const std::int64_t warrior = lend(kWarrior, 30);
    lend(kRanger, 20);
    lend(kMage, 25);
    if (std::string(lang) == "en") setLanguage("en");
    setWindowSize(width, height);
    foundAndEnter();
    takeToasts();
    openArmy();
    shot(fmt::format("gwar_ready_{}_{}", size, lang));
    tap("frame_gwar_ready.button_2");
    settle();
    tap(prepareRow(warrior) + ".bg");
    shot(fmt::format("gwar_prepare_{}_{}", size, lang));
    tap("frame_gwar_prepare.bt_confirm");
    settle();
    tap("frame_gwar_ready.button_4");
    settle();
    dragRowTo(warrior, 3, 1);
    shot(fmt::format("gwar_formation_{}_{}", size, lang));
    tap("frame_gwar_formation.bt_auto");
    settle();
    shot(fmt::format("gwar_formation_auto_{}_{}", size, lang));
    tap("frame_gwar_formation_auto.bt_confirm");
    settle();
    tap("frame_gwar_formation.bt_confirm");
    settle();
    tap("frame_gwar_ready.button_3");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gwar_buff");
    shot(fmt::format("gwar_buff_{}_{}", size, lang));
}

INSTANTIATE_TEST_SUITE_P(, GuildWarJourneyArmyNarrow,
                         testing::Values(std::tuple{"cn", 720, 720}, std::tuple{"en", 720, 720},
                                         std::tuple{"cn", 960, 640}, std::tuple{"en", 960, 640}),
                         [](const auto& info) {
                             return fmt::format("{}_{}", std::get<0>(info.param), std::get<1>(info.param));
                         });

TEST_F(GuildWarJourneyArmy, TheArmyScreensReadInEnglish) {
    enrol();
    const std::int64_t warrior = lend(kWarrior, 30);
    lend(kRanger, 20);
    lend(kMage, 25);
    // Before the login, so that the map, and the name plate with it, is built in English too.
    setLanguage("en");
    foundAndEnter();
    openArmy();
    tap("frame_gwar_ready.button_2");
    settle();
    tap(prepareRow(warrior) + ".bg");
    shot("gwar_prepare_en");
    EXPECT_EQ(text("frame_gwar_prepare.title"), "Reserve");
    tap("frame_gwar_prepare.bt_confirm");
    settle();
    tap("frame_gwar_ready.button_4");
    settle();
    dragRowTo(warrior, 3, 1);
    shot("gwar_formation_en");
    EXPECT_EQ(text("frame_gwar_formation.bt_auto"), "Auto");
    tap("frame_gwar_formation.bt_auto");
    settle();
    shot("gwar_formation_auto_en");
    EXPECT_EQ(text("frame_gwar_formation_auto.flag_num_1"), "1/1");
    tap("frame_gwar_formation_auto.bt_confirm");
    settle();
    tap("frame_gwar_formation.bt_confirm");
    settle();
    shot("gwar_ready_en");
    EXPECT_TRUE(showsNoChinese());
    EXPECT_EQ(text("frame_gwar_ready.formation_info.flag_buff"), "No support skills chosen");
    EXPECT_EQ(text("frame_gwar_ready.formation_info.flag_inhero"), "1 in the army");
    tap("frame_gwar_ready.button_3");
    settle();
    shot("gwar_buff_en");
    EXPECT_EQ(text("frame_gwar_buff.flag_point"), "Support points 0/30");
}

}

namespace {

// Unsaved moves never outlive the editor: the back key reloads the army for viewing, and a hero let go over the panel
// stays in the list.
TEST_F(GuildWarJourneyArmy, TheBackKeyDropsUnsavedMovesAndAPickLetGoOverThePanelIsNotPlaced) {
    enrol();
    const std::int64_t warrior = lend(kWarrior, 12), ranger = lend(kRanger, 8);
    foundAndEnter();
    InfoUnion::setPrepareHero({warrior, ranger});
    settle();
    openArmy();
    // The party may stand there too.
    const int before = unitsOnArea();
    tap("frame_gwar_ready.button_4");
    settle();
    dragRowTo(warrior, 3, 1);
    ASSERT_EQ(ready()->jobTeam().at(GwarCore::JOB::W).size(), 1u);
    EXPECT_EQ(unitsOnArea(), before + 1);

    forgetRequests();
    pressKey(engine::Key::Back);
    settle();
    EXPECT_EQ(topPopUp(), "frame_gwar_ready");
    EXPECT_TRUE(ready()->jobTeam().at(GwarCore::JOB::W).empty());
    EXPECT_EQ(unitsOnArea(), before);
    ASSERT_FALSE(requests<proto::union_war_get_all_hero>().empty());
    EXPECT_EQ(requests<proto::union_war_get_all_hero>().back().is_watch, 1);
    EXPECT_EQ(requests<proto::union_war_mutext_holding>().back().flag, 0);
    EXPECT_TRUE(requests<proto::union_war_set_hero_in_battle>().empty());
    // The army screen itself closes only by its ring.
    pressKey(engine::Key::Back);
    settle();
    EXPECT_EQ(topPopUp(), "frame_gwar_ready");

    tap("frame_gwar_ready.button_4");
    settle();
    const engine::Vec2 from = centerOf(find(formationRow(ranger) + ".flag_slot"));
    const engine::Vec2 panel = centerOf(find("frame_gwar_formation.bg")) + engine::Vec2{0, -200};
    press(from);
    for (int step = 1; step <= 10; ++step) moveTo(from + (panel - from) * (step / 10.0));
    release();
    settle();
    EXPECT_TRUE(ready()->jobTeam().at(GwarCore::JOB::A).empty());
    EXPECT_EQ(unitsOnArea(), before);
    EXPECT_NO_THROW(formationRow(ranger));
    EXPECT_FALSE(find("frame_gwar_formation.bt_confirm")->isVisible());
    shot("gwar_formation_let_go_over_panel");
}

}

namespace {

// Heroes that stand in the army are locked in their owner's reserve, count toward the most he may lend, and are lent
// again as they are now by a refresh.
TEST_F(GuildWarJourneyArmy, HeroesInTheArmyAreLockedInTheReserveAndARefreshLendsTheSameAgain) {
    enrol();
    const std::int64_t w1 = lend(kWarrior, 20), w2 = lend(kWarrior, 18), r1 = lend(kRanger, 9);
    const std::int64_t r2 = lend(kRanger, 8), m1 = lend(kMage, 7), m2 = lend(kMage, 6);
    foundAndEnter();
    InfoUnion::setPrepareHero({w1, w2});
    settle();
    for (auto& army : server().world().state<proto::gwarArmies>().guilds.edit()) {
        std::int64_t position = 0;
        for (auto& hero : army.heros.edit()) hero.position = ++position;
    }
    openArmy();
    EXPECT_EQ(text("frame_gwar_ready.formation_info.flag_inhero"), "出阵冒险者 2");
    tap("frame_gwar_ready.button_2");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gwar_prepare");
    // The locked ones come first, badged and chosen.
    EXPECT_EQ(prepareRow(w1), "frame_gwar_prepare.flag_list[1]");
    EXPECT_TRUE(find(prepareRow(w2) + ".bg_formation")->isVisible());
    EXPECT_FALSE(find(prepareRow(r1) + ".bg_formation")->isVisible());
    EXPECT_TRUE(find("frame_gwar_prepare.bt_refresh")->isVisible());
    EXPECT_FALSE(find("frame_gwar_prepare.bt_confirm")->isVisible());

    tap(prepareRow(w1) + ".bg");
    EXPECT_THAT(takeToasts(), ElementsAre("出阵中无法更换"));
    for (const std::int64_t id : {r1, r2, m1}) tap(prepareRow(id) + ".bg");
    tap(prepareRow(m2) + ".bg");
    EXPECT_THAT(takeToasts(), ElementsAre("每个成员最多提供5名"));
    EXPECT_TRUE(find("frame_gwar_prepare.bt_confirm")->isVisible());
    shot("gwar_prepare_locked");
    tap("frame_gwar_prepare.bt_reset");
    EXPECT_TRUE(find("frame_gwar_prepare.bt_refresh")->isVisible());

    forgetRequests();
    tap("frame_gwar_prepare.bt_refresh");
    settle();
    tap("pop_notice.confirm_pb_1");
    settle();
    ASSERT_EQ(requests<proto::union_war_set_prepare_hero>().size(), 1u);
    EXPECT_EQ(*requests<proto::union_war_set_prepare_hero>().at(0).hero_ids, (std::vector<std::int64_t>{w1, w2}));
    EXPECT_THAT(takeToasts(), Contains("刷新成功"));
    EXPECT_EQ(topPopUp(), "frame_gwar_ready");
}

}

namespace {

// The guild's boss is fought by the war's army, so outside the war's season the army is raised for it: in the days of
// its preparation heroes are lent and placed, and while a boss is out the army stays as it is.
TEST_F(GuildWarJourneyArmy, OutsideTheWarsSeasonTheArmyIsRaisedForTheBossAndKeptWhileABossIsOut) {
    setNow(RefreshManager::getSection(RT::UNION_PVE_PREPARE, Time::now()).moments.at(0) + 3600);
    const std::int64_t warrior = lend(kWarrior, 30), ranger = lend(kRanger, 20), mage = lend(kMage, 25);
    foundAndEnter();
    ASSERT_EQ(InfoUnion::pveSeason(), InfoUnion::PREPARE);
    openArmy();
    tap("frame_gwar_ready.button_2");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{});
    ASSERT_EQ(topPopUp(), "frame_gwar_prepare");
    for (const std::int64_t id : {warrior, ranger, mage}) tap(prepareRow(id) + ".bg");
    tap("frame_gwar_prepare.bt_confirm");
    settle();
    tap("frame_gwar_ready.button_4");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gwar_formation");
    tap("frame_gwar_formation.bt_auto");
    settle();
    tap("frame_gwar_formation_auto.bt_confirm");
    settle();
    tap("frame_gwar_formation.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), Contains("保存成功"));
    EXPECT_THAT(savedPositions(), testing::UnorderedElementsAre(1, 2, 3));

    tap("frame_gwar_ready.button_1");
    settle();
    setNow(RefreshManager::getSection(RT::UNION_PVE_BOSS1, Time::now()).moments.at(0) + 60);
    walkUpTo(10501);
    openArmy();
    EXPECT_EQ(ready()->checkButton(2), FRAME_gwar_ready::LOCKED);
    EXPECT_EQ(ready()->checkButton(4), FRAME_gwar_ready::LOCKED);
}

// The ring shows what the role may do, and greys what the war's step, fetched at opening, bans.
TEST_F(GuildWarJourneyArmy, TheRingFollowsTheRightsAndTheStepFetchedAtOpening) {
    enrol();
    foundAndEnter();
    openArmy();
    for (const char* button : {"button_2", "button_3", "button_4"}) {
        EXPECT_TRUE(find(std::string("frame_gwar_ready.") + button)->isVisible()) << button;
    }
    tap("frame_gwar_ready.button_1");
    settle();
    EXPECT_EQ(topPopUp(), "");

    // While the round's battles wait to start, the reserve and the army are locked.
    setNow(RefreshManager::getSection(RT::UNION_WAR_ROUND_1, Time::now()).moments.at(0) + 60);
    walkUpTo(10501);
    openArmy();
    shot("gwar_ready_locked");
    EXPECT_EQ(ready()->checkButton(2), FRAME_gwar_ready::LOCKED);
    EXPECT_EQ(find("frame_gwar_ready.overlay_2").as<UILayout>()->component("bg")->getColor(), Style::gray);
    // As drawn: the locked plate's gold rim shows at half the brightness of the open close button's.
    const auto rim = [this](const std::string& path) {
        const engine::Rect box = find(path)->getScreenBox();
        return engine::Vec2{box.center().x + 8, box.y + box.height * 0.88};
    };
    const engine::Color open = pixel(rim("frame_gwar_ready.button_1"));
    ASSERT_GT(open.r, 160);
    for (const char* overlay : {"overlay_2", "overlay_3", "overlay_4"}) {
        EXPECT_TRUE(showsColor(rim(std::string("frame_gwar_ready.") + overlay),
                               {open.r * 128 / 255, open.g * 128 / 255, open.b * 128 / 255}, 6))
            << overlay;
    }
    tap("frame_gwar_ready.button_2");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("现在无法使用该功能"));
    EXPECT_EQ(topPopUp(), "frame_gwar_ready");
    tap("frame_gwar_ready.button_1");
    settle();

    // A plain member may only lend; without that right too, only the close button is left.
    account().state<proto::unionAccount>().private_info.edit().official_title = InfoUnion::MEMBER;
    InfoUnion::query();
    settle();
    patchSheet("union_power", "3", "war_prepare", 0);
    walkUpTo(10501);
    openArmy();
    for (const char* button : {"button_2", "button_3", "button_4"}) {
        EXPECT_FALSE(find(std::string("frame_gwar_ready.") + button)->isVisible()) << button;
    }
    EXPECT_TRUE(find("frame_gwar_ready.button_1")->isVisible());
}

}
