#include "driver/run_fixture.h"
#include "model/dungeon/info_dungeon.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/random.h"
#include "standin/dungeon.h"
#include "standin/equip.h"
#include "standin/hero.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <iostream>

namespace {

/// What the party wears.
enum class Gear : std::uint8_t {
    kNone,
    /// The keeper's lesson: the warrior's sword.
    kLesson,
    /// All that a new account holds: a weapon for each and a jerkin, as they come.
    kStoreroom,
    /// The same, raised at the forge.
    kForged,
};

/// A party of the tutorial's three heroes.
struct Party {
    int level;
    Gear gear;
    /// Whether each hero casts its skill whenever it is ready, as a player does who drags every skill that lights up
    /// onto the enemy.
    bool isCasting = false;
    /// How far the forge has raised each piece of `Gear::kForged`.
    int forgedLevel = 3;
};

struct Case {
    int layer;
    int level;
    Gear gear;
    /// Only the area's boss, rather than every pack in sight.
    bool isBossOnly;
    /// Whether a party that fights on its own, without potions or runes and without skills unless it is casting, clears
    /// the layer's packs.
    bool isWon;
    /// The least and the most of its health that it has left at its lowest.
    double lowestAbove;
    double lowestBelow;
    std::string name;
    bool isCasting = false;

    [[nodiscard]] Party party() const { return {.level = level, .gear = gear, .isCasting = isCasting}; }
};

constexpr int kWarrior = 100020, kRanger = 100030, kPriest = 100050;
/// The monster group of the stone giant and his guard.
constexpr std::string_view kBossPack = "id=5\nrange=5";
constexpr int kMostFights = 8;
/// However a fight goes, no hero falls before the player has had this long to act.
constexpr double kFirstSecond = 1;
/// The draws of the fights that the monsters' and heroes' moves take.
constexpr int kFightsSeed = 1;

/// How a party that was given no help fared on a layer.
struct Descent {
    bool isWon = true;
    /// The team's score as it entered.
    std::int64_t score = 0;
    /// The least of its health that it had left.
    double lowest = 1;
    int fights = 0;
    /// A line for each fight.
    std::string table;
};

/// Fights the packs of a layer one after the other, as a party that is given no help, and tells how each went.
class RunBalance : public RunFixture {
protected:
    /// Before the login: the party that the tutorial hires, a warrior, a ranger and a priest, in that gear.
    void hireTheTutorialsParty(const Party& party) {
        for (const int job : {kWarrior, kRanger, kPriest}) {
            proto::heroInfo hero = standin::rollHero(account(), 1);
            while (hero.base_id != job) hero = standin::rollHero(account(), 1);
            hero.level = party.level;
            hero.auto_skill = party.isCasting ? 1 : 0;
            standin::addHero(account(), hero);
        }
        arm(party);
    }

    void arm(const Party& party) {
        const Gear gear = party.gear;
        if (gear == Gear::kNone) return;
        for (const proto::heroInfo& hero : standin::teamOf(account())) {
            const int job = static_cast<int>(CsvParser::getCsvData("hero", hero.base_id).integer("class"));
            const bool isWarrior = job == 1;
            if (gear == Gear::kLesson && !isWarrior) continue;
            wear(hero, 210001 + 1000 * job, party);
            if (gear != Gear::kLesson) wear(hero, 220001, party);
        }
    }

    void wear(const proto::heroInfo& hero, int baseID, const Party& party) {
        proto::equipInfo piece = standin::rollEquip(account(), baseID, 1, 1);
        if (party.gear == Gear::kForged) piece.enhance_level = party.forgedLevel;
        const EquipId id = standin::grantEquip(account(), piece).equip_id;
        standin::equipOf(account(), id).hero_id = hero.id;
    }

    static double partyHealth() {
        double hp = 0;
        double most = 0;
        for (const auto& hero : TeamManager::getTeam()) {
            hp += std::max<double>(0, hero->battleData.hp);
            most += hero->getHpMax();
        }
        return most > 0 ? hp / most : 0;
    }

    struct Fight {
        bool won = false;
        double seconds = 0;
        double lowest = 1;
        /// When the first hero fell, if one did.
        std::optional<double> firstFall;
    };

    static std::vector<Ref<Hero>> freshHeroes() {
        std::vector<Ref<Hero>> fresh;
        for (const auto& hero : TeamManager::getTeam()) {
            if (2 * hero->battleData.hp >= hero->getHpMax()) fresh.push_back(hero);
        }
        return fresh;
    }

    /// Walks toward the pack until its battle starts.
    [[nodiscard]] bool approach(const MapEventRef& pack) {
        const auto step = [&] {
            if (Map::current->isBattle() || Player::current->moving) return WarMachine::on();
            const MapSwitch unseen(Map::walkOnVislble, false);
            const MapSwitch through(Map::NO_UNIT_BLOCK, true);
            const auto group = Monster::getGroup(pack->monsterGroupID.value_or(kNonGrouped));
            const MapPoint goal = group.empty() ? MapEventManager::getEventCenter(pack) : group.front()->position();
            Player::current->go(goal.x, goal.y);
            return false;
        };
        return waitUntil(step, 40);
    }

    Fight fight() {
        Fight outcome;
        // Those who begin the fight with half their health or more; one who comes in near death may fall at once.
        std::optional<std::vector<Ref<Hero>>> fresh;
        const bool isOver = waitUntil(
            [&] {
                outcome.lowest = std::min(outcome.lowest, partyHealth());
                if (WarMachine::on()) outcome.seconds = WarMachine::frame() / 60.0;
                if (WarMachine::on() && !fresh) fresh = freshHeroes();
                const auto isDown = [](const Ref<Hero>& hero) { return hero->battleData.hp <= 0; };
                if (fresh && !outcome.firstFall && std::ranges::any_of(*fresh, isDown))
                    outcome.firstFall = outcome.seconds;
                return !WarMachine::on();
            },
            180);
        EXPECT_TRUE(isOver);
        outcome.won = !WarMachine::locked();
        if (outcome.won) EXPECT_TRUE(waitUntil([] { return !Map::current->isBattle() && !WarMachine::mapLocked(); }));
        return outcome;
    }

    /// After the login: takes the party down to the layer and fights its packs, or only its boss, until one is lost.
    Descent fightThrough(int layer, bool isBossOnly) {
        // The third layer's story plays in place of its first fight: here every pack is fought.
        markEveryStoryPlayed();
        standin::reachLayer(account(), layer, layer);
        standInAbyss(layer);
        Descent run{.score = InfoHero::getTeamScore()};
        // The fights' own draws begin here, so that how long the way to the abyss took leaves the table as it is.
        Unseeded::seed(kFightsSeed);

        std::set<int> skipped;
        for (int tries = 0; tries < kMostFights && run.isWon; ++tries) {
            // A pack that the party cannot walk up to, as an ambush or a mine's guard, is left out.
            std::vector<MapEventRef> open;
            for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
                const bool isWanted =
                    !skipped.contains(pack->index) && (!isBossOnly || pack->info.starts_with(kBossPack));
                if (InfoDungeon::getEventInfo(pack->index)->fin == 0 && isWanted) open.push_back(pack);
            }
            if (open.empty()) break;
            const auto distance = [](const MapEventRef& pack) {
                return Player::current->getRange(MapEventManager::getEventCenter(pack));
            };
            const MapEventRef pack = *std::ranges::min_element(open, {}, distance);
            if (!approach(pack)) {
                skipped.insert(pack->index);
                continue;
            }
            const Fight outcome = fight();
            run.isWon = outcome.won;
            run.lowest = std::min(run.lowest, outcome.lowest);
            run.table +=
                fmt::format("  fight {}: {} in {:.1f} s, lowest health {:.0f}%{}\n", ++run.fights,
                            outcome.won ? "won" : "lost", outcome.seconds, 100 * outcome.lowest,
                            outcome.firstFall ? fmt::format(", first hero down at {:.1f} s", *outcome.firstFall) : "");
            // However a fight goes, it gives the player time to act before anyone falls.
            EXPECT_FALSE(outcome.firstFall && *outcome.firstFall < kFirstSecond) << run.table;
        }
        EXPECT_GT(run.fights, 0);
        return run;
    }
};

class RunJourneyBalance : public RunBalance, public testing::WithParamInterface<Case> {};

std::string nameOf(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

/// The first layer is won bare, keeping more than half of its health. From the second on, the warrior's sword alone is
/// not enough and the party that wears what the storeroom holds wins, keeping more than a fifth of its health on the
/// second layer. The area's boss is met later than a layer's number says: a new party that has fought its way there is
/// of level 6 or 7. There the boss beats a party that has put on nothing but the lessons' pieces, even one that casts
/// every skill, as his blows leave the one that they strike taking no healing for a while; the storeroom's gear wins
/// only with its skills cast, and gear raised at the forge even without them, each a close fight that keeps 15% or more
/// of its health as the forge's floor draws its packs and the fights' draws go (over the draws 1 to 8 the storeroom's
/// party that casts keeps 21 to 48%, the forged one that does not 21 to 39%); the forged party that casts wins a
/// comfortable one.
INSTANTIATE_TEST_SUITE_P(
    , RunJourneyBalance,
    testing::Values(Case{1, 1, Gear::kNone, false, true, 0.55, 1, "first_bare"},
                    Case{2, 2, Gear::kLesson, false, false, 0, 0, "second_lesson"},
                    Case{2, 2, Gear::kStoreroom, false, true, 0.2, 1, "second_storeroom"},
                    Case{3, 3, Gear::kLesson, false, false, 0, 0, "third_lesson"},
                    Case{3, 3, Gear::kStoreroom, false, true, 0, 1, "third_storeroom"},
                    Case{4, 6, Gear::kLesson, true, false, 0, 0, "boss_lesson_casting_at_6", true},
                    Case{4, 7, Gear::kLesson, true, false, 0, 0, "boss_lesson_casting_at_7", true},
                    Case{4, 7, Gear::kStoreroom, true, false, 0, 0, "boss_storeroom_at_7"},
                    Case{4, 7, Gear::kStoreroom, true, true, 0.15, 0.75, "boss_storeroom_casting_at_7", true},
                    Case{4, 7, Gear::kForged, true, true, 0.15, 0.6, "boss_forged_at_7"},
                    Case{4, 7, Gear::kForged, true, true, 0.5, 1, "boss_forged_casting_at_7", true}),
    nameOf);

}

TEST_P(RunJourneyBalance, APartyWithoutHelpFaresAsItsGearAllows) {
    const Case& given = GetParam();
    hireTheTutorialsParty(given.party());
    const Descent run = fightThrough(given.layer, given.isBossOnly);
    std::string levels;
    for (const auto& hero : InfoHero::getTeam()) levels += fmt::format(" {}", hero->level.get());
    std::cout << given.name << " (layer " << given.layer << ", level " << given.level << ", after it" << levels << ")\n"
              << run.table;
    EXPECT_EQ(run.isWon, given.isWon) << run.table;
    EXPECT_GE(run.lowest, given.lowestAbove) << run.table;
    EXPECT_LE(run.lowest, given.lowestBelow) << run.table;
}

namespace {

/// The layer of the first area's boss.
constexpr int kBossLayer = 4;
/// A team well under the recommended score: at this share of it or below.
constexpr double kWellUnder = 0.8;

/// Where a team's score stands against the layer's recommended score.
enum class Side : std::uint8_t {
    /// At it or over: shown as ready.
    kReady,
    /// Under it.
    kShort,
    /// Well under it.
    kWellShort,
};

void PrintTo(Side side, std::ostream* out) {
    *out << (side == Side::kReady ? "ready" : side == Side::kShort ? "short" : "well short");
}

struct Mark {
    int layer;
    Party party;
    Side side;
    std::string name;
};

/// The abyss window shows the team's score against the layer's recommended one, in the highlight when it is reached
/// and greyed out when it is not. A party that casts its skills as they light up, and is given no potion or rune, wins
/// a layer once its team's score reaches that layer's mark, and loses when it stands well under it, as at the boss. The
/// table follows a new account as it grows, in what the storeroom holds and what the forge raises.
class RunJourneyBalanceMark : public RunBalance, public testing::WithParamInterface<Mark> {};

std::string markName(const testing::TestParamInfo<Mark>& info) {
    return info.param.name;
}

constexpr Party casting(int level, Gear gear, int forgedLevel = 0) {
    return {.level = level, .gear = gear, .isCasting = true, .forgedLevel = forgedLevel};
}

INSTANTIATE_TEST_SUITE_P(
    , RunJourneyBalanceMark,
    testing::Values(Mark{1, casting(1, Gear::kNone), Side::kReady, "first_bare_at_1"},
                    Mark{2, casting(1, Gear::kNone), Side::kShort, "second_bare_at_1"},
                    Mark{2, casting(3, Gear::kLesson), Side::kReady, "second_lesson_at_3"},
                    Mark{3, casting(1, Gear::kNone), Side::kWellShort, "third_bare_at_1"},
                    Mark{3, casting(3, Gear::kLesson), Side::kShort, "third_lesson_at_3"},
                    Mark{3, casting(5, Gear::kLesson), Side::kShort, "third_lesson_at_5"},
                    Mark{3, casting(6, Gear::kLesson), Side::kReady, "third_lesson_at_6"},
                    Mark{kBossLayer, casting(5, Gear::kLesson), Side::kWellShort, "boss_lesson_at_5"},
                    Mark{kBossLayer, casting(7, Gear::kLesson), Side::kShort, "boss_lesson_at_7"},
                    Mark{kBossLayer, casting(3, Gear::kStoreroom), Side::kShort, "boss_storeroom_at_3"},
                    Mark{kBossLayer, casting(4, Gear::kStoreroom), Side::kShort, "boss_storeroom_at_4"},
                    Mark{kBossLayer, casting(6, Gear::kStoreroom), Side::kReady, "boss_storeroom_at_6"},
                    Mark{kBossLayer, casting(6, Gear::kForged, 1), Side::kReady, "boss_forged_once_at_6"}),
    markName);

}

TEST_P(RunJourneyBalanceMark, APartyAtTheRecommendedScoreWinsAndOneWellUnderItLosesTheBoss) {
    const Mark& given = GetParam();
    hireTheTutorialsParty(given.party);
    const Descent run = fightThrough(given.layer, given.layer == kBossLayer);
    const std::int64_t score = run.score;
    const std::int64_t standard = InfoDungeon::getAbyssInfo(given.layer).integer64("standard_score");
    ASSERT_GT(standard, 0);
    const double share = static_cast<double>(score) / static_cast<double>(standard);
    const Side side = share >= 1 ? Side::kReady : share <= kWellUnder ? Side::kWellShort : Side::kShort;
    const std::string said = fmt::format("a team of score {} against the recommended {} on layer {}: {}\n{}", score,
                                         standard, given.layer, run.isWon ? "won" : "lost", run.table);
    std::cout << given.name << ": " << said;
    EXPECT_EQ(side, given.side) << said;
    // Between the two the fight may go either way, and the window says that the party is not ready.
    if (side == Side::kReady) EXPECT_TRUE(run.isWon) << "shown as ready, " << said;
    if (side == Side::kWellShort) EXPECT_FALSE(run.isWon) << "well under the mark, " << said;
}
