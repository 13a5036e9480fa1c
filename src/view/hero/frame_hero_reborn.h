#pragma once

#include "view/hero/list_skill_reborn.h"
#include "view/hero/veteran_screen.h"

class CostList;

/// Lets the player choose anew the skill branch of each job level that a hero has reached.
class FRAME_hero_reborn final : public VeteranRosterScreen {
public:
    static void open(const Ref<ClipOnMap>& npc);

    explicit FRAME_hero_reborn(Ref<ClipOnMap> npc);
    ~FRAME_hero_reborn() override;

private:
    void initUI() override;
    void onHeroTap(const HeroRef& hero);
    void setHero(const HeroRef& hero);
    void refreshEncSelect();
    void confirm();

    Ref<CostList> cost_;
    Ref<LIST_skill_reborn> branches_;
    SkillBranch::Choices selectedEnc_;
    int changeCount_ = 0;
    bool locked_ = false;
};
