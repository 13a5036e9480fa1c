#pragma once

#include "model/hero/hero_ref.h"
#include "ui/ui_base.h"

#include <map>
#include <vector>

class LIST_hero_reborn;
class LIST_skill_reborn;

/// Picks a hero for a substitute place, and the skill branches of the job tiers it will fight at.
class FRAME_dust_sub_select final : public UI_base {
public:
    static void open(std::vector<HeroRef> heroes, int jobLevel, Callback<void(const HeroRef&)> onSelect);

    FRAME_dust_sub_select(std::vector<HeroRef> heroes, int jobLevel, Callback<void(const HeroRef&)> onSelect)
        : UI_base("frame_dust_sub_select", BIG_TYPE::POP), heroes_(std::move(heroes)), jobLevel_(jobLevel),
          onSelect_(std::move(onSelect)) {}

private:
    void initUI() override;
    void showBranches();
    void confirm();

    std::vector<HeroRef> heroes_;
    int jobLevel_;
    Callback<void(const HeroRef&)> onSelect_;
    HeroRef current_;
    std::map<int, int> choices_;
    int missing_ = 0;
    Ref<LIST_hero_reborn> list_;
    Ref<LIST_skill_reborn> branches_;
};
