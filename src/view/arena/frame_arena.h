#pragma once

#include "view/common/side_panel.h"

#include <optional>

class CostListH;
class LIST_arena;
class Npc;
struct ArenaOppTap;

/// The arena: the opponents of the day, the fights left and their purchase, the refresh of the list, the daily
/// target, and the way to the ranking, the rules and, in the highest area, the attack formation.
class FRAME_arena final : public SidePanel {
public:
    static void open(const Ref<Npc>& npc);

    explicit FRAME_arena(Ref<Npc> npc);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    /// A wider view widens the panel to the left.
    void fitView();
    /// The player's own panel, in the shape that the width of its place calls for, centred on it.
    void buildMini();
    void fetchList(bool isRefresh);
    /// A tap inside the guard's second is taken only once the request of the last one has come back.
    bool takeTap();
    void onOpponentTap(const ArenaOppTap& tap);
    void countDown();
    void refreshList();
    void buyFights();
    void showRefreshCost();
    void showDailyTarget();
    void onDailyTarget();
    void openFormation();

    Ref<Npc> npc_;
    Ref<LIST_arena> list_;
    Ref<UILayout> mini_;
    Ref<CostListH> costs_;
    std::optional<double> lastTap_;
    bool tapReturned_ = true;
    std::optional<int> shownSeconds_;
};
