#pragma once

#include "model/hero/hero_ref.h"
#include "ui/ui_base.h"

#include <vector>

/// Lets the player pick one of the given heroes.
class FRAME_hero_select final : public UI_base {
public:
    using OnSelect = Callback<void(const HeroRef&)>;

    static void open(std::vector<HeroRef> heroList, OnSelect onSelect = {});

    FRAME_hero_select(std::vector<HeroRef> heroList, OnSelect onSelect);

private:
    void initUI() override;

    std::vector<HeroRef> heroList_;
    OnSelect onSelect_;
};
