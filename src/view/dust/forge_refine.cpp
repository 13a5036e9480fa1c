/*
 * Lets the player re-roll a piece's values, compare them with the present ones and keep or drop
 * the result. refine() requests a preview and stores the reply in preview_; refresh() applies its
 * seeds to a copy of the piece, colours the differences and sets rise_ if a main value went up.
 * That flag steers the questions: leaving or switching pieces asks when a rise would be lost,
 * saving asks when there is none. busy_ is shared by refine() and keep(), so only one of their
 * requests runs at a time.
 */
#include "view/dust/forge_refine.h"

#include "model/equip/info_equip.h"
#include "model/item/info_item.h"
#include "proto/records/equip.h"
#include "runtime/cell.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "view/equip/list_equip_attr.h"

using Localization::getSrcText;

namespace {

constexpr double kArrowDim = 100;

/// A value line: the attribute and its value, or the piece's special one.
struct Line {
    AttrId attr;
    double value = 0;
    // Selects the row kind and the neutral colour, and keeps the line from counting as a rise.
    bool isSpecial = false;
};

// The special line comes last, after the main ones in display order. refresh() compares the
// results of several calls position by position, so this order has to stay the same for each set
// of options.
std::vector<Line> linesOf(const proto::equipInfo& piece, const CombatAttr::EquipOptions& options = {}) {
    const auto display = CombatAttr::getEquipDisplay(piece, options);
    std::vector<Line> lines;
    for (const auto& entry : display.list) lines.push_back({entry.attr, entry.value});
    if (display.dustSpecial) lines.push_back({display.dustSpecial->attr, display.dustSpecial->value, true});
    return lines;
}

EquipAttrRow rowOf(const Line& line, const std::string& value, engine::Color color) {
    const auto kind = line.isSpecial ? EquipAttrRow::kDustSpecial : EquipAttrRow::kValue;
    // Only the value is coloured; it is then set into the attribute's description.
    return {.type = kind, .text = CombatAttr::getAttrDesc(line.attr, DustForge::coloured(value, color))};
}

std::string signedText(double value) {
    // Adds just the plus: 5 becomes "+5", 0 stays without a sign, and a negative number is left to
    // numberText().
    return (value > 0 ? "+" : "") + numberText(value);
}

}

void FRAME_dust_refine::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_dust_refine>()->present(npc);
}

void FRAME_dust_refine::initUI() {
    DustForgeScreen::initUI();
    now_ = createListOnFlag<LIST_equip_attr>("flag_attr_1");
    next_ = createListOnFlag<LIST_equip_attr>("flag_attr_2");
    range_ = createListOnFlag<LIST_equip_attr>("flag_range");
    for (const auto& list : {now_, next_, range_}) list->isBounc = false;
    wireSlot("", [this] { choose(); }, [this] { return piece_; });
    button("bt_refine", [this](engine::Vec2) { refine(); });
    // Both buttons roll; refresh() shows the first without a preview and the second beside the
    // save button once there is one.
    button("bt_refine_1", [this](engine::Vec2) { refine(); });
    button("bt_confirm", [this](engine::Vec2) { save(); });
    tapArea("close_mask", [this](engine::Vec2) {
        if (!hasRise()) return closeSelf();
        POP_notice::open(getSrcText("当前有属性提升，是否放弃并退出？"),
                         {.confirmFunc = safeFunc([this] { closeSelf(); }),
                          .confirmDesc = getSrcText("退出"),
                          .confirmButtonStyle = BUTTON_STYLE::RED});
    });
    const Row season = DustForge::growthRow();
    showCost(season ? season.integer("refine_item") : 0, season ? season.integer64("refine_item_num") : 0);
}

void FRAME_dust_refine::subscribe() {
    ManagerInfo::onDataChange(this, InfoEquip::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this] {
        const Row season = DustForge::growthRow();
        showCost(season ? season.integer("refine_item") : 0, season ? season.integer64("refine_item_num") : 0);
    });
}

void FRAME_dust_refine::refresh() {
    showSlot("", piece_);
    show("bt_refine", !preview_);
    show("bt_refine_1", preview_.has_value());
    show("bt_confirm", preview_.has_value());
    component("arrow")->setOpacity(preview_ ? 255 : kArrowDim);
    // Cleared before the early return and worked out anew below, so that it speaks for the preview
    // now on screen and not for an earlier one.
    rise_ = false;
    if (!piece_) {
        for (const auto& list : {now_, next_, range_}) list->setItems({});
        return;
    }
    const auto now = linesOf(*piece_);
    EquipAttrRows::Rows current;
    for (const Line& line : now)
        current.push_back(rowOf(line, signedText(line.value), line.isSpecial ? Style::fontSuit : Style::font3));
    now_->setItems(std::move(current));

    EquipAttrRows::Rows previewed;
    if (preview_) {
        // The rolled seeds go into a copy, so the piece keeps its own until the player confirms,
        // and both columns come from the same calculation.
        proto::equipInfo copy = *piece_;
        copy.ran = preview_->ran;
        copy.dust_sp_ran = preview_->dust_sp_ran;
        const auto next = linesOf(copy);
        for (std::size_t i = 0; i < next.size(); ++i) {
            // A line without a counterpart is compared with itself and so takes the neutral
            // colour.
            const double before = i < now.size() ? now[i].value : next[i].value;
            const engine::Color equal = next[i].isSpecial ? Style::fontSuit : Style::font3;
            const engine::Color color = next[i].value > before   ? Style::green
                                        : next[i].value < before ? Style::red
                                                                 : equal;
            // One main value going up is enough, even if others fall: 10 to 12 beside 8 to 5
            // counts as a rise. The special value turns green as well but does not count.
            if (next[i].value > before && !next[i].isSpecial) rise_ = true;
            previewed.push_back(rowOf(next[i], signedText(next[i].value), color));
        }
    }
    next_->setItems(std::move(previewed));

    // The same piece is worked out at its lowest and highest rolls, and the lines are joined by
    // position: 80 and 120 read "80~120".
    const auto low = linesOf(*piece_, {.isMin = true});
    const auto high = linesOf(*piece_, {.isMax = true});
    EquipAttrRows::Rows ranges;
    for (std::size_t i = 0; i < low.size() && i < high.size(); ++i) {
        const std::string span = numberText(low[i].value) + "~" + numberText(high[i].value);
        ranges.push_back(rowOf(low[i], span, low[i].isSpecial ? Style::fontSuit : Style::font3));
    }
    range_->setItems(std::move(ranges));
}

void FRAME_dust_refine::choose() {
    const auto pickPiece = [this] {
        pick(
            getSrcText("选择要精炼的装备"), piece_ ? std::vector<EquipId>{*piece_->id} : std::vector<EquipId>{},
            [](const proto::equipInfo&) { return true; }, safeFunc([this](const EquipRef& chosen) {
                piece_ = chosen;
                // The preview belongs to the piece before; left in place, refresh() would apply
                // its seeds to the new one.
                preview_.reset();
                refresh();
            }));
    };
    if (!hasRise()) return pickPiece();
    POP_notice::open(
        getSrcText("当前有属性提升，是否放弃并切换装备？"),
        {.confirmFunc = pickPiece, .confirmDesc = getSrcText("切换"), .confirmButtonStyle = BUTTON_STYLE::RED});
}

void FRAME_dust_refine::refine() {
    if (!piece_ || busy_) return;
    busy_ = true;
    // The callbacks hold a reference to the screen, so its members can still be written if the
    // reply comes after it was closed.
    const auto self = refOf(this);
    InfoEquip::refinePreview(
        piece_->id,
        [self](const proto::equip_dust_refine_preview::Reply& reply) {
            self->busy_ = false;
            self->preview_ = reply;
            // Redraws with the new roll, which replaces an earlier preview without a question.
            // After a failure the earlier preview stays and only busy_ is released.
            self->refresh();
        },
        [self](const auto&) { self->busy_ = false; });
}

void FRAME_dust_refine::save() {
    if (!preview_) return;
    // A rise is saved at once; the question is for a result in which no main value went up.
    if (rise_) return keep();
    POP_notice::open(getSrcText("当前没有属性提升，是否确定要保存结果？"),
                     {.confirmFunc = safeFunc([this] { keep(); })});
}

void FRAME_dust_refine::keep() {
    if (busy_ || !piece_) return;
    busy_ = true;
    const auto self = refOf(this);
    // Only the piece id is sent, not the seeds on screen.
    InfoEquip::refineConfirm(
        piece_->id,
        [self] {
            self->busy_ = false;
            // Dropped before refresh(), which then hides the save button, empties the preview
            // column and brings back the first roll button.
            self->preview_.reset();
            self->bounce();
            self->refresh();
        },
        [self](const auto&) { self->busy_ = false; });
}
