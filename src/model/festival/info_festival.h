#pragma once

#include <optional>
#include <vector>

#include "runtime/row.h"

#include <string>

/// The running festivals and their items.
namespace InfoFestival {

/// A festival item's first or second sound; empty for none.
std::string useItemSound(int itemID, int n = 1);

/// The row of the running festivals that names the character; absent if none does.
Row getDataForNPC(int npcID);
/// The characters of the running festivals that stand at that position.
std::vector<int> getNpsListByPos(int pos);

/// The drops that lucky monsters add while their festivals are open.
std::vector<int> getDropList();
/// Those that they add to a target of the quest board.
std::vector<int> getKanbanDropList(int targetID);
/// The number of the camp's variant that a festival asks for.
std::optional<int> getFestivalCamp();

bool checkOpening(int festivalID);
/// The activity whose shop is open.
std::optional<int> checkShopOpening(int festivalID);
void setShopActvID(int actvID);

}
