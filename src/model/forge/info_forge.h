#pragma once

#include "base/value.h"
#include "model/equip/equip_ref.h"
#include "model/item/item_count.h"
#include "net/reply.h"
#include "runtime/row.h"

#include <map>
#include <vector>

/// Forging from the recipes of the sheet "forge", and setting runes into a piece. It talks to the world server, by
/// HTTP.
namespace InfoForge {

using OnDone = Callback<void(const Value& reply)>;

/// The recipes of that class whose conditions hold, in their groups.
std::vector<std::vector<Row>> getForgeList(int recipeClass);
std::vector<Row> getCookList();
/// The first recipe that makes that row of "equip".
Row getForgeByEquip(int equipID);

void forge(int forgeID, OnDone onSuccess = {}, OnError onFailure = {});
/// 0 is no rune. Without any, nothing is sent and nothing called.
void rune(EquipId equipID, int runeID1, int runeID2, OnDone onSuccess = {}, OnError onFailure = {});

std::vector<ItemCount> getRuneCost(int runeID1, int runeID2 = 0);
/// The runes in the store, less the counts that `existedMap` has taken already.
std::vector<ItemCount> getRuneList(const std::map<int, std::int64_t>& existedMap = {});

}
