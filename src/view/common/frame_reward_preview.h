/*
 * Declares a pop-up that is raised through its static open, which creates the frame, fills it and
 * hands it to the pop-up stack.
 */
#pragma once

#include "model/drop/reward_info.h"
#include "ui/ui_base.h"
#include "view/common/reward_lists.h"

#include <string>
#include <vector>

/// What could be won, under headings.
class FRAME_reward_preview final : public UI_base {
public:
    struct Group {
        std::string label;
        std::vector<rewardInfo> arr;
    };

    static void open(const std::vector<Group>& rewardArr);

    FRAME_reward_preview() : UI_base("frame_reward_preview", BIG_TYPE::POP) {}

private:
    // Expects `rows` to be the items that the list already holds, since it measures the list
    // first.
    static void fitToRows(UILayout& frame, LIST_reward_preview& list,
                          const std::vector<LIST_reward_preview::Item>& rows);
};
