// The month and season cards and the diamond packs, read from the order record.

#include "model/order/info_order.h"

#include "base/checked_math.h"
#include "net/connection.h"
#include "proto/order.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/ports/screens.h"
#include "runtime/string_util.h"
#include "runtime/time.h"

#include <algorithm>
#include <limits>
#include <map>

namespace InfoOrder {
namespace {

// The three perk numbers pick a `func_` column of "rmb_member", so kFreeGachaPerk reads `func_5`;
// the two variants are values of `product_replace` in "rmb_shop".
constexpr int kFreeGachaPerk = 5;
constexpr int kSafeReturnPerk = 6;
constexpr int kHomeShopPerk = 8;
constexpr int kFirstVariant = 1;
constexpr int kRegularVariant = 2;

/// The packs of "rmb_shop", each with its variants by `product_replace`, by pack number.
std::optional<std::map<int, std::map<int, Row>>> zuanReadyList;

Row cardRow(int id) {
    return CsvParser::findCsvData("rmb_member", id);
}

/// Days left, counting today, of a card whose last day the server gives, within what an int holds.
int daysLeftUntil(std::int64_t lastDay) {
    // The added 1 counts the last day itself: with today at 103, a last day of 105 gives 3, 103
    // gives 1 and 102 gives 0. Saturating keeps an extreme day from wrapping round before the
    // clamp narrows the result to an int.
    const std::int64_t left = saturatingSub(saturatingAdd(lastDay, 1), Time::getToday());
    return static_cast<int>(
        std::clamp<std::int64_t>(left, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}

bool inMoon() {
    // The last day still counts as active, in step with getMoonDayLeft() being above 0.
    return getData().mooncard_day.get() >= Time::getToday();
}

bool inSeason() {
    return getData().seasoncard_day.get() >= Time::getToday();
}

int getMoonDayLeft() {
    return daysLeftUntil(getData().mooncard_day.get());
}

int getSeasonDayLeft() {
    return daysLeftUntil(getData().seasoncard_day.get());
}

bool moonToday() {
    return inMoon() && getData().mooncard_zuan_day.get() < Time::getToday();
}

int countRedotMoon() {
    return moonToday() ? 1 : 0;
}

void getMoonToday(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::order_moon_today{},
        [onSuccess](const auto& reply) {
            // An empty reward list opens no window, but onSuccess runs either way. The record is
            // not touched here, so moonToday() stays true until the record brings the new claim
            // day.
            if (!reply.rewards.get().empty()) ports::openServerRewards(reply.rewards, getSrcText("每日领取"));
            onSuccess();
        },
        onFailure);
}

int getSeasonFunc(int perk) {
    const Row card = cardRow(kSeasonID);
    return card ? card.integer(fmt::format("func_{}", perk)) : 0;
}

std::string getMoonFunc(int perk) {
    const Row card = cardRow(kMoonID);
    return card ? card.text(fmt::format("func_{}", perk)) : "";
}

bool hasFreeGacha() {
    return inMoon() && getData().free_gacha_day.get() < Time::getToday();
}

bool checkFreeGacha(int gachaID) {
    if (!hasFreeGacha()) return false;
    const std::vector<std::string> listed = StringUtil::split(getMoonFunc(kFreeGachaPerk), ",");
    // Whole entries are compared, so gacha 1 is not found in a list that holds only 11.
    return std::ranges::find(listed, Cell(gachaID).text()) != listed.end();
}

MoonSafe checkMoonSafe() {
    if (!inMoon()) return {};
    const proto::orderInfo& record = getData();
    const int perDay = cardRow(kMoonID).integer(fmt::format("func_{}", kSafeReturnPerk));
    // The used count belongs to the day stored beside it, so one from an earlier day reads as 0.
    // With 3 returns per day and 2 used today, 1 is left; tomorrow it is 3 again.
    const std::int64_t used = record.safe_return_day.get() < Time::getToday() ? 0 : record.safe_return_used.get();
    return {.left = countWithinInt(saturatingSub(perDay, used)), .perDay = perDay};
}

int getHomeShopLimit() {
    return inMoon() ? cardRow(kMoonID).integer(fmt::format("func_{}", kHomeShopPerk)) : 0;
}

std::vector<Row> getRmbMoonList() {
    return CsvParser::getCsvList("rmb_member");
}

// ---- Diamond packs

std::vector<Row> getRmbZuanList() {
    // Only the grouping of the sheet is kept between calls. Which variant shows is decided afresh
    // below, so a first purchase changes the list without clearCache().
    if (!zuanReadyList) {
        zuanReadyList.emplace();
        for (const Row& row : CsvParser::getCsvList("rmb_shop"))
            (*zuanReadyList)[row.integer("commodity")][row.integer("product_replace")] = row;
    }
    std::vector<Row> shown;
    for (const auto& [pack, variants] : *zuanReadyList) {
        // A pack without a row for the wanted variant is left out; the other variant does not
        // stand in for it.
        const auto found = variants.find(isFirstZuan(pack) ? kFirstVariant : kRegularVariant);
        if (found != variants.end()) shown.push_back(found->second);
    }
    return shown;
}

/// Only a field that is present and 0 is the first purchase: an absent one is the regular pack.
bool isFirstZuan(int pack) {
    const auto& first = getData().first.get(pack);
    return first.has() && first.get() == 0;
}

void clearCache() {
    zuanReadyList.reset();
}

}
