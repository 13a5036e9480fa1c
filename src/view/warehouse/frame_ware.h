#pragma once

#include "model/drop/reward_info.h"
#include "view/common/side_panel.h"

class LIST_bag;

/// Everything that is stored in the camp, in six tabs. Boxes are opened and shards joined from here.
class FRAME_ware final : public SidePanel {
public:
    /// For items, the `type_page` of their rows.
    enum Page : int { kItems = 1, kEquipment = 2, kCards = 3, kValuables = 4, kResources = 5, kPetItems = 6 };

    static void open();
    static std::vector<rewardInfo> getTabList(Page page);

    FRAME_ware() : SidePanel("frame_ware") {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void refreshTab();
    void refreshList(bool keepOffset);

    Page page_ = kItems;
    Ref<LIST_bag> list_;
};
