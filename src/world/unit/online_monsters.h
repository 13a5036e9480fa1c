#pragma once

class Monster;

namespace OnlineCamp {

/// Lowers the monster's health to what the room holds for its `onlineAnchor`.
void syncMonster(Monster& monster);

}
