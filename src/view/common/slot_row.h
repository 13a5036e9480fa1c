#pragma once

#include "model/drop/reward_info.h"
#include "runtime/row.h"

#include <string>
#include <string_view>
#include <vector>

class DropSlot;
class UILayout;

/// The items of a row's numbered columns, `idPrefix`1 with `numPrefix`1 and on, up to the first pair with both empty.
std::vector<rewardInfo> itemsOfColumns(const Row& row, std::string_view idPrefix, std::string_view numPrefix);

/// A slot for each reward on the layout, squares as high as the flag and `gap` apart, centred on it or from its left.
std::vector<Ref<DropSlot>> placeSlotRow(UILayout& ui, const std::string& flagTag,
                                        const std::vector<rewardInfo>& rewards, const std::string& slotLayout,
                                        double gap, bool centred = true);
