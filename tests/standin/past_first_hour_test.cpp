// The stand-in's settings for playing past the first hour, or the first area's boss: the party and the bench that
// they hire, and how far down the abyss a new account stands.

#include "driver/server_fixture.h"
#include "model/equip/info_equip.h"
#include "proto/dungeon.h"
#include "proto/equip.h"
#include "proto/guide.h"
#include "proto/hero.h"
#include "runtime/csv_parser.h"

#include <gmock/gmock.h>

#include <set>

namespace {

/// Six heroes named at random from some two dozen names often share one: a dozen rosters show it.
constexpr int kAccounts = 12;

class StandInPastFirstHour : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        serverOptions.pastFirstHour = true;
    }
};

TEST_F(StandInPastFirstHour, NoTwoHeroesOfARosterShareAName) {
    for (int made = 0; made < kAccounts; ++made) {
        const auto& heroes = *server().createAccount(fmt::format("player_{}", made)).state<proto::heroState>().heroes;
        ASSERT_EQ(heroes.size(), 6U);
        std::vector<std::string> names;
        for (const proto::heroInfo& hero : heroes) names.push_back(*hero.name);
        EXPECT_EQ(std::set(names.begin(), names.end()).size(), names.size())
            << "roster " << made << ": " << fmt::format("{}", fmt::join(names, ", "));
    }
}

/// The weapon's place on a hero.
constexpr int kWeapon = 1;

class StandInBeforeFirstBoss : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        serverOptions.beforeFirstBoss = true;
    }
};

/// A newcomer stands on the boss's layer, the fourth, and not past it, with the tutorial's party of three at level 7:
/// the first hero wears the gear lesson's weapon and the others nothing, and the lessons are done.
TEST_F(StandInBeforeFirstBoss, ANewAccountStandsOnTheBossLayerWithTheLessonsPieceOn) {
    standin::Account& newcomer = server().createAccount("newcomer");
    EXPECT_EQ(*newcomer.state<proto::abyssProgress>().abyss_max_layer, 4);
    EXPECT_EQ(*newcomer.state<proto::guideInfo>().guide_id, CsvParser::getMaxID("guide").value_or(0));
    const auto& heroes = *newcomer.state<proto::heroState>().heroes;
    ASSERT_EQ(heroes.size(), 3U);
    for (const proto::heroInfo& hero : heroes) {
        EXPECT_EQ(*hero.level, 7) << *hero.name;
        std::vector<int> worn;
        for (const proto::equipInfo& piece : *newcomer.state<proto::equipState>().pieces) {
            if (piece.hero_id == hero.id)
                worn.push_back(static_cast<int>(InfoEquip::getRow(piece).integer("equip_pos")));
        }
        const std::vector<int> lesson = &hero == &heroes.front() ? std::vector<int>{kWeapon} : std::vector<int>{};
        EXPECT_EQ(worn, lesson) << *hero.name;
    }
}

}
