#include "model/story/lines_manager.h"

#include "base/not_built.h"

namespace LinesManager {

Row getAbyssHint(bool, int, int) {
    NOT_BUILT("LinesManager::getAbyssHint");
    return {};
}

Line getAfterBattle(int, const std::string&, int, int) {
    NOT_BUILT("LinesManager::getAfterBattle");
    return {};
}

Line getEnterCamp(int, int, int) {
    NOT_BUILT("LinesManager::getEnterCamp");
    return {};
}

Row getBard(int, int) {
    NOT_BUILT("LinesManager::getBard");
    return {};
}

bool checkNpcNearTime(int) {
    NOT_BUILT("LinesManager::checkNpcNearTime");
    return false;
}

std::optional<std::string> getNpcNear(int) {
    NOT_BUILT("LinesManager::getNpcNear");
    return {};
}

void markNpcNearTime(int) {
    NOT_BUILT("LinesManager::markNpcNearTime");
}

}
