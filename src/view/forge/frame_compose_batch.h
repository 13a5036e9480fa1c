#pragma once

#include "model/item/info_item.h"
#include "ui/ui_base.h"

class CostList;
class LIST_bag;

/// Shows what merging everything up to a level uses up and yields, and then does it.
class FRAME_compose_batch final : public UI_base {
public:
    enum class TYPE : std::uint8_t { GEM = 1, PET_EQUIP };

    static void open(TYPE type, int level);

    FRAME_compose_batch(TYPE type, int level)
        : UI_base("frame_compose_batch", BIG_TYPE::POP), type_(type), level_(level) {}

private:
    void initUI() override;
    void refresh() override;
    Ref<LIST_bag> createGrid(const std::string& flagName);
    std::string emptyText() const;
    void run();

    const TYPE type_;
    const int level_;
    InfoItem::MergePlan plan_;
    bool isRunning_ = false;
    Ref<LIST_bag> consumed_;
    Ref<LIST_bag> gained_;
    Ref<CostList> cost_;
};
