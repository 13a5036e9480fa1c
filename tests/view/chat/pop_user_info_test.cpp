/*
 * Checks how a player's card turns the JSON texts in its showcase into places to draw, when those
 * texts come from another player's client and may hold anything. Each test builds a card with a
 * single fish or hero, passes it to showcaseOf() and looks at the first place. A place with
 * nothing in shown stays empty, and isKing is a separate mark on a fish. The species, their
 * weights and the models come from the game's own data, which the fixture loads.
 */
#include "view/chat/pop_user_info.h"

#include "base/json.h"
#include "driver/game_fixture.h"
#include "model/fishing/info_fishing.h"
#include "proto/records/hero.h"
#include "proto/records/user.h"

namespace {

using PlayerCardFish = GameFixture;

constexpr int kPerch = 1;

/// The card's first fish place, from the JSON text that the other player's client wrote.
ShowcaseEntry firstFish(const std::string& fish) {
    proto::publicCard card;
    card.fish_arr = std::vector<std::string>{fish};
    return POP_user_info::showcaseOf(card, POP_user_info::FISH).at(0);
}

// The share itself is enough for a king, and half a unit less is not. A weight above the species'
// greatest still counts. A weight that is missing or is not a number costs the fish its mark but
// not its place, while an unknown species empties the place.
TEST_F(PlayerCardFish, AFishIsAKingFromTheConfiguredShareOfItsSpeciesGreatestWeight) {
    const double most = InfoFishing::getMaxWeight(kPerch);
    ASSERT_GT(most, 0);
    const double king = most * 0.9; // "fish_king_percent" is 90
    struct Case {
        std::string fish;
        bool isShown;
        bool isKing;
    };
    const Case cases[] = {
        {fmt::format(R"({{"base_id":{},"weight":{}}})", kPerch, king), true, true},
        {fmt::format(R"({{"base_id":{},"weight":{}}})", kPerch, king - 0.5), true, false},
        {fmt::format(R"({{"base_id":{},"weight":{}}})", kPerch, most * 2), true, true},
        {fmt::format(R"({{"base_id":{},"weight":"heavy"}})", kPerch), true, false},
        {fmt::format(R"({{"base_id":{}}})", kPerch), true, false},
        {R"({"base_id":99999,"weight":1000})", false, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.fish);
        const ShowcaseEntry entry = firstFish(each.fish);
        EXPECT_EQ(entry.shown.has_value(), each.isShown);
        EXPECT_EQ(entry.isKing, each.isKing);
    }
}

TEST_F(PlayerCardFish, ASpeciesWhoseGreatestWeightIsNoneHasNoKings) {
    // With a greatest weight of 0 the king's share would be 0 too, and a fish of weight 5 would
    // pass it. The test holds that such a species is shown without the mark.
    patchSheet("fishing_fish", std::to_string(kPerch), "base_weight", "0");
    const ShowcaseEntry entry = firstFish(fmt::format(R"({{"base_id":{},"weight":5}})", kPerch));
    EXPECT_TRUE(entry.shown.has_value());
    EXPECT_FALSE(entry.isKing);
}

/// A hero on another player's card names its body and hair, the folders of its models: only models that the pack
/// holds are drawn, and a name that would lead out of the models' folder leaves the place empty.
TEST_F(PlayerCardFish, AHeroPlaceIsDrawnOnlyInModelsThePackHolds) {
    const auto place = [](std::string_view body, std::string_view hair) {
        return fmt::format(R"({{"_id":7,"base_id":100020,"level":3,"quality":1,"body":"{}","hair":"{}"}})", body, hair);
    };
    struct Case {
        std::string hero;
        bool isShown;
    };
    // One good pair, then names that climb out of the folder, wind through it, start at the root,
    // match no model, are empty, or are a number where text belongs. Either name being wrong is
    // enough to empty the place.
    const Case cases[] = {
        {place("hero_male", "hair_m1"), true},
        {place("../../../../etc", "hair_m1"), false},
        {place("hero_male", "../hero_female"), false},
        {place("hero_male/../hero_female", "hair_m1"), false},
        {place("/tmp/model", "hair_m1"), false},
        {place("no_such_model", "hair_m1"), false},
        {place("", ""), false},
        {R"({"_id":7,"base_id":100020,"body":7,"hair":"hair_m1"})", false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.hero);
        proto::publicCard card;
        card.hero_arr = std::vector<std::string>{each.hero};
        const ShowcaseEntry entry = POP_user_info::showcaseOf(card, POP_user_info::HERO).at(0);
        // Stops the test on a mismatch, because the lines after it read the hero out of shown.
        ASSERT_EQ(entry.shown.has_value(), each.isShown);
        if (!each.isShown) continue;
        const auto& hero = std::get<HeroRef>(entry.shown->info);
        EXPECT_EQ(*hero->body, "hero_male");
        EXPECT_EQ(*hero->hair, "hair_m1");
    }
}

}
