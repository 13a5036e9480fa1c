#pragma once

#include "runtime/row.h"

namespace proto {
struct shrineInfo;
}

/// The screens that the floor strip of a run opens.
namespace FloorStripLinks {

void openBattleSetup();
void openMutation(const Row& dungeon, const Row& mutation, const Row& terrain);
void openShrine(const proto::shrineInfo& shrine);
void openUnionBuff(int buffID);

}
