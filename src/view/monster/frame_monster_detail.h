#pragma once

#include "model/drop/reward_info.h"
#include "ui/ui_base.h"

/// A monster's figure, name and description.
class FRAME_monster_detail final : public UI_base {
public:
    /// None lists a button yet, so the pop-up shows none.
    enum class OPEN_TYPE : std::uint8_t { NONE };
    /// One for each button of the open type, in order.
    using Actions = std::vector<Callback<void(const Ref<engine::Node>& popUp)>>;

    static void open(const ShownMonster& monsterInfo, OPEN_TYPE openType = OPEN_TYPE::NONE, Actions actions = {});

    FRAME_monster_detail(ShownMonster monsterInfo, OPEN_TYPE openType, Actions actions);

private:
    void initUI() override;

    const ShownMonster monsterInfo_;
    const OPEN_TYPE openType_;
    const Actions actions_;
};
