/*
 * Moves the enhancement experience of a source piece into a target and shows the result before the
 * player commits to it. Choosing a piece leads to refresh(), which calls showExchange() once both
 * slots are filled; there addEquipFire() simulates the climb of the target and receivedShare()
 * tells how much of the experience survives the cap. That share stays in share_, where extract()
 * reads it to decide whether to ask before send() makes the request. The simulation only feeds the
 * display and this question: the request carries nothing but the two piece ids.
 */
#include "view/dust/forge_extract.h"

#include "model/equip/info_equip.h"
#include "model/item/info_item.h"
#include "proto/records/equip.h"
#include "rules/enhance.h"
#include "runtime/cell.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "view/common/item_lists.h"
#include "view/equip/list_equip_attr.h"

#include <algorithm>
#include <cmath>

using Localization::getSrcText;

namespace {

constexpr double kFigureSize = 24;

/// By attribute, in the order of the main attributes.
std::vector<CombatAttr::EquipDisplay::Enhancement> enhancementsOf(const proto::equipInfo& piece) {
    return CombatAttr::getEquipDisplay(piece).enhancements;
}

}

void FRAME_dust_displace_enhance::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_dust_displace_enhance>()->present(npc);
}

std::int64_t FRAME_dust_displace_enhance::getMat(const proto::equipInfo& equipInfo) {
    return Enhance::invested(equipInfo);
}

std::int64_t FRAME_dust_displace_enhance::getFireNeed(int obj, const proto::equipInfo& equipInfo) {
    return Enhance::getFireNeed(equipInfo, obj);
}

// Plays the climb through on local values and leaves the piece as it is. Below the cap, with 30
// stored, 250 added and steps of 100, 150 and 200, the pool of 280 pays two steps and keeps 30:
// levels is 2 and received is 250 + 30 = 280. At the cap the rest is dropped: one level below it,
// with 50 stored, 200 added and a step of 100, received is 100 and top is set.
FRAME_dust_displace_enhance::Climb FRAME_dust_displace_enhance::addEquipFire(const proto::equipInfo& equipInfo,
                                                                             std::int64_t fire) {
    const int cap = InfoEquip::getEnhanceMax();
    int level = equipInfo.enhance_level;
    double pool = static_cast<double>(*equipInfo.fire + fire);
    Climb climb;
    double received = 0;
    // The level is compared with the cap first, so the price of a step beyond the cap is never
    // asked for.
    while (level < cap && getFireNeed(level, equipInfo) <= pool) {
        const auto step = static_cast<double>(getFireNeed(level, equipInfo));
        pool -= step;
        received += step;
        ++level;
        ++climb.levels;
        if (level >= cap) {
            pool = 0;
            climb.top = true;
        }
    }
    // Covers a piece that starts at the cap, for which the loop does not run: levels and received
    // stay 0, and top is set.
    if (level >= cap) {
        pool = 0;
        climb.top = true;
    }
    climb.received = toInteger64(received + std::floor(pool));
    return climb;
}

double FRAME_dust_displace_enhance::receivedShare(const proto::equipInfo& target, std::int64_t extracted,
                                                  const Climb& climb) {
    // With nothing extracted nothing can be lost, and the division below would have a zero
    // divisor.
    if (extracted <= 0) return 1;
    // Below the cap received equals the stored experience plus the extracted, so the share is
    // exactly 1. At the cap, 100 received with 50 stored and 200 extracted gives (100 - 50) / 200
    // = 0.25. Reaching the cap is not a loss in itself: with 50 extracted instead, the same step
    // gives 50 / 50 = 1.
    return static_cast<double>(climb.received - *target.fire) / static_cast<double>(extracted);
}

void FRAME_dust_displace_enhance::initUI() {
    DustForgeScreen::initUI();
    for (const int slot : {kSource, kTarget}) {
        const auto list = createListOnFlag<LIST_equip_attr>("flag_attrlist" + DustForge::slotSuffix(slot));
        list->isBounc = false;
        lists_[slot - 1] = list;
        wireSlot(
            DustForge::slotSuffix(slot), [this, slot] { choose(slot); }, [this, slot] { return pieces_[slot - 1]; });
    }
    button("bt_confirm", [this](engine::Vec2) { extract(); });
    refreshCost();
}

void FRAME_dust_displace_enhance::subscribe() {
    ManagerInfo::onDataChange(this, InfoEquip::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this] { refreshCost(); });
}

void FRAME_dust_displace_enhance::choose(int slot) {
    std::vector<EquipId> except;
    for (const EquipRef& piece : pieces_) {
        if (piece) except.push_back(piece->id);
    }
    pick(
        getSrcText("选择置换的装备"), except,
        [slot](const proto::equipInfo& piece) {
            // A source must have experience to give, and a target must have at least one level
            // left to climb.
            return slot == kSource ? getMat(piece) > 0 : piece.enhance_level < InfoEquip::getEnhanceMax();
        },
        safeFunc([this, slot](const EquipRef& chosen) {
            pieces_[slot - 1] = chosen;
            // Both slots are redrawn, not just the chosen one, because the lines of each depend on
            // whether the other is filled. refresh() does not touch the cost, so that is updated
            // separately.
            refresh();
            refreshCost();
        }));
}

void FRAME_dust_displace_enhance::refreshCost() {
    const int item = CsvParser::getConfig("enhance_displace_item").integer();
    const EquipRef& source = pieces_[kSource - 1];
    const EquipRef& target = pieces_[kTarget - 1];
    // A count of 0 leaves the cost empty until both pieces are there to price it.
    if (!source || !target) return showCost(item, 0);
    // The higher of the two values picks the row in either table, and the two pieces need not
    // share the same maximum. With enhancement levels 3 and 7 and piece levels 40 and 60, rows 7
    // and 60 are used; a number of 12 and a ratio of 1.3 give 15.6, rounded up to 16.
    const Row enhancement =
        CsvParser::getCsvData("enhance_base_num", std::max(*source->enhance_level, *target->enhance_level));
    const Row level = CsvParser::getCsvData("equip_base_num", std::max(*source->level, *target->level));
    showCost(item, toInteger64(
                       std::ceil(enhancement.number("enhance_displace_num") * level.number("enhance_displace_ratio"))));
}

void FRAME_dust_displace_enhance::refresh() {
    for (const int slot : {kSource, kTarget}) {
        const EquipRef& piece = pieces_[slot - 1];
        showSlot(DustForge::slotSuffix(slot), piece);
        show("hint" + DustForge::slotSuffix(slot), !piece);
        if (!piece) {
            lists_[slot - 1]->setItems({});
            removeLabelOnFlag("flag_enhance" + DustForge::slotSuffix(slot));
        }
    }
    // From here on at most one slot is filled, so the figures of an earlier exchange must go.
    // share_ keeps its old value, which does no harm because extract() checks both slots before
    // reading it.
    if (pieces_[kSource - 1] && pieces_[kTarget - 1]) return showExchange();
    for (const char* tag : {"flag_exp_from", "flag_exp_to", "flag_exp_percent"}) removeLabelOnFlag(tag);
    removeLabelGroupOnFlag("flag_level_new");
    removeLabelOnFlag("flag_level_new");
    for (const int slot : {kSource, kTarget}) {
        if (pieces_[slot - 1]) showSlotLines(slot, std::nullopt);
    }
}

void FRAME_dust_displace_enhance::showExchange() {
    const proto::equipInfo& source = *pieces_[kSource - 1];
    const proto::equipInfo& target = *pieces_[kTarget - 1];
    const std::int64_t extracted = getMat(source);
    const Climb climb = addEquipFire(target, extracted);
    const LabelStyle figure{.size = kFigureSize, .color = Style::font3};
    createLabelOnFlag("flag_exp_from", std::to_string(extracted), figure);
    createLabelOnFlag("flag_exp_to", std::to_string(climb.received), figure);

    share_ = receivedShare(target, extracted, climb);
    if (share_ >= 1) {
        createLabelOnFlag("flag_exp_percent", getSrcText("全部提取"),
                          {.size = kFigureSize, .color = Style::enableColor});
    } else {
        // Cut down to a tenth of a percent, not rounded: 0.25 shows as 25% and 0.9999 as 99.9%, so
        // a small loss does not read as 100%.
        const double tenths = std::floor(share_ * 1000) / 10;
        createLabelOnFlag("flag_exp_percent", numberText(tenths) + "%",
                          {.size = kFigureSize, .color = Style::disableColor});
    }
    const int cap = InfoEquip::getEnhanceMax();
    const int newLevel = std::min<int>(cap, static_cast<int>(*target.enhance_level) + climb.levels);
    replaceLabelGroupOnFlag("flag_level_new",
                            {{*target.enhance_level, figure},
                             {newLevel, figure},
                             {cap, {.size = kFigureSize, .color = climb.top ? Style::disableColor : Style::font3}}});
    // The source is shown falling to level 0, the target rising to the level just worked out.
    showSlotLines(kSource, 0);
    showSlotLines(kTarget, newLevel);
}

/// With `newLevel` the lines show the change to it; without, the piece as it stands.
void FRAME_dust_displace_enhance::showSlotLines(int slot, std::optional<int> newLevel) {
    const proto::equipInfo& piece = *pieces_[slot - 1];
    const std::string tag = "flag_enhance" + DustForge::slotSuffix(slot);
    const auto now = enhancementsOf(piece);
    EquipAttrRows::Rows rows;
    if (!newLevel) {
        if (piece.enhance_level == 0)
            createLabelOnFlag(tag, getSrcText("尚未强化"));
        else
            createLabelOnFlag(tag, StringUtil::replace(getSrcText("强化+{1}"), *piece.enhance_level));
        for (const auto& line : now)
            rows.push_back({.type = EquipAttrRow::kEnhance,
                            .text = DustForge::coloured(CombatAttr::getEnhanceDesc(line.attr, numberText(line.value)),
                                                        Style::fontEnhance)});
        lists_[slot - 1]->setItems(std::move(rows));
        return;
    }
    createLabelOnFlag(tag, StringUtil::replace(getSrcText("强化+{1} > {2}"), *piece.enhance_level, *newLevel));
    // The values at the new level come from the same display calculation, run on a copy, so the
    // piece itself keeps its level.
    proto::equipInfo raised = piece;
    raised.enhance_level = *newLevel;
    for (const auto& line : enhancementsOf(raised)) {
        // Lines are matched by attribute and not by position, since the raised piece may list
        // attributes that it does not have yet; those start from 0.
        const auto before = std::ranges::find(now, line.attr, &CombatAttr::EquipDisplay::Enhancement::attr);
        const double value = before != now.end() ? before->value : 0;
        const std::string text =
            CombatAttr::getEnhanceDesc(line.attr, numberText(value)) + " > " + numberText(line.value);
        rows.push_back({.type = EquipAttrRow::kEnhance, .text = DustForge::coloured(text, Style::fontEnhance)});
    }
    // The source is listed by what it has now, each value going to 0, so its rows do not depend on
    // which lines the display gives for level 0.
    if (slot == kSource) {
        rows.clear();
        for (const auto& line : now) {
            const std::string text = CombatAttr::getEnhanceDesc(line.attr, numberText(line.value)) + " > 0";
            rows.push_back({.type = EquipAttrRow::kEnhance, .text = DustForge::coloured(text, Style::fontEnhance)});
        }
    }
    lists_[slot - 1]->setItems(std::move(rows));
}

void FRAME_dust_displace_enhance::extract() {
    if (!pieces_[kSource - 1] || !pieces_[kTarget - 1]) return Alert::open(getSrcText("请选择要置换的装备"));
    if (share_ < 1) {
        POP_notice::open(getSrcText("提取后将损失溢出的强化经验，是否继续？"),
                         {.confirmFunc = safeFunc([this] { send(); })});
        return;
    }
    send();
}

void FRAME_dust_displace_enhance::send() {
    const EquipRef source = pieces_[kSource - 1];
    const EquipRef target = pieces_[kTarget - 1];
    // Checked again because the call may come from the notice, some time after extract() looked at
    // the slots.
    if (!source || !target) return;
    InfoEquip::dustDisplaceEnhance(source->id, target->id, safeFunc([this] {
                                       Alert::open(getSrcText("提取成功"));
                                       bounce();
                                       // The source has given up its experience, so its slot is
                                       // emptied while the target stays for another exchange.
                                       // refresh() then clears the exchange figures.
                                       pieces_[kSource - 1] = nullptr;
                                       refresh();
                                   }));
}
