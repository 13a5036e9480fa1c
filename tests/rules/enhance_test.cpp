/*
 * Checks what addEquipFire predicts when materials are spent on a piece of equipment. Small sheets
 * give each level its requirement, and a table of cases varies the materials and the cap.
 */
#include "rules/enhance.h"

#include "driver/runtime_fixture.h"
#include "proto/records/equip.h"

namespace {

using EnhanceTest = RuntimeFixture;

TEST_F(EnhanceTest, ThePreviewCarriesSharesOverAndStopsAtTheCap) {
    // The ratios in these three sheets are all 1, so a level costs just what enhance_base_num
    // says.
    provideSheet("equip", "id,class_enhance_ratio\n1,1\n");
    provideSheet("affix_gen", "id,quality_enhance_ratio\n1,1\n");
    provideSheet("equip_base_num", "id,base_enhance_exp_level_ratio\n1,1\n");
    provideSheet("enhance_base_num", "id,exp\n3,100\n4,200\n5,400\n6,0\n7,800\n8,500\n9,10\n10,900\n");
    const proto::equipInfo piece{.base_id = 1, .quality = 1, .level = 1, .enhance_level = 3, .fire = 30};

    const struct {
        const char* what;
        // Plain fire first, then shares of a level. 30 + 150 passes the 100 of level 3 and leaves
        // 80 of 200, or 0.4. A share of 1.5 makes that 1.9: level 4 is done, and 0.9 of level 5's
        // 400 is 360.
        Enhance::Materials materials;
        int cap;
        // In order: levels gained, fire left over, the requirement it counts toward, and whether
        // the cap stopped it.
        Enhance::Preview expected;
    } cases[] = {
        {"nothing", {}, 10, {0, 30, 100, false}},
        {"a share that stays in its level", {150, 0.5}, 10, {1, 180, 200, false}},
        {"a share that carries over", {150, 1.5}, 10, {2, 360, 400, false}},
        {"the cap drops the rest", {9999, 3}, 5, {2, 0, 400, true}},
        {"no forge", {}, 0, {0, 0, 100, true}},
        {"a requirement of 0 completes its level", {70, 2.5}, 10, {4, 400, 800, false}},
    };
    for (const auto& [what, materials, cap, expected] : cases)
        EXPECT_EQ(Enhance::addEquipFire(piece, materials, cap), expected) << what;

    // The banked 30 also covers level 9, so what completes level 10 is named.
    const proto::equipInfo behindASmallLevel{.base_id = 1, .quality = 1, .level = 1, .enhance_level = 8, .fire = 30};
    EXPECT_EQ(Enhance::addEquipFire(behindASmallLevel, {0, 1}, 12), (Enhance::Preview{1, 0, 900, false}));
}

}
