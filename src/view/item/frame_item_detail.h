#pragma once

#include "model/item/item_count.h"
#include "runtime/row.h"
#include "ui/ui_base.h"
#include "view/item/count_bar.h"

class DropSlot;
class LIST_item_detail;
namespace ItemDesc {
struct Lines;
}

/// Shows one item kind. The opener chooses the controls and does what they ask for:
///
///     FRAME_item_detail::open(item, FRAME_item_detail::OPEN_TYPE::DROP_USE, {use, drop});
class FRAME_item_detail final : public UI_base {
public:
    enum class OPEN_TYPE : std::uint8_t {
        NONE,
        COMPOSE,
        HATCH,
        PICK,
        DROP,
        REMOVE,
        DROP_COMPOSE,
        USE,
        USE_DISABLED,
        DROP_USE,
        COMPOSE_DISABLED,
        SEPARATE,
        SEPARATE_DISABLED,
        DROP_SEPARATE,
        DROP_COMPOSE_DISABLED,
        DROP_SEPARATE_DISABLED,
        SONG,
        SONG_SELF,
        CHOOSE,
        CHOOSE_DISABLED,
        USEDROP,
        USEDROP_DISABLED,
        BUY,
        GET,
    };

    using PopUp = Ref<FRAME_item_detail>;
    /// One for each control, in order: the action, then "drop". A greyed control calls its own, too.
    using Actions = std::vector<Callback<void(const PopUp&)>>;
    using TouchActions = std::vector<Callback<void(const PopUp&, engine::TouchPhase phase, engine::Vec2 point)>>;

    /// Absent for an item without a row, and for one that stands for a suit, card, hero or pet, whose preview opens.
    static PopUp open(const ItemCount& itemInfo, OPEN_TYPE openType = OPEN_TYPE::NONE, Actions actions = {});
    /// At the right, beside the hero or pet on which the item is to be used.
    static PopUp openUse(const ItemCount& itemInfo, OPEN_TYPE openType, Actions actions = {});
    static PopUp openGrowth(const ItemCount& itemInfo, OPEN_TYPE openType = OPEN_TYPE::NONE, Actions actions = {});

    /// The description of a row of "item", in the styles of `list` (list_item_detail.h).
    static ItemDesc::Lines getDesc(const Row& item, const LIST_item_detail& list);

    FRAME_item_detail(const ItemCount& itemInfo, OPEN_TYPE openType, Actions actions);

    /// Changes the controls. The count bar stays that of the type as opened.
    void refreshOpenType(OPEN_TYPE openType);
    /// Shows the item with another count.
    void setNum(std::int64_t count);
    /// For the controls shown now, by position.
    void setTouchListener(const TouchActions& listeners);
    void setGrowth();
    /// The count chosen on the bar; 1 without one.
    std::int64_t num() const { return bar_.num(); }

    const ItemCount itemInfo;

private:
    void initUI() override;
    void refresh() override;

    void initBar();
    void fitToText();
    void showSeedCosts();
    void showRoutes(bool available);

    const Row item_;
    const OPEN_TYPE openType_;
    const Actions actions_;
    std::optional<OPEN_TYPE> shownType_;
    std::int64_t shownCount_;
    bool acqOn_ = false;
    CountBar bar_;
    Ref<DropSlot> slot_;
    Ref<LIST_item_detail> desc_;
};
