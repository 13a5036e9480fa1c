#pragma once

#include "runtime/row.h"

namespace standin {

class Account;

int buildingLevel(Account& account, int tag);
/// The building's row at its present level.
Row buildingRow(Account& account, int tag);
/// The first plug-in of that type in the building's slots; absent when there is none.
Row buildingPlugIn(Account& account, int tag, int type);

}
