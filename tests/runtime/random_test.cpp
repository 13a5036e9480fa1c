/*
 * Checks a random generator that must agree with the server's, the noise field built on it, and
 * the notation of sheet cells that picks numbers and texts by draws. An ordinary draw moves the
 * generator's state, so the count of draws matters as much as the result: one too many or too few
 * would shift what is drawn later.
 */
#include "runtime/random.h"

#include "runtime/config.h"
#include "runtime/perlin.h"
#include "runtime/sheet_util.h"

#include <gmock/gmock.h>

using namespace SheetUtil;
using std::nullopt;
using testing::ElementsAre;

namespace {

/// Hands out the given draws and counts them.
struct Draws {
    std::vector<double> values;
    std::size_t used = 0;

    RandomSource source() {
        // Throws when more draws are asked for than were given. The source points at this object,
        // which must outlive it.
        return [this] { return values.at(used++); };
    }
};

}

TEST(RuntimeRandom, MatchesTheServerBitForBit) {
    // The product rounds for 1000000000; for 2^30 it is exact and the sum rounds.
    const std::pair<double, double> states[] = {{0, 12345},          {1, 32422},       {-1, 57804},
                                                {1000000000, 12800}, {1 << 30, 12288}, {-(1 << 30), 12288}};
    // Doubles near the sum for 2^30 are 256 apart, so 12345 ends as 48 × 256 = 12288; exact
    // integers would not agree.
    for (const auto& [seed, state] : states) EXPECT_EQ(Random(seed).state(), state) << seed;

    Random zero;
    for (const double state : {5758, 10207, 7212}) EXPECT_EQ(zero.next(), state / 65536);
    Random dice(1);
    for (const int face : {5, 6, 4, 6, 3}) EXPECT_EQ(dice.nextInt(1, 6), face);
}

TEST(RuntimeRandom, ForcedPicksCostTheirDraw) {
    Random random(1);
    EXPECT_THAT(random.order(std::string("abcd")), ElementsAre('c', 'd', 'b', 'a'));
    EXPECT_EQ(random.nextInt(5, 5), 5);
    Random twin(1);
    // Four draws for order(), the last with one item left, and one for a range of a single number.
    for (int draw = 0; draw < 5; ++draw) twin.next();
    EXPECT_EQ(random.state(), twin.state());
}

TEST(RuntimeRandom, GaussianPairsSurviveASeedAndIgnoreBenchMode) {
    CONFIG.isBench = true;
    Random random(1);
    // Bench mode takes the middle, 1 + 0.5 × 6 = 4, and leaves the state alone.
    EXPECT_EQ(random.nextInt(1, 6), 4);
    EXPECT_EQ(random.state(), 32422);
    EXPECT_EQ(getNumber("1;2;3", [] { return 0.0; }), 2);

    const double first = 2 * 45287.0 / 65536 - 1;
    const double second = 2 * 58516.0 / 65536 - 1;
    const double radius = first * first + second * second;
    const double factor = std::sqrt(-2 * std::log(radius) / radius);
    EXPECT_EQ(random.getGauss(), first * factor);
    random.setSeed(0);
    // The second half of the pair outlives the new seed, so this call draws nothing and the state
    // stays at 12345.
    EXPECT_EQ(random.getGauss(), second * factor);
    EXPECT_EQ(random.state(), 12345);
}

TEST(RuntimeRandom, NoiseIsZeroOnTheLatticeAndRepeats) {
    Random random(17);
    const Perlin field(360, random);
    EXPECT_EQ(field.noise(12, 1, 1), 0);
    EXPECT_DOUBLE_EQ(field.noise(12.25, 1, 1), -0.146484375);
    // The field repeats every 360, and -347.75 + 360 = 12.25.
    EXPECT_EQ(field.noise(-347.75, 1, 1), field.noise(12.25, 1, 1));
    EXPECT_EQ(field.noise(359.5, 359.5, 359.5), field.noise(-0.5, -0.5, -0.5));
}

TEST(RuntimeCells, NumbersTakeExactlyTheirDraws) {
    // A tilde makes an inclusive range, semicolons part the choices and a colon adds a weight.
    // Choosing costs one draw even when one choice is left or all weights are 0, and a range
    // inside it costs one more. For 1~3:10;20:5, 0.6 × 15 = 9 falls within the first 10, then 1 +
    // floor(0.9 × 3) = 3.
    const struct {
        const char* cell;
        std::vector<double> draws;
        std::optional<double> number;
    } cases[] = {
        {"", {}, 0},
        {" 12 ", {}, 12},
        {"5:100", {}, 0},
        {"3~5", {0}, 3},
        {"3~5", {0.9999}, 5},
        {"-5~-1", {0.5}, -3},
        {"5~9:100", {0.5}, 7},
        {"1;;2;", {0.5}, 2},
        {"4;", {0.7}, 4},
        {"1~3;10", {0.2, 0.5}, 2},
        {"1~3;10", {0.7}, 10},
        {"7:0;8:10", {0}, 8},
        {"7:0;8:0", {0.3}, nullopt},
        {"1~3:10;20:5", {0.6, 0.9}, 3},
        {"x;y", {0.1}, nullopt},
    };
    for (const auto& [cell, values, number] : cases) {
        Draws draws{values};
        EXPECT_EQ(getNumber(cell, draws.source()), number) << cell;
        EXPECT_EQ(draws.used, values.size()) << cell;
    }
    EXPECT_EQ(getNumberUp("0:50;1:50", [] { return 0.33; }, 100), 0);
    // The switch lies at one third, as if the weights were 50 and 100: 0.34 × 150 = 51 is past 50.
    EXPECT_EQ(getNumberUp("0:50;1:50", [] { return 0.34; }, 100), 1);
    EXPECT_EQ(getLinearNumber("10;20;30~32", 0.9), 32);
    // One draw serves twice: 0.625 × 4 = 2.5 lies 1.5 of 3 into the range, so 10 + floor(0.5 × 4)
    // = 12.
    EXPECT_EQ(getLinearNumber("1:1;10~13:3", 0.625), 12);
}

TEST(RuntimeCells, TextsLeaveOutWhatTheyAreTold) {
    // Excluded choices leave before the pick, so a;b;c without b gives c at 0.5. If none is left,
    // the draw is still spent. The number 5 is excluded by an equal number, not by the same text.
    const struct {
        Cell cell;
        std::vector<Cell> except;
        std::vector<double> draws;
        std::optional<std::string> text;
    } cases[] = {
        {"5:100", {}, {}, "5"},
        {"a;b;c", {"b"}, {0.5}, "c"},
        {"a;b", {"a", "b"}, {0.5}, nullopt},
        {"a:1;b:9", {"b"}, {0.9}, "a"},
        {"a; b", {"b"}, {0.9}, ""},
        {5, {"5"}, {}, "5"},
        {5, {5}, {}, ""},
    };
    for (const auto& [cell, except, values, text] : cases) {
        Draws draws{values};
        EXPECT_EQ(getString(cell, draws.source(), except), text) << cell.text();
        EXPECT_EQ(draws.used, values.size()) << cell.text();
    }
}

TEST(RuntimeCells, BoundsListsAndColumnFamilies) {
    EXPECT_EQ(getMinMax("1~3:10;20:5"), (Bounds{1, 20}));
    EXPECT_EQ(getMinMax("5:100"), nullopt);
    EXPECT_THAT(getNumberArr("5~9:100"), ElementsAre(5, 9));
    EXPECT_THAT(getNumberArr("1:2;3~4:1;5:1"), ElementsAre(1, 5));
    EXPECT_THAT(getNumberArr("5:100"), ElementsAre(0));
    EXPECT_EQ(getArray("1;;a"), (std::vector<Cell>{1, "a"}));
    EXPECT_EQ(getTableArray("a,9;b;a,1,x").at("a"), (std::vector<Cell>{1, "x"}));
    // The bare a at the end has no value and so does not replace the earlier one.
    EXPECT_EQ(getTableValue("a,1,2;b;a"), (std::map<std::string, Cell>{{"a", 1}}));

    const Row row = Row::of({{"id_1", 7}, {"num_1", 0}, {"id_2", 8}, {"num_2", ""}, {"id_4", 9}, {"num_4", 1}});
    // There is no id_3, so the family ends before id_4. A blank num is left out of its group, and
    // the full list drops that group, while 0 counts as filled.
    const auto groups = getColumnList(row, {"id_", "num_"}, {"base_id", "num"});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[1].cells(), (NamedCells{{"base_id", 8}}));
    EXPECT_EQ(getColumnListFull(row, {"id_", "num_"}).size(), 1);
    EXPECT_EQ(getColumnValueList(row, "id_"), (std::vector<Cell>{7, 8}));
}
