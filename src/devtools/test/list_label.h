#pragma once

#include "base/value.h"
#include "ui/list_of.h"

/// A plain list of labelled rows: each item's `id` is its text. One row may be selected.
class LIST_label final : public ListOf<Value> {
public:
    explicit LIST_label(const engine::Rect& box);

private:
    void onCellInit(UILayout& ui, const Value& item, int index) override;
    void onCellSelected(UILayout& ui, const Value& item, bool selected, bool isInit) override;
};
