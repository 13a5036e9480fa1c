/*
 * Replacing a list makes new entries and raises the index, while merging changes the current ones
 * in place.
 */
#include "model/shop/goods.h"

#include "base/wire/record.h"

#include <algorithm>

void Goods::replace(const std::vector<proto::shopItem>& items) {
    items_.clear();
    for (const proto::shopItem& item : items) items_.push_back(make<proto::shopItem>(item));
    std::ranges::stable_sort(items_, {}, [](const auto& item) { return *item->shop_id; });
    isLoaded_ = true;
    ++refreshIndex_;
}

void Goods::merge(const proto::shopItem& bought, int refreshIndex) {
    if (refreshIndex != refreshIndex_) return;
    for (const auto& item : items_) {
        if (item->shop_id == bought.shop_id) proto::merge(*item, bought);
    }
}

void Goods::forget() {
    // The index stays; with no entries left, a late purchase has nothing to merge into.
    items_.clear();
    isLoaded_ = false;
}
