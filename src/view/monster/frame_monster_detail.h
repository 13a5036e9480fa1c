#pragma once

#include "model/drop/reward_info.h"
#include "ui/ui_base.h"

/// A monster's figure, name and description.
class FRAME_monster_detail final : public UI_base {
public:
    static void open(const ShownMonster& monsterInfo);

    explicit FRAME_monster_detail(ShownMonster monsterInfo);

private:
    void initUI() override;

    const ShownMonster monsterInfo_;
};
