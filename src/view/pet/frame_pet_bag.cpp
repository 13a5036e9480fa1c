// What the pet wears, the bag beside it and its tabs, and feeding from the bag by holding the use button.

#include "model/abyss/info_abyss_reward.h"
#include "model/bag/info_bag.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/stage_utils.h"
#include "model/item/info_item.h"
#include "model/params/info_params.h"
#include "model/pet/info_pet.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "runtime/sound.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"
#include "view/bag/list_bag.h"
#include "view/common/drop_slot.h"
#include "view/hero/hero_screen_common.h"
#include "view/item/frame_item_detail.h"
#include "view/pet/frame_pet.h"
#include "view/pet/frame_pet_equip_detail.h"

#include <algorithm>

using engine::Vec2;
using HeroScreen::numbered;
using ItemPopUp = FRAME_item_detail::PopUp;

namespace {

constexpr int kColumns = 2;
constexpr int kFoodItemType = 12;
// Compared with job_level + 1 in tabsFor, so a pet reaches it at job_level 4.
constexpr int kPeakStars = 5;
constexpr int kSlotDepth = HeroScreen::kSlotDepth;
// The per-frame task is added and removed by this one name, so a screen can run only one hold at a
// time; openFood ends the old hold before it starts a new use.
constexpr const char* kUseTask = "useFoodLoop";
constexpr const char* kPutOnSound = HeroScreen::kPutOnSound;

int classOf(int pieceID) {
    return CsvParser::getCsvData("pet_equip", pieceID).integer("class");
}

bool isItemOfType(const rewardInfo& entry, int itemType) {
    return entry.type == DropType::ITEM && CsvParser::getCsvData("item", entry.baseId()).integer("type") == itemType;
}

// An index of 0 or below means that the entry has no slot, which becomes nullopt.
InfoItem::BagIndex bagIndexOf(const rewardInfo& entry) {
    return entry.bagIndex > 0 ? std::optional(entry.bagIndex) : std::nullopt;
}

/// How many of the item the run bag's slot holds now.
std::int64_t countInSlot(int bagIndex, int itemID) {
    // A slot that is missing, or that by now holds something else, counts as 0, so useOnce moves
    // on to another stack instead of using the wrong item.
    const auto slot = InfoBag::getBagInfo(bagIndex);
    return slot && slot->type == DropType::ITEM && slot->item_id == itemID ? *slot->item_num : 0;
}

}

/// Feeding one food to the pet: once for a tap of the item pop-up's use button, and over and over while it is held.
/// While held, the data changes are batched; the batch ends with the press, a refusal, the pop-up's closing or the
/// screen's.
class FRAME_pet::FoodUse final : public Object {
public:
    FoodUse(FRAME_pet& screen, const rewardInfo& entry)
        : screen_(screen), item_(CsvParser::getCsvData("item", entry.baseId())), bagIndex_(bagIndexOf(entry)) {}

    void onTap(const ItemPopUp& popUp) {
        popUp_ = popUp;
        useOnce();
    }

    // Began starts the hold, and Ended and Cancelled both finish it, so a press that is
    // interrupted also releases the data lock. Other phases only update which pop-up is
    // remembered.
    void onTouch(const ItemPopUp& popUp, engine::TouchPhase phase) {
        popUp_ = popUp;
        if (phase == engine::TouchPhase::Began) startHold();
        if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Cancelled) endHold();
    }

    // Several paths end here: the release, a refusal, the last food used, the closed pop-up and
    // openFood. The check of isHeld_ makes repeated calls harmless and keeps one unlockDataChange
    // for each lockDataChange.
    void endHold() {
        if (!isHeld_) return;
        isHeld_ = false;
        screen_.removeEnterFrame(kUseTask);
        ManagerInfo::unlockDataChange();
    }

private:
    // The pop-up is held weakly, so it may be gone altogether or still exist but be cleaned up
    // already; both count as closed.
    bool isPopUpOpen() const { return popUp_ && !popUp_.lock()->isCleanedUp(); }

    void startHold() {
        if (isHeld_) return;
        isHeld_ = true;
        ManagerInfo::lockDataChange();
        // The task captures a reference to this object, which keeps it alive for as long as the
        // task is registered, even if the screen's foodUse_ has been replaced meanwhile.
        screen_.addEnterFrame(kUseTask, [self = refOf(this), start = Time::time()] {
            // A pop-up that has closed under the held button takes no more uses.
            if (!self->isPopUpOpen()) return self->endHold();
            // Runs each frame, but the first use waits until the press has lasted
            // itemUseStartTime. From then on the pace is set by the answers: a new use starts on
            // the first frame after isInFlight_ has been cleared.
            if (Time::time() - start >= MiscConfig::itemUseStartTime && !self->isInFlight_) self->useOnce();
        });
    }

    void useOnce() {
        // One request at a time, shared by taps and the hold: a tap during a running request is
        // dropped, not queued.
        if (isInFlight_) return;
        // In a run, food comes from one particular slot. Once that slot is used up, feeding goes
        // on with another stack of the same item, for example from an empty slot to one that still
        // holds 3; without such a stack the hold ends and nothing is sent.
        if (InfoDungeon::inNoSafe() && countInSlot(bagIndex_.value_or(0), item_.id()) <= 0) {
            const std::optional<int> nextStack = InfoBag::getItemUseIndex(item_.id());
            if (!nextStack) return endHold();
            bagIndex_ = nextStack;
        }
        // Set before the request goes out, so that an answer that arrives within the call still
        // leaves the flag cleared.
        isInFlight_ = true;
        InfoItem::use(item_.id(), 1, bagIndex_, *screen_.petInfo_->id,
                      screen_.safeFunc([self = refOf(this)] { self->onUsed(); }),
                      screen_.safeFunc([self = refOf(this)] { self->onRefused(); }));
    }

    void onUsed() {
        isInFlight_ = false;
        // In a run this is the total over the whole bag, not the current slot, so the pop-up stays
        // open while another stack remains.
        const std::int64_t left =
            InfoDungeon::inNoSafe() ? InfoBag::getItemNum(item_.id()) : InfoItem::getNum(item_.id());
        // With nothing left the hold ends before the pop-up is closed, so the next frame cannot
        // ask for one more use.
        if (left <= 0) endHold();
        if (isPopUpOpen()) left > 0 ? popUp_.lock()->setNum(left) : PopManager::closeTo(popUp_.lock());
        screen_.refreshExp();
    }

    // Ending the hold keeps a refused use from being sent again on every following frame. The flag
    // is cleared too, so a later tap can try again.
    void onRefused() {
        isInFlight_ = false;
        endHold();
    }

    FRAME_pet& screen_;
    Row item_;
    InfoItem::BagIndex bagIndex_;
    Weak<FRAME_item_detail> popUp_;
    bool isInFlight_ = false;
    bool isHeld_ = false;
};

LIST_pet_tag::LIST_pet_tag(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_pet_tag", .extent = 85, .isBounc = false}) {}

// Both faces get the label because onCellSelected shows just one of them at a time. A new cell
// starts unselected.
void LIST_pet_tag::onCellInit(UILayout& ui, const PetTab& tab, int) {
    const std::string label = getSrcText(tab.label);
    for (const char* face : {"selected", "unselected"}) ui.component(face)->addLabel(label);
    onCellSelected(ui, tab, false, true);
}

void LIST_pet_tag::onCellSelected(UILayout& ui, const PetTab&, bool selected, bool) {
    ui.show("selected", selected);
    ui.show("selected_arrow", selected);
    ui.show("unselected", !selected);
}

// ---- The slots of what it wears

void FRAME_pet::initSlots() {
    // Positions start at 1 and match the widget names and the pieces' classes, while equipSlots_
    // starts at 0. Position 1 is therefore equipSlots_.at(0), which is why other methods use pos -
    // 1.
    for (int pos = 1; pos <= GameConfig::max_pet_equip; ++pos) {
        const auto slot = widgetOnFlag<DropSlot>(numbered("equip_", pos), "slot_01");
        slot->setDepth(kSlotDepth);
        equipSlots_.push_back(slot);
        expose(numbered("equip_", pos), slot);
        const std::string highlight = numbered("equip_select_", pos);
        hide(highlight);
        // One above the slots, so that the highlight is not covered by the slot it marks.
        component(highlight)->setDepth(kSlotDepth + 1);
        if (!isDetail_) {
            slot->setDrag({.dragMovedHandler = [this, pos](Vec2 point) { onSlotDragMoved(pos, point); },
                           .dragOverHandler = [this, pos](Vec2 point) { onSlotDragOver(pos, point); },
                           .checkDragFunc =
                               [this, pos] {
                                   // Asked for at drag time, not once at setup, since pieces
                                   // change while the screen is open. Empty slots cannot be
                                   // dragged, and in a run none can.
                                   return !InfoDungeon::inNoSafe() &&
                                          InfoPet::getEquipOnPet(*petInfo_, pos).has_value();
                               }});
        }
        slot->addTap([this, pos] { onSlotTap(pos); });
    }
}

bool FRAME_pet::offersTakeOff() const {
    if (options_.openType == OPEN_TYPE::LOOK) return false;
    // A stage's own pets have ids from 1 up, which may be those of the player's pets too.
    const auto fixed = StageUtils::getFixedPet();
    if (std::ranges::find(fixed, petInfo_) != fixed.end()) return false;
    // This looks up by id alone, so the returns above must come first: a stage's pet with id 3
    // would be found here as soon as the player has a pet 3.
    return static_cast<bool>(InfoPet::getPet(petInfo_->id));
}

void FRAME_pet::onSlotTap(int pos) {
    using enum FRAME_pet_equip_detail::OPEN_TYPE;
    const auto piece = InfoPet::getEquipOnPet(*petInfo_, pos);
    if (!piece) return;
    UIManager::callTapGroup("slot_click", equipSlots_.at(pos - 1));
    if (!offersTakeOff()) return FRAME_pet_equip_detail::open(petInfo_, *piece);
    // The request is bound to the id and piece as they are at the tap, so it does not depend on
    // petInfo_ when the button is pressed.
    const PetId petID = petInfo_->id;
    FRAME_pet_equip_detail::open(petInfo_, *piece, EQUIPOFF,
                                 {closingAction(std::bind_front(InfoPet::equipoff, *piece, petID), false)});
}

// Turns a model request into the button action of a detail pop-up. On success the pop-up closes
// and the pet is looked up again. A refusal leaves the pop-up open and, when putting on, rebuilds
// the bag list. safeFunc guards both answers, since they use this screen.
FRAME_pet::PopUpAction FRAME_pet::closingAction(const Callback<void(OnSuccess, OnError)>& request, bool isPutOn) {
    return [this, request, isPutOn](const Ref<engine::Node>& popUp) {
        const auto succeeded = [this, popUp, isPutOn] {
            PopManager::closeTo(popUp);
            refreshDetail();
            if (isPutOn) Sound::playSound(kPutOnSound);
        };
        const auto refused = [this, isPutOn] {
            if (isPutOn) refreshBagList();
        };
        request(safeFunc(succeeded), safeFunc(refused));
    };
}

// ---- The bag side

void FRAME_pet::initBagSide() {
    blockTouches("right_bg");
    tagList_ = createListOnFlag<LIST_pet_tag>("flag_tag_list");
    tagList_->setTapGroup();
    tagList_->addTap([this](const auto& tap) { onTabTap(tap.index); });
    expose("flag_tag_list", tagList_);

    // One more column for each full 100 of extra width; the cast drops the rest, so 250 gives 2 +
    // 2 = 4 columns.
    bagList_ = createListOnFlag<LIST_bag>("flag_bag_list", kColumns + static_cast<int>(moreWidth_ / 100));
    bagList_->setTapGroup();
    bagList_->useHolder();
    bagList_->addTap([this](const auto& tap) { onEntryTap(tap.data); });
    bagList_->addPick(
        [this](const Pick& pick) { pick.state == engine::TouchPhase::Ended ? onPickEnded(pick) : onPickMoved(pick); });
    expose("flag_bag_list", bagList_);
    refreshTagList();
    tagList_->setSelectedIndex(1);
}

std::vector<PetTab> FRAME_pet::tabsFor() const {
    std::vector<PetTab> tabs{{"异变体", PetTab::EQUIP}, {"喂食", PetTab::FOOD}};
    // Stars count from 1 and job_level from 0, so job_level 4 gives 5 stars and passes the check
    // against kPeakStars.
    const int stars = InfoPet::getStage(*petInfo_).integer("job_level") + 1;
    if (!InfoDungeon::inNoSafe() && InfoParams::getValue("pet_peak") == 1 && stars >= kPeakStars) {
        tabs.push_back({"潜能", PetTab::PEAK});
    }
    return tabs;
}

// Keeps the selected tab by its type, not its index, because the set of tabs can change with the
// pet and the run. If the type is no longer offered, or nothing was selected, the first tab is
// chosen.
void FRAME_pet::refreshTagList() {
    const std::optional<PetTab> current = tagList_->getSelectedItem();
    std::vector<PetTab> tabs = tabsFor();
    const auto kept = current ? std::ranges::find(tabs, current->type, &PetTab::type) : tabs.end();
    // List indices start at 1: FOOD at offset 1 becomes index 2. This must be worked out before
    // the tabs are moved into the list below.
    const int index = kept != tabs.end() ? static_cast<int>(kept - tabs.begin()) + 1 : 1;
    tagList_->setItems(std::move(tabs), true);
    tagList_->setSelectedIndex(index);
}

// Without a tag list, as in the detail variant, the answer is false for every type.
bool FRAME_pet::isTab(PetTab::Type type) const {
    const auto tab = tagList_ ? tagList_->getSelectedItem() : std::nullopt;
    return tab && tab->type == type;
}

// The peak tab is checked before anything is selected, so a refused tap leaves the current tab and
// its content as they were.
void FRAME_pet::onTabTap(int index) {
    if (tagList_->getData(index).type == PetTab::PEAK) {
        if (!InfoAbyssReward::getPeakMaxPet()) {
            if (const Row area = InfoAbyssReward::getPeakMaxOpenPet()) {
                Alert::open(StringUtil::replace(getSrcText("随领域{1}解锁"), area.text("name")));
            }
            return;
        }
        if (!InfoPet::isPeakReady(*petInfo_)) return Alert::open(getSrcText("到达5星100级后解锁"));
    }
    // The selection has to come first, as refreshBagList reads it through isTab to decide what to
    // show.
    tagList_->setSelectedIndex(index);
    refreshBagList();
}

void FRAME_pet::refreshBagList() {
    if (isDetail_) return;
    // Closed on every refresh, even when the peak tab is selected, in which case showPeak opens it
    // afresh.
    closePeak();
    const bool isPeak = isTab(PetTab::PEAK);
    bagList_->setVisible(!isPeak);
    if (isPeak) return showPeak();

    const PetTab::Type type = isTab(PetTab::FOOD) ? PetTab::FOOD : PetTab::EQUIP;
    bagList_->setEmptyText(getSrcText(type == PetTab::EQUIP ? "没有适合的异变体" : "没有可用的食物"));
    // Only pieces can be dragged onto the pet; foods are used through their pop-up.
    bagList_->setPickable(type == PetTab::EQUIP, {.oneDirection = true});
    bagList_->setItems(listEntries(type), true, petInfo_);
}

std::vector<rewardInfo> FRAME_pet::listEntries(PetTab::Type type) const {
    const bool inRun = InfoDungeon::inNoSafe();
    if (type == PetTab::FOOD) {
        const std::vector<int> foods = InfoPet::getFoodList(*petInfo_);
        const auto isFood = [&foods](const rewardInfo& entry) {
            return entry.type == DropType::ITEM && std::ranges::count(foods, entry.baseId()) > 0;
        };
        return inRun ? InfoBag::getAll(isFood) : InfoItem::getWareList({kFoodItemType}, isFood);
    }
    const auto isPiece = [](const rewardInfo& entry) { return isItemOfType(entry, GameConfig::pet_equip_type); };
    // Sorts by highest level first, then by lowest id, by comparing pairs with the level negated.
    // Ids 20 at level 3, 12 at level 5 and 11 at level 5 rank as (-3, 20), (-5, 12) and (-5, 11),
    // giving 11, 12, 20.
    const auto byLevel = [](const rewardInfo& a, const rewardInfo& b) {
        const auto rank = [](const rewardInfo& entry) {
            return std::pair(-CsvParser::getCsvData("pet_equip", entry.baseId()).integer("level"), entry.baseId());
        };
        return rank(a) < rank(b);
    };
    if (inRun) return InfoBag::getAll(isPiece, byLevel);
    return InfoItem::getWareList({GameConfig::pet_equip_type}, isPiece, byLevel);
}

void FRAME_pet::onEntryTap(const rewardInfo& entry) {
    using enum FRAME_pet_equip_detail::OPEN_TYPE;
    if (isTab(PetTab::FOOD)) return openFood(entry);
    const int piece = entry.baseId();
    // In a run the piece is only shown, without an action to put it on.
    if (InfoDungeon::inNoSafe()) return FRAME_pet_equip_detail::open(petInfo_, piece);
    const FRAME_pet_equip_detail::Actions actions{
        closingAction(std::bind_front(InfoPet::equipon, piece, *petInfo_->id), true)};
    // A piece's class is the position it is worn at, so the comparison is with the piece it would
    // replace.
    if (const auto worn = InfoPet::getEquipOnPet(*petInfo_, classOf(piece))) {
        FRAME_pet_equip_detail::openCompare(petInfo_, piece, EQUIPON, *worn, actions);
    } else {
        FRAME_pet_equip_detail::open(petInfo_, piece, EQUIPON, actions);
    }
}

void FRAME_pet::openFood(const rewardInfo& entry) {
    // The previous use may still be held; dropping it without this would leave its task and data
    // lock in place.
    if (foodUse_) foodUse_->endHold();
    const auto use = foodUse_ = make<FoodUse>(*this, entry);
    const ItemPopUp popUp = FRAME_item_detail::openUse(entry.item(), FRAME_item_detail::OPEN_TYPE::USE,
                                                       {[use](const ItemPopUp& from) { use->onTap(from); }});
    if (!popUp) return;
    popUp->setTouchListener(
        {[use](const ItemPopUp& from, engine::TouchPhase phase, Vec2) { use->onTouch(from, phase); }});
}

// ---- Dragging

bool FRAME_pet::isOverPet(Vec2 point) const {
    return hitTestByComponent("left_bg", point, true);
}

void FRAME_pet::highlightSlot(int pos, bool isOn) {
    // The position may come straight from a piece's class in the table, so values without a slot
    // are ignored.
    if (pos >= 1 && pos <= GameConfig::max_pet_equip) show(numbered("equip_select_", pos), isOn);
}

// The whole pet side is the target, not the single slot: a piece of class 3 lights up slot 3
// wherever it hovers there.
void FRAME_pet::onPickMoved(const Pick& pick) {
    highlightSlot(classOf(pick.data.baseId()), isOverPet(pick.point));
}

void FRAME_pet::onPickEnded(const Pick& pick) {
    const int piece = pick.data.baseId();
    if (isOverPet(pick.point)) {
        bagList_->stopPickAnimation(true);
        const auto worn = safeFunc([this] {
            refreshDetail();
            Sound::playSound(kPutOnSound);
        });
        InfoPet::equipon(piece, petInfo_->id, worn, safeFunc([this] { refreshBagList(); }));
    }
    // Cleared whether or not the piece was dropped on the pet, without waiting for the request's
    // answer.
    highlightSlot(classOf(piece), false);
}

void FRAME_pet::onSlotDragMoved(int pos, Vec2 point) {
    highlightSlot(pos, isOverPet(point));
}

void FRAME_pet::onSlotDragOver(int pos, Vec2 point) {
    highlightSlot(pos, false);
    bagList_->setUnselected();
    const auto piece = InfoPet::getEquipOnPet(*petInfo_, pos);
    // Releasing over the pet keeps the piece on; only a release outside takes it off.
    if (!piece || isOverPet(point)) return;
    equipSlots_.at(pos - 1)->stopDragAnimation(true);
    // Used for both answers, so after a refusal too the screen is brought back in line with the
    // pet's record.
    const auto shown = safeFunc([this] { refreshDetail(); });
    InfoPet::equipoff(*piece, petInfo_->id, shown, shown);
}
