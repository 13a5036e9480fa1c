#pragma once

#include "view/hero/veteran_screen.h"

class CostList;

/// Moves a hero on to its next job, with one of the two skill branches that the job offers.
class FRAME_hero_transfer final : public VeteranRosterScreen {
public:
    static void open(const Ref<ClipOnMap>& npc);
    /// All heroes, in the order of the list. The tutorial points into the list by it.
    static std::vector<HeroRef> getHeroReady();

    explicit FRAME_hero_transfer(Ref<ClipOnMap> npc);
    ~FRAME_hero_transfer() override;

private:
    void initUI() override;
    void initBranch(int branch);
    void onHeroTap(const HeroRef& hero);

    void setHero(const HeroRef& hero);
    void showJob(Ref<Hero>& figure, const HeroRef& hero, const std::string& suffix);
    void compareAttributes(const proto::heroInfo& preview);
    void refreshPermit();

    void showMarker(std::optional<int> branch);
    void refreshEncSelect();
    void startEncHint();

    void confirm();
    void transferEffect(const HeroRef& preInfo);

    Ref<CostList> materials_;
    Ref<Hero> figure_;
    Ref<Hero> nextFigure_;
    Ref<UILayout> permit_;
    std::optional<int> selectedEnc_;
    bool locked_ = false;
};
