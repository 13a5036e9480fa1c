/*
 * Composes the waves of a "monster_create" row and lists the monsters of a wave. A `Composer`
 * makes the waves in turn, and for each of them a `Purchase` turns a difficulty budget into
 * monster counts. `compose` leaves the wave seeds at 0, so `seedWaves` has to run before
 * `membersOf`, which draws from the seed of its wave. Composer and purchases share one generator,
 * so an added, dropped or moved draw changes what follows it.
 */
#include "rules/monster_group.h"

#include "rules/loot.h"
#include "rules/run_plan.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"

#include <algorithm>
#include <map>

namespace MonsterGroups {
namespace {

using RunPlan::kMaxSeed;

// Holds from the second wave on, until the row names a time. With 300 given for wave 3 alone, wave
// 2 gets 600, and waves 3 and 4 get 300.
constexpr double kDefaultWaveTime = 600;
/// So many picks in a row that leave the budget no lower than it has been mean that the library cannot spend it.
constexpr int kMostFreePicks = 24;

/// Where a wave's monsters come from.
struct Libraries {
    Cell fixed;
    Cell random;
    Cell isOnePick;

    bool any() const { return fixed.has() || random.has() || isOnePick.has(); }
};

/// The monsters that one budget buys.
class Purchase {
public:
    Purchase(double budget, Random& random, const Setting& setting)
        : budget_(budget), random_(random), setting_(setting) {}

    // Each fixed library gives one monster whatever the budget; its cost is still taken off and
    // may bring the budget below 0. The random library then spends what remains.
    void spendOn(const Libraries& libraries) {
        for (const Cell& library : SheetUtil::getArray(libraries.fixed)) {
            if (!library.isSet()) continue;
            if (const Row monster = pick(library)) buy(monster);
        }
        if (!libraries.random.isSet()) return;
        if (libraries.isOnePick.integer() == 1) {
            repeatOnePick(libraries.random);
        } else {
            pickEachAnew(libraries.random);
        }
    }

    // Counts a monster without charging for it, which `buy` does on top.
    void add(const Row& monster, int count) {
        counts_[monster.id()] += count;
        highestClass_ = std::max(highestClass_, monster.integer("class"));
    }

    // The map sorts by id, so the entries ascend by id and not in the order of purchase.
    // `membersOf` makes the monsters in this order.
    void appendTo(std::vector<monsterGroup::Entry>& entries) const {
        for (const auto& [id, count] : counts_) entries.push_back({id, count});
    }

    int highestClass() const { return highestClass_; }

private:
    Row pick(const Cell& library) { return Loot::dropLibMonster(library.integer(), setting_.level, 0, random_); }

    // Under a mutation the factor goes by class: a value of 40 in class 11, with a factor of 1.5
    // for that class, costs 60. An unset factor leaves the value as it is.
    double costOf(const Row& monster) const {
        const double value = monster.number("difficulty_value");
        if (!setting_.mutation) return value;
        const Cell factor = setting_.mutation[{"difficulty_multi_", monster.integer("class")}];
        return factor.isSet() ? value * factor.number() : value;
    }

    void buy(const Row& monster) {
        add(monster, 1);
        budget_ -= costOf(monster);
    }

    // The last purchase may overshoot: a budget of 100 at a cost of 40 goes to 60, 20 and -20,
    // which makes three monsters. The pick comes before the look at the budget, so it takes place
    // even when nothing is left.
    void repeatOnePick(const Cell& library) {
        const Row monster = pick(library);
        while (monster && budget_ > 0) {
            buy(monster);
            // Such a monster would never use up the budget, so it is bought once.
            if (costOf(monster) <= 0) return;
        }
    }

    // Free picks are bought too, so up to 24 of them can end the list. With no budget left at the
    // start nothing is picked.
    void pickEachAnew(const Cell& library) {
        double lowest = budget_;
        for (int freePicks = 0; budget_ > 0 && freePicks < kMostFreePicks;) {
            const Row monster = pick(library);
            if (!monster) return;
            buy(monster);
            // Compared with the lowest budget so far and not the last one, so that costs of -10
            // and 10 in turn still count as free and the loop ends.
            freePicks = budget_ < lowest ? 0 : freePicks + 1;
            lowest = std::min(lowest, budget_);
        }
    }

    double budget_;
    Random& random_;
    const Setting& setting_;
    std::map<int, int> counts_;
    int highestClass_ = MonsterClass::kNormal;
};

/// Makes the waves of one group in turn. The libraries and the time carry over from each to the next.
class Composer {
public:
    Composer(Row row, Random& random, const Setting& setting)
        : row_(std::move(row)), random_(random), setting_(setting) {}

    // The ratios are those listed for the drawn number of waves, so the number has to be drawn
    // first. The waves are moved out at the end, so a composer serves for one call.
    Waves compose() {
        const int count = SheetUtil::getInteger(row_["battle_times"], random_);
        factors_ = SheetUtil::getTableArray(row_["battle_ratio"])[std::to_string(count)];
        times_ = SheetUtil::getTableValue(row_["battle_time"]);
        addWaves(count);
        // The column depends on the strongest class in the main purchases, known only once the
        // regular waves are made. Extra waves do not bring further ones.
        const Cell extra = mutationCell({"wave_add_", highestClass_});
        if (extra.isSet()) addWaves(SheetUtil::getInteger(extra, random_));
        return std::move(waves_);
    }

private:
    Cell mutationCell(const Column& column) const { return setting_.mutation ? setting_.mutation[column] : Cell(); }
    double draw(const Cell& cell) { return SheetUtil::getNumber(cell, random_).value_or(0); }

    // Numbers go on from the waves already made: two extra waves after three become 4 and 5.
    void addWaves(int count) {
        for (int made = 0; made < count; ++made) waves_.push_back(makeWave(static_cast<int>(waves_.size()) + 1));
    }

    monsterGroup makeWave(int number) {
        monsterGroup wave;
        if (number > 1) {
            time_ = times_[std::to_string(number)].number(time_);
            wave.time = time_;
        }
        // Both cells are read for each wave, in this order, even where `depthShare` is 0 and the
        // second has no effect. Skipping it could shift the later draws.
        const double base = draw(row_["base_difficulty"]);
        const double deep = draw(row_["deep_ratio"]);
        const double factor = number <= std::ssize(factors_) ? factors_[number - 1].number(1) : 1;
        const double depthFactor = 1 + depthShare() * deep;

        const Libraries own{row_[{"drop_battle", number}], row_[{"random_drop_battle", number}],
                            row_[{"is_random_battle", number}]};
        // The three cells are replaced together: a wave that names only fixed libraries drops the
        // random one carried over.
        if (own.any()) libraries_ = own;
        // With a base of 100, a factor of 1.2, depth 3 of 6 and a deep ratio of 0.4, the budget is
        // 100 * 1.2 * (1 + 0.5 * 0.4) = 144.
        Purchase main(base * factor * depthFactor, random_, setting_);
        main.spendOn(libraries_);
        for (const Row& fixed :
             SheetUtil::getColumnList(row_, {"battle_monster_", "battle_monster_num_"}, {"id", "num"})) {
            // These columns bear no wave number, so each wave gets them, on top of its budget.
            main.add(monsterRow(fixed.id()), fixed.integer("num"));
        }
        main.appendTo(wave.monsters);
        highestClass_ = std::max(highestClass_, main.highestClass());

        // The extra difficulty has a budget and libraries of its own. Its monsters do not raise
        // `highestClass_`, and an id that the main purchase also holds gets a second entry.
        if (const double extra = drawExtraDifficulty(); extra > 0) {
            Purchase extras(extra * factor * depthFactor, random_, setting_);
            extras.spendOn(
                {row_["mutate_drop_battle"], row_["mutate_random_drop_battle"], row_["mutate_is_random_battle"]});
            extras.appendTo(wave.monsters);
        }
        return wave;
    }

    // From 0 to 1: depth 3 of 4 gives 0.75, and anything deeper than the maximum gives 1. The
    // first test also keeps the division from a zero.
    double depthShare() const {
        if (!setting_.depth || setting_.maxDepth <= 0) return 0;
        return std::min(1.0, static_cast<double>(*setting_.depth) / setting_.maxDepth);
    }

    double drawExtraDifficulty() {
        const Cell ofMutation = mutationCell("ex_difficulty");
        return (ofMutation.isSet() ? draw(ofMutation) : 0) + setting_.exDifficulty;
    }

    const Row row_;
    Random& random_;
    const Setting& setting_;
    std::vector<Cell> factors_;
    std::map<std::string, Cell> times_;
    Libraries libraries_;
    double time_ = kDefaultWaveTime;
    int highestClass_ = MonsterClass::kNormal;
    Waves waves_;
};

/// The elites among the members, once for each; none when the wave has a stronger monster.
std::vector<int> leadingElites(const std::vector<Member>& members) {
    // An elite present twice is listed twice, which doubles its chance in `membersOf`.
    std::vector<int> elites;
    for (const Member& member : members) {
        const int monsterClass = classOf(member.id);
        if (monsterClass > MonsterClass::kElite) return {};
        if (monsterClass == MonsterClass::kElite) elites.push_back(member.id);
    }
    return elites;
}

}

Waves compose(int id, Random& random, const Setting& setting) {
    const Row row = CsvParser::getCsvData("monster_create", id);
    if (!row) fail("no monster group {}", id);
    return Composer(row, random, setting).compose();
}

// The same generator draws the id and then composes, so the waves depend on the draws that the
// cell took.
Group ofEvent(const Cell& id, int eventSeed, const Setting& setting) {
    Random random(eventSeed);
    const int drawn = Cell(SheetUtil::getString(id, random)).integer();
    return {drawn, compose(drawn, random, setting)};
}

// Starts afresh from the event seed, so the wave seeds do not depend on how many draws composing
// took.
void seedWaves(Waves& waves, int eventSeed) {
    Random random(eventSeed);
    for (monsterGroup& wave : waves) wave.seed = random.getInt(1, kMaxSeed);
}

// Main monsters come first, then extra elites, then those of the activity, and each takes its seed
// as it is added. One more main monster therefore changes the seeds of all after it.
std::vector<Member> membersOf(const monsterGroup& wave, const Row& mutation, const Row& activity) {
    Random random(wave.seed);
    std::vector<Member> members;
    const auto add = [&](int id, Member::Kind kind) {
        members.push_back({monsterRow(id).id(), random.getInt(1, kMaxSeed), kind});
    };
    for (const auto& [id, num] : wave.monsters) {
        for (int made = 0; made < num; ++made) add(id, Member::Kind::Main);
    }
    if (const auto elites = leadingElites(members); mutation && mutation.isSet("elite_num_add") && !elites.empty()) {
        // The number is drawn once, ahead of the loop. Each extra then takes a draw for the elite
        // and one for its seed.
        for (int left = SheetUtil::getInteger(mutation["elite_num_add"], random); left > 0; --left) {
            const int pick = random.getInt(1, static_cast<int>(elites.size()));
            add(elites[pick - 1], Member::Kind::EliteExtra);
        }
    }
    if (activity) {
        for (int left = SheetUtil::getInteger(activity["num"], random); left > 0; --left) {
            // The id of the activity row must also be one of the sheet "monster", or `monsterRow`
            // throws.
            add(activity.id(), Member::Kind::Activity);
        }
    }
    return members;
}

Row monsterRow(int id) {
    const Row row = CsvParser::findCsvData("monster", id);
    if (!row) fail("monster miss id:{}", id);
    return row;
}

int classOf(int id) {
    return monsterRow(id).integer("class");
}

}
