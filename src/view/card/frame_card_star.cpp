// The card screen's third and fourth tabs: stars bought with items, and growth from an item or a twin of the card.

#include "engine/action.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/sheet_util.h"
#include "ui/alert.h"
#include "ui/pop_msg.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "view/card/card_lists.h"
#include "view/card/frame_card.h"
#include "view/common/drop_slot.h"
#include "view/item/frame_item_detail.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace {

constexpr double kCardStarPitch = 34;
constexpr double kPulseSeconds = 0.5;
constexpr double kPulsePause = 0.2;
// A growth value or limit of 1000 counts as full: limits are capped here, and bars and rates are
// divided by it.
constexpr double kFull = 1000;
constexpr double kHintSize = 20;
constexpr double kValueSize = 20;

constexpr const char* kNoRoom = "使用该素材没有成长空间";
constexpr const char* kHelp = "素材成长：\n使用道具「魔力的痕迹」进行属性成长时，将在一定的浮动范围内增加卡片各项属性的"
                              "成长值，本成长方式不会增加卡片的"
                              "属性成长上限。\n\n同名卡成长：\n使用与本卡片同名的怪物卡进行属性成长时，将增加固定数值的"
                              "各项属性成长值以及成长值上限。"
                              "若在成长过程中，存在素材卡片的某些属性成长值、成长值上限大于自身的情况，则先继承素材卡片"
                              "中更高的成长值、成长值上限，再增"
                              "加固定数值的各项属性成长值以及成长值上限。";

std::vector<ItemCount> starCost(const proto::cardInfo& card) {
    const Row row = InfoCard::getBaseStar(card);
    std::vector<ItemCount> cost;
    // Reads numbered column pairs from 1 up and stops at the first number where neither is set, so
    // a gap ends the list: with 1 and 3 set but not 2, only the first is read. A missing row gives
    // an empty cost.
    for (int n = 1; row && (row.isSet(fmt::format("star_item_{}", n)) || row.isSet(fmt::format("star_item_num_{}", n)));
         ++n) {
        cost.push_back(
            {row.integer(fmt::format("star_item_{}", n)), row.integer64(fmt::format("star_item_num_{}", n))});
    }
    return cost;
}

bool isFilled(const Row& kind, int slot) {
    return kind && !kind.text(fmt::format("attr_{}", slot)).empty();
}

/// Room for the growth item. Only the slots that the kind fills count: an empty one cannot grow.
bool checkGrowthItem(const proto::cardInfo& card) {
    const Row kind = InfoCard::getKind(card);
    for (int slot = 1; slot <= FRAME_card::kSlots; ++slot) {
        // Growth must be strictly below its limit: 400 of 600 has room, 600 of 600 has none.
        if (isFilled(kind, slot) && card.growth[slot] < card.limit[slot]) return true;
    }
    return false;
}

/// Room for a twin, which also raises the limits.
bool checkGrowthCard(const proto::cardInfo& card) {
    const Row kind = InfoCard::getKind(card);
    for (int slot = 1; slot <= FRAME_card::kSlots; ++slot) {
        if (!isFilled(kind, slot)) continue;
        // A slot at 700 of 700 has no room for the item but still has some for a twin. Only when
        // all the filled slots stand at 1000 of 1000 is a twin refused.
        if (card.limit[slot] < static_cast<std::int64_t>(kFull) || card.growth[slot] < card.limit[slot]) return true;
    }
    return false;
}

// A null column means that the material does not affect this value. It gives default bounds, as
// does a cell without a readable range.
SheetUtil::Bounds boundsOf(const Row& kind, const char* column) {
    if (!column) return {};
    return SheetUtil::getMinMax(kind[column]).value_or(SheetUtil::Bounds());
}

/// The least and the most that the chosen material can give, slot by slot.
struct GrowthRange {
    proto::cardInfo low;
    proto::cardInfo high;
};

// Both ends start as copies of the card and differ only in which bound is added. Without a choice
// neither column is set, so both ends are worked out with the default bounds.
GrowthRange growthRange(const proto::cardInfo& card, const GrowthRow* chosen) {
    GrowthRange range{card, card};
    const Row kind = InfoCard::getKind(card);
    const char* growthCell = nullptr;
    const char* limitCell = nullptr;
    const auto material = chosen ? chosen->entry.record<proto::cardInfo>() : nullptr;
    if (chosen && chosen->kind == GrowthRow::CARD && material) {
        growthCell = "card_growth_value";
        limitCell = "card_growth_limit";
    } else if (chosen && chosen->kind == GrowthRow::ITEM) {
        // The item names no limit column, so it raises growth only, within the present limits.
        growthCell = "item_growth_value";
    }
    const SheetUtil::Bounds growth = boundsOf(kind, growthCell);
    const SheetUtil::Bounds limit = boundsOf(kind, limitCell);
    for (int slot = 1; slot <= FRAME_card::kSlots; ++slot) {
        for (auto* copy : {&range.low, &range.high}) {
            // A twin's higher values are taken over before anything is added. A card at 300 of 500
            // with a twin at 450 of 400 goes on from 450 of 500.
            if (material && limitCell) {
                copy->limit[slot] = std::max(*card.limit[slot], *material->limit[slot]);
                copy->growth[slot] = std::max(*card.growth[slot], *material->growth[slot]);
            }
            const bool isLow = copy == &range.low;
            const double limitAdd = isLow ? limit.min : limit.max;
            const double growthAdd = isLow ? growth.min : growth.max;
            // The limit is settled first because it caps the growth below. With 450 of 500, a
            // limit gain of 20 and a growth gain of 80, the limit becomes 520 and the growth stops
            // at 520 instead of 530. The limit itself stops at 1000.
            copy->limit[slot] =
                std::min<std::int64_t>(*copy->limit[slot] + std::llround(limitAdd), static_cast<std::int64_t>(kFull));
            copy->growth[slot] =
                std::min<std::int64_t>(*copy->growth[slot] + std::llround(growthAdd), *copy->limit[slot]);
        }
    }
    return range;
}

}

// ---- Stars

void FRAME_card::initStarUI() {
    starCost_ = star_->createListOnFlag<LIST_card_mat_star>("flag_list");
    starCost_->addTap([](const auto& tap) { FRAME_item_detail::open({tap.data.base_id, 1}); });
    star_->button("bt_confirm", [this] { confirmStarUp(); });
}

void FRAME_card::refreshStarupUI() {
    const int top = InfoCard::getMaxStar(*cardInfo_);
    const int star = static_cast<int>(*cardInfo_->star);
    const auto stars = UIUtil::createStar(*star_, "star", top, {.dx = kCardStarPitch, .align = Style::center});
    // Frame 1 marks a star already reached, frame 2 one still open: at 3 of 5, indexes 0 to 2 get
    // frame 1.
    for (int i = 0; i < std::ssize(stars); ++i) stars[i]->setFrame(i < star ? 1 : 2);
    starCost_->setItems(starCost(*cardInfo_));

    const auto puyo = star_->component("star_puyo");
    // The pulse repeats forever, so each refresh has to stop the old one before it starts another
    // on the same component.
    puyo->stopAllActions();
    // The star count is also the index of the next star to gain: at 3 of 5 the pulse sits on
    // stars[3], the fourth. The size check keeps that index inside the list.
    const bool below = star < top && star < std::ssize(stars);
    puyo->setVisible(below);
    if (below) {
        puyo->setPosition(stars[star]->getPosition());
        // A pulse stopped halfway leaves the component partly faded, so it starts again from full
        // opacity.
        puyo->setOpacity(255);
        // One round lasts 1.4 seconds: a pause of 0.2, a fade out of 0.5, and the same again for
        // the fade in.
        puyo->runAction(engine::action::forever(engine::action::sequence(
            {engine::action::delay(kPulsePause), engine::action::fadeTo(kPulseSeconds, 0),
             engine::action::delay(kPulsePause), engine::action::fadeTo(kPulseSeconds, 255)})));
    }
    star_->show("label_need", star < top);
    star_->show("bt_confirm", star < top);
    star_->show("label_max", star >= top);
    star_->show("bt_over", star >= top);
    star_->replaceLabelOnFlag("flag_star", {star, top});
}

void FRAME_card::confirmStarUp() {
    const CardId id = cardInfo_->id;
    guarded([id](OnSuccess onSuccess, OnError onFailure) { InfoCard::starup(id, onSuccess, onFailure); }, "升星成功");
}

// ---- Growth

void FRAME_card::initGrowthUI() {
    materials_ = growth_->createListOnFlag<LIST_card_mat_growth>("flag_list");
    materials_->addTap([this](const auto& tap) { onGrowthTap(tap.index, *tap.ui, materials_->toScreen(tap.point)); });
    growth_->button("bt_confirm", [this] { confirmGrowth(); });
    growth_->button("hint", [] { POP_msg::open(getSrcText(kHelp), {.size = kHintSize, .align = Style::left}); });
}

void FRAME_card::refreshGrowthUI() {
    // The confirm button stays as long as one kind of material can still help; whether the chosen
    // row can is checked by hasRoomFor.
    const bool hasRoom = checkGrowthItem(*cardInfo_) || checkGrowthCard(*cardInfo_);
    growth_->show("label_need", hasRoom);
    growth_->show("bt_confirm", hasRoom);
    growth_->show("label_max", !hasRoom);
    growth_->show("bt_over", !hasRoom);

    const Row kind = InfoCard::getKind(*cardInfo_);
    // The growth item is listed whether or not the player holds it, so the twins always begin at
    // the fourth row.
    std::vector<GrowthRow> rows{
        {.kind = GrowthRow::TITLE_1},
        {.kind = GrowthRow::ITEM,
         .entry = {DropType::ITEM, ItemCount{kind.integer("growth_item"), kind.integer64("growth_item_num")}}},
        {.kind = GrowthRow::TITLE_2},
    };
    const CardRef target = cardInfo_;
    const auto twins = InfoCard::getWareList([target](const rewardInfo& entry) {
        const auto card = entry.record<proto::cardInfo>();
        // A twin is another card with the same base_id. The card itself and locked cards are left
        // out, as a material is used up.
        return card && card->id != target->id && card->base_id == target->base_id && card->locked != 1;
    });
    for (const rewardInfo& twin : twins) rows.push_back({.kind = GrowthRow::CARD, .entry = twin});
    materials_->setCard(cardInfo_);
    // The choice is a row number, not a card id, so the code that reads it later checks it against
    // the current rows.
    materials_->setChosen(growthChoice_);
    materials_->setItems(std::move(rows), true);
    // Comes last because it reads the chosen row back from the list filled just above.
    refreshGrowthProp();
}

// Any row that is not the item is judged as a twin, so callers must sort out the title rows first.
bool FRAME_card::hasRoomFor(int index) const {
    const GrowthRow& row = materials_->getData(index);
    return row.kind == GrowthRow::ITEM ? checkGrowthItem(*cardInfo_) : checkGrowthCard(*cardInfo_);
}

void FRAME_card::onGrowthTap(int index, UILayout& cell, engine::Vec2 point) {
    const GrowthRow row = materials_->getData(index);
    if (row.kind == GrowthRow::TITLE_1 || row.kind == GrowthRow::TITLE_2) return;
    // A tap on the icon only shows the item or the card and leaves the choice as it was.
    if (cell.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->hitTestByComponent("bg", point, true)) {
        if (row.kind == GrowthRow::ITEM) {
            FRAME_item_detail::open({row.entry.baseId(), 1});
        } else {
            openPreview(row.entry.record<proto::cardInfo>(), OPEN_TYPE::LOOK);
        }
        return;
    }
    // A refused tap returns before growthChoice_ is set, so the earlier choice stays.
    if (!hasRoomFor(index)) return Alert::open(getSrcText(kNoRoom));
    growthChoice_ = index;
    materials_->setChosen(growthChoice_);
    // The same rows are set again, from a copy, so that they are redrawn with the new mark.
    materials_->setItems(std::vector(materials_->items()), true);
    refreshGrowthProp();
}

void FRAME_card::refreshGrowthProp() {
    const auto prop = growth_->getUIByTag("flag_prop");
    refreshGrowth(*prop, *cardInfo_);
    // Rows are counted from 1. A choice beyond the present rows is treated as none, and the range
    // is then worked out without a material.
    const bool chosen = growthChoice_ && *growthChoice_ >= 1 && *growthChoice_ <= std::ssize(materials_->items());
    const GrowthRow* row = chosen ? &materials_->getData(*growthChoice_) : nullptr;
    const auto [low, high] = growthRange(*cardInfo_, row);
    const Row kind = InfoCard::getKind(*cardInfo_);
    for (int slot = 1; slot <= kSlots; ++slot) {
        const auto now = getValuePack(*cardInfo_, slot);
        const auto label = fmt::format("label_attr_{}", slot);
        const auto range = fmt::format("label_attr_range_{}", slot);
        // A slot without a value loses its labels, so nothing remains from a card shown before.
        if (!now) {
            growth_->removeLabelGroupOnFlag(label);
            prop->removeLabelOnFlag(range);
            continue;
        }
        // The copies differ from the card only in growth and limit, so a slot that has a value now
        // has one in both.
        const auto lowPack = *getValuePack(low, slot);
        const auto highPack = *getValuePack(high, slot);
        const bool flatUp = lowPack.flat > now->flat || highPack.flat > now->flat;
        const LabelStyle value{.size = kValueSize, .color = Style::font3, .noLocal = true};
        const LabelStyle gain{.size = kValueSize, .color = flatUp ? Style::green : Style::font3, .noLocal = true};
        // The pieces are the attribute's name, its present value, and the least and the most it
        // can gain. Both gains turn green as soon as either end is above the present value.
        growth_->replaceLabelGroupOnFlag(
            label,
            {GroupPiece(CsvParser::getCsvData("attr", kind.text(fmt::format("attr_{}", slot))).text("name"), value),
             GroupPiece(numberText(now->flat), value), GroupPiece(numberText(lowPack.flat - now->flat), gain),
             GroupPiece(numberText(highPack.flat - now->flat), gain)});
        // The difference is floored before the division, so the rate keeps three decimals at most:
        // 125.7 becomes 125 and then 0.125.
        const double lowRate = std::floor(lowPack.rate - now->rate) / kFull;
        const double highRate = std::floor(highPack.rate - now->rate) / kFull;
        prop->replaceLabelOnFlag(range, {lowRate, highRate},
                                 {.color = lowRate > 0 || highRate > 0 ? Style::green : Style::font3});
        const auto vup = fmt::format("attr_vup_bar_{}", slot);
        const auto up = fmt::format("attr_up_bar_{}", slot);
        prop->createBarByTag(vup);
        prop->createBarByTag(up);
        // The bars show the best case: a highest growth of 520 fills 0.52 of the one, and the
        // highest limit fills the other.
        prop->setBarProgressByTag(vup, static_cast<double>(highPack.growth) / kFull);
        prop->setBarProgressByTag(up, static_cast<double>(highPack.limit) / kFull);
    }
}

void FRAME_card::confirmGrowth() {
    // Everything is tested again here, because a refresh may have changed the card or the rows
    // since the tap.
    const bool chosen = growthChoice_ && *growthChoice_ >= 1 && *growthChoice_ <= std::ssize(materials_->items());
    if (!chosen) return Alert::open(getSrcText("请先选择素材"));
    const GrowthRow row = materials_->getData(*growthChoice_);
    if (row.kind != GrowthRow::ITEM && row.kind != GrowthRow::CARD) return Alert::open(getSrcText("请先选择素材"));
    if (!hasRoomFor(*growthChoice_)) return Alert::open(getSrcText(kNoRoom));
    if (row.kind == GrowthRow::ITEM) return sendGrowth({}, row.entry.baseId());
    // A CARD row always carries a record, since the filter in refreshGrowthUI admits no twin
    // without one.
    const auto material = row.entry.record<proto::cardInfo>();
    // The material is consumed, so one above the first star needs a confirmation. The dialog keeps
    // only the id, not the row, which may be replaced while it is open.
    if (material->star > 1) {
        POP_notice::open(getSrcText("素材卡片已升星，确认消耗掉吗？"),
                         {.confirmFunc = safeFunc([this, id = material->id] { sendGrowth(id, {}); })});
        return;
    }
    sendGrowth(material->id, {});
}

// Callers fill exactly one of the two: the id of the twin to consume, or the base id of the growth
// item.
void FRAME_card::sendGrowth(std::optional<CardId> material, std::optional<int> item) {
    const CardId id = cardInfo_->id;
    guarded([id, material, item](OnSuccess onSuccess,
                                 OnError onFailure) { InfoCard::growthup(id, material, item, onSuccess, onFailure); },
            "卡片获得成长");
}
