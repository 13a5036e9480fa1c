/*
 * Shows the offers made to this player, either one alone at log-in or all of them under tabs. Both
 * screens wire the shared panel once and then hand an offer's id to showOffer, which draws the buy
 * button, the count, the picture and the clock. The panel keeps that id rather than the offer, and
 * the buttons, the clock and each redraw look the offer up again in InfoMygift. A change notice
 * from there redraws the current offer.
 */
#include "view/pay/frame_mygift.h"

#include "base/json.h"
#include "model/dungeon/dungeon_where.h"
#include "model/mygift/info_mygift.h"
#include "model/order/info_order.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/pic_loader.h"
#include "runtime/shader.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/item_lists.h"
#include "view/item/frame_item_preview.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLoginBackdrop = 200;
constexpr double kTabInset = 5;
constexpr const char* kNoOffer = "当前没有活动礼包";

std::string localised(const std::string& text) {
    return Localization::getTextByLang(text);
}

// The award is a JSON list of objects with "id" and "num"; text that cannot be decoded gives an
// empty list.
std::vector<FRAME_item_preview::Entry> contentsOf(const std::string& award) {
    std::vector<FRAME_item_preview::Entry> entries;
    const auto list = Json::tryDecode(award);
    if (!list) return entries;
    for (const Value& item : list->items()) {
        entries.push_back({.info = {static_cast<int>(item["id"].integer()), item["num"].integer()}});
    }
    return entries;
}

}

// Called once from initUI, before an offer is drawn. The handlers read shown_ at the moment of the
// tap, so changing the tab needs no new wiring, and a tap does nothing when the offer is gone from
// the store.
void MygiftScreen::wirePanel() {
    blockTouches("bg");
    button("bt_buy", [this] {
        const auto offer = shown_ ? InfoMygift::get(*shown_) : nullptr;
        if (offer) InfoOrder::orderMygift(static_cast<int>(*offer->rmb_id), static_cast<int>(*offer->id));
    })->setTapGroup("button_click");
    // This changes the look alone; the handler above stays attached.
    if (!global.pay_open) Shader::gray(component("bt_buy"));
    button("bt_buy_disabled", [this] {
        const auto offer = shown_ ? InfoMygift::get(*shown_) : nullptr;
        if (!offer) return;
        Alert::open(StringUtil::replace(getSrcText("需要深渊等级达到:{1}，当前等级：{2}"), *offer->limit_level,
                                        InfoDungeon::getAbyssMaxLevel()));
    })->setTapGroup("button_click");
    button("bt_preview", [this] {
        const auto offer = shown_ ? InfoMygift::get(*shown_) : nullptr;
        if (offer) FRAME_item_preview::open(getSrcText("奖励预览"), contentsOf(*offer->award));
    })->setTapGroup("button_click");
}

void MygiftScreen::showOffer(int id) {
    // Set before the lookup, so the buttons refer to the requested offer even if it is gone. In
    // that case they find nothing and the panel keeps its earlier drawing.
    shown_ = id;
    const auto offer = InfoMygift::get(id);
    // showBuy, showCount and showPicture use the offer without a test of their own and rely on
    // this one.
    if (!offer) return;
    showBuy(id);
    showCount(id);
    showPicture(id);
    startClock(id);
}

void MygiftScreen::showBuy(int id) {
    const auto offer = InfoMygift::get(id);
    const bool isMet = InfoMygift::isLevelMet(*offer);
    show("bt_buy", isMet);
    show("bt_buy_disabled", !isMet);
    // Below the required level the disabled button carries the level instead of a price, and a
    // price left from another tab is taken away.
    if (!isMet) {
        const auto disabled = component("bt_buy_disabled");
        // A redraw meets the label of the one before, so that is removed before the new one is
        // added.
        disabled->removeLabel();
        disabled->addLabel(StringUtil::replace(getSrcText("购买等级:{1}"), *offer->limit_level));
        return removeLabelOnFlag("flag_cost");
    }
    if (!global.pay_open) return void(createLabelOnFlag("flag_cost", getSrcText("暂未开放")));
    // The price, then the currency, in the order of the player's language.
    createLabelOnFlag("flag_cost", StringUtil::replace(getSrcText("{1} {2}#price"),
                                                       InfoOrder::getCost("mygift", static_cast<int>(*offer->rmb_id)),
                                                       InfoOrder::getCurrencyCode()));
}

void MygiftScreen::showCount(int id) {
    const auto offer = InfoMygift::get(id);
    // A limit of 0 means that the offer can be bought without limit.
    const bool isUnlimited = offer->buy_limit == 0;
    show("label_no_count", isUnlimited);
    show("label_buy_count", !isUnlimited);
    if (isUnlimited) return removeLabelOnFlag("flag_buy_count");
    // With a limit of 3 and 1 bought this shows 2 of 3. A count above the limit shows 0 instead of
    // a negative number, and 0 is drawn in the disabled colour.
    const std::int64_t left = std::max<std::int64_t>(0, offer->buy_limit - offer->buy_count);
    replaceLabelGroupOnFlag("flag_buy_count",
                            {{left, LabelStyle{.color = left == 0 ? Style::disableColor : Style::font3}},
                             {*offer->buy_limit, LabelStyle{.color = Style::font3}}});
}

/// A picture that comes late is put on only while the panel still shows that offer at that address: in the window
/// another tab may have been chosen meanwhile.
/// The goods stand in the showcase while it holds no picture: the offer has none, or it has not come.
void MygiftScreen::showPicture(int id) {
    const auto offer = InfoMygift::get(id);
    // The goods come up before the picture is asked for, so the showcase has content while the
    // load runs or if it brings nothing.
    showGoods(id, true);
    if (offer->page->empty()) {
        // Not the last offer's picture.
        pictureUrl_.clear();
        show("pic_mask", true);
        return removePicOnFlag("pic_mask");
    }
    show("pic_mask", false);
    pictureUrl_ = localised(*offer->page);
    // The address is copied into the callback to be compared with the member as it stands on
    // arrival. The id alone would not do, since a redraw can give the same offer another address.
    PicLoader::load(pictureUrl_, safeFunc([this, id, url = pictureUrl_](const std::string& path) {
                        if (shown_ != id || pictureUrl_ != url) return;
                        show("pic_mask", true);
                        createPicOnFlag("pic_mask", path, SCALE_TYPE::LARGE);
                        showGoods(id, false);
                    }));
}

/// The goods side by side, the row in the middle of the showcase; a row longer than it scrolls.
void MygiftScreen::showGoods(int id, bool isShown) {
    // The list is made on first use and kept for later offers, which replace its items.
    if (!goods_) goods_ = createListOnFlag<RewardList>("flag_goods");
    show("flag_goods", isShown);
    if (!isShown) return;
    const auto offer = InfoMygift::get(id);
    std::vector<ItemCount> items;
    for (const FRAME_item_preview::Entry& entry : contentsOf(offer ? *offer->award : std::string())) {
        items.push_back(entry.info);
    }
    goods_->setAlwaysShowNumber(true);
    goods_->setItems(items);
}

void MygiftScreen::startClock(int id) {
    const auto tick = [this, id] {
        const auto offer = InfoMygift::get(id);
        if (!offer) return removeEnterFrame("refreshTime");
        // Whole seconds, rounded down and held at 0: an end time of 1000 at 940.4 leaves 59.
        const double left = std::max(0.0, std::floor(static_cast<double>(*offer->etime) - Time::now()));
        createLabelOnFlag("flag_time", Time::showMin(left));
        if (left <= 0) removeEnterFrame("refreshTime");
    };
    // The first run fills the label at once instead of on the next frame. If the offer has already
    // ended, the tick registered below removes itself when it next runs.
    tick();
    addEnterFrame("refreshTime", tick);
}

void FRAME_mygift::open(int id, Callback<void()> onClose) {
    const auto screen = make<FRAME_mygift>(id);
    // The closure keeps the screen alive so that its tick can still be read at closing. The choice
    // is stored only then, so ticking and unticking before that leaves no trace.
    PopManager::open(screen, {.onClose =
                                  [screen, id, onClose] {
                                      if (screen->isIgnoreTicked()) InfoMygift::setIgnore(id);
                                      onClose();
                                  },
                              .maskOpacity = kLoginBackdrop});
}

void FRAME_mygift::initUI() {
    wirePanel();
    show("selected_ignore", false);
    button("bt_ignore", [this] {
        isIgnore_ = !isIgnore_;
        show("selected_ignore", isIgnore_);
    })->setTapGroup("button_click");
}

void FRAME_mygift::refresh() {
    // An offer without a title leaves the title flag untouched.
    if (const auto offer = InfoMygift::get(id_); offer && !offer->title->empty()) {
        createLabelOnFlag("flag_title", localised(*offer->title));
    }
    showOffer(id_);
}

void FRAME_mygift::subscribe() {
    ManagerInfo::onDataChange(this, InfoMygift::kTopic, [this] { refresh(); });
}

LIST_mygift_tag::LIST_mygift_tag(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_mygift_tab", .extent = 80, .isBounc = false}) {}

void LIST_mygift_tag::onCellInit(UILayout& ui, const int& id, int) {
    const auto offer = InfoMygift::get(id);
    const std::string title = offer ? localised(*offer->title) : std::string();
    // Both faces get the title, because selecting a tab merely swaps which of them is visible.
    for (const char* part : {"selected", "unselected"}) {
        const auto face = ui.component(part);
        face->setSize(rect.width - kTabInset, {});
        face->removeLabel();
        face->addLabel(title);
    }
    onCellSelected(ui, id, false, true);
}

void LIST_mygift_tag::onCellSelected(UILayout& ui, const int&, bool selected, bool) {
    ui.show("selected", selected);
    ui.show("unselected", !selected);
}

void FRAME_mygift_all::open() {
    // The list is taken once and handed to the screen, so a tab's index keeps meaning the same
    // offer while the screen is open, even if the store's list changes.
    std::vector<int> tabs = InfoMygift::getTabList();
    if (tabs.empty()) return Alert::open(getSrcText(kNoOffer));
    PopManager::open(make<FRAME_mygift_all>(std::move(tabs)));
}

void FRAME_mygift_all::initUI() {
    wirePanel();
    tabList_ = createListOnFlag<LIST_mygift_tag>("flag_tag_list");
    tabList_->setTapGroup("list_click");
    tabList_->setSelectEnabled(true);
    tabList_->addTap([this](const auto& tap) { select(tap.index); });
    tabList_->setItems(tabs_);
    // Comes after setItems, as there must be rows before one can be selected.
    tabList_->setSelectedIndex(selected_);
}

void FRAME_mygift_all::select(int index) {
    selected_ = index;
    tabList_->setSelectedIndex(index);
    refresh();
}

void FRAME_mygift_all::refresh() {
    // List indices count from 1 and the vector from 0. The first tab exists, because open()
    // refuses an empty list.
    showOffer(tabs_.at(static_cast<std::size_t>(selected_ - 1)));
}

void FRAME_mygift_all::subscribe() {
    ManagerInfo::onDataChange(this, InfoMygift::kTopic, [this] { refresh(); });
}
