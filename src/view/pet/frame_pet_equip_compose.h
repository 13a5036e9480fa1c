#pragma once

#include "model/item/info_item.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

class Unit;

/// The menagerie keeper's merge of pet equipment: one product at a time from the list, or a batch up to a chosen level
/// through `FRAME_compose_batch`.
class FRAME_pet_equip_compose final : public SidePanel {
public:
    static void open(const Ref<Unit>& npc);

    explicit FRAME_pet_equip_compose(Ref<Unit> npc) : SidePanel("frame_pet_equip_compose"), keeper_(std::move(npc)) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void onClose() override;

    Ref<Unit> keeper_;
    /// The first entry, which is empty, is the header.
    Ref<ListOf<InfoItem::MergeEntry>> list_;
};
