#include "driver/screen_fixture.h"
#include "model/attr/combat_attr.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"

namespace {

/// A gain of a stat reads one way wherever it shows: a piece's own value, its enhancement, an artifact's line and a
/// potion's word over a hero. In Chinese the sign follows the name at once, in English after a space.
class StatTextsIn : public ScreenFixture, public testing::WithParamInterface<const char*> {};

TEST_P(StatTextsIn, AGainReadsAlikeOnGearEnhancementsArtifactsAndPotions) {
    setLanguage(GetParam());
    const bool isChinese = std::string(GetParam()) == "cn";
    const std::string attack = isChinese ? "攻击+18" : "Attack +18";
    const std::string health = isChinese ? "生命+18" : "Health +18";
    const std::string critical = isChinese ? "暴击率+2%" : "Critical chance +2%";

    EXPECT_EQ(CombatAttr::getAttrDesc(AttrId("atk"), "+18"), attack);
    EXPECT_EQ(CombatAttr::getAttrDesc(AttrId("critical"), "+2"), critical);
    EXPECT_EQ(CombatAttr::getEnhanceDesc(AttrId("atk"), 18), attack);
    EXPECT_EQ(CombatAttr::getEnhanceDesc(AttrId("hp"), 18), health);
    EXPECT_EQ(StringUtil::replace(CsvParser::getCsvData("artifact_attr", "hp").text("attr_desc"), 18), health);
    EXPECT_EQ(StringUtil::replace(getSrcText("生命+{1}"), 18), health);
}

INSTANTIATE_TEST_SUITE_P(, StatTextsIn, testing::Values("cn", "en"),
                         [](const auto& info) { return std::string(info.param); });

}
