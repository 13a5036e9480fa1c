#pragma once

#include "model/item/info_item.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"
#include "view/forge/smith.h"

/// Lists the gems that can be merged, and merges one at a time, or leads to `FRAME_compose_batch`.
class FRAME_gem_compose final : public SidePanel {
public:
    static void open(const Ref<Unit>& npc);

    explicit FRAME_gem_compose(Ref<Unit> npc) : SidePanel("frame_gem_compose"), smith_(std::move(npc)) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void onClose() override { smith_.say({}); }

    Smith smith_;
    /// The first entry, which is empty, is the title.
    Ref<ListOf<InfoItem::MergeEntry>> list_;
};
