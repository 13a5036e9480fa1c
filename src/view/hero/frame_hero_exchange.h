#pragma once

#include "view/hero/list_skill_reborn.h"
#include "view/hero/veteran_screen.h"

#include <map>

class CostList;

/// Swaps the levels of two heroes. Side 1 takes the lower one, whose branches the player picks for the job levels that
/// it gains, and side 2 the higher.
class FRAME_hero_exchange final : public VeteranScreen {
public:
    static void open(const Ref<ClipOnMap>& npc);

    explicit FRAME_hero_exchange(Ref<ClipOnMap> npc);
    ~FRAME_hero_exchange() override;

private:
    void initUI() override;
    void refresh() override;
    void fitArrows();

    void openSelect(int index);
    void setHero(int index, const HeroRef& heroInfo);
    void emptyHero(int index) { setHero(index, {}); }
    void buildCard(int index);
    void switchHero();

    void refreshExchange();
    void refreshEncSelect();
    void refreshPermits();
    void showPermits() const;
    void chooseBranch(const BranchRow& row, int branch);

    void confirm();
    void afterExchange(const HeroRef& heroInfo);
    void transferEffect(const HeroRef& preInfo, const HeroRef& heroInfo);

    /// By side. An empty side has an absent hero.
    std::map<int, HeroRef> heroMap_;
    std::map<int, Ref<UILayout>> uiMap_;
    Ref<LIST_skill_reborn> branches_;
    Ref<CostList> cost_;

    /// The lower hero, while there is a pairing, and the job level that it is to get.
    HeroRef currentHero_;
    int currentJobLevel_ = 0;
    SkillBranch::Choices selectedEnc_;
    std::vector<int> permitArr_;
    /// While the cards trade places.
    bool locked_ = false;
};
