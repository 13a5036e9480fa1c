/*
 * Raises the target's level with other pieces and stones as materials, or awakens its suit effect
 * once the piece qualifies. Taps on the list change pieces_ and stoneUseMap_; getMatFireAll sums
 * these up, and refreshFire turns the sum into preview_ and draws the panel that fits the piece.
 * preview_ in turn limits further choices, so refreshFire has to follow each change of the
 * materials. enhance sends the same materials that the preview counted.
 */
#include "view/forge/frame_equip_enhance.h"

#include "model/attr/combat_attr.h"
#include "model/building/info_building.h"
#include "model/equip/info_equip.h"
#include "model/guide/info_guide.h"
#include "model/params/info_params.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/probup/frame_probup.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kProbUpType = 7;
constexpr double kListSpace = 5;
constexpr double kAutoBarSpace = 75;
constexpr double kStonePitch = 90;
constexpr double kCountUpFrames = 10;
// The count-up lasts longer the more levels it passes: three levels take 10 + 3 * 5 = 25 frames.
constexpr double kCountUpFramesPerLevel = 5;
constexpr int kShownAttributes = 2;
constexpr const char* kSparks = "@liedi";

Row configRow(std::string_view key) {
    return CsvParser::getCsvData("config", key);
}

int excellentLevel() {
    return configRow("suit_excellent_enhance_level").integer("value");
}

// Decides which of the two panels and which kind of detail pop-up a piece gets. Level, piece, its
// row and the global switch must all agree; whether the effect is already awake is left to
// showSuitExcellent.
bool canBeAwakened(const proto::equipInfo& piece) {
    return piece.enhance_level >= excellentLevel() && InfoEquip::hasSuitExcellent(piece) &&
           InfoEquip::getRow(piece).isSet("suit_excellent_id") && InfoParams::getValue("suit_excellent") == 1;
}

void showProgress(UILayout& panel, const Enhance::Preview& preview) {
    panel.replaceLabelOnFlag("flag_fire", {preview.left, preview.need});
    // A need of 0 shows a full bar and avoids dividing by zero. Otherwise 30 of 120 fills a
    // quarter; the cast keeps that fraction.
    panel.setBarProgressByTag("fire_bar", preview.need > 0 ? static_cast<double>(preview.left) / preview.need : 1);
}

}

void FRAME_equip_enhance::open(const Ref<Unit>& npc) {
    make<FRAME_equip_enhance>(npc)->present();
}

FRAME_equip_enhance::FRAME_equip_enhance(Ref<Unit> npc)
    : AnvilScreen(std::move(npc), {.layout = "frame_equip_enhance",
                                   .panel = "frame_equip_enhance_mini",
                                   .dragHint = "将要强化的装备拖出来",
                                   .landedLine = "选择装备或强化石作为素材",
                                   .emptyText = "没有需要强化的装备",
                                   .anvilDepth = 1,
                                   .hintStopsDrags = true}) {}

void FRAME_equip_enhance::initUI() {
    // The list asks back for the count of each stone, so stoneUseMap_ remains the one place where
    // it is kept.
    list_->setStoneUse([this](int stoneID) { return getStoneUse(stoneID); });
    // The bar lies above the list and the button above the bar; at equal depths one could cover
    // the other.
    blockTouches("auto_bg")->setDepth(kListDepth + 1);
    button("bt_auto", [this] { autoSelectEquipMats(); })->setDepth(kListDepth + 2);

    panel_->button("bt_confirm", [this] { enhance(); });
    panel_->createBarByTag("fire_bar");
    cost_ = panel_->createListOnFlag<CostList>("flag_cost");

    // Shares the container of the first panel and so fades with it; refreshFire makes just one of
    // the two visible.
    excellentPanel_ = addPanel("frame_equip_suit_excellent");
    expose("excellentPanel", excellentPanel_);
    excellentPanel_->button("bt_se", [this] { awaken(); });
    excellentPanel_->createBarByTag("fire_bar");
    excellentCost_ = excellentPanel_->createListOnFlag<CostList>("flag_cost");

    FRAME_probup::createOnFlag(*this, "flag_probup", getSrcText("装备强化"), {kProbUpType});
}

void FRAME_equip_enhance::subscribe() {
    // The list comes first: with a target, rebuilding it drops chosen pieces that are no longer
    // offered, and refreshFire must count without them.
    ManagerInfo::onDataChange(this, InfoEquip::kTopic, [this] {
        refreshList();
        refreshFire(true);
    });
}

void FRAME_equip_enhance::onClose() {
    // The count-up would otherwise go on running after the screen has closed.
    Looper::stopTween(countUp_);
    AnvilScreen::onClose();
}

// Materials belong to one target. removeTarget calls this before it refreshes, so the list and the
// panel are redrawn without them.
void FRAME_equip_enhance::onRemoved() {
    pieces_.clear();
    stoneUseMap_.clear();
}

FRAME_equip_detail::OPEN_TYPE FRAME_equip_enhance::detailType(const proto::equipInfo& piece) const {
    using enum FRAME_equip_detail::OPEN_TYPE;
    return canBeAwakened(piece) ? SUIT_EXCELLENT : ENHANCE_MAIN;
}

// ---- The materials

void FRAME_equip_enhance::refreshList() {
    const bool hasTarget = static_cast<bool>(target());
    list_->setChoosingMaterials(hasTarget);
    list_->setEmptyText(hasTarget ? getSrcText("没有材料或强化石") : getSrcText("没有需要强化的装备"));
    // With a target the second spacing grows from 5 to 75, which makes room for the automatic
    // selection's bar.
    list_->setSpace(kListSpace, hasTarget ? kAutoBarSpace : kListSpace);
    show("auto_bg", hasTarget);
    show("bt_auto", hasTarget);
    refreshStoneUse();
    if (hasTarget) return listMaterials();
    listPieces(InfoEquip::getEnhanceList());
}

void FRAME_equip_enhance::listMaterials() {
    std::vector<OwnerCell> cells;
    // Rebuilt from the entries on offer, so a choice survives only while its piece is still
    // listed: if 5 and 8 were chosen and 8 has been used up, only 5 remains.
    std::set<EquipId> stillChosen;
    for (const rewardInfo& entry : InfoEquip::getEnhanceList()) {
        const EquipRef piece = entry.equip();
        // Stones have no piece and pass. Pieces must be usable as material, and the target can't
        // be fed to itself.
        if (piece && (piece == target() || !InfoEquip::isEnhanceMat(entry))) continue;
        if (piece && pieces_.contains(piece->id)) stillChosen.insert(piece->id);
        cells.push_back({OwnerCell::kEntry, entry});
    }
    pieces_ = std::move(stillChosen);
    list_->setItems(std::move(cells), true);
    markChosenPieces();
}

void FRAME_equip_enhance::markChosenPieces() {
    // List indices start at 1. Only entries whose mark differs from pieces_ are touched.
    for (int index = 1; index <= std::ssize(list_->items()); ++index) {
        const bool isChosen = pieces_.contains(list_->getData(index).entry.recordId());
        if (isChosen != list_->isSelectedMulti(index)) list_->setSelectedIndex(index, isChosen);
    }
}

void FRAME_equip_enhance::onEntryTap(const rewardInfo& entry) {
    // Without a target a tap opens the details, from which one can be chosen; with one, it selects
    // materials, and only entries unfit for that still open their details.
    if (!target() || !InfoEquip::isEnhanceMat(entry)) return openDetail(entry);
    if (entry.type == DropType::ITEM) return addStoneUse(entry.item());
    togglePiece(entry.recordId());
}

void FRAME_equip_enhance::togglePiece(EquipId id) {
    if (!InfoGuide::isFin()) return Alert::open(getSrcText("引导期间无法将装备作为强化素材"));
    // erase returns 0 if the piece was not chosen, and the tap then adds it. Taking a piece back
    // stays possible at the top level, where adding is refused.
    if (pieces_.erase(id) == 0) {
        if (preview_.isTop) return Alert::open(getSrcText("已达到最大等级"));
        pieces_.insert(id);
    }
    markChosenPieces();
    refreshFire(true);
}

std::int64_t FRAME_equip_enhance::getStoneUse(int stoneID) const {
    // Looks the stone up without operator[], which would insert a zero entry that refreshStoneUse
    // would then draw as a slot.
    const auto use = stoneUseMap_.find(stoneID);
    return use == stoneUseMap_.end() ? 0 : use->second;
}

void FRAME_equip_enhance::addStoneUse(const ItemCount& held) {
    if (preview_.isTop) return Alert::open(getSrcText("已达到最大等级"));
    // Each tap adds one stone, up to the number held: with 3 held, the fourth tap does nothing.
    if (getStoneUse(held.base_id) >= held.num) return;
    ++stoneUseMap_[held.base_id];
    refreshList();
    refreshFire(true);
}

void FRAME_equip_enhance::removeStoneUse(int stoneID) {
    // Takes back all stones of this kind at once, not a single one.
    stoneUseMap_.erase(stoneID);
    refreshList();
    refreshFire(true);
}

void FRAME_equip_enhance::refreshStoneUse() {
    for (const auto& slot : std::exchange(stoneSlots_, {})) slot->removeFromParent();
    std::vector<ItemCount> stones;
    for (const auto& [id, count] : stoneUseMap_) stones.push_back({id, count});
    // Sorts by quality and then by id, both descending. Slots are placed from right to left, so
    // the best stone stands at the far right.
    std::ranges::sort(stones, std::greater{}, [](const ItemCount& stone) {
        return std::pair{CsvParser::getCsvData("item", stone.base_id).integer("quality"), stone.base_id};
    });

    engine::Rect place = panel_->flag("flag_stone");
    for (const ItemCount& stone : stones) {
        const auto slot = make<DropSlot>(place);
        slot->setAlwaysShowNumber(true);
        slot->setDrop({DropType::ITEM, stone});
        // The id is copied, because stones is gone by the time of the tap.
        slot->addTap([this, id = stone.base_id] { removeStoneUse(id); });
        panel_->addChild(slot, kListDepth);
        stoneSlots_.push_back(slot);
        place.x -= kStonePitch;
    }
    panel_->expose("stone", stoneSlots_);
    panel_->show("bg_stone", !stones.empty());
    panel_->show("label_stone_remove", !stones.empty());
    if (stones.empty()) return;
    const auto bar = panel_->component("bg_stone");
    bar->setSize(kStonePitch * stones.size(), {});
    // Keeps the right edge in place while the bar grows to the left. With an original x of 100 and
    // width of 360, two stones give a width of 180 at x 280, and the edge stays at 460.
    bar->setPos(bar->originalX + bar->originalWidth - kStonePitch * stones.size(), {});
}

// Adds pieces from the end of the list until the preview gains one more level or reaches the top.
// If the choice so far gives 2 levels, it stops at 3 or more; if the pieces run out first, those
// added stay chosen. It needs a target, which holds because refreshList shows its button only with
// one.
void FRAME_equip_enhance::autoSelectEquipMats() {
    if (preview_.isTop) return Alert::open(getSrcText("已达到当前最大强化等级"));
    const int levelsBefore = preview_.levels;
    for (int index = std::ssize(list_->items()); index >= 1; --index) {
        const EquipRef piece = list_->getData(index).entry.equip();
        // Skips stones and pieces that were already chosen; insert reports the latter through
        // second.
        if (!piece || !pieces_.insert(piece->id).second) continue;
        // Recomputed after each piece, since the test below depends on the total and not on the
        // single piece.
        preview_ = Enhance::addEquipFire(*target(), getMatFireAll(), getMaxEnhanceLevel());
        if (preview_.isTop || preview_.levels > levelsBefore) break;
    }
    markChosenPieces();
    refreshFire(false);
    list_->scrollToMax();
}

// The single source for both the preview and the request, so what is shown matches what is sent.
// An id whose piece can't be found is left out.
std::vector<rewardInfo> FRAME_equip_enhance::chosenMaterials() const {
    std::vector<rewardInfo> materials;
    for (const EquipId id : pieces_) {
        if (const EquipRef piece = InfoEquip::getInfo(id)) materials.push_back({DropType::EQUIP, piece});
    }
    for (const auto& [id, count] : stoneUseMap_) materials.push_back({DropType::ITEM, ItemCount{id, count}});
    return materials;
}

Enhance::Materials FRAME_equip_enhance::getMatFireAll() const {
    // The forge building's bonus goes into pieces and stones alike.
    const Row bonus = InfoBuilding::getPlusData(InfoBuilding::TAG::FORGE, InfoEquip::kRicherMaterials);
    Enhance::Materials sum;
    for (const rewardInfo& entry : chosenMaterials()) {
        if (const EquipRef piece = entry.equip()) {
            sum.addPiece(*piece, bonus);
        } else {
            sum.addStones(CsvParser::getCsvData("item", entry.baseId()), entry.item().num, bonus);
        }
    }
    return sum;
}

int FRAME_equip_enhance::getMaxEnhanceLevel() {
    return InfoEquip::getEnhanceMax();
}

ItemCount FRAME_equip_enhance::getCost(const Enhance::Materials& materials) {
    return {configRow("enhance_need").integer("value"), toInteger64(materials.cost)};
}

// ---- The preview

void FRAME_equip_enhance::refreshFire(bool animated) {
    // Stopped before anything else, or the old count-up would keep writing its values over the new
    // ones.
    Looper::stopTween(countUp_);
    if (!shown()) return;
    const Enhance::Materials materials = getMatFireAll();
    // The previous sum is kept as the starting point of the count-up, which therefore also runs
    // backwards when materials are taken away.
    const Enhance::Materials before = std::exchange(shownMaterials_, materials);
    // Set before the panels part ways, because the selection methods read isTop and levels
    // whichever panel is visible.
    preview_ = Enhance::addEquipFire(*shown(), materials, getMaxEnhanceLevel());

    const bool isExcellent = canBeAwakened(*shown());
    panel_->setVisible(!isExcellent);
    excellentPanel_->setVisible(isExcellent);
    if (isExcellent) return showSuitExcellent();

    cost_->setItems({getCost(materials)});
    showAttributes();
    if (!animated) return showFire(materials);
    countUp_ =
        Looper::tween(kCountUpFrames + kCountUpFramesPerLevel * preview_.levels, {before.exp, before.share},
                      {materials.exp, materials.share}, "outQuad", {}, [self = weakOf(this)](const TweenValues& now) {
                          // The tween can outlive the screen or the shown piece, so both are
                          // checked in each step. The values arrive in the order given above: exp,
                          // then share.
                          if (self && self->shown()) self->showFire({.exp = now[0], .share = now[1]});
                      });
}

void FRAME_equip_enhance::showFire(const Enhance::Materials& materials) {
    const int cap = getMaxEnhanceLevel();
    const int level = shown()->enhance_level;
    // Computed from the materials passed in and not taken from preview_, so during a count-up the
    // level and the bar run through the steps in between.
    const auto preview = Enhance::addEquipFire(*shown(), materials, cap);
    const bool rises = preview.levels > 0;
    // The level has two alternative places, and the unused one is cleared. A piece at level 4 that
    // gains 2 levels shows 4 and 6 in "flag_level_new".
    panel_->removeLabelOnFlag(rises ? "flag_level" : "flag_level_new");
    panel_->replaceLabelOnFlag(rises ? "flag_level_new" : "flag_level", {level, level + preview.levels});
    showProgress(*panel_, preview);
    // The setting is a fraction, shown in percent: 0.05 becomes 5.
    const int luck = toInteger(configRow("equip_enhance_lucky_prob").number("value") * 100);
    panel_->replaceLabelGroupOnFlag("flag_lucky", {{luck, {.size = 24, .color = Style::font3}}});
    panel_->replaceLabelOnFlag("flag_level_max", {cap}, preview.isTop ? LabelStyle{.color = Style::red} : LabelStyle{});
}

void FRAME_equip_enhance::showAttributes() {
    // A copy, so the previewed level never reaches the real piece.
    proto::equipInfo raised = *shown();
    raised.enhance_level = raised.enhance_level + preview_.levels;
    const auto now = CombatAttr::getEquipDisplay(*shown()).mainAttrs;
    const auto then = CombatAttr::getEquipDisplay(raised).mainAttrs;
    for (int line = 1; line <= kShownAttributes; ++line) {
        const auto name = fmt::format("flag_attr_{}", line);
        const auto value = fmt::format("flag_attr_value_{}", line);
        const auto newValue = fmt::format("flag_attr_value_new_{}", line);
        // A piece with fewer attributes must clear the lines that the previous piece may have
        // left.
        if (line > std::ssize(now)) {
            panel_->removeLabelOnFlag(name);
            panel_->removeLabelOnFlag(value);
            panel_->removeLabelGroupOnFlag(newValue);
            continue;
        }
        // Both lists are read at the same position, so the raised piece must yield the same
        // attributes in the same order. Going from 120 to 135 gives "→ 135 (+15)"; without a gain
        // the bracket is left out.
        const double gain = then[line - 1].value - now[line - 1].value;
        std::vector<GroupPiece> pieces{"→ ", then[line - 1].value};
        if (gain > 0) pieces.push_back({fmt::format(" (+{})", numberText(gain)), {.color = Style::green}});
        panel_->createLabelOnFlag(name, CombatAttr::getAttrName(now[line - 1].attr));
        panel_->createLabelOnFlag(value, now[line - 1].value);
        panel_->createLabelGroupOnFlag(newValue, pieces);
    }
}

void FRAME_equip_enhance::showSuitExcellent() {
    const bool isAwake = shown()->suit_excellent > 0;
    showProgress(*excellentPanel_, preview_);
    excellentPanel_->replaceLabelOnFlag("flag_se_1", {excellentLevel()});
    excellentCost_->setItems({{configRow("suit_excellent_need_item").integer("value"),
                               InfoEquip::getRow(*shown()).integer("equip_excellent_need", 1)}});
    // The button gives way to the notice once the effect is awake.
    excellentPanel_->show("bt_se", !isAwake);
    excellentPanel_->show("already", isAwake);
}

// ---- The requests

void FRAME_equip_enhance::enhance() {
    // The lock holds from sending until either reply, so a second tap can't send the same
    // materials twice.
    if (requestLock_ || !target()) return;
    const auto materials = chosenMaterials();
    if (materials.empty()) return Alert::open(getSrcText("请先选择素材"));
    requestLock_ = true;
    InfoEquip::enhance(target()->id, materials,
                       safeFunc([this](const proto::equip_enhance::Reply& reply) { onSuccess(reply.lucky == 1); }),
                       safeFunc([this] {
                           requestLock_ = false;
                           smith_.complain();
                       }));
}

void FRAME_equip_enhance::onSuccess(bool isLucky) {
    requestLock_ = false;
    smith_.hammer("嘿~");
    smith_.strike(Smith::kStrikeFrames, kSparks);
    if (isLucky) {
        // A lucky result adds two strikes, 10 and 20 frames after the first, and the smith speaks
        // 10 frames after the last.
        smith_.strike(Smith::kStrikeFrames + 10, kSparks, 1.5);
        smith_.strike(Smith::kStrikeFrames + 20, kSparks, 2);
        smith_.after(Smith::kStrikeFrames + 30, safeFunc([this] { smith_.say("大成功!", 120); }));
    }
    // Stone counts are not checked against the list as pieces_ is, so they are cleared by hand,
    // and before the list and the panel are redrawn.
    stoneUseMap_.clear();
    refreshList();
    refresh();
}

void FRAME_equip_enhance::awaken() {
    if (!target()) return;
    // Success redraws the slots and the panel but not the list.
    InfoEquip::suitExcellentOpen(target()->id, [redraw = safeFunc([this] { refresh(); })] {
        Alert::open(getSrcText("激活成功"));
        redraw();
    });
}
