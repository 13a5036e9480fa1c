#pragma once

#include "model/drop/reward_info.h"
#include "model/sigil/info_sigil.h"
#include "view/common/side_panel.h"

#include <map>

class LIST_bag;
class LIST_sigil_fusion;

/// The sigil altar's fusion: two or more unworn sigils of one level and quality are dragged into the slots, and the
/// server makes one of them. The screen shows the chance of a better quality, and what came out.
class FRAME_sigil_fusion final : public SidePanel {
public:
    static void open(const Ref<ClipOnMap>& npc);

    FRAME_sigil_fusion() : SidePanel("frame_sigil") {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    double focusX() const override;

    void initSlots();
    /// The sum of the placed sigils' chances, and whether an event raised it.
    std::pair<double, bool> chance() const;
    void showChance();
    std::vector<rewardInfo> gridEntries() const;
    void onPick(const rewardInfo& entry, engine::Vec2 point, engine::TouchPhase state, bool fromList);
    std::optional<int> targetOf(engine::Vec2 point, bool fromList) const;
    void place(const SigilRef& sigil, std::optional<int> target);
    void confirm();
    void fuse();

    /// By slot, from 1.
    std::map<int, SigilRef> slots_;
    double lastChance_ = 0;
    Ref<LIST_bag> grid_;
    Ref<UILayout> panel_;
    Ref<LIST_sigil_fusion> slotList_;
};
