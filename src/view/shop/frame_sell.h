#pragma once

#include "model/shop/info_shop.h"
#include "view/common/side_panel.h"

#include <map>

class LIST_sell;
class SellPanel;

/// The counter at which the player sells what is not needed. Its prices are previews: the server decides.
class FRAME_sell final : public SidePanel {
public:
    static void open(const Ref<ClipOnMap>& npc);

    FRAME_sell() : SidePanel("frame_sell"), tab_(InfoShop::getSellTabs().front()) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void addPanels();
    void addTabs();
    /// Takes the tab's things anew, with none selected.
    void rebuild(bool keepOffset = true);
    /// The same, but what was selected and is still for sale stays selected.
    void resync();

    std::vector<rewardInfo> selection() const;
    /// The places in the grid of what that quality's button stands for.
    std::vector<int> placesOf(int quality) const;
    bool isQualityOn(int quality) const;
    void toggleQuality(int quality);
    void showSelection();

    void onEntryTouch(const rewardInfo& entry, engine::TouchPhase phase);
    void onEntryTap(const rewardInfo& entry, int index);
    void askToSell();
    void sell();

    InfoShop::SellTab tab_;
    Ref<LIST_sell> list_;
    std::map<int, Ref<SellPanel>> panels_;
    bool wasLongPress_ = false;
};
