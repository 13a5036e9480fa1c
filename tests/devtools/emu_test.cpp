#include "devtools/emu/emu.h"
#include "driver/runtime_fixture.h"
#include "engine/files.h"
#include "runtime/csv_parser.h"

#include <gmock/gmock.h>

namespace {

class EmuGear : public RuntimeFixture {};

TEST_F(EmuGear, TheBestGemFollowsTheWantedTypesAndTiesGoToTheSmallerId) {
    provideSheet("gem", "id,level,class,type\n9,2,1,2\n7,2,1,1\n5,2,3,2\n11,3,1,2\n");
    EXPECT_EQ(Emu::getBestGem({2, 1}, 2, "1,2"), 9);
    EXPECT_EQ(Emu::getBestGem({1, 2}, 2, "1"), 7);
    EXPECT_EQ(Emu::getBestGem({4}, 2, "1"), 7) << "no wanted type: the smaller id";
    EXPECT_EQ(Emu::getBestGem({2}, 2, "3"), 5);
    EXPECT_EQ(Emu::getBestGem({2}, 4, "1"), std::nullopt) << "no gem of that level";
    EXPECT_EQ(Emu::getBestGem({2}, 2, "8"), std::nullopt) << "no gem of that class";
}

TEST_F(EmuGear, ConditionsCompareWithAnyValueAndFailAnEmptyCell) {
    provideSheet("affix_gen", "id,quality,level\n1,1,5\n2,3,\n3,,2\n");
    const auto row = [](int id) { return CsvParser::getCsvData("affix_gen", id); };
    EXPECT_TRUE(Emu::checkCond(row(1), "quality != 1, 2")) << "!= with two values passes every filled cell";
    EXPECT_TRUE(Emu::checkCond(row(2), "quality!=1,2"));
    EXPECT_FALSE(Emu::checkCond(row(3), "quality!=1,2")) << "an empty cell fails";
    EXPECT_FALSE(Emu::checkCond(row(2), "level>=1")) << "an empty level fails";
    EXPECT_TRUE(Emu::checkCond(row(1), "level>=5"));
    EXPECT_FALSE(Emu::checkCond(row(1), "level 5")) << "a text without an operator fails";
}

TEST_F(EmuGear, PetGearIsFoundBySlotAndLevel) {
    provideSheet("pet_equip", "id,class,level\n530011,1,1\n530012,1,2\n530021,2,1\n");
    EXPECT_EQ(Emu::getPetEquip(1, 2), 530012);
    EXPECT_EQ(Emu::getPetEquip(2, 1), 530021);
    EXPECT_EQ(Emu::getPetEquip(2, 2), std::nullopt);
    EXPECT_EQ(Emu::getPetEquip(4, 1), std::nullopt);
}

TEST_F(EmuGear, ACachedLevelIsNotSearchedAgainUntilTheCacheIsCleared) {
    const std::string file = engine::files::writableFolder() + std::string(Emu::kEquipFile);
    ASSERT_TRUE(engine::files::write(file, R"({"7":{"1":{"base_id":211001,"equip_pos":1}}})"));
    Emu::init({});
    const long before = Emu::searchedDrops();
    const Emu::GearSet& gear = Emu::getEquipMap(7);
    ASSERT_TRUE(gear.contains(1));
    EXPECT_EQ(*gear.at(1).base_id, 211001) << "read back from the file, by class number";
    EXPECT_EQ(Emu::searchedDrops(), before);
    Emu::clearEquipCache();
    EXPECT_EQ(engine::files::read(file).value_or(""), "{}");
}

}
