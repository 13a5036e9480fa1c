/*
 * Lets the player pick one hero from a given list and choose the skill branches still open up to a
 * job level. Choices are kept apart from the hero in `choices_`, and each change rebuilds the rows
 * from both and decides which confirm button shows. Confirming saves the branches through
 * `InfoHero` when that is needed, then closes the pop-up and hands the hero to the caller.
 */
#include "view/dust/frame_dust_sub_select.h"

#include "model/dust/info_dust.h"
#include "model/hero/info_hero.h"
#include "proto/hero.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "view/hero/frame_skill_detail.h"
#include "view/hero/list_hero_reborn.h"
#include "view/hero/list_skill_reborn.h"

void FRAME_dust_sub_select::open(std::vector<HeroRef> heroes, int jobLevel, Callback<void(const HeroRef&)> onSelect) {
    PopManager::open(make<FRAME_dust_sub_select>(std::move(heroes), jobLevel, std::move(onSelect)));
}

void FRAME_dust_sub_select::initUI() {
    blockTouches("bg1");
    blockTouches("bg2");
    closeButton();
    list_ = createListOnFlag<LIST_hero_reborn>("flag_list");
    list_->useHolder();
    list_->setSelectEnabled(true);
    list_->setTapGroup();
    list_->addTap([this](const auto& tap) {
        list_->setSelectedIndex(tap.index);
        current_ = tap.data;
        // The choices are keyed by job level alone, so those made for the former hero would
        // otherwise apply to this one.
        choices_.clear();
        showBranches();
    });
    branches_ = createListOnFlag<LIST_skill_reborn>("flag_skill_list");
    branches_->addBranchTaps({.onSkill = [this](int skillID) { FRAME_skill_detail::open(skillID, current_); },
                              .onBranch =
                                  [this](const BranchRow& row, int branch) {
                                      // A branch the hero already had is fixed. Only rows that
                                      // began at 0 may change, and those can be chosen again until
                                      // confirmed.
                                      if (row.originalIndex != 0) return Alert::open(getSrcText("不能修改已有分支"));
                                      choices_[row.level] = branch;
                                      showBranches();
                                  }});
    button("bt_confirm", [this] { confirm(); });
    button("bt_confirm_disabled", [] { Alert::open(getSrcText("请先选择技能分支")); });
    list_->setItems(heroes_);
    if (!heroes_.empty()) {
        // The list counts from 1, so index 1 is `heroes_.front()`.
        list_->setSelectedIndex(1);
        current_ = heroes_.front();
    }
    showBranches();
}

void FRAME_dust_sub_select::showBranches() {
    missing_ = 0;
    if (!current_) {
        branches_->setItems({});
        hide("bt_confirm");
        show("bt_confirm_disabled");
        return;
    }
    const std::vector<BranchRow> rows = LIST_skill_reborn::rowsFor(*current_, jobLevel_, choices_);
    // A row at index 0 has no branch yet, neither from the hero nor from `choices_`.
    for (const BranchRow& row : rows) missing_ += row.index == 0 ? 1 : 0;
    branches_->setItems(rows);
    // Heroes for whom `isTrueSp` holds may be confirmed even with rows missing.
    const bool isReady = InfoHero::isTrueSp(*current_) || missing_ == 0;
    show("bt_confirm", isReady);
    show("bt_confirm_disabled", !isReady);
}

void FRAME_dust_sub_select::confirm() {
    if (!current_) return;
    const HeroRef hero = current_;
    const auto done = safeFunc([this, hero] {
        // `hero` and the callback are held apart from the screen, as both are needed after
        // `closeSelf`.
        const auto onSelect = onSelect_;
        closeSelf();
        onSelect(hero);
    });
    // With nothing to save the hero is handed over at once; otherwise `done` goes along with the
    // save request.
    if (!InfoDust::needSaveEnc(*hero, jobLevel_)) return done();
    InfoHero::Branches branches;
    // The rows are built again with the choices, so the list holds one branch for each row, old
    // and new alike, in row order.
    for (const BranchRow& row : LIST_skill_reborn::rowsFor(*hero, jobLevel_, choices_)) branches.push_back(row.index);
    InfoHero::dustSelect(hero->id, branches, done);
}
