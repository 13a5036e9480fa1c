/*
 * Looks up the forge's gem limit and a gem's next step, and puts a question before the use of a
 * valuable gem.
 */
#include "view/forge/gem_upgrade.h"

#include "model/building/info_building.h"
#include "model/item/info_item.h"
#include "runtime/color_util.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "ui/pop_notice.h"

namespace GemUpgrade {

std::optional<int> forgeLimit() {
    const Row forge = InfoBuilding::getBuildingData(InfoBuilding::TAG::FORGE).current;
    return forge ? forge.integerIf("value2") : std::nullopt;
}

Row upgradeOf(int gemID) {
    const auto upgrade = InfoItem::getGemUpgradeItem(gemID);
    return upgrade ? CsvParser::getCsvData("gem", *upgrade) : Row();
}

void confirmUpgrade(int gemID, const std::string& question, const Callback<void()>& send) {
    // With a remind level of 5, a gem of level 4 is sent at once, while one of level 5 asks first
    // and is sent only on confirmation.
    if (InfoItem::getItemGem(gemID).integer("level") < MiscConfig::gem_remind_level) return send();
    POP_notice::open(
        StringUtil::replace(getSrcText(question), ColorUtil::getUbb(Style::font3), upgradeOf(gemID).text("name")),
        {.confirmFunc = send});
}

}
