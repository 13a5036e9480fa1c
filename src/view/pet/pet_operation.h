#pragma once

#include "model/pet/pet_ref.h"
#include "ui/list_of.h"
#include "view/common/stage_screen.h"

#include <cstdint>
#include <vector>

class Map;
class Pet;

/// Pets with their level against their stage's cap.
class LIST_pet_transfer : public ListOf<PetRef> {
public:
    using MarkFunc = Callback<bool(const proto::petInfo&)>;

    explicit LIST_pet_transfer(const engine::Rect& box, int cols = 2)
        : LIST_pet_transfer(box, "cell_pet_transfer", cols) {}

    /// Which pets bear the mark. Set it before the items.
    void setMarkFunc(MarkFunc markFunc) { markFunc_ = std::move(markFunc); }

    static bool isAtStageCap(const proto::petInfo& pet);
    /// "flag_level", whose text takes the shown level, green at the stage's cap and red below it, and that cap.
    static void showLevel(UILayout& ui, const proto::petInfo& pet);

protected:
    LIST_pet_transfer(const engine::Rect& box, std::string cell, int cols);

    void onCellInit(UILayout& ui, const Item& pet, int index) override;

private:
    void onCellSelected(UILayout& ui, const Item& pet, bool selected, bool isInit) override;

    MarkFunc markFunc_;
};

/// The same with the growth grades in place of the level.
class LIST_pet_transfer_attr final : public LIST_pet_transfer {
public:
    explicit LIST_pet_transfer_attr(const engine::Rect& box, int cols = 2)
        : LIST_pet_transfer(box, "cell_pet_transfer_attr", cols) {}

private:
    void onCellInit(UILayout& ui, const Item& pet, int index) override;
};

/// What the pet building's screens show alike: a shown growth value with its grade, and the stars of a stage.
namespace PetOperation {

/// "flag_attr_rank_N" with the grade and the shown growth value, and "flag_attr_N" with the attribute's name, with
/// `suffix` after each tag.
void showGrowth(UILayout& ui, const proto::petInfo& pet, const std::string& suffix = {});
/// Its stage's stars on the component `tag`, `pitch` apart and centred.
void showStars(UILayout& ui, const proto::petInfo& pet, const std::string& tag, double pitch);
bool hasNextStage(const proto::petInfo& pet);
/// Below its quality's most stars.
bool isBelowStarMax(const proto::petInfo& pet);

}

/// A screen of the pet building: the list "flag_list" on the panel "bg" at the left, a side panel on "flag_side" at the
/// right, and the building's keeper on the map between them. The layout's "big_mask" holds back all taps while the
/// operation's effect plays.
class PetOperationScreen : public StageScreen {
public:
    PetOperationScreen(std::string layout, Ref<ClipOnMap> npc);
    ~PetOperationScreen() override;

protected:
    /// Sorting keys that come before the common ones, lower first.
    using Groups = Callback<std::vector<std::int64_t>(const proto::petInfo&)>;
    /// By the groups; then the team by slot, then the others by quality, level and score, and by id. Each pet's keys,
    /// its score among them, are worked out once.
    static std::vector<PetRef> petsInOrder(const Callback<bool(const proto::petInfo&)>& filter, const Groups& groups);

    /// `list` stands on "flag_list", and `emptyText` is a source text. Makes `side_`.
    void initPanels(const Ref<ListOf<PetRef>>& list, const char* emptyText, const std::string& sideLayout);
    /// Selects the cell that holds this very record, or none.
    void refreshListSelected();
    void switchEffect(bool isShow);
    /// A figure on the side panel's flag, made once.
    void showFigure(Ref<Pet>& figure, const PetRef& pet, const std::string& tag);
    /// Fades the screen away and shows the pet on the stage of the map's event "pet_transfer", turning from `before`
    /// into what it is now. On a map without that stage there is nothing to see.
    void transferEffect(const PetRef& before);

    void init() override;

    Ref<ListOf<PetRef>> list_;
    Ref<UILayout> side_;
    /// The model's own record of the pet in the side panel.
    PetRef petInfo_;
    /// While set, the confirm button does nothing.
    bool locked_ = false;
};
