// The stand-in's settings for playing past the first hour, or the first area's boss: the party and the bench that
// they hire, and how far down the abyss a new account stands.

#include "driver/server_fixture.h"
#include "model/equip/info_equip.h"
#include "proto/dungeon.h"
#include "proto/equip.h"
#include "proto/guide.h"
#include "proto/hero.h"
#include "proto/manual.h"
#include "runtime/csv_parser.h"

#include <gmock/gmock.h>

#include <map>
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

constexpr int kStoneGiant = 101501;

/// Which setting, and what of the monster codex an account made with it has met, by terrain.
struct CodexCase {
    const char* name;
    bool standin::Options::* setting;
    int grove, crypt;

    friend void PrintTo(const CodexCase& codexCase, std::ostream* out) { *out << codexCase.name; }
};

class StandInSettingsCodex : public ServerFixture, public testing::WithParamInterface<CodexCase> {};

/// The setting passes the layers without their fights, so it meets their monsters itself: those that the packs of each
/// layer passed can draw at its level. Before the first boss the stone giant, the Ember Forge's boss, is still unmet.
TEST_P(StandInSettingsCodex, AnAccountHasMetTheMonstersOfTheLayersThatItPassed) {
    serverOptions.*GetParam().setting = true;
    standin::Account& player = server().createAccount("player");
    std::map<std::string, int> met;
    for (const proto::manualMonsterInfo& record : *player.state<proto::manualState>().monsters) {
        ++met[CsvParser::getCsvData("manual_monster", *record.base_id).text("map")];
        EXPECT_EQ(*record.is_new, 1) << *record.base_id;
    }
    EXPECT_EQ(met["grove"], GetParam().grove);
    EXPECT_EQ(met["crypt"], GetParam().crypt);
    const bool giantMet = std::ranges::any_of(*player.state<proto::manualState>().monsters,
                                              [](const auto& record) { return record.base_id == kStoneGiant; });
    EXPECT_EQ(giantMet, GetParam().grove == 8);
}

INSTANTIATE_TEST_SUITE_P(, StandInSettingsCodex,
                         testing::Values(CodexCase{"PastFirstHour", &standin::Options::pastFirstHour, 8, 0},
                                         CodexCase{"PastThirdArea", &standin::Options::pastThirdArea, 8, 7},
                                         CodexCase{"BeforeFirstBoss", &standin::Options::beforeFirstBoss, 7, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}
