#pragma once

#include "model/shop/shop_provider.h"

#include <optional>
#include <string>
#include <vector>

/// A crafting station of the home as the crafting screen sees it: a shop whose purchases are timed crafts. The craft
/// and alchemy stations can also be borrowed at another player's home; the workshop cannot.
class CraftProvider : public ShopProvider {
public:
    virtual std::string getShopLabelCSV() const = 0;
    virtual int getBuildingTag() const = 0;
    virtual int getDelayItemType() const = 0;

    /// Whether a visitor may borrow the station; the operations below need it.
    virtual bool canVisit() const = 0;
    /// The recipes of the station in the home where the player stands: asked once, then kept until the next home.
    virtual void getVisitShopList(Callback<void()> callback) = 0;
    /// By rising shop id; empty before any.
    virtual std::vector<ShopItem> getVisitShopItems() = 0;
    virtual void buyVisit(int shopID, int num, OnPurchase onSuccess, OnError onFailure = {}) = 0;
    virtual std::optional<int> getDelayItemTypeVisit() const = 0;
    /// The "config" row of the most crafts that may run at once on borrowed stations of this kind.
    virtual std::optional<std::string> getOtherLimitConfig() const = 0;
};

/// The craft station.
namespace InfoHomeCraft {
CraftProvider& provider();
void init();
void clearOnReconnect();
void clearVisitShop();
}

/// The alchemy station.
namespace InfoHomeAlchemy {
CraftProvider& provider();
void init();
void clearOnReconnect();
void clearVisitShop();
}

/// The workshop, which only its owner uses.
namespace InfoHomeWorkshop {
CraftProvider& provider();
void init();
void clearOnReconnect();
}
