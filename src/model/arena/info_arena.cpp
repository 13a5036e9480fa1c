#include "model/arena/info_arena.h"

#include "base/not_built.h"
#include "model/shop/common_shop.h"

#include <type_traits>

namespace InfoArena {

void init() {
    NOT_BUILT("InfoArena::init");
}

void onQuery(const proto::arenaInfo&) {
    NOT_BUILT("InfoArena::onQuery");
}

void sync(const proto::arena_sync&) {
    NOT_BUILT("InfoArena::sync");
}

void query(OnSuccess, OnError) {
    NOT_BUILT("InfoArena::query");
}

Ref<const proto::arenaInfo> getData() {
    NOT_BUILT("InfoArena::getData");
    return {};
}

int serverSeason() {
    NOT_BUILT("InfoArena::serverSeason");
    return {};
}

int selfSeason() {
    NOT_BUILT("InfoArena::selfSeason");
    return {};
}

int selfPoints() {
    NOT_BUILT("InfoArena::selfPoints");
    return {};
}

int selfVsPoints() {
    NOT_BUILT("InfoArena::selfVsPoints");
    return {};
}

std::int64_t selfScore() {
    NOT_BUILT("InfoArena::selfScore");
    return {};
}

std::optional<int> selfRank() {
    NOT_BUILT("InfoArena::selfRank");
    return {};
}

int getMyArea() {
    NOT_BUILT("InfoArena::getMyArea");
    return {};
}

int getSeasonBattle() {
    NOT_BUILT("InfoArena::getSeasonBattle");
    return {};
}

std::optional<Value> selfSnapshot() {
    NOT_BUILT("InfoArena::selfSnapshot");
    return {};
}

bool isActived() {
    NOT_BUILT("InfoArena::isActived");
    return {};
}

void checkSeason(bool, OnReply<proto::arena_check_season>, OnError) {
    NOT_BUILT("InfoArena::checkSeason");
}

void getOppList(bool, Callback<void(const OppList&)>) {
    NOT_BUILT("InfoArena::getOppList");
}

const OppList& getKeptOppList() {
    NOT_BUILT("InfoArena::getKeptOppList");
    static const std::remove_cvref_t<const OppList&> none;
    return none;
}

int getOppSeason() {
    NOT_BUILT("InfoArena::getOppSeason");
    return {};
}

void getReplayList(OnReply<proto::arena_replay_list>, OnError) {
    NOT_BUILT("InfoArena::getReplayList");
}

void getReward(OnReply<proto::arena_get_reward>, Callback<void(const proto::arena_get_reward::Reply&)>) {
    NOT_BUILT("InfoArena::getReward");
}

void buyBattle(OnSuccess, OnSuccess) {
    NOT_BUILT("InfoArena::buyBattle");
}

void startRanking(OnReply<proto::arena_ranking_start>, OnError) {
    NOT_BUILT("InfoArena::startRanking");
}

void getRanking(int) {
    NOT_BUILT("InfoArena::getRanking");
}

void getFormation(OnReply<proto::arena_get_formation>, OnError) {
    NOT_BUILT("InfoArena::getFormation");
}

void setFormation(int, int, std::vector<proto::arenaSpot>, std::vector<std::int64_t>,
                  OnReply<proto::arena_set_formation>, OnError) {
    NOT_BUILT("InfoArena::setFormation");
}

ShopProvider& shop() {
    static CommonShop arenaShop({.name = std::string(kTopic.text()),
                                 .sheet = "arena_shop",
                                 .labelSheet = "arena_shop_label",
                                 .requests = CommonShop::requestsOf<proto::arena_shop_list, proto::arena_shop_buy>(),
                                 .refreshType = RefreshManager::TYPE::ARENA_SHOP});
    NOT_BUILT("InfoArena::shop");
    return arenaShop;
}

Count getBattleCount() {
    NOT_BUILT("InfoArena::getBattleCount");
    return {};
}

int getBattleLeft() {
    NOT_BUILT("InfoArena::getBattleLeft");
    return {};
}

int getBattleBuyCount() {
    NOT_BUILT("InfoArena::getBattleBuyCount");
    return {};
}

std::optional<std::vector<RefreshManager::Material>> getBattleBuyCost() {
    NOT_BUILT("InfoArena::getBattleBuyCost");
    return {};
}

int getRefreshCount() {
    NOT_BUILT("InfoArena::getRefreshCount");
    return {};
}

std::optional<std::vector<RefreshManager::Material>> getRefreshCost() {
    NOT_BUILT("InfoArena::getRefreshCost");
    return {};
}

double getNextRefreshTime() {
    NOT_BUILT("InfoArena::getNextRefreshTime");
    return {};
}

bool isRewardAlready() {
    NOT_BUILT("InfoArena::isRewardAlready");
    return {};
}

Row getTargetReward() {
    NOT_BUILT("InfoArena::getTargetReward");
    return {};
}

Count getRewardCount() {
    NOT_BUILT("InfoArena::getRewardCount");
    return {};
}

std::vector<Row> getWeekReward() {
    NOT_BUILT("InfoArena::getWeekReward");
    return {};
}

int countRedot() {
    NOT_BUILT("InfoArena::countRedot");
    return {};
}

Row getDivision(std::optional<int>, std::optional<int>) {
    NOT_BUILT("InfoArena::getDivision");
    return {};
}

bool isArenaFrame(int) {
    NOT_BUILT("InfoArena::isArenaFrame");
    return {};
}

std::string getArenaMap(int) {
    NOT_BUILT("InfoArena::getArenaMap");
    return {};
}

std::optional<int> getMyRank() {
    NOT_BUILT("InfoArena::getMyRank");
    return {};
}

int getRankingAmount() {
    NOT_BUILT("InfoArena::getRankingAmount");
    return {};
}

const RankEntry* getRankingData(int) {
    NOT_BUILT("InfoArena::getRankingData");
    return {};
}

void replayAdd() {
    NOT_BUILT("InfoArena::replayAdd");
}

int replayCount() {
    NOT_BUILT("InfoArena::replayCount");
    return {};
}

void replayClear() {
    NOT_BUILT("InfoArena::replayClear");
}

void battleStart(int, int, std::int64_t, OnReply<proto::arena_battle_start>, OnError) {
    NOT_BUILT("InfoArena::battleStart");
}

void battleConfirm(OnSuccess, OnError) {
    NOT_BUILT("InfoArena::battleConfirm");
}

void battleOver(bool, const std::string&, const std::string&, OnReply<proto::arena_battle_over>, OnError) {
    NOT_BUILT("InfoArena::battleOver");
}

void battleOverCheck(OnSuccess, OnError) {
    NOT_BUILT("InfoArena::battleOverCheck");
}

void replayStart(std::int64_t, OnReply<proto::arena_replay>, OnError) {
    NOT_BUILT("InfoArena::replayStart");
}

void look(int, std::int64_t, OnReply<proto::arena_look>, OnError) {
    NOT_BUILT("InfoArena::look");
}

void startBattle(int, int, const std::vector<proto::arenaTeam>&) {
    NOT_BUILT("InfoArena::startBattle");
}

void startReplay(int, int, const std::vector<proto::arenaTeam>&, const std::string&) {
    NOT_BUILT("InfoArena::startReplay");
}

void clearOnScene() {
    NOT_BUILT("InfoArena::clearOnScene");
}

void clearOnReconnect() {
    NOT_BUILT("InfoArena::clearOnReconnect");
}

}
