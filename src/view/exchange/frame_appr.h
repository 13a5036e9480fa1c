#pragma once

#include "base/value.h"
#include "model/drop/reward_info.h"
#include "view/common/side_panel.h"

#include <array>

class ClipOnMap;
class Effect;
class LIST_bag;
class Unit;
template <class Tab>
class TabList;
/// The decoration editor's tabs: adventurers, pets and furnishings.
using LIST_appr_tab = TabList<int>;

/// How the player's stall looks to the others, and its name: a seated hero, which it needs, a pet and a carpet. The
/// choice is previewed on the map in front of the market, and only saving hands it to the market.
class FRAME_appr final : public SidePanel {
public:
    static void open(const Ref<ClipOnMap>& npc);

    explicit FRAME_appr(const Ref<ClipOnMap>& npc);

    enum Tab { kHeroTab = 1, kPetTab = 2, kCarpetTab = 3 };

    const Value& workingPlan() const { return plan_; }

private:
    void initUI() override;
    void onClose() override;

    void placeFigures();
    void showTab(int tab);
    std::vector<rewardInfo> entriesOf(int tab) const;
    void onPick(const rewardInfo& entry, engine::Vec2 finger, engine::TouchPhase state);
    bool isOverMap(engine::Vec2 finger) const;
    /// What the plan holds for the tab, as its member.
    static Value memberOf(int tab, const rewardInfo& entry);
    /// Shows the member on the tab's figure; a figure loads its look only when the member changes.
    void showChoice(int tab, const Value& member, double opacity);
    void showPlan(double opacity);
    void confirm();

    Weak<ClipOnMap> npc_;
    Value plan_ = Value::object();
    int tab_ = kHeroTab;
    Ref<LIST_appr_tab> tabs_;
    Ref<LIST_bag> grid_;
    Ref<UILayout> namePanel_;
    Ref<Unit> hero_;
    Ref<Unit> pet_;
    Ref<Effect> carpet_;
    /// By tab, the member each figure shows; null for none.
    std::array<std::optional<Value>, 4> shown_;
};
