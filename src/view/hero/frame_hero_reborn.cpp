/*
 * Lets the player pick other skill branches for a veteran hero and sends the new set to
 * InfoHero::reborn. A tap on the list leads through onHeroTap to setHero, which fills the side
 * panel; a tap on a branch is stored in selectedEnc_ and the rows are rebuilt from it. The count
 * of changed rows and locked_ decide whether confirm may send anything. After the reply the hero
 * is fetched again and shown afresh.
 */
#include "view/hero/frame_hero_reborn.h"

#include "runtime/localization.h"
#include "ui/alert.h"
#include "view/common/item_lists.h"
#include "view/hero/frame_skill_detail.h"
#include "view/hero/list_hero_reborn.h"
#include "world/clip/clip_on_map.h"

#include <algorithm>

void FRAME_hero_reborn::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_hero_reborn>(npc)->openBeside(npc);
}

FRAME_hero_reborn::FRAME_hero_reborn(Ref<ClipOnMap> npc) : VeteranRosterScreen("frame_hero_transfer", std::move(npc)) {}

// The header only forward-declares CostList, so the members are destroyed here, below the
// includes.
FRAME_hero_reborn::~FRAME_hero_reborn() = default;

void FRAME_hero_reborn::initUI() {
    closeButton();
    // Must come before the first use of list_ and side_ below.
    initPanels(createListOnFlag<LIST_hero_reborn>("flag_list"), "没有可以重置的冒险者", "frame_hero_reborn_side");
    list_->addTap([this](const auto& tap) { onHeroTap(tap.data); });
    cost_ = side_->createListOnFlag<CostList>("flag_cost");
    side_->button("confirm_pb", [this] { confirm(); });
    branches_ = side_->createListOnFlag<LIST_skill_reborn>("flag_enc_list");
    const auto choose = [this](const BranchRow& row, int branch) {
        // Keyed by job level, so a second tap on the same level replaces the earlier choice.
        selectedEnc_[row.level] = branch;
        refreshEncSelect();
    };
    branches_->addBranchTaps(
        {.onSkill = [this](int skillID) { FRAME_skill_detail::open(skillID, heroInfo_); }, .onBranch = choose});

    const auto heroes = heroesInOrder({}, jobLevelOf);
    list_->setItems(heroes);
    if (!heroes.empty()) setHero(heroes.front());
    // The first hero stands for the whole list at opening: if it has no job level, the side panel
    // stays hidden.
    locked_ = heroes.empty() || jobLevelOf(*heroes.front()) == 0;
    side_->setVisible(!locked_);
}

void FRAME_hero_reborn::onHeroTap(const HeroRef& hero) {
    // A refused tap leaves heroInfo_ on the former hero, so locked_ must be set to keep confirm
    // from acting on that one.
    locked_ = jobLevelOf(*hero) == 0;
    if (locked_) {
        Alert::open(getSrcText("需要至少一次转职"));
    } else {
        setHero(hero);
    }
    switchEffect(!locked_);
}

void FRAME_hero_reborn::setHero(const HeroRef& hero) {
    heroInfo_ = hero;
    selectCellOf(hero);
    if (jobLevelOf(*hero) == 0) return;
    cost_->setItems(InfoHero::getRebornCost(*hero));
    // Choices belong to one hero; left in place, they would be applied to the next one's levels.
    selectedEnc_.clear();
    refreshEncSelect();

    const bool isSpecial = InfoHero::isTrueSp(*hero);
    for (const char* tag : {"label_title_sp", "label_no_reset"}) side_->show(tag, isSpecial);
    for (const char* tag : {"label_title", "confirm_pb", "flag_cost"}) side_->show(tag, !isSpecial);
}

void FRAME_hero_reborn::refreshEncSelect() {
    branches_->setItems(LIST_skill_reborn::rowsFor(*heroInfo_, jobLevelOf(*heroInfo_), selectedEnc_), true);
    const auto isChanged = [](const BranchRow& row) { return row.index != row.originalIndex; };
    // Counts differences from the present branches, not taps: with 1, 2, 1 in place, changing the
    // second to 1 gives 1, and changing it back gives 0.
    changeCount_ = static_cast<int>(std::ranges::count_if(branches_->items(), isChanged));
}

void FRAME_hero_reborn::confirm() {
    if (locked_) return;
    if (changeCount_ == 0) return Alert::open(getSrcText("技能没有发生变化"));
    InfoHero::Branches branches;
    // Unchanged levels are sent too, in row order.
    for (const BranchRow& row : branches_->items()) branches.push_back(row.index);
    // The id is kept by value because another hero may be selected before the reply comes. setHero
    // then runs before celebrate, which reads the renewed heroInfo_.
    const HeroId id = heroInfo_->id;
    InfoHero::reborn(id, std::move(branches), safeFunc([this, id] {
                         setHero(InfoHero::getHero(id));
                         celebrate({.hero = heroInfo_, .toast = "技能重置成功"});
                     }));
}
