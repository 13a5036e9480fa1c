// The arms dealer's wrapped goods, drawn against what they hold.
#include "driver/paths.h"
#include "driver/runtime_fixture.h"
#include "rules/gear_loot.h"
#include "rules/loot.h"
#include "runtime/random.h"
#include "runtime/string_util.h"
#include "tools/pack/pack.h"

#include <set>

namespace {

using DealerPictures = RuntimeFixture;

/// The place of the gear that a drawing shows: 1 a weapon, 2 armour, 3 boots, 4 a trinket.
const std::map<std::string, int> kPlaceDrawn{
    {"signs.px#sword", 1}, {"icons_skills.px#bow", 1}, {"icons.px#orb", 1},     {"signs.px#hammer", 1},
    {"wares.px#staff", 1}, {"signs.px#shield", 2},     {"icons.px#cuirass", 2}, {"wares.px#vest", 2},
    {"wares.px#boots", 3}, {"icons.px#ring", 4},
};

/// The first layer of each picture of the chance's items, by item.
std::map<int, std::string> firstLayers() {
    const pack::Pack pack({.content = paths::project() + "/content", .output = testing::TempDir() + "unbuilt-pack"});
    std::map<int, std::string> layers;
    for (const pack::SourceFile& list : pack.sources("chance/pictures/*.pics")) {
        for (const pack::Block& block : list.blocks()) {
            const std::string text = block.joined();
            const auto colon = text.find(':');
            if (text.starts_with('@') || colon == std::string::npos) continue;
            const std::string description = StringUtil::trim(text.substr(colon + 1));
            layers[std::stoi(text.substr(0, colon))] = description.substr(0, description.find(' '));
        }
    }
    return layers;
}

}

// A card that shows a sword promises a weapon: the parcel gives one, and no ring. A parcel of several kinds of gear
// shows none of them.
TEST_F(DealerPictures, AParcelDrawnAsAKindOfGearHoldsOnlyThatKind) {
    constexpr int kRolls = 200;
    constexpr int kLevel = 10;
    const std::map<int, std::string> layers = firstLayers();
    int checked = 0;
    for (const Row& shop : CsvParser::getCsvRaw("equip_shop")) {
        for (const std::string& good : StringUtil::split(shop.text("goods"), ";")) {
            const int item = std::stoi(good);
            const auto layer = layers.find(item);
            ASSERT_NE(layer, layers.end()) << "no picture of " << item;
            const auto drawn = kPlaceDrawn.find(layer->second);
            if (drawn == kPlaceDrawn.end()) continue;
            std::set<int> places;
            Random random(item);
            for (int roll = 0; roll < kRolls; ++roll) {
                Loot::forEachLibrary(CsvParser::getCsvData("item", item).integer("use_drop"), random, [&](int library) {
                    for (const auto& piece : Loot::dropLibLocal(library, kLevel, Loot::kRarityBase, random).equips)
                        places.insert(CsvParser::getCsvData("equip", *piece.base_id).integer("equip_pos"));
                });
            }
            EXPECT_THAT(places, testing::ElementsAre(drawn->second)) << item << " is drawn as " << drawn->first;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}
