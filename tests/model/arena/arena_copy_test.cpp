/*
 * Checks how a stored arena team becomes an ArenaCopy, through decodePacked for the packed form
 * and decode for plain JSON. Bad input shrinks the result instead of failing: unreadable text
 * gives an empty team, and an unknown row is left out without disturbing its neighbours. The last
 * test follows petIndex from the text to the order that petsInOrder returns.
 */
#include "driver/engine_fixture.h"
#include "model/arena/arena_copy.h"
#include "proto/online.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"

#include <gmock/gmock.h>

using namespace std::string_literals;

namespace {

class ArenaCopyTest : public EngineFixture {};

constexpr std::int64_t kWarrior = 100020;
constexpr std::int64_t kFox = 200010;

std::vector<std::int64_t> heroKinds(const ArenaCopy& copy) {
    std::vector<std::int64_t> kinds;
    for (const auto& hero : copy.team->hero) kinds.push_back(*hero->base_id);
    return kinds;
}

TEST_F(ArenaCopyTest, APackedCopyThatCannotBeReadIsAnEmptyTeam) {
    const std::string team = R"({"hero":[{"base_id":100020}]})";
    const std::pair<std::string, std::size_t> cases[] = {
        {"u" + team, 1},
        {"c" +
             [&] {
                 std::string codes;
                 // Each character becomes a two-byte code, low byte first, so '{' is written as
                 // 0x7B 0x00.
                 for (const char byte : team) codes += std::string{byte, '\0'};
                 return codes;
             }(),
         1},
        {"c\0\1"s + team, 0}, // a first code of 256, before any entry
        {"c{\0\"\0h"s, 0},    // half a code at the end
        {"u{\"hero\":[", 0},  // unpacks, but does not parse
        {"x" + team, 0},      // no packed text at all
        {"", 0},
    };
    for (const auto& [packed, heroes] : cases) {
        const ArenaCopy copy = ArenaCopies::decodePacked(proto::campTeam{.copy = packed});
        // The team is dereferenced in the failing cases too, so a failed decode must still hand
        // back a team, only without heroes.
        EXPECT_EQ(copy.team->hero.size(), heroes) << packed;
    }
}

TEST_F(ArenaCopyTest, ShowsWhatIsKnownOfATeamWithUnknownRows) {
    const ArenaCopy copy = ArenaCopies::decode(
        R"({"hero":[{"base_id":987654},{"base_id":100020,"equips":{"2":{"base_id":987654},"1":{"base_id":"x"}},
            "cards":[{"base_id":987654}],"artifact":{"base_id":987654},"level":7},
            {"base_id":100030,"level":{"a":1}},"no hero"],
            "pet":[{"base_id":987654},{"base_id":200010,"equips":[510001,"bad",0]}],"manual":{"def":13,"nonsense":5}})",
        R"(["Nemo","Ada","Bo"])", R"([null,"Kit"])");
    // One of four entries is left: 987654 has no row, 100030 has an object where its level
    // belongs, and the last is a string.
    EXPECT_THAT(heroKinds(copy), testing::ElementsAre(kWarrior));
    const proto::heroInfo& hero = *copy.team->hero.at(0);
    EXPECT_EQ(*hero.name, "Ada") << "names go by the place in the copy";
    EXPECT_EQ(*hero.level, 7);
    EXPECT_TRUE(hero.equips->empty());
    EXPECT_TRUE(hero.cards->empty());
    EXPECT_FALSE(hero.artifact.has());
    ASSERT_EQ(copy.team->pet.size(), 1U);
    EXPECT_EQ(*copy.team->pet[0]->base_id, kFox);
    EXPECT_EQ(*copy.team->pet[0]->name, "Kit");
    // Pet equipment counts from 1: the first array element lands in slot 1, and "bad" leaves slot
    // 2 absent.
    EXPECT_EQ(*copy.team->pet[0]->equip[1], 510001);
    EXPECT_FALSE(copy.team->pet[0]->equip[2].has());
    EXPECT_EQ(copy.team->manual["def"], 13);
}

TEST_F(ArenaCopyTest, OrdersThePetsFromTheOneThatFights) {
    const std::string pets = R"("pet":[{"base_id":200010,"id":1},{"base_id":200011,"id":2},{"base_id":200012,"id":3}])";
    // The index counts from 1 and brings one pet to the front, while the others keep their order.
    // A number given as text is read, 9 is held to the last of the three pets, and 0 or a word
    // changes nothing.
    const std::pair<std::string, std::vector<std::int64_t>> cases[] = {
        {"", {1, 2, 3}},
        {R"(,"petIndex":2)", {2, 1, 3}},
        {R"(,"petIndex":"3")", {3, 1, 2}},
        {R"(,"petIndex":9)", {3, 1, 2}},
        {R"(,"petIndex":0)", {1, 2, 3}},
        {R"(,"petIndex":"two")", {1, 2, 3}},
    };
    for (const auto& [index, order] : cases) {
        const ArenaCopy copy = ArenaCopies::decode("{" + pets + index + "}");
        std::vector<std::int64_t> ids;
        for (const auto& pet : copy.petsInOrder()) ids.push_back(*pet->id);
        EXPECT_EQ(ids, order) << index;
    }
    EXPECT_EQ(ArenaCopies::decode(R"({"hero":[]})").petIndex, 0);
}

}
