/*
 * Shows a column of tabs beside the page of the chosen one, for offers such as sign-ins, gifts and
 * passes. getList puts the tabs together, each with a function that builds its page and one that
 * counts its red dots. initUI takes that list once, and from then on showPage uses a tab's
 * position, counted from 1, as the key for the tab, the list's selection and the built page. A
 * page is made at the first choice of its tab and afterwards only shown or hidden.
 */
#include "view/actv/frame_campaign.h"

#include "model/abyss/info_abyss_pass.h"
#include "model/order/info_order.h"
#include "model/record/info_record.h"
#include "runtime/localization.h"
#include "runtime/notify.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/abyss/frame_abyss_pass.h"
#include "view/actv/actv_page.h"
#include "view/pay/frame_mooncard.h"
#include "view/pay/frame_order_gift.h"

#include <algorithm>
#include <fmt/format.h>

namespace {

constexpr double kLabelHeight = 85;
constexpr double kSpace = 5;
constexpr int kPageDepth = 1100;

std::string label(int n) {
    return Localization::getUiLabel(fmt::format("FRAME_campaign.list_{}", n));
}

/// Scaled down, when it is larger, and centred in the box.
void fitPage(UI_base& page, const engine::Rect& box) {
    // A page of 1200 x 600 in a box of 900 x 600 gets min(1, 0.75, 1) = 0.75 and is drawn at 900 x
    // 450, with 75 left free above and below. The 1.0 keeps smaller pages at their own size.
    const engine::Size size = page.getContentSize();
    const double scale = std::min({1.0, box.width / size.width, box.height / size.height});
    page.setScale(scale);
    page.setPosition(box.center().x - size.width * scale / 2, box.center().y - size.height * scale / 2);
}

/// A page of the activities' table, which the sign-in pages join.
Ref<UI_base> pageOf(const char* uiClass, const char* uiName) {
    return ActvPages::build(uiClass, std::string(uiName), {});
}

}

/// The hub's tabs, each with its red dot.
class LIST_campaign final : public ListOf<CampaignTab> {
public:
    // Each cell takes 85 + 2 * 5 = 95.
    explicit LIST_campaign(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_campaign_label", .extent = kLabelHeight + 2 * kSpace, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const CampaignTab& tab, int) override {
        // The tab's label is already in its final wording, from the UI labels or the pass's row,
        // so it is marked as not to be localized.
        ui.createLabelOnFlag("flag_name", tab.label, {.noLocal = true});
        ui.show("redot", tab.countRedot && tab.countRedot() > 0);
    }

    void onCellSelected(UILayout& ui, const CampaignTab&, bool selected, bool) override {
        ui.show("selected", selected);
    }
};

void FRAME_campaign::open() {
    PopManager::open(make<FRAME_campaign>());
}

// The order here is the order on the screen. The week's tab is there only while it is open, so
// positions shift: the month is second with it and first without it. Do not refer to a tab by a
// fixed position.
std::vector<CampaignTab> FRAME_campaign::getList() {
    std::vector<CampaignTab> tabs;
    if (InfoRecordFest::isOpen(InfoRecordFest::WEEK)) {
        tabs.push_back({.label = label(2),
                        .uiClass = "FRAME_record_week",
                        .uiName = "iframe_record_week",
                        .make = [] { return pageOf("FRAME_record_week", "iframe_record_week"); },
                        .countRedot = [] { return InfoRecordFest::countRedot(InfoRecordFest::WEEK); }});
    }
    tabs.push_back({.label = label(3),
                    .uiClass = "FRAME_record_month",
                    .uiName = "iframe_record_month",
                    .make = [] { return pageOf("FRAME_record_month", "iframe_record_month"); },
                    .countRedot = InfoRecordMonth::countRedot});
    tabs.push_back({.label = label(4),
                    .uiClass = "FRAME_moon_season",
                    .make = [] { return Ref<UI_base>(make<FRAME_moon_season>()); },
                    .countRedot = InfoOrder::countRedotMoon});
    tabs.push_back({.label = label(5),
                    .uiClass = "FRAME_order_gift",
                    .make = [] { return Ref<UI_base>(make<FRAME_order_gift>()); },
                    .countRedot = InfoOrder::countRedot});
    for (const Row& pass : InfoAbyssPass::getPassList()) {
        // The callbacks keep their own copy of the row or its ID, since they run after the loop's
        // reference is gone.
        tabs.push_back({.label = pass.text("name"),
                        .uiClass = "FRAME_abyss_pass",
                        .data = pass,
                        .make = [pass] { return Ref<UI_base>(make<FRAME_abyss_pass>(pass)); },
                        .countRedot = [id = pass.id()] { return InfoAbyssPass::countRedot(id); }});
    }
    return tabs;
}

// Needs no open hub: it builds the list anew and adds up the counts, without building any page.
int FRAME_campaign::countRedot() {
    int count = 0;
    for (const CampaignTab& tab : getList()) {
        if (tab.countRedot) count += tab.countRedot();
    }
    return count;
}

FRAME_campaign::FRAME_campaign() : UI_base("frame_campaign", BIG_TYPE::POP) {}

void FRAME_campaign::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_campaign>("flag_list_label");
    list_->setTapGroup("list_click");
    list_->setSelectEnabled(true);
    list_->addTap([this](const auto& tap) {
        // A tap on the tab already shown does nothing.
        if (tap.index != selected_) showPage(tap.index);
    });
    // Must be filled before showPage, which rejects positions outside tabs_.
    tabs_ = getList();
    list_->setItems(tabs_);
    showPage(1);
}

// Sets the same tabs again so that each cell counts its red dot afresh; no tab is added or
// removed. The selection is then put back.
void FRAME_campaign::subscribe() {
    notify::safeRegister(this, InfoAbyssPass::kCampaignChanged, [this] {
        list_->setItems(tabs_, true);
        list_->setSelectedIndex(selected_);
    });
}

void FRAME_campaign::showPage(int index) {
    if (index < 1 || index > std::ssize(tabs_)) return;
    selected_ = index;
    list_->setSelectedIndex(selected_);
    if (!pages_.contains(index)) {
        const CampaignTab& tab = tabs_[index - 1];
        // A page that could not be built leaves no entry in pages_. The "unknown_page" notice
        // shows instead, and choosing the tab again later makes another attempt.
        if (const Ref<UI_base> page = tab.make ? tab.make() : nullptr) {
            fitPage(*page, flag("flag_iframe").rect());
            addChild(page, kPageDepth);
            expose(tab.uiClass, page);
            pages_[index] = page;
        }
    }
    // Pages chosen earlier are hidden, not removed, so they keep their state.
    for (const auto& [position, page] : pages_) page->setVisible(position == index);
    show("unknown_page", !pages_.contains(index));
}
