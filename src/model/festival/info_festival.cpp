#include "model/festival/info_festival.h"

#include "base/not_built.h"

std::string InfoFestival::useItemSound(int, int) {
    NOT_BUILT("InfoFestival::useItemSound");
    return {};
}

Row InfoFestival::getDataForNPC(int) {
    NOT_BUILT("InfoFestival::getDataForNPC");
    return {};
}

std::vector<int> InfoFestival::getNpsListByPos(int) {
    NOT_BUILT("InfoFestival::getNpsListByPos");
    return {};
}

std::vector<int> InfoFestival::getDropList() {
    NOT_BUILT("InfoFestival::getDropList");
    return {};
}

std::optional<int> InfoFestival::getFestivalCamp() {
    NOT_BUILT("InfoFestival::getFestivalCamp");
    return std::nullopt;
}

namespace InfoFestival {

bool checkOpening(int) {
    NOT_BUILT("InfoFestival::checkOpening");
    return false;
}

std::optional<int> checkShopOpening(int) {
    NOT_BUILT("InfoFestival::checkShopOpening");
    return {};
}

void setShopActvID(int) {
    NOT_BUILT("InfoFestival::setShopActvID");
}

}

std::vector<int> InfoFestival::getKanbanDropList(int) {
    NOT_BUILT("InfoFestival::getKanbanDropList");
    return {};
}
