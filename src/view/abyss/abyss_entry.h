#pragma once

#include "model/drop/reward_info.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

/// What a layer may drop. An equipment box has a badge with the levels that its piece may have.
class LIST_abyss_prepare final : public ListOf<rewardInfo> {
public:
    explicit LIST_abyss_prepare(const engine::Rect& box, int columns = 3, ListDirection axis = DIRECTION_VERTICAL);

    /// The rewards that the player lacks, and then what can drop at the layer's level.
    static std::vector<rewardInfo> previewOf(int layer);

    /// For the badges. Set it before the items.
    void setAbyssLevel(int level) { abyssLevel_ = level; }
    void showLayer(int layer, int badgeLevel);

private:
    void setUp() override;
    void onCellInit(UILayout& ui, const rewardInfo& entry, int index) override;
    void showBadge(UILayout& ui) const;

    int abyssLevel_ = 1;
};

/// What the pop-ups from which the abyss is entered share.
class AbyssEntry : public UI_base {
public:
    explicit AbyssEntry(std::string layout) : UI_base(std::move(layout), BIG_TYPE::POP) {}

    /// Whether speed-up and auto-pick are open to the player.
    static bool hasControls();
    /// "label_autopick_yes" counts the auto-pick time down; then "label_autopick_no" takes its place.
    static void showAutopickTime(UI_base& ui);
    /// The layer's standard score, in the colour that tells whether the team reaches it.
    static void showStandard(UILayout& ui, const std::string& tag, int layer);

    void present(Callback<void()> onClose = {});

protected:
    /// The speed-up toggle and the auto-pick slot, which are hidden unless they are open.
    void initControls();
    void hideControls();
    void enter(const InfoDungeon::EnterInfo& info) const;

    bool isSpeedup = false;

private:
    void toggleSpeedup();
    void showSpeedup();
    void refreshAutopick();
};

/// The entry of an ordinary layer.
namespace FRAME_abyss_prepare {
void open(const Row& abyss);
}

/// Spends auto-pick items for auto-pick time.
namespace FRAME_autopick {
Ref<UI_base> open();
}

// The entries of an area's end: its boss beside its descent, the descent alone, and its neo bosses. `akasa` is absent
// for an area without a descent.

namespace FRAME_abyss_prepare_boss {
void open(const Row& area, const Row& boss, const Row& akasa);
}

namespace FRAME_abyss_akasa {
void open(const Row& area, const Row& boss, const Row& akasa);
}

namespace FRAME_abyss_boss_neo {
void open(const Row& area, const Row& boss, const Row& akasa);
}
