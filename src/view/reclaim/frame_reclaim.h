#pragma once

#include "model/reclaim/info_reclaim.h"
#include "view/common/side_panel.h"

class LIST_reclaim;
class Npc;

/// The reclaim counter: what the player lost, bought back one entry at a time.
class FRAME_reclaim final : public SidePanel {
public:
    /// Asks for the list and opens the counter beside its keeper; with nothing in it the keeper says so.
    static void openFor(const Ref<Npc>& keeper);
    static void open(const Ref<ClipOnMap>& keeper, std::vector<InfoReclaim::Entry> entries);

    explicit FRAME_reclaim(std::vector<InfoReclaim::Entry> entries)
        : SidePanel("frame_reclaim"), entries_(std::move(entries)) {}

private:
    void initUI() override;

    void onTap(const InfoReclaim::Entry& entry, const Ref<UILayout>& cell, engine::Vec2 point);
    void askToBuy(const InfoReclaim::Entry& entry);
    void buy(int index, int price);
    void onBought(int index, const proto::reclaim_buy::Reply& reply);

    std::vector<InfoReclaim::Entry> entries_;
    Ref<LIST_reclaim> list_;
    /// A buy is on its way: entries are named by position, which its reply shifts.
    bool isBuying_ = false;
};
