/*
 * Sells pets in bulk. `refresh` fills the list with the pets for sale; taps and quality buttons
 * then change the list's own multiple selection, the one place where the choice is kept, and
 * `showSelection` derives the look of the buttons from it. `confirm` hands the chosen pets to a
 * second screen, which shows them with what the sale gives back. Its button runs the callback that
 * sends the ids, and the reply rebuilds the sale list and shows the rewards.
 */
#include "view/pet/frame_pet_sell.h"

#include "engine/director.h"
#include "model/drop/drop_manager.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/hero/frame_hero_dismiss.h"
#include "view/pet/frame_pet_dismiss.h"
#include "view/shop/list_sell.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr int kColumns = 7;
constexpr int kQualities = 6;
constexpr int kMostStars = 3;
constexpr double kMaskOpacity = 150;
constexpr double kLongPressSeconds = 0.3;
constexpr const char* kLongPressTask = "longPress";

/// The pets that may be sold, the best first.
std::vector<PetRef> petsForSale() {
    const auto rank = [](const proto::petInfo& pet) {
        // Negated values put high quality, level and score first, in that order of weight; the
        // plain id settles ties with the lower one first.
        return std::tuple(-*pet.quality, -*pet.level, -InfoPet::getScore(pet), *pet.id);
    };
    // The start and end calls must enclose `getAll`, whose sorting asks for scores in its
    // comparisons.
    InfoPet::buffScoreStart();
    auto pets = InfoPet::getAll(
        [](const proto::petInfo& pet) {
            // With a limit of 3, a `job_level` of 0 or 1 passes and 2 does not, since 2 + 1 is no
            // longer below it.
            return pet.pos == 0 && pet.locked == 0 && InfoPet::getStage(pet).integer("job_level") + 1 < kMostStars;
        },
        [&rank](const proto::petInfo& a, const proto::petInfo& b) { return rank(a) < rank(b); });
    InfoPet::buffScoreOver();
    return pets;
}

std::string qualityButton(int quality) {
    // Qualities count from 0 and tags from 1, so quality 0 belongs to `bt_1`; the icons follow the
    // same shift.
    return fmt::format("bt_{}", quality + 1);
}

}

LIST_pet_sell::LIST_pet_sell(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_pet_sell", .extent = 70, .direction = DIRECTION_HORIZONTAL}) {}

void LIST_pet_sell::onCellInit(UILayout& ui, const Item& pet, int) {
    ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop({DropType::PET, pet});
}

// ---- The sale

void FRAME_pet_sell::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_pet_sell>()->openBeside(npc, kMaskOpacity);
}

double FRAME_pet_sell::focusX() const {
    // Focuses halfway between the left edge and the panel: with `bg` at 600, that is 300.
    return component("bg")->x / 2;
}

void FRAME_pet_sell::initUI() {
    // The mask is made invisible but still blocks touches; the dimming is requested through
    // `openBeside` instead.
    component("mask")->setOpacity(0);
    for (const char* tag : {"mask", "bg", "bg1"}) blockTouches(tag);
    closeButton();
    list_ = createListOnFlag<LIST_sell>("flag_list", kColumns);
    list_->setChecking(true);
    list_->setTapGroup();
    list_->useHolder();
    list_->addTouch([this](const auto& touch) { onTouch(touch.data, touch.state); });
    list_->addTap([this](const auto& tap) { onTap(tap.index); });
    expose("flag_list", list_);
    for (int quality = 0; quality < kQualities; ++quality) {
        tapArea(qualityButton(quality), [this, quality] { toggleQuality(quality); })->setTapGroup("bg_click");
        component(fmt::format("icon_{}", quality + 1))->setColor(InfoHero::getQualityColor(quality));
    }
    button("bt_cancel", [this] {
        list_->setUnselectedMulti();
        showSelection();
    });
    button("bt_confirm", [this] { confirm(); });
}

void FRAME_pet_sell::subscribe() {
    ManagerInfo::onDataChange(this, InfoPet::kTopic, [this] { refresh(); });
}

/// Every rebuild clears the selection.
void FRAME_pet_sell::refresh() {
    // The selection is held as positions, which could point at other pets once the items change,
    // so it is cleared before the new list is set.
    list_->setUnselectedMulti();
    list_->setItems(DropManager::convertDropList(DropType::PET, petsForSale()), true);
    showSelection();
}

std::vector<PetRef> FRAME_pet_sell::selection() const {
    std::vector<PetRef> pets;
    for (const int index : list_->getSelectedMulti()) pets.push_back(list_->getData(index).record<proto::petInfo>());
    return pets;
}

std::vector<int> FRAME_pet_sell::placesOf(int quality) const {
    std::vector<int> places;
    // Positions in the list start at 1: three pets have 1, 2 and 3.
    for (int index = 1; index <= std::ssize(list_->items()); ++index) {
        if (list_->getData(index).record<proto::petInfo>()->quality == quality) places.push_back(index);
    }
    return places;
}

bool FRAME_pet_sell::isQualityOn(int quality) const {
    const auto places = placesOf(quality);
    // `all_of` is true for an empty range, so without the first test a quality with no pets would
    // appear switched on.
    return !places.empty() && std::ranges::all_of(places, [this](int index) { return list_->isSelectedMulti(index); });
}

void FRAME_pet_sell::toggleQuality(int quality) {
    // Decided once, before the loop changes the selection. With two of five pets chosen, the first
    // tap completes the five and the next clears them.
    const bool select = !isQualityOn(quality);
    for (const int index : placesOf(quality)) list_->setSelectedIndex(index, select);
    showSelection();
}

void FRAME_pet_sell::showSelection() {
    for (int quality = 0; quality < kQualities; ++quality) {
        component(qualityButton(quality))->setOpacity(isQualityOn(quality) ? 255 : 0);
    }
}

void FRAME_pet_sell::onTouch(const rewardInfo& entry, engine::TouchPhase phase) {
    // Lifting the finger early must stop the timer, or the detail would open after a short tap as
    // well.
    if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Cancelled) removeEnterFrame(kLongPressTask);
    if (phase != engine::TouchPhase::Began) return;
    wasLongPress_ = false;
    // Checked frame by frame: once more than 0.3 seconds have passed, the task marks the long
    // press, removes itself so that the detail opens only once, and shows the entry captured at
    // the start.
    addEnterFrame(kLongPressTask, [this, entry, began = Time::time()] {
        if (Time::time() - began <= kLongPressSeconds) return;
        wasLongPress_ = true;
        removeEnterFrame(kLongPressTask);
        DropManager::popDetail(entry);
    });
}

void FRAME_pet_sell::onTap(int index) {
    // A tap that ends a long press must not change the selection as well. The mark stays until the
    // next touch begins.
    if (wasLongPress_) return;
    list_->setSelectedIndex(index);
    showSelection();
}

void FRAME_pet_sell::confirm() {
    const std::vector<PetRef> pets = selection();
    if (pets.empty()) return Alert::open(getSrcText("未选中任何宠物"));
    std::vector<PetId> ids;
    // The ids are copied now, so a data change that clears the selection while the confirmation is
    // open does not alter what is sold.
    for (const PetRef& pet : pets) ids.push_back(pet->id);
    FRAME_pet_sell_confirm::open(pets, [screen = refOf(this), ids] {
        InfoPet::sell(ids, [screen](const proto::pet_sell::Reply& reply) {
            // The captured reference keeps the object until the reply, but its UI may be gone by
            // then; the rewards are shown either way.
            if (!screen->isCleanedUp()) screen->refresh();
            if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("返还物品"));
        });
    });
}

// ---- Its confirmation

void FRAME_pet_sell_confirm::open(std::vector<PetRef> pets, Callback<void()> onConfirm) {
    PopManager::open(make<FRAME_pet_sell_confirm>(std::move(pets), std::move(onConfirm)),
                     {.animType = PopManager::ANIM_TYPE::CENTER});
}

FRAME_pet_sell_confirm::FRAME_pet_sell_confirm(std::vector<PetRef> pets, Callback<void()> onConfirm)
    : UI_base("frame_pet_sell_confirm", BIG_TYPE::POP), pets_(std::move(pets)), onConfirm_(std::move(onConfirm)) {}

void FRAME_pet_sell_confirm::initUI() {
    component("mask")->setOpacity(0);
    blockTouches("mask");
    blockTouches("bg");
    closeButton("bt_cancel");
    closeButton("bt_close");
    // The exchange leaves `onConfirm_` empty, so a second tap while the screen is closing cannot
    // start the sale again.
    button("bt_confirm", [this] { closeSelf(std::exchange(onConfirm_, {})); });
    petList_ = createListOnFlag<LIST_pet_sell>("flag_pet_list");
    petList_->setTapGroup();
    petList_->useHolder();
    petList_->setSpace(5, 5);
    petList_->addTap([](const auto& tap) { DropManager::popDetail({DropType::PET, tap.data}); });
    const auto returns = createListOnFlag<LIST_hero_dismiss>("flag_list");
    returns->setTapGroup();
    returns->addTap([](const auto& tap) { DropManager::popDetail(tap.data); });
    returns_ = returns;
    expose("flag_list", returns_);
}

void FRAME_pet_sell_confirm::subscribe() {
    ManagerInfo::onDataChange(this, InfoPet::kTopic, [this] { refresh(); });
}

// The set of pets is fixed when the screen opens; a change in pet data only redraws them and works
// out the returns again.
void FRAME_pet_sell_confirm::refresh() {
    petList_->setItems(pets_);
    returns_->setItems(DropManager::convertDropList(DropType::ITEM, PetReturns::ofSale(pets_)));
}
