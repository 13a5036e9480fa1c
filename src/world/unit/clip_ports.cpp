#include "base/not_built.h"
#include "world/clip/ports.h"

namespace clips::ports {

std::vector<Ref<ClipOnMap>> partyUnits() {
    NOT_BUILT("TeamManager::getUnits");
    return {};
}

void stopPlayer() {
    NOT_BUILT("Player::stop");
}

Ref<Clip> heroForPortrait(const wire::RecordView&) {
    NOT_BUILT("Hero::setInfo");
    return {};
}

Ref<Clip> gwarHeroForPortrait(const wire::RecordView&) {
    NOT_BUILT("HeroGwar::setInfo");
    return {};
}

Ref<Clip> npcForPortrait(const std::string&) {
    NOT_BUILT("Npc::setID");
    return {};
}

Ref<Clip> chanceForPortrait(const std::string&) {
    NOT_BUILT("Npc::setChanceID");
    return {};
}

Ref<Clip> monsterForPortrait(const std::string&) {
    NOT_BUILT("Monster::setInfo");
    return {};
}

}
