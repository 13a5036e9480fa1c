#pragma once

#include "model/shop/shop_provider.h"
#include "view/common/side_panel.h"

// What the shop screens draw alike.

/// The product in the cell's slot "flag_slot", with its count.
void showProductSlot(UILayout& cell, const Row& goods);
/// The first price of the row, in red when the player is short of it; nothing when the goods are free.
void showFirstPrice(UILayout& cell, const Row& goods, const std::string& iconFlag = "flag_cost_icon");
/// The mark "soldout", in front of all else.
void showSoldOut(UILayout& ui, bool isSoldOut);
/// The top of a buy dialog: slot, name and description.
void showProductPage(UI_base& dialog, const Row& goods);

/// False, after a toast, when the player cannot pay.
bool checkPrice(const std::vector<ItemCount>& price);
/// Nothing for an empty list.
void showRewards(const std::vector<proto::serverReward>& rewards, const std::string& title = {});
void openItemDetail(const ItemCount& item);

/// A shop beside its keeper: a grid that grows with the screen, a currency counter, and a countdown to new goods.
class ShopPanel : public SidePanel {
protected:
    static constexpr double kColumnWidth = 160;

    using SidePanel::SidePanel;

    /// Wires the panel, the counter and the countdown's strip, and widens them. Returns the extra columns.
    int preparePanel(std::optional<int> currency, Callback<std::string()> describeSchedule);
    void showCounter();

    /// Shows the time left on `timeFlag` from now on, and calls `refresh` once a second while it is negative.
    void startCountdown();
    void refreshTime(bool forceRefresh = false);
    virtual double expiry() const = 0;

    std::string timeFlag;

private:
    std::optional<int> currency_;
    std::optional<double> currentTimeLeft_;
};
