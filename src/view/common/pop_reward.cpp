/*
 * Shows what the player has gained, in pop-ups handed to PopManager. Server rewards enter through
 * POP_reward::openMixed, which splits off the medals and passes the rest to open(), where their
 * number decides between a grid in a growing box and a list. The gain pop-ups fill their layout
 * first and end in present(), which guards the opening and carries the close callback.
 * POP_show_item skips that path and closes by its button.
 */
#include "view/common/pop_reward.h"

#include "base/checked_math.h"
#include "model/drop/drop_manager.h"
#include "proto/records/drop.h"
#include "runtime/csv_parser.h"
#include "runtime/sound.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/reward_lists.h"

#include <algorithm>

namespace {

constexpr int kMedalType = 20;
constexpr int kColumns = LIST_pop_reward::kColumns;
// Twelve entries still make a grid; a thirteenth moves them all to the list.
constexpr int kMostInGrid = 2 * kColumns;
constexpr double kColumnPitch = 150;
constexpr double kRowPitch = LIST_pop_reward::kRowHeight;
/// From the box to the title above it, and to the prompt below.
constexpr double kCaptionGap = 50;

// Rounds up: 7 by 6 gives 2, and 0 gives 0. The divisor must be positive.
int dividedUp(int count, int by) {
    return (count + by - 1) / by;
}

// Merges into the first entry with the same item id, so the order of first appearance is kept:
// item 5 twice, something else, item 5 three times gives item 5 five times, then the other.
// Rewards that are not items stay apart even when equal.
std::vector<proto::serverReward> stackItems(const std::vector<proto::serverReward>& rewards) {
    std::vector<proto::serverReward> stacked;
    for (const proto::serverReward& reward : rewards) {
        const auto first = std::ranges::find_if(stacked, [&](const proto::serverReward& earlier) {
            return reward.type == DropType::ITEM && earlier.type == DropType::ITEM && earlier.item_id == reward.item_id;
        });
        if (first == stacked.end()) {
            stacked.push_back(reward);
        } else {
            first->item_num = saturatingAdd(first->item_num, reward.item_num);
        }
    }
    return stacked;
}

// An entry that is not an item gets an empty row, which ends the test before its type is read.
bool isMedal(const rewardInfo& entry) {
    const Row item = entry.type == DropType::ITEM ? CsvParser::findCsvData("item", entry.baseId()) : nullptr;
    return item && item.integer("type") == kMedalType;
}

void showTitle(UILayout& popUp, const std::string& title) {
    if (title.empty()) return popUp.removeLabelOnFlag("flag_title");
    popUp.createLabelOnFlag("flag_title", title);
}

/// Also returns the item's row.
Row showItem(UILayout& popUp, const std::string& flagTag, const ItemCount& item) {
    const auto slot = popUp.widgetOnFlag<DropSlot>(flagTag);
    slot->setDrop({DropType::ITEM, item});
    slot->setDetailEnabled(true);
    return CsvParser::getCsvData("item", item.base_id);
}

}

void GainPopUp::present(Callback<void()> onClose) {
    blockTouches("bg");
    const auto mask = coverScreen();
    // While the mask is visible, hitTest claims each touch for the pop-up, and this handler takes
    // it. onOpen hides the mask, after which hitTest says no and taps can get through to close the
    // pop-up.
    setTouchHandler([] { return true; });
    setSwallowsTouches(true);
    Sound::playSound("gotitem");
    PopManager::open(refOf(this), {.onOpen = [mask] { mask->setVisible(false); },
                                   .onClose = std::move(onClose),
                                   .animType = PopManager::ANIM_TYPE::CENTER});
}

void POP_reward::open(const std::vector<rewardInfo>& rewardList, Callback<void()> onClose, const std::string& title) {
    // Nothing opens for an empty list, so the callback has to run here or the caller would wait
    // for a close that never comes.
    if (rewardList.empty()) return onClose();
    const bool isGrid = std::ssize(rewardList) <= kMostInGrid;
    const auto popUp = make<POP_reward>(isGrid ? "pop_reward" : "pop_reward_big");
    if (isGrid) {
        // The slots are laid out first, as the argument, and their extra height stretches the box:
        // 7 rewards take two rows and add 144.
        popUp->growBox(popUp->layOutSlots(rewardList));
    } else {
        popUp->showList(rewardList);
    }
    showTitle(*popUp, title);
    popUp->present(std::move(onClose));
}

void POP_reward::openMixed(const std::vector<proto::serverReward>& rewards, Callback<void()> onClose,
                           const std::string& title, bool isStackItems) {
    std::vector<rewardInfo> others;
    std::vector<ItemCount> medals;
    for (const rewardInfo& entry : DropManager::getRewardInfos(isStackItems ? stackItems(rewards) : rewards)) {
        if (isMedal(entry)) {
            medals.push_back(entry.item());
        } else {
            others.push_back(entry);
        }
    }

    // The pop-up that opens first is the last to close.
    if (!others.empty() || medals.empty()) open(others, std::exchange(onClose, {}), title);
    // The exchange gives onClose to whichever pop-up opens first and an empty callback to the
    // rest. With two medals and other rewards the reward pop-up carries it; with medals alone, the
    // first medal does. With nothing to show, open() has already received the empty list and run
    // it.
    for (const ItemCount& medal : medals) POP_medal_get::open(medal, std::exchange(onClose, {}));
}

double GainPopUp::layOutSlots(const std::vector<rewardInfo>& rewards) {
    const int count = static_cast<int>(rewards.size());
    const int rows = dividedUp(count, kColumns);
    // Spreads the entries evenly instead of filling the first row: 7 rewards give 4 columns, so
    // rows of 4 and 3, not 6 and 1. The floor of 1 avoids a division by zero for an empty list,
    // which open() turns away beforehand.
    const int columns = dividedUp(count, std::max(rows, 1));

    std::vector<Ref<DropSlot>> slots;
    for (int k = 0; k < count; ++k) {
        engine::Rect place = flag("flag_center");
        // Centres the grid on the flag: 4 columns stand at -225, -75, 75 and 225 from it, and two
        // rows at 72 above and below. A shorter last row starts at the left column.
        place.x += kColumnPitch * (k % columns - (columns - 1) / 2.0);
        place.y -= kRowPitch * (k / columns - (rows - 1) / 2.0);
        const auto slot = make<DropSlot>(place, "slot_02");
        addChild(slot, kListDepth);
        slot->setAlwaysShowNumber(true);
        slot->setDrop(rewards[k]);
        slot->setDetailEnabled(true);
        slots.push_back(slot);
    }
    expose("slot", slots);
    return (rows - 1) * kRowPitch;
}

void POP_reward::growBox(double growth) {
    const auto box = component("bg");
    box->setSize({}, box->height + growth);
    // Half the growth goes below and half above, so the box keeps its middle, where the slots are
    // centred.
    box->setPos({}, box->y - growth / 2);
    // The title's label is created on this flag, so showTitle has to come after growBox.
    flag("flag_title").y = box->rect().top() + kCaptionGap;
    const auto prompt = component("label_continue");
    prompt->setPos({}, box->y - kCaptionGap - prompt->height / 2);
}

// The big layout's box is not grown. The cells do not enable details on their slots, so the list's
// own tap opens them.
void POP_reward::showList(const std::vector<rewardInfo>& rewards) {
    const auto list = createListOnFlag<LIST_pop_reward>("flag_list");
    list->useHolder();
    list->setTapGroup();
    list->addTap([](const auto& tap) { DropManager::popDetail(tap.data); });
    list->setItems(rewards);
}

void POP_medal_get::open(const ItemCount& itemInfo, Callback<void()> onClose) {
    const auto popUp = make<POP_medal_get>();
    // showItem fills the slot and returns the item's row, which supplies the name.
    popUp->createLabelOnFlag("flag_name", showItem(*popUp, "flag_slot", itemInfo).text("name"));
    popUp->present(std::move(onClose));
}

Ref<POP_precious> POP_precious::open(int itemID, Callback<void()> onClose) {
    const auto popUp = make<POP_precious>();
    // The slot shows a count of one, whatever was picked up.
    popUp->createLabelOnFlag("flag_desc", showItem(*popUp, "flag_icon", {itemID, 1}).text("short_desc"));
    popUp->present(std::move(onClose));
    return popUp;
}

// Has neither the chime nor the opening guard of the gain pop-ups, and an empty list still opens
// it.
void POP_show_item::open(const std::vector<ItemCount>& rewardList, const std::string& title) {
    const auto popUp = make<POP_show_item>();
    popUp->blockTouches("bg");
    popUp->closeButton("bt_confirm");
    showTitle(*popUp, title);

    const auto list = popUp->createListOnFlag<LIST_show_item>("flag_list");
    list->useHolder();
    list->setTapGroup();
    list->addTap([](const auto& tap) { DropManager::popDetail({DropType::ITEM, tap.data}); });
    list->setItems(rewardList);
    PopManager::open(popUp);
}
