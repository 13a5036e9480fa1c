/*
 * Keeps the server's record of the gift meter and works out from it the progress, the claim of the
 * period and the red dot. A load replaces the record and a push is merged into it. The gift shop
 * takes its expiry from the same record.
 */
#include "model/abyss/info_abyss_gift.h"

#include "base/wire/record.h"
#include "model/dungeon/dungeon_where.h"
#include "model/shop/common_shop.h"
#include "model/user/info_function.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"

namespace InfoAbyssGift {
namespace {

constexpr int kGiftFeature = 10100;

proto::abyssGiftInfo record;

}

void init() {
    Connection::listen<proto::abyss_gift_sync>(sync);
}

void onQuery(const proto::abyssGiftInfo& loaded) {
    record = loaded;
}

void sync(const proto::abyss_gift_sync& push) {
    ManagerInfo::dataChange(InfoAbyssGift::kTopic, proto::merge(record, push));
}

void clearOnReconnect() {
    // Only the shop is cleared; the meter's record stays until the next load or push.
    shop().clearOnReconnect();
}

Progress getProgress() {
    return {toInteger(record.progress), GameConfig::abyss_gift_max};
}

int getRewardCount() {
    // No claim is counted anywhere: the time of the last one decides, and it stops counting once a
    // refresh has passed.
    return RefreshManager::checkTimePassed(RefreshManager::TYPE::ABYSS_GIFT, Time::now(), record.reward_time) ? 0 : 1;
}

std::vector<Row> getRewardList() {
    std::vector<Row> rewards = CsvParser::getCsvList("abyss_gift_reward");
    std::erase_if(rewards, [level = InfoDungeon::getAbyssMaxLevel()](const Row& row) {
        // Both bounds are inclusive: a row from 10 to 20 is kept at level 10 and at level 20.
        return level < row.integer("abyss_level_min") || level > row.integer("abyss_level_max");
    });
    return rewards;
}

void getReward(int id, OnReply<proto::abyss_gift_get_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::abyss_gift_get_reward{.id = id}, onSuccess, onFailure);
}

int countRedot() {
    return InfoFunction::checkFuncOpen(kGiftFeature) && getProgress().isFull() && getRewardCount() == 0 ? 1 : 0;
}

ShopProvider& shop() {
    // Built on the first call and shared by all later ones. The expiry is a function, so it reads
    // the record as it is when asked.
    static CommonShop giftShop(
        {.name = "abyss_gift",
         .sheet = "abyss_gift_shop",
         .labelSheet = "abyss_gift_shop_label",
         .requests = CommonShop::requestsOf<proto::abyss_gift_shop_list, proto::abyss_gift_shop_buy>(),
         .refreshType = RefreshManager::TYPE::ABYSS_GIFT_SHOP,
         .expiry = [] { return static_cast<double>(*record.shop_refresh_time); },
         .costNeed = [] { return CsvParser::getConfig("abyss_gift_shop_need").integer(); }});
    return giftShop;
}

}
