/*
 * Shows one festival at a time, chosen from a list of tabs. open() fetches the tabs and the frame
 * keeps them in `tabs_`; `selected_` is the place of the current one, counted from 1. A tap on a
 * tab sets it and calls refresh(), which redraws picture, times and buttons from selectedTab().
 * The button handlers also ask selectedTab() when tapped, so they follow the selection without
 * being set again.
 */
#include "view/festival/frame_festival.h"

#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/actv/actv_picture.h"
#include "view/actv/actv_times.h"
#include "view/common/tab_list.h"
#include "view/festival/festival_lists.h"
#include "view/festival/frame_festival_preview.h"
#include "world/map/camp_utils.h"

#include <algorithm>

using InfoFestival::FestivalTab;

namespace {

constexpr double kTabHeight = 80;
constexpr double kTabInset = 5;
constexpr int kTimeBgDepth = 110;
constexpr double kButtonGap = 15;

int idOf(const FestivalTab& tab) {
    return static_cast<int>(*tab.gmData->id);
}

}

/// The festivals' tabs, each labelled with its activity's title.
class LIST_festival_tag final : public ListOf<FestivalTab> {
public:
    explicit LIST_festival_tag(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_festival_tab", .extent = kTabHeight, .isBounc = false}) {
        setSelectEnabled(true);
    }

private:
    void onCellInit(UILayout& ui, const FestivalTab& tab, int) override {
        for (const char* face : {"selected", "unselected"})
            ui.component(face)->setSize(rect.width - kTabInset, {}, true);
        labelTab(ui, Localization::getTextByLang(*tab.gmData->title));
    }

    void onCellSelected(UILayout& ui, const FestivalTab&, bool selected, bool) override {
        showTabSelected(ui, selected);
    }
};

void FRAME_festival::open(std::optional<int> id) {
    std::vector<FestivalTab> tabs = InfoFestival::getFestivalTabs();
    // Checked before the frame is made, so it does not open without a tab to show.
    if (tabs.empty()) return Alert::open(Localization::getSrcText("当前没有节日活动"));
    PopManager::open(make<FRAME_festival>(std::move(tabs), id));
}

FRAME_festival::FRAME_festival(std::vector<FestivalTab> tabs, std::optional<int> id)
    : UI_base("frame_festival", BIG_TYPE::POP), tabs_(std::move(tabs)), openOn_(id) {}

void FRAME_festival::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_festival_tag>("flag_tag_list");
    list_->setTapGroup("list_click");
    list_->addTap([this](const auto& tap) {
        selected_ = tap.index;
        refresh();
    });
    list_->setItems(tabs_);
    // Without an id in `openOn_`, or with one that no tab has, the first tab is chosen. A match at
    // the third tab has offset 2 and gives 3.
    const auto chosen = std::ranges::find_if(tabs_, [this](const FestivalTab& tab) { return idOf(tab) == openOn_; });
    selected_ = chosen == tabs_.end() ? 1 : static_cast<int>(chosen - tabs_.begin()) + 1;
    list_->setSelectedIndex(selected_);
    list_->scrollToIndex(selected_);

    button("bt_go", [this] {
        const FestivalTab* tab = selectedTab();
        if (!tab || !tab->csv.isSet("npc")) return;
        CampUtils::goNpc(tab->csv.integer("npc"));
        PopManager::close();
    });
    button("bt_stage", [this] {
        const FestivalTab* tab = selectedTab();
        // Without a tab or a stage the row is empty and tests false, so the tap does nothing.
        if (const Row stage = tab ? InfoFestival::getStage(tab->csv.id()) : Row()) FestivalStages::openPrepare(stage);
    });
    button("bt_info", [this] {
        if (const FestivalTab* tab = selectedTab()) FRAME_festival_preview::open(tab->csv.id());
    });
}

void FRAME_festival::subscribe() {
    // Redraws the current tab; the list of tabs stays as it was when the frame opened.
    ManagerInfo::onDataChange(this, InfoFestival::kTopic, [this] { refresh(); });
}

const FestivalTab* FRAME_festival::selectedTab() const {
    // Turns the position counted from 1 into an index: with 3 tabs, 1 to 3 give entries 0 to 2 and
    // anything else gives null, which callers must check. The pointer leads into `tabs_`.
    return selected_ >= 1 && selected_ <= std::ssize(tabs_) ? &tabs_[selected_ - 1] : nullptr;
}

void FRAME_festival::refresh() {
    const FestivalTab* tab = selectedTab();
    if (!tab) return;
    showPicture(*tab);
    showTimes(*tab);
    showButtons(*tab);
}

void FRAME_festival::showPicture(const FestivalTab& tab) {
    ActvPicture::show(*this, Localization::getTextByLang(*tab.gmData->page));
}

/// The times' box is as wide as the widest of them, with as much room at its right as its padding leaves at its left.
void FRAME_festival::showTimes(const FestivalTab& tab) {
    // The inset is the padding at the left: a flag at 30 in a box at 20 gives 10, and twice that,
    // 20, is passed as the margin for both sides.
    const double inset = flag("flag_time_start").x - component("time_bg")->x;
    ActvTimes::show(*this, ActvTimes::ofRecord(*tab.gmData), 2 * inset);
    component("time_bg")->setDepth(kTimeBgDepth);
}

/// The buttons that show stand side by side, the first with its right edge at the navigation flag.
void FRAME_festival::showButtons(const FestivalTab& tab) {
    const bool hasHost = tab.csv.isSet("npc");
    const bool hasStage = static_cast<bool>(InfoFestival::getStage(tab.csv.id()));
    show("bt_go", hasHost);
    show("bt_stage", hasStage);
    // Works leftwards from the flag. With the flag at 600 and buttons 120 and 100 wide, the first
    // stands at 480, x moves to 465 and the second stands at 365. A hidden button takes no room,
    // so a stage button alone starts at the flag.
    double x = flag("flag_nav").x;
    for (const auto& [name, shown] : {std::pair{"bt_go", hasHost}, std::pair{"bt_stage", hasStage}}) {
        if (!shown) continue;
        const auto button = component(name);
        button->setPos(x - button->width, std::nullopt);
        x -= button->width + kButtonGap;
    }
}
