#pragma once

#include "model/hero/hero_ref.h"
#include "ui/ui_base.h"

/// Describes a skill, stage by stage.
class FRAME_skill_detail final : public UI_base {
public:
    /// Without a hero, the texts are those of one that has not advanced.
    static void open(int skillID, const HeroRef& heroInfo = {});

    FRAME_skill_detail(int skillID, HeroRef heroInfo);

private:
    void initUI() override;

    int skillID_;
    HeroRef heroInfo_;
};
