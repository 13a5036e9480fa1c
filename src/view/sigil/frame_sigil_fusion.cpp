/*
 * Drives the fusion screen around one piece of state, the map `slots_` from slot number to sigil.
 * Drags from the grid and from the slot row end in the same handler, which edits `slots_` and then
 * calls `refresh`. That rebuilds the chance, the grid, the slot row and the buttons from the map,
 * so nothing else has to be kept in step. `confirm` checks what is placed and `fuse` sends the
 * ids; the map is emptied when the reply arrives.
 */
#include "view/sigil/frame_sigil_fusion.h"

#include "engine/director.h"
#include "model/probup/info_probup.h"
#include "model/sigil/info_sigil.h"
#include "runtime/cell.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_notice.h"
#include "ui/ui_manager.h"
#include "view/bag/list_bag.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/probup/frame_probup.h"
#include "view/sigil/frame_sigil_detail.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace {

constexpr int kProbupType = 10;
constexpr double kFusionColumnWidth = 100;
constexpr double kNarrowest = 1060;
constexpr int kBaseColumns = 3;
constexpr int kMostExtra = 2;
constexpr double kPerMille = 1000;
constexpr double kPercent = 100;

int slotCount() {
    return CsvParser::getConfig("sigil_fusion_max").integer();
}

// A table without rows gives 0, and the grid then drops every sigil of quality 0 or more.
int topQuality() {
    return CsvParser::getMaxID("sigil_quality").value_or(0);
}

/// The event bonus of each quality, per mille. Of two entries for one quality the later wins.
std::map<int, double> bonuses() {
    // One entry may name several qualities: with "param" of "3,4" and `open` of 2, the cell
    // "value_2" becomes the bonus of both 3 and 4. Parts that are not numbers are skipped.
    std::map<int, double> byQuality;
    for (const InfoProbup::Entry& entry : InfoProbup::getList(kProbupType)) {
        for (const std::string& part : StringUtil::split(entry.csv.text("param"), ",")) {
            if (const auto quality = toNumber(part))
                byQuality[static_cast<int>(*quality)] = entry.csv.number("value_" + std::to_string(entry.open));
        }
    }
    return byQuality;
}

}

/// The fusion slots, in a row; a filled one can be picked up.
class LIST_sigil_fusion final : public ListOf<rewardInfo> {
public:
    explicit LIST_sigil_fusion(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_sigil_fusion",
                       .extent = 90,
                       .direction = DIRECTION_HORIZONTAL,
                       .isBounc = false,
                       .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const rewardInfo& entry, int) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
        if (entry.type == DropType::SIGIL) {
            slot->setDrop(entry);
        } else {
            slot->clearDrop();
        }
        ui.component("add")->setDepth(UILayout::kLabelDepth);
        ui.show("add", entry.type != DropType::SIGIL);
        ui.hide("selected");
    }
    void onCellSelected(UILayout& ui, const rewardInfo&, bool selected, bool) override {
        ui.show("selected", selected);
    }
    // An empty slot cannot be lifted, only dropped on.
    bool checkPickable(UILayout&, const rewardInfo& entry, engine::Vec2) override {
        return entry.type == DropType::SIGIL;
    }
    Ref<engine::Node> getPickNode(UILayout& ui) override { return ui.getUIByTag("flag_slot"); }
};

void FRAME_sigil_fusion::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_sigil_fusion>()->openBeside(npc);
}

void FRAME_sigil_fusion::initUI() {
    coverScreen();
    blockTouches("bg");
    // The wider the view, the more columns: under 1060 gives 2, from 1060 gives 3, from 1160 gives
    // 4, and from 1260 on 5. The panel is widened only for columns beyond the base three, and
    // before the list is created, because the list is laid out on the flag's box.
    const double width = std::max(getBigWidth(), engine::Director::viewSize().width);
    const int extra =
        width < kNarrowest ? -1 : std::min(static_cast<int>((width - kNarrowest) / kFusionColumnWidth), kMostExtra);
    if (extra > 0) widenLeft({"bg", "bg1", "mask", "flag_list", "holder", "holder_bg"}, extra * kFusionColumnWidth);

    grid_ = createListOnFlag<LIST_bag>("flag_list", kBaseColumns + extra);
    grid_->setEmptyText(getSrcText("没有可融合的魔纹"));
    grid_->setTapGroup();
    grid_->useHolder();
    grid_->setPickable(true, {.oneDirection = true});
    grid_->addPick([this](const auto& pick) { onPick(pick.data, pick.point, pick.state, true); });
    grid_->addTap([](const auto& tap) { FRAME_sigil_detail::open(tap.data.template record<proto::sigilInfo>()); });
    initSlots();
}

// Runs after the widening in `initUI`, since the panel is placed by where "bg" then stands. It is
// centred in the strip to the left of "bg": with "bg" at x 700 and a panel 500 wide, it starts at
// 100.
void FRAME_sigil_fusion::initSlots() {
    const auto bg = component("bg");
    panel_ = UIManager::getUI("frame_sigil_fusion");
    addChild(panel_, kListDepth);
    expose("frame_sigil_fusion", panel_);
    const engine::Size size = panel_->getContentSize();
    panel_->setPosition({(bg->x - size.width) / 2, bg->y + (bg->height - size.height) / 2});
    panel_->blockTouches("bg");
    slotList_ = panel_->createListOnFlag<LIST_sigil_fusion>("flag_list");
    slotList_->setTapGroup();
    slotList_->setPickable(true);
    slotList_->addPick([this](const auto& pick) { onPick(pick.data, pick.point, pick.state, false); });
    slotList_->addTap([](const auto& tap) {
        // Empty slots are listed too and carry no sigil, so a tap on one opens nothing.
        if (const auto sigil = tap.data.template record<proto::sigilInfo>()) FRAME_sigil_detail::open(sigil);
    });
    panel_->button("bt_confirm", [this] { confirm(); });
    // The disabled look is a second button; `refresh` shows one of the two, and this one explains
    // what is lacking.
    panel_->button("bt_confirm_disabled", [] { Alert::open(getSrcText("需要放入至少2个魔纹")); });
    FRAME_probup::createOnFlag(*panel_, "flag_probup", getSrcText("魔纹融合"), {kProbupType});
}

// The middle of the strip left of "bg", which is also the centre line of the slot panel.
double FRAME_sigil_fusion::focusX() const {
    return component("bg")->x / 2;
}

void FRAME_sigil_fusion::subscribe() {
    ManagerInfo::onDataChange(this, InfoSigil::kTopic, [this] { refresh(); });
}

// ---- Showing

std::pair<double, bool> FRAME_sigil_fusion::chance() const {
    // The sheet holds fractions while the event bonus is per mille, so the bonus is divided before
    // it is added. Two sigils of 0.1 each with a bonus of 50 give 2 × (0.1 + 0.05) = 0.3, shown as
    // 30.
    const std::map<int, double> bonus = bonuses();
    double sum = 0;
    bool isRaised = false;
    for (const auto& [slot, sigil] : slots_) {
        const int quality = InfoSigil::getQuality(*sigil);
        sum += CsvParser::getCsvData("sigil_quality", quality).number("quality_up_prob");
        if (const auto found = bonus.find(quality); found != bonus.end()) {
            sum += found->second / kPerMille;
            isRaised = true;
        }
    }
    return {sum, isRaised};
}

void FRAME_sigil_fusion::showChance() {
    const auto [sum, isRaised] = chance();
    // Kept for `confirm`, which asks first when the chance is 0. It stays current because each
    // change of `slots_` is followed by `refresh`.
    lastChance_ = sum;
    // Fourteen significant digits hide the binary rounding of the sum, so 30.000000000000004 reads
    // 30.
    panel_->replaceLabelGroupOnFlag(
        "flag_prob", {{fmt::format("{:.14g}", sum * kPercent), {.color = isRaised ? Style::green : Style::font3}}});
}

// Lists what may still be added. The first placed sigil sets the level and quality for the rest,
// so the placed ones match each other; with no sigil placed, any level is offered.
std::vector<rewardInfo> FRAME_sigil_fusion::gridEntries() const {
    const SigilRef first = slots_.empty() ? SigilRef() : slots_.begin()->second;
    std::vector<rewardInfo> entries = InfoSigil::getWareList();
    std::erase_if(entries, [&](const rewardInfo& entry) {
        const auto sigil = entry.record<proto::sigilInfo>();
        // Returning true removes the entry: locked sigils and those already of the top quality
        // cannot be fused.
        if (!sigil || sigil->locked != 0 || InfoSigil::getQuality(*sigil) >= topQuality()) return true;
        // A placed sigil is still in the warehouse list, so it is taken out here by its id, or it
        // would appear in both places.
        if (std::ranges::any_of(slots_, [&](const auto& placed) { return placed.second->id == sigil->id; }))
            return true;
        return first &&
               (sigil->level != first->level || InfoSigil::getQuality(*sigil) != InfoSigil::getQuality(*first));
    });
    return entries;
}

void FRAME_sigil_fusion::refresh() {
    showChance();
    grid_->setItems(gridEntries(), true);
    std::vector<rewardInfo> entries;
    // Each slot gets an entry, empty ones included, in order from 1. `targetOf` takes the index of
    // the cell hit as the slot number, so skipping empty slots would shift the targets.
    for (int slot = 1; slot <= slotCount(); ++slot) {
        const auto placed = slots_.find(slot);
        entries.push_back(placed != slots_.end() ? rewardInfo{DropType::SIGIL, placed->second} : rewardInfo());
    }
    slotList_->setItems(std::move(entries));
    const bool isReady = slots_.size() >= 2;
    panel_->show("bt_confirm", isReady);
    panel_->show("bt_confirm_disabled", !isReady);
    const GearCount count = InfoSigil::count(true);
    replaceLabelGroupOnFlag("flag_count", {count.owned, count.max});
}

// ---- Dragging

std::optional<int> FRAME_sigil_fusion::targetOf(engine::Vec2 point, bool fromList) const {
    if (const auto under = slotList_->hitTestCell(point)) return under->index;
    // Only a sigil from the grid gets this looser aim: released anywhere left of "bg", it goes to
    // the first free slot. With slots 1 and 3 filled that is 2; with all filled there is no
    // target.
    if (!fromList || point.x >= component("bg")->getScreenBox().x) return std::nullopt;
    for (int slot = 1; slot <= slotCount(); ++slot) {
        if (!slots_.contains(slot)) return slot;
    }
    return std::nullopt;
}

void FRAME_sigil_fusion::onPick(const rewardInfo& entry, engine::Vec2 point, engine::TouchPhase state, bool fromList) {
    const std::optional<int> target = targetOf(point, fromList);
    // Until the finger lifts, only the highlight follows it; `slots_` is changed at the end of the
    // drag.
    if (state != engine::TouchPhase::Ended) return slotList_->setSelectedIndex(target);
    grid_->stopPickAnimation();
    slotList_->stopPickAnimation();
    slotList_->setSelectedIndex(std::nullopt);
    // Without a target, a sigil dragged out of a slot leaves it, while one from the grid changes
    // nothing.
    if (const auto sigil = entry.record<proto::sigilInfo>()) place(sigil, target);
    refresh();
}

/// The sigil leaves its slot, if any, and takes the target's place, whose sigil is then out.
void FRAME_sigil_fusion::place(const SigilRef& sigil, std::optional<int> target) {
    // Erasing comes first, because it matches by id and would otherwise remove the entry just
    // written. From {1: A, 2: B}, dragging A to 2 gives {2: A}, and B returns to the grid on the
    // next `refresh`.
    std::erase_if(slots_, [&](const auto& placed) { return placed.second->id == sigil->id; });
    if (target) slots_[*target] = sigil;
}

// ---- Fusing

void FRAME_sigil_fusion::confirm() {
    // The set counts distinct sigils, so one sigil could not pass for two.
    std::set<SigilId> ids;
    for (const auto& [slot, sigil] : slots_) ids.insert(sigil->id);
    if (ids.size() < 2) return Alert::open(getSrcText("至少放入2个魔纹"));
    if (lastChance_ > 0) return fuse();
    POP_notice::open(getSrcText("本次融合魔纹品质提升概率为0%，是否继续？"),
                     {.confirmFunc = safeFunc([this] { fuse(); })});
}

void FRAME_sigil_fusion::fuse() {
    std::vector<SigilId> ids;
    for (const auto& [slot, sigil] : slots_) {
        if (std::ranges::find(ids, *sigil->id) == ids.end()) ids.push_back(sigil->id);
    }
    // The callback holds a reference to the screen, which therefore outlives the wait for the
    // reply.
    InfoSigil::fusion(std::move(ids), [self = refOf(this)](const proto::sigil_fusion::Reply& reply) {
        if (const SigilRef made = InfoSigil::getInfo(reply.id)) {
            POP_reward::open({rewardInfo{DropType::SIGIL, made}}, {}, getSrcText("融合获得魔纹"));
        }
        // The reward is shown even if the screen was closed meanwhile, but its widgets may then no
        // longer be touched.
        if (self->isCleanedUp()) return;
        self->slots_.clear();
        self->refresh();
    });
}
