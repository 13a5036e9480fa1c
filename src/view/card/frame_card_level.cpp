// The card screen's second tab: exp stones below the level cap, then the limit break that raises it.

#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "ui/alert.h"
#include "ui/style.h"
#include "view/card/card_lists.h"
#include "view/card/frame_card.h"
#include "view/common/drop_slot.h"
#include "view/item/frame_item_detail.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBarFrames = 10;

int itemQuality(int baseID) {
    return CsvParser::getCsvData("item", baseID).integer("quality");
}

/// The stones that the player holds, by quality and then by kind.
std::vector<ItemCount> heldStones() {
    std::vector<ItemCount> stones;
    for (const rewardInfo& entry : InfoItem::getWareList({GameConfig::cardup_mat_type})) {
        if (entry.item().num > 0) stones.push_back(entry.item());
    }
    // Higher quality comes first, and equal quality goes by ascending base_id: quality 4 with id
    // 20 stands before quality 3 with id 10. As ids settle the ties, rows keep their places
    // between refreshes.
    std::ranges::sort(stones, [](const ItemCount& a, const ItemCount& b) {
        const int qa = itemQuality(a.base_id);
        const int qb = itemQuality(b.base_id);
        return qa != qb ? qa > qb : a.base_id < b.base_id;
    });
    return stones;
}

}

// The level is tested before the limit, so stones come first and the limit break is offered only
// at the cap. A card at level 20 of 20 with limit 1 of 3 gives LIMIT; once a break raises the cap,
// the same card is back at STONES.
FRAME_card::LvupStep FRAME_card::getLvupStep() const {
    if (cardInfo_->level < InfoCard::getMaxLevel(*cardInfo_)) return LvupStep::STONES;
    if (cardInfo_->level_limit < InfoCard::getMaxLimit(*cardInfo_)) return LvupStep::LIMIT;
    return LvupStep::OVER;
}

void FRAME_card::initLvupUI() {
    stones_ = level_->createListOnFlag<LIST_card_mat>("flag_list");
    stones_->setEmptyText(getSrcText("没有经验石"));
    // The list asks for the chosen count through this callback, so stoneUseMap remains the place
    // where the count is kept.
    stones_->setFrame([this](int stoneID) { return getStoneUse(stoneID); });
    stones_->addTap([this](const auto& tap) { onStoneTap(tap.data, *tap.ui, stones_->toScreen(tap.point)); });
    const auto chosen = level_->createListOnFlag<LIST_card_mat_remove>("flag_stone");
    chosen->setTapGroup();
    // A tap on a chosen stone takes back the whole stack: with 5 chosen the change is -5, and the
    // entry is erased.
    chosen->addTap([this](const auto& tap) { changeStoneUse(tap.data.base_id, -static_cast<int>(tap.data.num)); });
    level_->createBarByTag("exp_bar");
    level_->button("bt_confirm", [this] { confirmLevelUp(); });

    limitCost_ = limit_->createListOnFlag<LIST_card_mat_limit>("flag_list");
    limitCost_->addTap([](const auto& tap) { FRAME_item_detail::open({tap.data.base_id, 1}); });
    limit_->button("bt_confirm_limit", [this] { confirmLimitUp(); });
}

void FRAME_card::refreshLvupUI() {
    // A tween left from the previous state would go on calling expUpdate and overwrite the values
    // drawn below.
    Looper::stopTween(expTween_);
    const LvupStep step = getLvupStep();
    // With nothing added, this draws the bar from the card's own experience.
    expUpdate(0);
    level_->show("label_level_need", step == LvupStep::STONES);
    level_->show("label_stone_remove", !stoneUseMap.empty());
    stones_->setVisible(step == LvupStep::STONES);
    limitCost_->setVisible(step == LvupStep::LIMIT);
    for (const auto& panel : {level_, limit_}) {
        panel->replaceLabelOnFlag("flag_level",
                                  {LabelText(*cardInfo_->level), LabelText(InfoCard::getMaxLevel(*cardInfo_))});
        panel->replaceLabelOnFlag("flag_limit",
                                  {LabelText(*cardInfo_->level_limit), LabelText(InfoCard::getMaxLimit(*cardInfo_))});
    }
    if (step == LvupStep::LIMIT) {
        // The item comes from the row of the card's kind, its amount from the base row.
        limitCost_->setItems({{InfoCard::getKind(*cardInfo_).integer("limit_item"),
                               InfoCard::getBase(*cardInfo_).integer64("limit_item_num")}});
    }
    level_->show("bt_confirm", step == LvupStep::STONES);
    limit_->show("bt_confirm_limit", step == LvupStep::LIMIT);
    limit_->show("bt_over", step == LvupStep::OVER);
    stones_->setItems(heldStones(), true);
    // The snapshot is the base that previews are compared with, so it must be taken before
    // showLvupAttributes and before any choice of stones is previewed again.
    snapshot_ = makeGrowthBase(*cardInfo_);
    showLvupAttributes(step);
    // A choice that is kept through a refresh is previewed again: the next confirm spends it.
    if (step == LvupStep::STONES && !stoneUseMap.empty()) onStoneUseChange();
}

// Fills the attribute panel of the current step: STONES writes to the one in level_, the other two
// steps to the one in limit_.
void FRAME_card::showLvupAttributes(LvupStep step) {
    switch (step) {
    case LvupStep::STONES:
        refreshGrowthBase(*face_, *cardInfo_);
        refreshGrowth(*level_->getUIByTag("flag_prop"), *cardInfo_, &snapshot_);
        break;
    case LvupStep::LIMIT: {
        // The limit break is previewed on a copy that is one limit higher, and the face compares
        // it with the snapshot. The attribute panel still gets the card as it is.
        proto::cardInfo next = *cardInfo_;
        next.level_limit = cardInfo_->level_limit + 1;
        refreshGrowthBase(*face_, next, &snapshot_);
        refreshGrowth(*limit_->getUIByTag("flag_prop"), *cardInfo_);
        break;
    }
    case LvupStep::OVER:
        refreshGrowthBase(*face_, *cardInfo_);
        refreshGrowth(*limit_->getUIByTag("flag_prop"), *cardInfo_);
        break;
    }
}

// ---- The choice of stones

std::int64_t FRAME_card::getStoneUse(int stoneID) const {
    // Uses find rather than the index operator, which would add an entry of 0 and make the map
    // look non-empty.
    const auto use = stoneUseMap.find(stoneID);
    return use == stoneUseMap.end() ? 0 : use->second;
}

void FRAME_card::onStoneTap(const ItemCount& held, UILayout& cell, engine::Vec2 point) {
    const auto slot = cell.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    // The areas are tested in order: the icon opens the details and changes nothing, then come the
    // use and remove buttons.
    if (slot->hitTestByComponent("bg", point, true)) {
        FRAME_item_detail::open({held.base_id, 1});
        return;
    }
    if (cell.hitTestByComponent("bt_use", point, true)) {
        // refreshFire sets isTop_ when the stones chosen so far already reach the cap, so more
        // would add no level.
        if (isTop_) return Alert::open(getSrcText("已达到最大等级"));
        // Once all the held stones of this kind are chosen, a further tap does nothing.
        if (held.num > getStoneUse(held.base_id)) changeStoneUse(held.base_id, 1);
        return;
    }
    if (cell.component("bt_remove")->isVisible() && cell.hitTestByComponent("bt_remove", point, true) &&
        getStoneUse(held.base_id) > 0) {
        changeStoneUse(held.base_id, -1);
    }
}

void FRAME_card::changeStoneUse(int stoneID, int by) {
    const std::int64_t count = getStoneUse(stoneID) + by;
    // The map holds positive counts only. The checks with empty() rely on this to tell whether
    // anything is chosen.
    if (count > 0) {
        stoneUseMap[stoneID] = count;
    } else {
        stoneUseMap.erase(stoneID);
    }
    onStoneUseChange();
}

void FRAME_card::onStoneUseChange() {
    std::vector<ItemCount> chosen;
    for (const auto& [id, count] : stoneUseMap) chosen.push_back({id, count});
    // Highest quality first; the stable sort leaves stones of equal quality in the order of the
    // map.
    std::ranges::stable_sort(chosen, std::greater{}, [](const ItemCount& stone) { return itemQuality(stone.base_id); });
    level_->getMember("flag_stone").as<LIST_card_mat_remove>()->setItems(std::move(chosen));
    level_->show("label_stone_remove", !stoneUseMap.empty());
    // The held stones themselves are unchanged; the rows are set again so that they pick up the
    // new chosen counts.
    stones_->setItems(heldStones(), true);
    refreshFire();
}

// Sums each stone's use_value1 times its count: 3 stones worth 100 and 2 worth 500 give 1300.
std::int64_t FRAME_card::chosenExp() const {
    std::int64_t total = 0;
    for (const auto& [id, count] : stoneUseMap)
        total += CsvParser::getCsvData("item", id).integer64("use_value1") * count;
    return total;
}

// ---- The preview

void FRAME_card::refreshFire() {
    Looper::stopTween(expTween_);
    const std::int64_t total = chosenExp();
    const InfoCard::Experience reached = InfoCard::getExpAdded(*cardInfo_, total);
    isTop_ = reached.isMax;
    // Only the level is raised in the copy, which is what the attribute preview compares with the
    // snapshot.
    proto::cardInfo raised = *cardInfo_;
    raised.level = reached.level;
    refreshGrowth(*level_->getUIByTag("flag_prop"), raised, &snapshot_);
    const bool rises = reached.level > *cardInfo_->level;
    level_->replaceLabelGroupOnFlag("flag_level",
                                    {GroupPiece(reached.level, {.color = rises ? Style::green : Style::font3}),
                                     GroupPiece(InfoCard::getMaxLevel(*cardInfo_), {.color = Style::font3})});
    // The bar runs from the previous total to the new one: after 300 and then 500, it moves from
    // 300 to 500. preExp is set to the target at once, so a tween cut short does not alter the
    // next start.
    const double from = preExp;
    preExp = static_cast<double>(total);
    // The tween can outlive the screen, so it holds a weak reference and does nothing once the
    // screen is gone.
    const auto update = [self = weakOf(this)](const TweenValues& now) {
        if (self) self->expUpdate(now[0]);
    };
    expTween_ = Looper::tween(kBarFrames, {from}, {preExp}, "linear", {}, update);
}

void FRAME_card::expUpdate(double addedExp) {
    // The level is worked out anew for each step of the tween, so the bar starts over whenever a
    // level is passed.
    const InfoCard::Experience reached = InfoCard::getExpAdded(*cardInfo_, std::llround(addedExp));
    if (reached.isMax) {
        level_->setBarProgressByTag("exp_bar", 1);
        level_->createLabelOnFlag("flag_up", "MAX", {.noLocal = true});
        return;
    }
    // 150 of 600 fills a quarter of the bar. Where no experience is needed the part is 0, which
    // avoids a division by zero.
    const double part =
        reached.expNeeded > 0 ? static_cast<double>(reached.exp) / static_cast<double>(reached.expNeeded) : 0;
    level_->setBarProgressByTag("exp_bar", part);
    level_->replaceLabelOnFlag("flag_up", {LabelText(reached.level - *cardInfo_->level)});
}

// ---- The requests

void FRAME_card::confirmLevelUp() {
    // Id and stones are copied into the request, so later changes to the choice do not reach it.
    std::vector<proto::cardMaterialItem> items;
    for (const auto& [id, count] : stoneUseMap) items.push_back({.base_id = id, .num = count});
    const CardId id = cardInfo_->id;
    guarded(
        [id, items](OnSuccess onSuccess, OnError onFailure) { InfoCard::levelup(id, {}, items, onSuccess, onFailure); },
        "升级成功",
        [this] {
            // The choice and preExp are reset together; with the old preExp the next tween would
            // start from the spent total. The chosen list is emptied by hand, because
            // refreshLvupUI redraws it only while stones are chosen.
            stoneUseMap.clear();
            preExp = 0;
            level_->getMember("flag_stone").as<LIST_card_mat_remove>()->setItems({});
            level_->hide("label_stone_remove");
        });
}

// isTop_ may still be true from the stones that led to the old cap. refreshFire would correct it,
// but a refresh does not reach that while nothing is chosen, and the first tap on a stone would be
// refused.
void FRAME_card::confirmLimitUp() {
    const CardId id = cardInfo_->id;
    guarded([id](OnSuccess onSuccess, OnError onFailure) { InfoCard::limitup(id, onSuccess, onFailure); }, "突破成功",
            [this] { isTop_ = false; });
}
