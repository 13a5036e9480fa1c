#include "model/online/online_camp.h"

#include "base/not_built.h"

namespace OnlineCamp {

bool isOnlineStage() {
    NOT_BUILT("OnlineCamp::isOnlineStage");
    return false;
}

void recover(OnSuccess, OnError onFailure) {
    NOT_BUILT("OnlineCamp::recover");
    onFailure("not_built");
}

bool isOnline() {
    NOT_BUILT("OnlineCamp::isOnline");
    return false;
}

std::optional<int> inRoom() {
    NOT_BUILT("OnlineCamp::inRoom");
    return {};
}

void move(int, int, OnSuccess, OnError) {
    NOT_BUILT("OnlineCamp::move");
}

void battleStart(int) {
    NOT_BUILT("OnlineCamp::battleStart");
}

void battleOver() {
    NOT_BUILT("OnlineCamp::battleOver");
}

void dieout() {
    NOT_BUILT("OnlineCamp::dieout");
}

void uploadMonsterHp(int, int, int, double) {
    NOT_BUILT("OnlineCamp::uploadMonsterHp");
}

void uploadHeroHp(int, double, bool) {
    NOT_BUILT("OnlineCamp::uploadHeroHp");
}

void tryExit() {
    NOT_BUILT("OnlineCamp::tryExit");
}

std::vector<DpsEntry> getDpsList(const std::vector<int>&) {
    NOT_BUILT("OnlineCamp::getDpsList");
    return {};
}

InfoDungeon::Passed isPassed() {
    NOT_BUILT("OnlineCamp::isPassed");
    return {};
}

void updateMedals() {
    NOT_BUILT("OnlineCamp::updateMedals");
}

}
