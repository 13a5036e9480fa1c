/*
 * Sends the player's item actions to the server and adds to the caller's success handler what
 * belongs to the action. `use` records a tracking event before it calls that handler. `compose`,
 * `separate`, `choose` and `usedrop` call the handler first and then open a reward screen with
 * what the reply lists. `dropCheck` passes both handlers on unchanged. Nothing here changes the
 * bag itself.
 */
#include "base/json.h"
#include "model/drop/reward_info.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/info_dungeon.h"
#include "model/item/info_item.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/ports/screens.h"
#include "runtime/ta_helper.h"

namespace InfoItem {
namespace {

constexpr const char* kMerged = "合成成功";
constexpr const char* kSplit = "分解成功";
constexpr const char* kGained = "获得物品";

void showItems(const std::vector<proto::itemInfo>& items, const std::string& title) {
    std::vector<rewardInfo> rewards;
    // The item id is narrowed to an int for the reward entry, while the count is passed on as it
    // came.
    for (const auto& item : items)
        rewards.push_back({DropType::ITEM, ItemCount{static_cast<int>(item.base_id), item.num}});
    // With an empty list no screen opens, so callers can pass a reply's list without checking it.
    if (!rewards.empty()) ports::openRewards(rewards, title);
}

void showCards(const std::vector<proto::cardInfo>& cards, const std::string& title) {
    std::vector<rewardInfo> rewards;
    // Each card is copied into an object of its own, so the rewards do not depend on the reply,
    // which may be gone while the screen is still up.
    for (const auto& card : cards)
        rewards.push_back({DropType::CARD, Ref<const proto::cardInfo>(make<proto::cardInfo>(card))});
    if (!rewards.empty()) ports::openRewards(rewards, title);
}

// The dungeon's type, level and stage are read at the moment of the call, so this must run while
// the dungeon that the item was used in is still the current one.
void trackUse(int item_id, int item_num) {
    TaHelper::taTrack("item_use", Value::object({{"item_id", item_id},
                                                 {"item_num", item_num},
                                                 {"dungeon_type", InfoDungeon::getType()},
                                                 {"dungeon_level", InfoDungeon::getLevel()},
                                                 {"stage_id", InfoDungeon::getStage().id}}));
}

}

void use(int item_id, int item_num, BagIndex bag_index, std::optional<std::int64_t> target_id,
         OnReply<proto::item_use> onSuccess, OnError onFailure, const Value& params) {
    proto::item_use request{.item_id = item_id, .item_num = item_num, .bag_index = bag_index, .target_id = target_id};
    // A null `params` leaves the request's field unset; otherwise it travels as JSON text.
    if (!params.isNull()) request.params = Json::encode(params);
    const auto used = [=](const auto& reply) {
        // Tracking comes before `onSuccess`, since that handler may leave the dungeon or change
        // the stage that the event reports.
        if (InfoDungeon::inDungeon()) trackUse(item_id, item_num);
        onSuccess(reply);
    };
    Connection::request(std::move(request), used, onFailure);
}

void compose(int item_id, BagIndex bag_index, int num, OnReply<proto::item_compose> onSuccess, OnError onFailure) {
    const auto merged = [=](const auto& reply) {
        onSuccess(reply);
        // `compose_type` belongs to the item that was composed from, not to the result, and
        // decides which list of the reply is shown. With a type other than these two no screen
        // opens.
        const int made = CsvParser::getCsvData("item", item_id).integer("compose_type");
        if (made == kComposeItems) showItems(reply.item_list, kMerged);
        if (made == kComposeCards) showCards(reply.card_list, kMerged);
    };
    Connection::request(proto::item_compose{.item_id = item_id, .bag_index = bag_index, .num = num}, merged, onFailure);
}

void separate(int item_id, BagIndex bag_index, OnReply<proto::item_separate> onSuccess, OnError onFailure) {
    const auto split = [=](const auto& reply) {
        onSuccess(reply);
        showItems(reply.item_list, kSplit);
    };
    Connection::request(proto::item_separate{.item_id = item_id, .bag_index = bag_index}, split, onFailure);
}

void choose(int item_id, BagIndex bag_index, int choose_item, int num, OnReply<proto::item_choose> onSuccess,
            OnError onFailure) {
    const auto chosen = [=](const auto& reply) {
        onSuccess(reply);
        showItems(reply.item_list, kGained);
    };
    const proto::item_choose request{
        .item_id = item_id, .bag_index = bag_index, .choose_item = choose_item, .num = num};
    Connection::request(request, chosen, onFailure);
}

void usedrop(int item_id, BagIndex bag_index, int num, OnReply<proto::item_usedrop> onSuccess, OnError onFailure) {
    const auto opened = [=](const auto& reply) {
        onSuccess(reply);
        // These rewards are in the server's own form and go to another screen function than
        // `showItems`, so the check for an empty list is made here.
        if (!reply.rewards.empty()) ports::openServerRewards(reply.rewards, kGained);
    };
    Connection::request(proto::item_usedrop{.item_id = item_id, .bag_index = bag_index, .num = num}, opened, onFailure);
}

void dropCheck(std::vector<std::int64_t> arr, OnReply<proto::item_drop_check> onSuccess, OnError onFailure) {
    Connection::request(proto::item_drop_check{.list = std::move(arr)}, onSuccess, onFailure);
}

}
