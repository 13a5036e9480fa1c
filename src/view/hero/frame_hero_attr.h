#pragma once

#include "model/hero/hero_ref.h"
#include "ui/ui_base.h"

/// All of a hero's attributes, in the groups of the sheet "attr_show".
class FRAME_hero_attr final : public UI_base {
public:
    static void open(const HeroRef& heroInfo);

    explicit FRAME_hero_attr(HeroRef heroInfo);

private:
    void initUI() override;

    HeroRef heroInfo_;
};
