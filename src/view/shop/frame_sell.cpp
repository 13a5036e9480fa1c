/*
 * Lets the player select cards, equipment or sigils by tap or by quality and sell them together,
 * while items go to a pop-up of their own. Each tab but the item tab has a SellPanel, and changing
 * tabs shows the matching one and rebuilds the grid. The grid itself holds the selection, as
 * places counted from 1. Whatever changes the selection must call showSelection afterwards, which
 * brings the quality buttons and the price preview up to date.
 */
#include "view/shop/frame_sell.h"

#include "model/card/info_card.h"
#include "model/drop/drop_manager.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/shop/sell_value.h"
#include "model/sigil/info_sigil.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_notice.h"
#include "view/common/item_lists.h"
#include "view/common/tab_list.h"
#include "view/shop/frame_item_sell.h"
#include "view/shop/goods_view.h"
#include "view/shop/list_sell.h"

#include <algorithm>

namespace {

constexpr int kSellColumns = 7;
// Qualities run from 0 to 5, while the layout names count from 1: quality 0 belongs to bt_1 and
// icon_1.
constexpr int kQualities = 6;
constexpr double kMaskOpacity = 150;
constexpr double kLongPressSeconds = 0.3;
constexpr const char* kLongPressTask = "longPress";

struct PanelKind {
    InfoShop::SellTabIndex tab;
    const char* layout;
    /// The room that the grid leaves below its last row.
    double bottomSpace;
    /// Takes the place of the qualities' own colours.
    const engine::Color* tint = nullptr;
};

// The item tab has no entry, and the code below takes a missing panel as the sign of that tab. The
// panels keep references into this array, so it must live as long as they do.
const PanelKind kPanels[] = {
    {InfoShop::kEquipTab, "frame_sell_equip", 2},
    {InfoShop::kCardTab, "frame_sell_card", 60},
    {InfoShop::kAvatarTab, "frame_sell_avatar", 60},
    {InfoShop::kDustTab, "frame_sell_dust", 60, &Style::fontDust},
    {InfoShop::kSuitTab, "frame_sell_suit", 60, &Style::fontSuit},
    {InfoShop::kSigilTab, "frame_sell_equip", 2},
};

/// Absent for what no quality button picks: an item, or a piece that has been enhanced.
std::optional<int> qualityOf(const rewardInfo& entry) {
    // An enhanced piece has no quality here, so a quality button does not sweep it into a sale. It
    // can still be selected by a tap.
    if (const auto piece = entry.equip()) {
        return piece->enhance_level == 0 ? std::optional(InfoEquip::getQuality(*piece)) : std::nullopt;
    }
    if (entry.type == DropType::CARD) return CsvParser::getCsvData("card", entry.baseId()).integer("quality");
    if (const auto sigil = entry.record<proto::sigilInfo>()) return sigil->quality;
    return std::nullopt;
}

// Fills just the id field that fits the type. Whatever is neither a card nor a sigil is taken as
// equipment, so items must not come here.
proto::shopSale saleOf(const rewardInfo& entry) {
    if (entry.type == DropType::CARD) return {.card_id = entry.recordId()};
    if (entry.type == DropType::SIGIL) return {.sigil_id = entry.recordId()};
    return {.equip_id = entry.recordId()};
}

}

/// The strip under the grid: quality buttons, what the selection would bring, and the two buttons. A layout may leave
/// out any of the first two.
class SellPanel final : public UILayout {
public:
    explicit SellPanel(const PanelKind& kind) : UILayout(kind.layout), kind(kind) {}

    void wire(const Callback<void(int quality)>& onQuality, Callback<void()> onCancel, Callback<void()> onConfirm) {
        for (int quality = 0; quality < kQualities; ++quality) {
            if (!hasComponent(buttonOf(quality))) continue;
            // The callback and the quality are captured by copy, because neither outlives this
            // call.
            tapArea(buttonOf(quality), [=] { onQuality(quality); });
            component(fmt::format("icon_{}", quality + 1))
                ->setColor(kind.tint ? *kind.tint : InfoHero::getQualityColor(quality));
        }
        if (hasComponent("price_bg")) tapArea("price_bg", [this] { openItemDetail(price_); });
        // Without this flag others_ stays null, and showValue then leaves the other rewards out.
        if (getFlagByTag("flag_rewards")) {
            others_ = createListOnFlag<RewardList>("flag_rewards");
            others_->setSlotName("slot_04");
            others_->noEmptyText = true;
        }
        button("bt_cancel", std::move(onCancel));
        button("bt_confirm", std::move(onConfirm));
    }

    void showQuality(int quality, bool isOn) {
        // On and off differ only in opacity, so a lit button is one whose entries are all
        // selected.
        if (hasComponent(buttonOf(quality))) component(buttonOf(quality))->setOpacity(isOn ? 255 : 0);
    }

    void showValue(const SellValue& value) {
        price_ = value.price;
        // An empty selection may have no currency. The icon is then left as it was, but the amount
        // is still drawn.
        if (price_.base_id != 0)
            createIconOnFlag("flag_price_icon", IconManager::getItemIcon(price_.base_id), {.fit = SCALE_TYPE::SMALL});
        createLabelOnFlag("flag_price", price_.num);
        if (others_) others_->setItems(value.others);
    }

    const PanelKind& kind;

private:
    static std::string buttonOf(int quality) { return fmt::format("bt_{}", quality + 1); }

    ItemCount price_;
    Ref<RewardList> others_;
};

void FRAME_sell::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_sell>()->openBeside(npc, kMaskOpacity);
}

void FRAME_sell::initUI() {
    coverScreen();
    blockTouches("bg");
    blockTouches("bg1");
    // The panels may be wired before the list exists, because their callbacks reach list_ through
    // the panel and run only on a tap.
    addPanels();
    list_ = createListOnFlag<LIST_sell>("flag_list", kSellColumns);
    list_->setTapGroup();
    list_->useHolder();
    list_->addTouch([this](const auto& touch) { onEntryTouch(touch.data, touch.state); });
    list_->addTap([this](const auto& tap) { onEntryTap(tap.data, tap.index); });
    addTabs();
}

void FRAME_sell::addPanels() {
    const auto clearSelection = [this] {
        list_->setUnselectedMulti();
        showSelection();
    };
    for (const PanelKind& kind : kPanels) {
        const auto panel = make<SellPanel>(kind);
        panel->setPosition(flag("flag_mini").origin());
        addChild(panel, kListDepth + 1);
        expose(fmt::format("panel_{}", static_cast<int>(kind.tab)), panel);
        panel->wire([this](int quality) { toggleQuality(quality); }, clearSelection, [this] { askToSell(); });
        panels_[kind.tab] = panel;
    }
}

void FRAME_sell::addTabs() {
    using LIST_sell_tab = TabList<InfoShop::SellTab>;
    const auto select = [this](UILayout&, const InfoShop::SellTab& tab, int) {
        // A tap on the open tab keeps its selection and scroll position.
        if (tab.index == tab_.index) return;
        tab_ = tab;
        refresh();
    };
    const auto label = [](UILayout& ui, const InfoShop::SellTab& tab) { labelTab(ui, getSrcText(tab.label)); };
    const auto tabs =
        createListOnFlag<LIST_sell_tab>("flag_tag_list", LIST_sell_tab::Options{.cellName = "cell_sell_tag",
                                                                                .cellSpace = 70,
                                                                                .onSelect = select,
                                                                                .onCellInit = label,
                                                                                .datas = InfoShop::getSellTabs()});
    tabs->setTapGroup();
    // The constructor already put the first tab in tab_, so this only marks its cell; the first
    // drawing is left to refresh().
    tabs->setSelectedIndex(1);
}

void FRAME_sell::refresh() {
    for (const auto& [index, panel] : panels_) panel->setVisible(index == tab_.index);
    show("tip_item", tab_.index == InfoShop::kItemTab);
    // The item tab has no strip to keep clear of, so it gets the small space of 2.
    list_->setSpace(2, panels_.contains(tab_.index) ? panels_.at(tab_.index)->kind.bottomSpace : 2);
    rebuild(false);
}

void FRAME_sell::subscribe() {
    ManagerInfo::onDataChange(this, {InfoEquip::kTopic, InfoCard::kTopic, InfoSigil::kTopic}, [this] {
        // The item tab is left out because these topics do not cover items; the item pop-up's
        // callback rebuilds it after a sale.
        if (tab_.index != InfoShop::kItemTab) resync();
    });
}

void FRAME_sell::rebuild(bool keepOffset) {
    // The selection is cleared before the new items are set, since it holds places, and a place
    // may stand for another entry afterwards.
    list_->setUnselectedMulti();
    list_->setChecking(tab_.index != InfoShop::kItemTab);
    list_->setItems(InfoShop::getSellList(tab_.index), keepOffset);
    showSelection();
}

// Carries the selection over by record id, because places shift when entries go. If records 11, 12
// and 13 are listed and the third is selected, then after 11 has gone record 13 is selected at
// place 2. An id no longer listed drops out.
void FRAME_sell::resync() {
    std::set<std::int64_t> chosen;
    for (const rewardInfo& entry : selection()) chosen.insert(entry.recordId());
    rebuild();
    for (int index = 1; const rewardInfo& entry : list_->items()) {
        if (chosen.contains(entry.recordId())) list_->setSelectedIndex(index, true);
        ++index;
    }
    showSelection();
}

std::vector<rewardInfo> FRAME_sell::selection() const {
    std::vector<rewardInfo> entries;
    for (const int index : list_->getSelectedMulti()) entries.push_back(list_->getData(index));
    return entries;
}

std::vector<int> FRAME_sell::placesOf(int quality) const {
    std::vector<int> places;
    for (int index = 1; index <= std::ssize(list_->items()); ++index) {
        // An entry without a quality compares unequal to each number, so it is passed over.
        if (qualityOf(list_->getData(index)) == quality) places.push_back(index);
    }
    return places;
}

bool FRAME_sell::isQualityOn(int quality) const {
    const auto places = placesOf(quality);
    // The check for empty is needed because all_of is true for no entries, which would light the
    // button of a quality that the tab does not hold.
    return !places.empty() && std::ranges::all_of(places, [this](int index) { return list_->isSelectedMulti(index); });
}

void FRAME_sell::toggleQuality(int quality) {
    // Decided once before the loop, as each step changes the answer. If two of three entries are
    // selected, the first tap selects the third as well, and the next tap clears all three.
    const bool select = !isQualityOn(quality);
    for (const int index : placesOf(quality)) list_->setSelectedIndex(index, select);
    showSelection();
}

void FRAME_sell::showSelection() {
    if (!panels_.contains(tab_.index)) return;
    SellPanel& panel = *panels_.at(tab_.index);
    for (int quality = 0; quality < kQualities; ++quality) panel.showQuality(quality, isQualityOn(quality));
    // The value is worked out anew from the whole selection, so no running total has to be kept in
    // step.
    panel.showValue(sellValueOf(tab_.index, selection()));
}

// A touch starts a task that opens the details once it has been held long enough; its end or
// cancellation stops the task. The flag is reset only when a new touch begins, so that onEntryTap
// can still read it after the finger is lifted.
void FRAME_sell::onEntryTouch(const rewardInfo& entry, engine::TouchPhase phase) {
    if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Cancelled) removeEnterFrame(kLongPressTask);
    if (phase != engine::TouchPhase::Began) return;
    wasLongPress_ = false;
    if (entry.type == DropType::ITEM) return;
    addEnterFrame(kLongPressTask, [this, entry, began = Time::time()] {
        // A hold of 0.2 seconds stays an ordinary tap, while one of 0.4 opens the details.
        if (Time::time() - began <= kLongPressSeconds) return;
        wasLongPress_ = true;
        removeEnterFrame(kLongPressTask);
        DropManager::popDetail(entry);
    });
}

void FRAME_sell::onEntryTap(const rewardInfo& entry, int index) {
    if (entry.type == DropType::ITEM) {
        // The weak reference lets the counter go while the pop-up is open. The rebuild after a
        // sale keeps the scroll position.
        FRAME_item_sell::open(entry.item(), [self = weakOf(this)] {
            if (self && !self->isCleanedUp()) self->rebuild();
        });
    } else if (!wasLongPress_) {
        // Reached only after a short touch, so that looking at an entry's details does not change
        // the selection.
        list_->setSelectedIndex(index);
        showSelection();
    }
}

void FRAME_sell::askToSell() {
    const auto count = list_->getSelectedMulti().size();
    if (count == 0) return Alert::open(getSrcText("未选中任何物品"));
    POP_notice::open(StringUtil::replace(getSrcText("是否确定将选择的{1}件物品卖出？"), count),
                     {.confirmFunc = safeFunc([this] { sell(); })});
}

void FRAME_sell::sell() {
    std::vector<proto::shopSale> sales;
    // The selection is read when the player confirms, so an entry that resync has dropped since
    // the question was asked is not sent.
    for (const rewardInfo& entry : selection()) {
        // A sale names one type, so entries of another type are left out of it.
        if (entry.type == tab_.type) sales.push_back(saleOf(entry));
    }
    InfoShop::sell(tab_.type, tab_.index, std::move(sales), [self = refOf(this)](const auto& reply) {
        // The rebuild takes whichever tab is open when the reply comes. The rewards are shown even
        // if the counter has been closed.
        if (!self->isCleanedUp()) self->rebuild();
        showRewards(reply.rewards, getSrcText("获得回报"));
    });
}
