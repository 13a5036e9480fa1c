#pragma once

#include "model/drop/reward_info.h"
#include "model/pet/pet_ref.h"
#include "net/reply.h"
#include "runtime/row.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <optional>
#include <vector>

class CostList;
class DropSlot;
class FRAME_item_detail;
class LIST_bag;
class LIST_pet_passive;
class Pet;

/// A tab beside the pet's bag.
struct PetTab {
    enum Type : std::uint8_t { EQUIP = 1, FOOD = 2, PEAK = 6 };

    /// A source text.
    const char* label = "";
    Type type = EQUIP;
};

/// The tabs beside the bag of the pet screen.
class LIST_pet_tag final : public ListOf<PetTab> {
public:
    explicit LIST_pet_tag(const engine::Rect& box);

private:
    void onCellInit(UILayout& ui, const PetTab& tab, int index) override;
    void onCellSelected(UILayout& ui, const PetTab& tab, bool selected, bool isInit) override;
};

/// One pet: its figure, stars, score, level, attributes with their growth, attack, skill, food and the four pieces it
/// wears. The full variant is for the player's own pet, with a bag from which pieces are put on and foods fed, and
/// the release, renaming, lock and potential; the detail variant only shows a record, which may be another player's,
/// a preview or a stage's.
///
/// Its members for paths are "flag_tag_list", "flag_bag_list", "equip_1" to "equip_4", "figure" and, once shown,
/// "peakUI".
class FRAME_pet final : public UI_base {
public:
    enum class OPEN_TYPE : std::uint8_t {
        NORMAL = 1,
        /// The detail variant has the button "bt_show".
        SHOW,
        /// Another player's pet.
        LOOK,
    };

    /// Button i of the open type calls action i with the screen.
    using Action = Callback<void(FRAME_pet&)>;

    struct Options {
        std::optional<OPEN_TYPE> openType;
        std::vector<Action> actions;
        /// The record is a preview: it is shown as given, never looked up again by its id.
        bool keepData = false;
    };

    static Ref<FRAME_pet> open(const PetRef& petInfo);
    static Ref<FRAME_pet> open(const PetRef& petInfo, Options options);
    static Ref<FRAME_pet> openDetail(const PetRef& petInfo);
    static Ref<FRAME_pet> openDetail(const PetRef& petInfo, Options options);

    FRAME_pet(PetRef petInfo, Options options, bool isDetail);

    const PetRef& petInfo() const { return petInfo_; }

private:
    using Pick = ListOf<rewardInfo>::Event;
    using PopUpAction = Callback<void(const Ref<engine::Node>&)>;
    class FoodUse;

    // ---- The frame and the pet (frame_pet.cpp)

    void init() override;
    void initUI() override;
    void subscribe() override;
    void onExit() override;
    void initFigure();
    void widenBagSide();
    /// Looks the record up again, unless it is a preview or has left the model.
    void refreshDetail();
    void showPet();
    void refreshExp();
    void showAttributes();
    void showSkills();
    void showFood();
    void showEquips();
    void showRenameArea();
    void rename();
    void release();

    // ---- Pieces worn, the bag and its tabs (frame_pet_bag.cpp)

    void initSlots();
    void initBagSide();
    std::vector<PetTab> tabsFor() const;
    void refreshTagList();
    void onTabTap(int index);
    bool isTab(PetTab::Type type) const;
    void refreshBagList();
    std::vector<rewardInfo> listEntries(PetTab::Type type) const;
    void onEntryTap(const rewardInfo& entry);
    void onSlotTap(int pos);
    /// Whether a worn piece's detail may take it off: only on a pet that the player holds.
    bool offersTakeOff() const;
    PopUpAction closingAction(const Callback<void(OnSuccess, OnError)>& request, bool isPutOn);
    void highlightSlot(int pos, bool isOn);
    bool isOverPet(engine::Vec2 point) const;
    void onPickMoved(const Pick& pick);
    void onPickEnded(const Pick& pick);
    void onSlotDragMoved(int pos, engine::Vec2 point);
    void onSlotDragOver(int pos, engine::Vec2 point);
    void openFood(const rewardInfo& entry);

    // ---- The potential: peak levels and talents (frame_pet_peak.cpp)

    void initPeak();
    void showPeak();
    void closePeak();
    void showPeakAttributes(int cap);
    void showTalents();

    PetRef petInfo_;
    const Options options_;
    const bool isDetail_;
    /// What a wide screen adds to the bag side.
    double moreWidth_ = 0;
    Ref<Pet> unit_;
    std::vector<Ref<DropSlot>> equipSlots_;
    Ref<DropSlot> foodSlot_;

    // Absent in the detail variant.
    Ref<LIST_pet_tag> tagList_;
    Ref<LIST_bag> bagList_;
    /// Of the feeding that runs while the item pop-up's button is held.
    Ref<FoodUse> foodUse_;

    // Made when they are first shown.
    Ref<UILayout> peakUI_;
    Ref<UILayout> peakAttrUI_;
    Ref<LIST_pet_passive> talentList_;
    Ref<CostList> peakCost_;
    Ref<CostList> talentCost_;
};
