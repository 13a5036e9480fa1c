#pragma once

#include "ui/ui_layout.h"

/// One growth item on the wild map's bar: its icon, its growth per hour, and how full its store is against the cap.
class ItemGrowth final : public UILayout {
public:
    /// `index` counts the widgets from 1; it staggers their refreshes over a second.
    static Ref<ItemGrowth> createOnFlag(UILayout& bar, const std::string& flagName, int itemID, int index);

    ItemGrowth(int itemID, int index);

private:
    void setUp() override;
    void refresh();
    void tick();

    int itemID_;
    int counter_;
    std::optional<std::int64_t> shownGrowth_;
};
