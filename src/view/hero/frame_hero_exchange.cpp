/*
 * Lets the player pair two heroes, choose skill branches for the lower one and exchange their
 * levels. Each change of a side goes through `setHero`, which rebuilds that card and then
 * `refreshExchange`, where the pair is checked and put in order and the branches, price and
 * permits are derived. `currentHero_` is set only while the pair is valid, so it decides whether
 * choosing and confirming do anything. `confirm` sends the branches, and its callback empties the
 * higher side and celebrates the hero that gained.
 */
#include "view/hero/frame_hero_exchange.h"

#include "engine/action.h"
#include "engine/director.h"
#include "model/attr/combat_attr.h"
#include "model/item/info_item.h"
#include "model/sigil/info_sigil.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "view/common/item_lists.h"
#include "view/hero/frame_hero_select.h"
#include "view/hero/frame_skill_detail.h"
#include "view/hero/hero_display.h"
#include "view/hero/hero_screen_common.h"
#include "view/item/frame_item_preview.h"
#include "world/unit/hero.h"

#include <algorithm>
#include <cmath>

using namespace engine::action;
using HeroScreen::numbered;

namespace {

// The side numbers double as map keys and as the endings of layout tags, so they must agree with
// the layouts.
constexpr int kLow = 1;
constexpr int kHigh = 2;
constexpr double kNarrowWidth = 1000;
constexpr double kSwitchSeconds = 0.1;
constexpr double kSwitchDistance = 50;
constexpr double kExchangeFigureScale = 1.5;

/// A step from that side's card towards the other.
engine::Vec2 towardsOther(int index) {
    // The lower side steps by -50 and the higher by +50, so the two cards move in opposite
    // directions along the y axis.
    return {0, index == kLow ? -kSwitchDistance : kSwitchDistance};
}

void fillCard(UILayout& card, const HeroRef& hero) {
    HeroDisplay::showStars(card, *hero);
    HeroDisplay::dress(*HeroDisplay::createFigure(card, kExchangeFigureScale), hero);
    HeroDisplay::showName(card, *hero);
    HeroDisplay::showJobLine(card, *hero);
    card.replaceLabelOnFlag("flag_score", {InfoHero::getScore(*hero)});

    const InfoHero::Progress progress = InfoHero::getExp(*hero);
    card.replaceLabelOnFlag("flag_level", {progress.shownLevel, progress.shownLevelMax});
    card.createBarByTag("exp_bar");
    // A hero that needs no more experience shows a full bar, which also avoids a division by zero.
    // The cast keeps fractions: 50 of 200 gives 0.25. A surplus such as 250 of 200 gives 1.25 and
    // is cut to 1 below.
    const double gained = progress.expNeeded > 0 ? static_cast<double>(progress.exp) / progress.expNeeded : 1;
    card.setBarProgressByTag("exp_bar", std::min(gained, 1.0));

    const AttrSet body = CombatAttr::getBodyAttr(*hero);
    for (int number = 1; const std::string_view attr : CombatAttr::attrs) {
        const InfoHero::Rank rank = InfoHero::getAttrRank(*hero, attr);
        card.createLabelOnFlag(numbered("flag_attr_rank_", number), rank.name, {.color = rank.color});
        // The number goes up here, after both labels, so an attribute's rank and value carry the
        // same number.
        card.createLabelOnFlag(numbered("flag_attr_value_", number++), std::floor(body[attr]));
    }
    HeroDisplay::showSkill(card, InfoHero::getSkill(*hero));
}

}

void FRAME_hero_exchange::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_hero_exchange>(npc)->openBeside(npc, PopManager::kDefaultMaskOpacity);
}

FRAME_hero_exchange::FRAME_hero_exchange(Ref<ClipOnMap> npc) : VeteranScreen("frame_hero_exchange", std::move(npc)) {}

FRAME_hero_exchange::~FRAME_hero_exchange() = default;

void FRAME_hero_exchange::initUI() {
    closeButton();
    blockTouches("side_bg");
    // The cover lies above the controls and catches touches while there is no valid pair.
    // `refreshExchange` shows and hides it.
    blockTouches("disable_bg")->setDepth(HeroScreen::kCoverDepth);
    button("confirm_pb", [this] { confirm(); });
    button("permit_pb", [this] { showPermits(); });
    cost_ = createListOnFlag<CostList>("flag_cost");
    branches_ = createListOnFlag<LIST_skill_reborn>("flag_enc_list");
    branches_->addBranchTaps({.onSkill = [this](int skillID) { FRAME_skill_detail::open(skillID, currentHero_); },
                              .onBranch = [this](const BranchRow& row, int branch) { chooseBranch(row, branch); }});
    fitArrows();
}

void FRAME_hero_exchange::fitArrows() {
    // A view wider than 1000 keeps both arrows and turns the second one round. At 1000 or less
    // there is no room, and the arrows go together with their descriptions.
    if (engine::Director::viewSize().width > kNarrowWidth) return component("arrow_2")->setScaleY(-1);
    for (const int index : {kLow, kHigh}) {
        removeComponentByTag(numbered("arrow_", index));
        removeLabelOnFlag(numbered("label_desc_", index));
    }
}

void FRAME_hero_exchange::refresh() {
    buildCard(kLow);
    buildCard(kHigh);
    refreshExchange();
}

void FRAME_hero_exchange::openSelect(int index) {
    auto heroes = InfoHero::getAll();
    // Heroes already placed on a side are left out, so one hero cannot be paired with itself.
    std::erase_if(heroes, [this](const HeroRef& hero) { return hero == heroMap_[kLow] || hero == heroMap_[kHigh]; });
    FRAME_hero_select::open(std::move(heroes), safeFunc([this, index](const HeroRef& hero) { setHero(index, hero); }));
}

void FRAME_hero_exchange::setHero(int index, const HeroRef& heroInfo) {
    heroMap_[index] = heroInfo;
    buildCard(index);
    refreshExchange();
}

void FRAME_hero_exchange::buildCard(int index) {
    // A reference into the map, so that the new card replaces the old one there. On the first call
    // the entry is created empty and there is nothing to remove.
    Ref<UILayout>& card = uiMap_[index];
    if (card) card->removeFromParent();
    const HeroRef& hero = heroMap_[index];
    // An empty side has a layout of its own for each side, while a filled one uses the same layout
    // on both. Both kinds carry the button for choosing a hero.
    card = createUIOnFlag(numbered("flag_hero_", index),
                          hero ? "com_hero_exchange" : numbered("com_hero_exchange_empty_", index));
    card->button("change_pb", [this, index] { openSelect(index); });
    if (hero) fillCard(*card, hero);
}

void FRAME_hero_exchange::switchHero() {
    // The heroes trade places in the data at once, but the cards are rebuilt only when the old
    // ones have faded out. `locked_` keeps `confirm` from acting in between.
    std::swap(heroMap_[kLow], heroMap_[kHigh]);
    locked_ = true;
    for (const auto& [index, card] : uiMap_) {
        const engine::Vec2 away = card->getPosition() + towardsOther(index);
        card->runAction(together({fadeOut(kSwitchSeconds), moveTo(kSwitchSeconds, away)}));
    }
    const auto settle = [this] {
        // The new cards stand at their home positions, from which the slide below is worked out,
        // so the rebuild has to come first.
        refresh();
        locked_ = false;
        for (const auto& [index, card] : uiMap_) {
            const engine::Vec2 home = card->getPosition();
            // A new card starts one step towards the other side and slides home. With a home of y
            // = 300, the card of side 1 starts at 250, which looks as if it came from across.
            card->setPosition(home + towardsOther(index));
            card->setOpacity(0);
            card->runAction(together({fadeIn(kSwitchSeconds), moveTo(kSwitchSeconds, home)}));
        }
    };
    runAction(sequence({delay(kSwitchSeconds), call(settle)}));
}

void FRAME_hero_exchange::refreshExchange() {
    const HeroRef low = heroMap_[kLow];
    const HeroRef high = heroMap_[kHigh];
    // Cleared, and the cover shown, before the tests, so that each early return leaves the screen
    // without a pair.
    currentHero_ = {};
    show("disable_bg");
    if (!low || !high) return;
    // Job level counts first and level breaks the tie: (3, 10) is above (2, 60) and causes a
    // switch. Equal pairs stay as they are. After a switch the order is right, so the refresh that
    // follows does not switch again.
    if (std::pair(jobLevelOf(*low), *low->level) > std::pair(jobLevelOf(*high), *high->level)) {
        Alert::open(getSrcText("上侧放置低星冒险者"));
        return switchHero();
    }
    // Picks belong to one pairing. Kept for the next one, they could count for a hero that the
    // player never chose them for.
    selectedEnc_.clear();
    currentHero_ = low;
    currentJobLevel_ = jobLevelOf(*high);
    refreshEncSelect();
    hide("disable_bg");
    cost_->setItems({ItemCount{CsvParser::getConfig("level_exchange_item").integer(),
                               CsvParser::getCsvData("hero_base_num", high->level).integer("level_exchange_num")}});
    refreshPermits();
}

void FRAME_hero_exchange::refreshEncSelect() {
    const proto::heroInfo& hero = *currentHero_;
    const bool isSpecial = InfoHero::isTrueSp(hero);
    const GroupPiece name(InfoHero::getName(hero), {.color = InfoHero::getQualityColor(hero.quality), .noLocal = true});
    hide(isSpecial ? "label_enc_desc" : "label_enc_desc_sp");
    replaceLabelGroupOnFlag(isSpecial ? "label_enc_desc_sp" : "label_enc_desc", {name});

    auto rows = LIST_skill_reborn::rowsFor(hero, currentJobLevel_, selectedEnc_);
    // Levels up to the hero's own are settled already. A hero at job level 1 that is to reach 3
    // can pick for 2 and 3, while the row of level 1 is locked.
    for (BranchRow& row : rows) row.disabled = row.level <= jobLevelOf(hero);
    branches_->setItems(std::move(rows), true);
}

void FRAME_hero_exchange::refreshPermits() {
    permitArr_.clear();
    // A permit belongs to the job level that is left behind, so going from 1 to 3 reads the rows
    // of 1 and 2 and not that of 3.
    for (int from = jobLevelOf(*currentHero_); from < currentJobLevel_; ++from) {
        const Row job = InfoHero::getJobLevelCSV(currentHero_->base_id, from);
        if (job.isSet("permit_item")) permitArr_.push_back(job.integer("permit_item"));
    }
    const bool isNeeded = !permitArr_.empty();
    // True for an empty list as well, which is why both labels below also ask whether a permit is
    // needed.
    const bool isHeld = std::ranges::all_of(permitArr_, [](int item) { return InfoItem::getNum(item) > 0; });
    show("permit_pb", isNeeded);
    show("label_held", isNeeded && isHeld);
    show("label_missing", isNeeded && !isHeld);
}

void FRAME_hero_exchange::showPermits() const {
    std::vector<FRAME_item_preview::Entry> entries;
    for (const int item : permitArr_) {
        const std::int64_t held = InfoItem::getNum(item);
        entries.push_back({{item, held}, {.color = held > 0 ? Style::enableColor : Style::disableColor}});
    }
    FRAME_item_preview::open(getSrcText("特殊道具"), std::move(entries));
}

void FRAME_hero_exchange::chooseBranch(const BranchRow& row, int branch) {
    if (!currentHero_ || InfoHero::isTrueSp(*currentHero_)) return;
    if (row.disabled) return Alert::open(getSrcText("无法选择已有分支"));
    // Keyed by job level, so a second pick for the same level replaces the first. The rows are
    // then built anew to show it.
    selectedEnc_[row.level] = branch;
    refreshEncSelect();
}

void FRAME_hero_exchange::confirm() {
    if (locked_ || !currentHero_) return;
    InfoHero::Branches branches;
    for (const BranchRow& row : branches_->items()) {
        const bool isGained = !row.disabled;
        // Locked rows send the branch they have. A special hero does not choose, so its gained
        // rows send 1. For the others 0 means that no branch is picked yet, and the exchange does
        // not go out.
        const int branch = isGained && InfoHero::isTrueSp(*currentHero_) ? 1 : row.index;
        if (isGained && branch == 0) return Alert::open(getSrcText("请选择技能分支"));
        branches.push_back(branch);
    }
    // The hero is captured because emptying a side clears `currentHero_`. The copy of its record
    // is taken before the request, so that the celebration can show the state before the exchange.
    const auto swapped = [this, hero = currentHero_, preInfo = make<proto::heroInfo>(*currentHero_)] {
        InfoSigil::autoOff();
        afterExchange(hero);
        transferEffect(preInfo, hero);
    };
    InfoHero::exchange(currentHero_->id, heroMap_[kHigh]->id, std::move(branches), safeFunc(swapped));
}

void FRAME_hero_exchange::afterExchange(const HeroRef& heroInfo) {
    // The higher side is emptied first. With both sides filled, the hero that has just gained
    // levels could outrank the other, and `refreshExchange` would switch the cards.
    emptyHero(kHigh);
    setHero(kLow, heroInfo);
}

void FRAME_hero_exchange::transferEffect(const HeroRef& preInfo, const HeroRef& heroInfo) {
    celebrate({.hero = preInfo, .becomes = heroInfo, .toast = "等级置换成功"});
}
