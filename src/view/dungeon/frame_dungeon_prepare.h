#pragma once

#include "model/item/item_count.h"
#include "ui/ui_base.h"

/// The briefing of a quest of the quest board, from which its run starts.
class FRAME_dungeon_prepare final : public UI_base {
public:
    /// What it needs of the quest's record.
    struct Quest {
        std::int64_t id = 0;
        int base_id = 0;
        int dungeon_id = 0;
        /// Those of `InfoQuest::getQuestReward`.
        std::vector<ItemCount> rewards;
    };

    static void open(Quest quest);

    explicit FRAME_dungeon_prepare(Quest quest);

private:
    void initUI() override;

    const Quest quest_;
};
