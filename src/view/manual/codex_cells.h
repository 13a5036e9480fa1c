#pragma once

#include "model/manual/info_manual_reward.h"
#include "runtime/row.h"
#include "ui/ui_layout.h"
#include "view/common/drop_slot.h"

#include <string>
#include <vector>

/// What the monster and fish codices draw alike.
namespace Codex {

/// The collected and total counts in the placeholders of the flag's text: `font2` once complete, else `font3`.
void showCounts(UILayout& ui, const std::string& tag, int collected, int total);
/// The "new" badge, in the frame of the current language.
void showNew(UILayout& ui, const std::string& tag, bool shown);
/// A class or category name, with a rule line 300 shorter than the list.
void showHeader(UILayout& ui, const std::string& name, double listWidth);

int linesFor(int count, int perLine);

/// The slots that a block row holds; they go when the row is rebuilt or removed.
using BlockSlots = std::vector<Ref<UILayout>>;
BlockSlots& resetBlock(UILayout& ui, engine::Size cell, double listWidth);
/// The layout of the `index`th slot of the block, counted from 0, placed left to right and top to bottom.
Ref<UILayout> addSlotCell(UILayout& ui, BlockSlots& slots, int index, int perLine, double pitchX, double pitchY,
                          const std::string& layout);

/// One of the claimed, claim and not-yet buttons of a collection reward, with their taps.
void showRewardButtons(UILayout& ui, const Row& reward, InfoManualReward::Progress progress);

}
