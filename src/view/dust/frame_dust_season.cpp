#include "view/dust/frame_dust_season.h"

#include "model/drop/drop_manager.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/pop_manager.h"
#include "view/common/item_lists.h"

#include <algorithm>

namespace {

/// The largest rank of the ranking tiers.
int worstRankedTier() {
    int worst = 0;
    for (const Row& row : CsvParser::getCsvList("dust_season_reward", {.filters = {{"type", 2}}}))
        worst = std::max(worst, row.integer("value"));
    return worst;
}

}

void FRAME_dust_season_reward::open(int dustID, const proto::dust_check_season::Reply& reply,
                                    Callback<void()> onClose) {
    PopManager::open(make<FRAME_dust_season_reward>(dustID, reply, std::move(onClose)));
}

void FRAME_dust_season_reward::initUI() {
    coverScreen("mask");
    blockTouches("bg");
    replaceLabelOnFlag("flag_name", {CsvParser::getCsvData("dust", dustID_).text("name")});
    replaceLabelOnFlag("flag_level", {*reply_.level});
    const int worst = worstRankedTier();
    if (reply_.ranking <= 0 || reply_.ranking > worst) {
        createLabelOnFlag("flag_ranking", StringUtil::replace(getSrcText("未进入前{1}名"), worst));
    } else {
        replaceLabelOnFlag("flag_ranking", {*reply_.ranking});
    }
    createListOnFlag<RewardList>("flag_reward")->setItems(DropManager::getRewardInfos(*reply_.rewards));
    button("bt_close", [this] {
        const Callback<void()> onClose = onClose_;
        closeSelf();
        onClose();
    });
}
