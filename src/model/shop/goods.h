#pragma once

#include "base/ref.h"
#include "proto/records/shop.h"

#include <vector>

/// A shop's own entry: a purchase shows in every copy of the handle.
using ShopItem = Ref<const proto::shopItem>;

/// The last list that a shop has sent.
class Goods {
public:
    bool isLoaded() const { return isLoaded_; }
    /// Grows with every list, so that a purchase can tell whether its list is still the current one.
    int refreshIndex() const { return refreshIndex_; }
    /// By rising shop id.
    std::vector<ShopItem> items() const { return {items_.begin(), items_.end()}; }

    void replace(const std::vector<proto::shopItem>& items);
    /// Takes in a purchase that was made from the list `refreshIndex`; nothing if that has been replaced.
    void merge(const proto::shopItem& bought, int refreshIndex);
    void forget();

private:
    std::vector<Ref<proto::shopItem>> items_;
    bool isLoaded_ = false;
    int refreshIndex_ = 0;
};
