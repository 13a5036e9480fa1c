#include "world/unit/player.h"

#include "base/not_built.h"

std::vector<Ref<Unit>> Player::getTrainUnits() {
    NOT_BUILT("Player::getTrainUnits");
    return {refOf(this)};
}

void Player::fillTrain() {
    NOT_BUILT("Player::fillTrain");
}

void Player::checkTrain() {
    NOT_BUILT("Player::checkTrain");
}

void Player::setGoDirectionLocked(const std::string&, bool) {
    NOT_BUILT("Player::setGoDirectionLocked");
}

void Player::clearGoDirectionLocked() {
    NOT_BUILT("Player::clearGoDirectionLocked");
}
