#pragma once

#include <optional>

class Monster;
namespace proto {
struct campMonsterHp;
}

namespace OnlineCamp {

/// Listens for the server's health and the other players' battles.
void initStagePushes();

/// Lowers a monster of a shared stage to the server's health, or lets it die; the server never heals one. Without a
/// monster, the map's monster of the record's anchor; without a record, the server's last figure for the monster.
void syncMonster(const proto::campMonsterHp* record, Monster* monster = nullptr);
inline void syncMonster(Monster& monster) {
    syncMonster(nullptr, &monster);
}

}
