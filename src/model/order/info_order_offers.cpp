// Daily offers, one-time goods with the newbie gift pages, and the pay-total gifts, read from the order record.

#include "model/order/info_order.h"

#include "model/building/info_building.h"
#include "model/dungeon/dungeon_where.h"
#include "model/vars/info_vars.h"
#include "net/connection.h"
#include "proto/order.h"
#include "rules/daily_order.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/notify.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "runtime/time.h"

namespace InfoOrder {
namespace {

// How many one-time goods share one word of the record's `once`; getOnce() finds the word and the
// bit from it.
constexpr int kOnceBitsPerWord = 30;
constexpr const char* kNewgiftKey = "newgift_new";

bool passedSince(std::int64_t time) {
    return RefreshManager::checkTimePassed(RefreshManager::TYPE::DAILY_ORDER, Time::now(), static_cast<double>(time));
}

// Goods already seen, as an object from id text to 1. Anything else in the cookie, such as the
// empty value that clearNewgiftNew() stores, reads as no marks.
Value seenMarks() {
    const Value marks = UserCookie::get(kNewgiftKey);
    return marks.isObject() ? marks : Value::object();
}

struct PageCount {
    int count = 0;
    int available = 0;
};

// Counts the goods of a page that are not yet bought, and among them those with no unmet
// condition, so `available` never exceeds `count`.
PageCount countPage(int indexType) {
    PageCount counted;
    for (const Row& goods : getOnceList(indexType)) {
        if (getOnce(goods.id()) != 0) continue;
        ++counted.count;
        if (getCondition(goods.id()).empty()) ++counted.available;
    }
    return counted;
}

// A page with no ignore mark for its place cannot be ignored.
bool isIgnored(int group, int position) {
    const std::optional<int> mark = InfoVars::ignoreMarkOf(group, position);
    return mark && InfoVars::checkIgnore(*mark);
}

}

// ---- Daily offers

std::vector<DailyOffer> getDailyOrderItems() {
    std::vector<DailyOffer> offers;
    for (const DailyOrder::Offer& offer : DailyOrder::offers(getData().daily_level, Time::getToday()))
        offers.push_back({offer.priceType, offer.row});
    return offers;
}

DailyReward getDailyOrderRewardItems() {
    DailyReward reward{.row = DailyOrder::reward(Time::getToday())};
    // The columns are read from 1 up to the first pair where both item and count are 0, so a gap
    // ends the list. Without a row the loop does not start and the items stay empty.
    for (int i = 1; reward.row; ++i) {
        const int item = reward.row.integer(fmt::format("product_id{}", i));
        const int count = reward.row.integer(fmt::format("product_num{}", i));
        if (item == 0 && count == 0) break;
        reward.items.push_back({item, count});
    }
    return reward;
}

void getDailyOrderReward(Callback<void(const std::vector<proto::serverReward>&)> onSuccess, OnError onFailure) {
    Connection::request(
        proto::order_get_daily_order_reward{}, [onSuccess](const auto& reply) { onSuccess(reply.rewards); }, onFailure);
}

bool checkDailyPaid() {
    const proto::orderInfo& record = getData();
    // Presence is tested first, so a player without a payment time counts as unpaid. A result of 0
    // means that no daily-order period has turned since the payment.
    return record.last_pay_time.has() &&
           RefreshManager::checkTimePassedDays(RefreshManager::TYPE::DAILY_ORDER, Time::now(),
                                               static_cast<double>(record.last_pay_time.get())) == 0;
}

bool checkDailyRewardReady() {
    return passedSince(getData().daily_order_reward_time);
}

bool checkDailyReady(int priceType) {
    return passedSince(getData().daily.get(priceType).get());
}

int countRedotDailyOrderReward() {
    // Both are needed: a payment in the current period, and a reward not yet taken in it.
    return checkDailyPaid() && checkDailyRewardReady() ? 1 : 0;
}

// ---- One-time goods

std::int64_t getOnce(int onceID) {
    // Ids count from 1 and fill each word from its lowest bit. Id 31 gives word 2, position 1. A
    // multiple of 30 leaves remainder 0 and belongs to the end of the word before: id 60 first
    // gives word 3, then is corrected to word 2, position 30.
    int word = onceID / kOnceBitsPerWord + 1;
    int position = onceID % kOnceBitsPerWord;
    if (position == 0) {
        word = onceID / kOnceBitsPerWord;
        position = kOnceBitsPerWord;
    }
    // The result is the masked bit and not 1: id 3 gives 4 when bought. Callers should compare it
    // with 0.
    return getData().once.get(word).get() & (std::int64_t{1} << (position - 1));
}

std::vector<Row> getOnceList(int indexType) {
    return CsvParser::getCsvList("once_order", {.filters = {{"index_type", indexType}}});
}

std::vector<Condition> getCondition(int onceID) {
    const Row goods = CsvParser::findCsvData("once_order", onceID);
    std::vector<Condition> unmet;
    // An id without a row gives the same empty list as goods whose conditions are all met.
    if (!goods) return unmet;
    // In each of these columns 0 means no condition. The checks are independent, so one goods can
    // return up to three entries, each with its message and the one field that tells which
    // condition it is.
    if (const int pre = goods.integer("pre_id"); pre != 0 && getOnce(pre) == 0)
        unmet.push_back({.message = getSrcText("购买前置礼包"), .preID = pre});
    if (const int level = goods.integer("level_min"); level != 0 && InfoDungeon::getAbyssMaxLevel() < level)
        unmet.push_back({.message = StringUtil::replace(getSrcText("深渊达到{1}"), level), .abyssLevel = level});
    if (const int building = goods.integer("building_unlock");
        building != 0 && !InfoBuilding::getBuildingFin(building)) {
        const Row row = CsvParser::getCsvData("building", building);
        unmet.push_back(
            {.message = StringUtil::replace(getSrcText("{1}达到{2}级"), row.text("name"), row.integer("level")),
             .buildingUnlock = building});
    }
    return unmet;
}

std::vector<Row> getNewgiftList(bool isJump, int group) {
    std::vector<Row> listed;
    int position = 0;
    for (const Row& page : CsvParser::getCsvList("newgift", {.filters = {{"group", group}}})) {
        // Counted for each page of the group, shown or not, because the ignore marks go by this
        // place. Counting only the listed pages would shift the marks of those after a hidden one.
        ++position;
        const PageCount counted = countPage(page.integer("once_index"));
        // The pop-up needs something that can be bought now and a page not ignored; the button is
        // content with anything unbought, even if its conditions are unmet.
        const bool shows = isJump ? counted.available > 0 && !isIgnored(group, position) : counted.count > 0;
        if (shows) listed.push_back(page);
    }
    return listed;
}

bool isNewgiftNew(int onceID) {
    // Goods with unmet conditions are not new yet, and markNewgiftPage() leaves them unmarked, so
    // they turn new when their conditions are met.
    return getCondition(onceID).empty() && seenMarks()[Cell(onceID).text()].integer() != 1;
}

bool isNewgiftNewPage(int indexType) {
    return std::ranges::any_of(getOnceList(indexType), [](const Row& goods) { return isNewgiftNew(goods.id()); });
}

bool isNewgiftNewAll(bool isJump, int group) {
    return std::ranges::any_of(getNewgiftList(isJump, group),
                               [](const Row& page) { return isNewgiftNewPage(page.integer("once_index")); });
}

void markNewgiftPage(int indexType) {
    Value marks = seenMarks();
    bool isMarked = false;
    for (const Row& goods : getOnceList(indexType)) {
        if (!isNewgiftNew(goods.id())) continue;
        marks.set(Cell(goods.id()).text(), 1);
        isMarked = true;
    }
    // With nothing newly marked, neither the cookie is written nor the event raised. Otherwise the
    // cookie goes first, so that listeners counting again find the new marks.
    if (!isMarked) return;
    UserCookie::set(kNewgiftKey, marks, true);
    notify::dispatch(kCampaignChanged);
}

void clearNewgiftNew() {
    UserCookie::set(kNewgiftKey, Value(), true);
    notify::dispatch(kCampaignChanged);
}

// ---- Pay-total gifts

std::int64_t getGiftRecord(int giftID) {
    // One bit per gift, from id 1 at the lowest: id 3 tests the value 4. The id must lie between 1
    // and 64 for the shift to be valid, and the result is the bit itself, to be compared with 0.
    return getData().gift_record.get() & (std::int64_t{1} << (giftID - 1));
}

std::vector<Row> getGiftList() {
    std::vector<Row> listed;
    for (const Row& gift : CsvParser::getCsvList("order_gift")) {
        const int unlock = gift.integer("unlock");
        // `unlock` is the id of a gift whose threshold opens this row, so a gift can be listed
        // before its own threshold is reached; 0 lists it from the start.
        if (unlock == 0 || getGiftCost("order_gift", unlock) <= getTotalPay()) listed.push_back(gift);
    }
    return listed;
}

int countRedot() {
    int count = 0;
    for (const Row& gift : CsvParser::getCsvRaw("order_gift")) {
        // Counts gifts whose own threshold is reached and whose bit is still clear.
        if (getGiftRecord(gift.id()) == 0 && getGiftCost("order_gift", gift.id()) <= getTotalPay()) ++count;
    }
    return count;
}

bool isOpen() {
    // The paid total plays no part: one unclaimed gift keeps this open, and claiming the last
    // closes it.
    return std::ranges::any_of(CsvParser::getCsvRaw("order_gift"),
                               [](const Row& gift) { return getGiftRecord(gift.id()) == 0; });
}

void getGift(int giftID, Callback<void(const std::vector<proto::serverReward>&)> onSuccess, OnError onFailure) {
    Connection::request(
        proto::order_get_gift{.id = giftID}, [onSuccess](const auto& reply) { onSuccess(reply.rewards); }, onFailure);
}

}
