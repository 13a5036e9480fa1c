#include "model/order/info_order.h"

#include "base/not_built.h"
#include "ui/not_open.h"

namespace InfoOrder {

double getTotalPay() {
    NOT_BUILT("InfoOrder::getTotalPay");
    return 0;
}

std::int64_t getTotalPay100() {
    NOT_BUILT("InfoOrder::getTotalPay100");
    return 0;
}

}

bool InfoOrder::inMoon() {
    NOT_BUILT("InfoOrder::inMoon");
    return false;
}

int InfoOrder::getHomeShopLimit() {
    NOT_BUILT("InfoOrder::getHomeShopLimit");
    return 0;
}

bool InfoOrder::moonToday() {
    NOT_BUILT("InfoOrder::moonToday");
    return false;
}

bool InfoOrder::inSeason() {
    NOT_BUILT("InfoOrder::inSeason");
    return false;
}

int InfoOrder::getSeasonFunc(int) {
    NOT_BUILT("InfoOrder::getSeasonFunc");
    return 0;
}

int InfoOrder::countRedotDailyOrderReward() {
    NOT_BUILT("InfoOrder::countRedotDailyOrderReward");
    return 0;
}

std::vector<Row> InfoOrder::getNewgiftList(bool, int) {
    NOT_BUILT("InfoOrder::getNewgiftList");
    return {};
}

bool InfoOrder::isNewgiftNewAll(bool, int) {
    NOT_BUILT("InfoOrder::isNewgiftNewAll");
    return false;
}

namespace InfoOrder {

int getMoonDayLeft() {
    NOT_BUILT("InfoOrder::getMoonDayLeft");
    return 0;
}

void getMoonToday(OnSuccess, OnError) {
    NOT_BUILT("InfoOrder::getMoonToday");
    sayNotOpen();
}

void recover(Callback<void(const Recovered&)>, OnError) {
    NOT_BUILT("InfoOrder::recover");
}

MoonSafe checkMoonSafe() {
    NOT_BUILT("InfoOrder::checkMoonSafe");
    return {};
}

std::int64_t getOnce(int) {
    NOT_BUILT("InfoOrder::getOnce");
    return 0;
}

std::string getCost(int, int) {
    NOT_BUILT("InfoOrder::getCost");
    return {};
}

std::string getCost(std::string_view, int) {
    NOT_BUILT("InfoOrder::getCost");
    return {};
}

std::string getCurrencyCode() {
    NOT_BUILT("InfoOrder::getCurrencyCode");
    return {};
}

void order(const Row&, Callback<void()>, std::optional<double>) {
    NOT_BUILT("InfoOrder::order");
    sayNotOpen();
}

bool hasFreeGacha() {
    NOT_BUILT("InfoOrder::hasFreeGacha");
    return false;
}

bool checkFreeGacha(int) {
    NOT_BUILT("InfoOrder::checkFreeGacha");
    return false;
}

}
