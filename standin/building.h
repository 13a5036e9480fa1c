#pragma once

#include "runtime/row.h"

#include <cstdint>

namespace standin {

class Account;

/// The effective level; 0 for a building without levels.
int buildingLevel(Account& account, int tag);
/// The building's row at its present level.
Row buildingRow(Account& account, int tag);
/// A cell of that row; 0 while there is none.
int buildingValue(Account& account, int tag, std::string_view column);
/// The first plug-in of that type in the building's slots; absent when there is none.
Row buildingPlugIn(Account& account, int tag, int type);
/// Raises or lowers the stored level, for nothing.
void setBuildingLevel(Account& account, int tag, int level);
/// As the camp's build guide leaves the account: every building shown to the player at that time, and so not again for
/// a day after it.
void introduceBuildings(Account& account, std::int64_t at);
/// For the feature that a building houses: `observer` runs after each change of its stored level.
void onBuildingLevel(int tag, void (*observer)(Account&));
/// To be told of every item that is granted: a first plug-in of its kind replaces its lower level, and is announced
/// when it `isNew` (one given back is listed by the login report instead).
void notePlugIn(Account& account, int itemID, bool isNew = true);

}
