#pragma once

#include "ui/ui_base.h"

#include <cstdint>
#include <vector>

/// A player's picture in its frame: `widgetOnFlag<HeadSlot>("flag_head")->setHead({user.head, user.head_frame})`.
class HeadSlot final : public UI_base {
public:
    /// Two items; 0 takes the default.
    struct Head {
        std::int64_t icon = 0;
        std::int64_t frame = 0;
    };

    explicit HeadSlot(const engine::Rect& rect, std::string uiName = "head_slot");

    void setHead(const Head& head);
    void clearDrop();

    const engine::Rect size;

private:
    void initUI() override;
    void showLayer(std::int64_t itemID, const std::string& flagTag, std::string_view folder, int depth);

    std::vector<Ref<engine::Node>> animations_;
};
