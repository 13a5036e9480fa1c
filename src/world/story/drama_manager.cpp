#include "world/story/drama_manager.h"

#include "base/not_built.h"

namespace DramaManager {

void presetUnit(const Ref<Unit>&) {
    NOT_BUILT("DramaManager::presetUnit");
}

void start(const std::string&, Callback<void()>, const MapEventRef&) {
    NOT_BUILT("DramaManager::start");
}

std::string playingName() {
    NOT_BUILT("DramaManager::playingName");
    return {};
}

bool isBranch() {
    NOT_BUILT("DramaManager::isBranch");
    return false;
}

void setFreeze(bool, const std::string&) {
    NOT_BUILT("DramaManager::setFreeze");
}

void clearOnRetry() {
    NOT_BUILT("DramaManager::clearOnRetry");
}

void recover() {
    NOT_BUILT("DramaManager::recover");
}

void resumeFromEvent() {
    NOT_BUILT("DramaManager::resumeFromEvent");
}

void presetHintReplace(int) {
    NOT_BUILT("DramaManager::presetHintReplace");
}

void skip() {
    NOT_BUILT("DramaManager::skip");
}

}
