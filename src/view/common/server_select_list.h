#pragma once

#include "base/value.h"
#include "ui/list_of.h"

/// The developer's server picker. Its items are server entries of the local configuration, each with a "name".
class ServerSelectList final : public ListOf<Value> {
public:
    explicit ServerSelectList(const engine::Rect& rect);

private:
    void onCellInit(UILayout& ui, const Item& server, int index) override;
};
