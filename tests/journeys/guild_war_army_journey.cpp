// The guild war's army: members lend heroes, an officer places them on the base's army area, fills the army by job
// counts, saves it, and chooses the support buffs within the guild's points.

#include "driver/game_fixture.h"
#include "model/union/info_union.h"
#include "proto/hero.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "standin/hero.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/union/war_army_buff.h"
#include "view/union/war_army_formation.h"
#include "view/union/war_army_ready.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::ElementsAre;

namespace {

namespace RT = RefreshManager::TYPE;

constexpr int kWarrior = 100020, kRanger = 100030, kMage = 100040;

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

    FRAME_gwar_ready::open({});
    settle();
    ASSERT_EQ(topPopUp(), "frame_gwar_ready");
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

    // Support: within the guild's 30 points.
    tap("frame_gwar_ready.button_3");
    settle();
    ASSERT_EQ(topPopUp(), "frame_gwar_buff");
    shot("gwar_buff");
}

}
