#include "model/home/info_home.h"

#include "base/not_built.h"
#include "ui/not_open.h"

namespace InfoHome {

bool inMap() {
    NOT_BUILT("InfoHome::inMap");
    return false;
}

std::optional<int> getCurrentMapItem() {
    NOT_BUILT("InfoHome::getCurrentMapItem");
    return std::nullopt;
}

void enter(int) {
    NOT_BUILT("InfoHome::enter");
}

void resetMap() {
    NOT_BUILT("InfoHome::resetMap");
}

std::string getOnlineMapName() {
    NOT_BUILT("InfoHome::getOnlineMapName");
    return {};
}

bool isSelf() {
    NOT_BUILT("InfoHome::isSelf");
    return false;
}

bool initMusic() {
    NOT_BUILT("InfoHome::initMusic");
    return false;
}

void visit(std::int64_t) {
    NOT_BUILT("InfoHome::visit");
    sayNotOpen();
}

void getTips(Callback<void(const std::vector<proto::serverReward>& rewards)>) {
    NOT_BUILT("InfoHome::getTips");
}

void checkVisitor(Callback<void(double last_visit_time, double visit_get_time)>) {
    NOT_BUILT("InfoHome::checkVisitor");
}

std::vector<InfoPetFeed::FedPet> getFeedPets() {
    NOT_BUILT("InfoHome::getFeedPets");
    return {};
}

}
