/*
 * Lets the player drag two pets of one quality onto two sides, shows what each would become, and
 * asks the model to swap them. chosen_ is the shared state: drops, the remove buttons and a
 * successful swap change it and then call refresh(), which derives the list's filter, both sides
 * and the cost from it. Each side has two layouts on the same flag, one for an incomplete choice
 * and one that adds the preview. confirm() checks the choice and the cost before it asks, and only
 * then sends.
 */
#include "view/pet/frame_pet_exchange.h"

#include "model/item/info_item.h"
#include "model/pet/info_pet.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "ui/pop_notice.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/hero/hero_screen_common.h"
#include "view/pet/frame_pet.h"
#include "view/pet/pet_operation.h"

#include <algorithm>

using HeroScreen::numbered;

namespace {

constexpr double kExchangeColumnWidth = 150;
constexpr int kExchangeColumns = 2;
constexpr double kEmptyOpacity = 150;
constexpr int kHighlightDepth = 2000;
constexpr int kSideDepth = 100;

// The stage's number within its line, which lets stages of different species be matched.
int stageOf(const proto::petInfo& pet) {
    return InfoPet::getStage(pet).integer("job_level");
}

}

void FRAME_pet_exchange::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_pet_exchange>()->openBeside(npc);
}

Ref<proto::petInfo> FRAME_pet_exchange::previewOf(int pos) const {
    // Sides count from 1 but the array from 0: side 1 reads index 0 and finds its partner at 2 - 1
    // = 1; side 2 reads index 1 and its partner at 0.
    const PetRef& pet = chosen_.at(pos - 1);
    const PetRef& other = chosen_.at(kSides - pos);
    if (!pet || !other) return nullptr;
    // Works on a copy, because chosen_ holds the model's own records and a preview must not alter
    // them.
    auto preview = make<proto::petInfo>(*pet);
    preview->level = other->level;
    preview->exp = other->exp;
    // Looks up the row of this pet's own line at the other's stage. A level 40 pet at stage 3
    // paired with a level 10 pet at stage 1 is previewed at level 10, as stage 1 of its own line.
    // Its id and quality stay its own.
    if (const Row stage = InfoPet::getJobLevelCSV(pet->base_id, stageOf(*other))) preview->base_id = stage.id();
    return preview;
}

double FRAME_pet_exchange::focusX() const {
    const auto left = component("bg1");
    // The middle of the gap between the panels: a left panel ending at 300 and a right one
    // starting at 700 give 500.
    return (left->x + left->width + component("bg2")->x) / 2;
}

void FRAME_pet_exchange::initUI() {
    for (const char* mask : {"mask1", "mask2"}) {
        component(mask)->setOpacity(0);
        blockTouches(mask);
    }
    blockTouches("bg1");
    blockTouches("bg2");
    closeButton();
    // Spare width becomes whole columns: 2 extra ones widen the right panel by 300 and give the
    // list 4 columns.
    const int extra = extraColumns(kExchangeColumnWidth);
    widenLeft({"bg2", "mask2", "flag_list", "flag_list_bg"}, extra * kExchangeColumnWidth);

    list_ = createListOnFlag<LIST_pet_transfer_attr>("flag_list", kExchangeColumns + extra);
    list_->setSelectEnabled(false);
    list_->setTapGroup();
    list_->useHolder();
    list_->setPickable(true, {.oneDirection = true});
    list_->addTap([](const auto& tap) { FRAME_pet::open(tap.data); });
    list_->addPick([this](const Pick& pick) { onPick(pick); });
    expose("flag_list", list_);
    cost_ = createListOnFlag<CostListH>("flag_cost");
    expose("cost", cost_);
    for (int pos = 1; pos <= kSides; ++pos) initSide(pos);
    button("bt_confirm", [this] { confirm(); });
}

void FRAME_pet_exchange::initSide(int pos) {
    const std::string flagTag = numbered("flag_ui_", pos);
    // Both layouts are built once on the same flag; showSide() later only switches which is
    // visible.
    auto& few = fewUI_.at(pos - 1) = createUIOnFlag(flagTag, "com_pet_exchange_1", {.zorder = kSideDepth});
    auto& both = bothUI_.at(pos - 1) = createUIOnFlag(flagTag, "com_pet_exchange_2", {.zorder = kSideDepth});
    expose(numbered("few_", pos), few);
    expose(numbered("both_", pos), both);
    for (const auto& ui : {few, both}) {
        ui->show("label_card_1", pos == 1);
        ui->show("label_card_2", pos == 2);
        // refresh() puts the removed pet back into the list, and lifts the quality filter if the
        // other side is empty too.
        ui->button("bt_remove", [this, pos] {
            chosen_.at(pos - 1) = nullptr;
            refresh();
        });
        // The side is read at the time of the tap, since its pet changes long after this handler
        // is set.
        ui->widgetOnFlag<DropSlot>("flag_slot_1", "slot_01")->addTap([this, pos] {
            if (const PetRef& pet = chosen_.at(pos - 1)) FRAME_pet::openDetail(pet);
        });
    }
    // The preview is computed anew on each tap, and is absent unless both sides are filled.
    both->widgetOnFlag<DropSlot>("flag_slot_2", "slot_01")->addTap([this, pos] {
        if (const auto preview = previewOf(pos)) FRAME_pet::openDetail(preview, {.keepData = true});
    });
    const std::string highlight = numbered("selected_", pos);
    hide(highlight);
    // Lies above the side's layouts, which are at depth 100. Although it starts hidden, sideAt()
    // uses its area as the drop target.
    component(highlight)->setDepth(kHighlightDepth);
}

void FRAME_pet_exchange::subscribe() {
    ManagerInfo::onDataChange(this, InfoPet::kTopic, [this] { refresh(); });
}

void FRAME_pet_exchange::refresh() {
    // Lets go of pets that the model no longer has. This must come first, since the filter, the
    // sides and the cost below all read chosen_.
    for (PetRef& pet : chosen_) {
        if (pet && !InfoPet::getPet(pet->id)) pet = nullptr;
    }
    // The first chosen pet sets the quality that the list is limited to; with none chosen, pets of
    // every quality are listed.
    const auto shownQuality = [this]() -> std::optional<std::int64_t> {
        for (const PetRef& pet : chosen_) {
            if (pet) return *pet->quality;
        }
        return std::nullopt;
    }();
    list_->setItems(InfoPet::getAll([this, shownQuality](const proto::petInfo& pet) {
                        // Compares addresses, not ids, which works because chosen_ holds the very
                        // records that the model passes to this filter. A copy in chosen_ would
                        // stay in the list.
                        const bool isChosen =
                            std::ranges::any_of(chosen_, [&pet](const PetRef& held) { return held == &pet; });
                        return !isChosen && (!shownQuality || pet.quality == *shownQuality);
                    }),
                    true);
    for (int pos = 1; pos <= kSides; ++pos) showSide(pos);
    cost_->setItems(cost());
}

void FRAME_pet_exchange::showSide(int pos) {
    // The layout depends on both sides, so refresh() redraws the two together: one removal sends
    // both back to the smaller layout.
    const bool isBoth = chosen_[0] && chosen_[1];
    const PetRef& pet = chosen_.at(pos - 1);
    UILayout& few = *fewUI_.at(pos - 1);
    UILayout& both = *bothUI_.at(pos - 1);
    few.setVisible(!isBoth);
    both.setVisible(isBoth);
    UILayout& shown = isBoth ? both : few;
    shown.show("bt_remove", static_cast<bool>(pet));
    few.show("label_drag", !pet);
    const auto slot = shown.widgetOnFlag<DropSlot>("flag_slot_1", "slot_01");
    pet ? slot->setDrop({DropType::PET, pet}) : slot->clearDrop();
    slot->setOpacity(pet ? 255 : kEmptyOpacity);
    if (isBoth) both.widgetOnFlag<DropSlot>("flag_slot_2", "slot_01")->setDrop({DropType::PET, PetRef(previewOf(pos))});
}

// Adds a price for the higher of the two levels to one for the quality. For levels 10 and 40,
// where row 40 asks 300 and the quality 200, the cost is 500. With a side empty the item is still
// shown, with 0.
std::vector<ItemCount> FRAME_pet_exchange::cost() const {
    const int item = CsvParser::getConfig("pet_exchange_item").integer();
    if (!chosen_[0] || !chosen_[1]) return {{item, 0}};
    const std::int64_t level = std::max(*chosen_[0]->level, *chosen_[1]->level);
    // One pet's quality stands for both, since onPick() refuses a pair that differs.
    return {{item, CsvParser::getCsvData("pet_base_num", level).integer64("exchange_num") +
                       CsvParser::getCsvData("pet_quality", chosen_[0]->quality).integer64("exchange_num")}};
}

std::optional<int> FRAME_pet_exchange::sideAt(engine::Vec2 point) const {
    for (int pos = 1; pos <= kSides; ++pos) {
        if (hitTestByComponent(numbered("selected_", pos), point, true)) return pos;
    }
    return std::nullopt;
}

// Runs for each step of a drag. Until the release it only moves the highlight; the release clears
// both highlights, and changes the choice if it falls on a side.
void FRAME_pet_exchange::onPick(const Pick& pick) {
    const std::optional<int> target = sideAt(pick.point);
    const bool isOver = pick.state == engine::TouchPhase::Ended;
    for (int pos = 1; pos <= kSides; ++pos) show(numbered("selected_", pos), !isOver && target == pos);
    if (!isOver) return;
    list_->stopPickAnimation();
    if (!target) return;
    // Only the opposite side restricts the drop. A pet already on the target side is simply
    // replaced.
    const PetRef& other = chosen_.at(kSides - *target);
    if (other && other->quality != pick.data->quality) return Alert::open(getSrcText("只能交换相同品质的宠物"));
    chosen_.at(*target - 1) = pick.data;
    refresh();
}

// Both tests come before the question, so the player is not asked about a swap that lacks a pet or
// the cost.
void FRAME_pet_exchange::confirm() {
    if (!chosen_[0] || !chosen_[1]) return Alert::open(getSrcText("请先选择两个宠物"));
    if (!InfoItem::checkCost(cost())) return Alert::open(getSrcText("消耗物品不足"));
    POP_notice::open(getSrcText("已解锁的宠物天赋将不会被置换，是否确认宠物的置换操作？"),
                     {.confirmFunc = safeFunc([this] {
                          InfoPet::exchange(chosen_[0]->id, chosen_[1]->id, safeFunc([this] {
                                                Alert::open(getSrcText("置换成功"));
                                                // Emptying both sides before the redraw returns the
                                                // panel to its smaller layouts, the unfiltered list
                                                // and a cost of 0.
                                                chosen_ = {};
                                                refresh();
                                            }));
                      })});
}
