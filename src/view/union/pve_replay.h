#pragma once

#include "proto/union.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <vector>

/// The fights of the guild against one boss, practices and real challenges alike, each with a button that plays it
/// again.
class LIST_pve_replay final : public ListOf<proto::unionPveRecord> {
public:
    explicit LIST_pve_replay(const engine::Rect& box);

    void setStage(int stage_id) { stage_ = stage_id; }
    /// Plays the record again when the tap fell on its replay button.
    void tapCell(const Event& tap) const;

private:
    void onCellInit(UILayout& ui, const Item& record, int index) override;
    void onCellRemove(UILayout& ui, const Item& record, int index) override;
    static void showArmy(UILayout& ui, const Item& record);

    int stage_ = 0;
};

class FRAME_pve_replay final : public UI_base {
public:
    /// Asks for the boss's records first; a failed request opens nothing.
    static void open(int stage_id);

    FRAME_pve_replay(int stage_id, std::vector<proto::unionPveRecord> records)
        : UI_base("frame_pve_replay", BIG_TYPE::POP), stage_(stage_id), records_(std::move(records)) {}

private:
    void initUI() override;

    int stage_;
    std::vector<proto::unionPveRecord> records_;
    Ref<LIST_pve_replay> list_;
};
