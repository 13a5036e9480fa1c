/*
 * One table gives each tab its caption and red-dot counter, and both the tab row and the summed
 * count read it. Selecting a tab leads to showTab, which builds the page on first use and
 * afterwards only switches visibility. Changed data refills the row and so recounts the dots,
 * while pages already built are left alone. Tabs count from 1 but the arrays from 0, hence the
 * `tab - 1` throughout.
 */
#include "view/dust/pass_hub.h"

#include "view/dust/frame_dust_season.h"

#include "model/dust/info_dust.h"
#include "model/dust/info_dust_codex.h"
#include "model/dust/info_dust_pass.h"
#include "model/dust/info_dust_task.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"
#include "view/common/tab_list.h"
#include "view/dust/codex_screens.h"
#include "view/dust/frame_dust_boss.h"
#include "view/dust/pass_main.h"
#include "view/dust/task_screens.h"

using Localization::getSrcText;

namespace {

constexpr double kTabWidth = 132;

struct TabRow {
    const char* label;
    /// Absent for a tab without a red dot.
    int (*count)(int dustID);
};

int countCodex(int dustID) {
    return InfoDustAttrManual::countRedot(dustID);
}

/// In the order of `FRAME_dust_pass::TAB`.
const TabRow kTabRows[FRAME_dust_pass::kTabs] = {
    {"尘封笔记", InfoDustPass::countRedot},       {"每日委托", InfoDust::countRedotDayReward},
    {"每周委托", InfoDust::countRedotWeekReward}, {"结算奖励", nullptr},
    {"尘封之主", InfoDust::countRedotBossDaily},  {"属性图鉴", countCodex},
};

// `tab` must lie in 1 to kTabs: PASS (1) reads kTabRows[0] and CODEX (6) reads kTabRows[5].
const TabRow& rowOf(int tab) {
    return kTabRows[tab - 1];
}

// The codex has no case of its own and is the default, so a further tab needs a case here as well
// as a row in kTabRows, or it would show the codex.
Ref<UILayout> buildPage(int tab, int dustID) {
    switch (tab) {
    case FRAME_dust_pass::PASS: return make<FRAME_dust_pass_main>(dustID);
    case FRAME_dust_pass::DAY: return make<FRAME_dust_achieve_day>(dustID);
    case FRAME_dust_pass::WEEK: return make<FRAME_dust_achieve_week>(dustID);
    case FRAME_dust_pass::SEASON: return make<FRAME_dust_season>(dustID, std::nullopt);
    case FRAME_dust_pass::BOSS: return make<FRAME_dust_boss>(dustID, std::nullopt);
    default: return make<FRAME_dust_attr_manual>(dustID);
    }
}

}

void FRAME_dust_pass::open(int defaultTab) {
    const auto season = InfoDust::getState();
    if (season.state == InfoDust::STATE::NONE || !season.id) return;
    PopManager::open(make<FRAME_dust_pass>(*season.id, defaultTab), {.maskOpacity = 100});
}

int FRAME_dust_pass::countRedot(int dustID) {
    int count = 0;
    for (const TabRow& row : kTabRows) {
        // The settlement tab has no counter and adds nothing.
        if (row.count) count += row.count(dustID);
    }
    return count;
}

FRAME_dust_pass::FRAME_dust_pass(int dustID, int defaultTab)
    : UI_base("frame_dust_pass", BIG_TYPE::POP), dustID_(dustID), selected_(defaultTab) {}

void FRAME_dust_pass::initUI() {
    coverScreen();
    blockTouches("bg");
    closeButton();
    // The second test is what brings up the first page: selected_ already equals the default tab
    // then, but its page is still null. Selecting the shown tab again changes nothing.
    const auto select = [this](UILayout&, const int& tab, int) {
        if (tab != selected_ || !pages_[tab - 1]) showTab(tab);
    };
    const auto label = [this](UILayout& ui, const int& tab) {
        // One size for the row: the largest at which every caption fits its tab.
        if (!tabTextSize_) {
            std::vector<LabelText> captions;
            for (const TabRow& row : kTabRows) captions.emplace_back(getSrcText(row.label));
            tabTextSize_ = ui.sizeFittingAll("flag_name", captions);
        }
        ui.createLabelOnFlag("flag_name", getSrcText(rowOf(tab).label), {.size = tabTextSize_});
        ui.show("redot", rowOf(tab).count && rowOf(tab).count(dustID_) > 0);
    };
    tabs_ = createListOnFlag<TabList<int>>(
        "flag_tag_list",
        TabList<int>::Options{"cell_dust_pass_tag", kTabWidth, select, label, {}, ListDirection::DIRECTION_HORIZONTAL});
    tabs_->setTapGroup();
    // Runs ahead of the first fill, so the dots are counted after it.
    InfoDustAchieve::checkRefresh();
    fillTabs();
}

void FRAME_dust_pass::refresh() {
    fillTabs();
}

void FRAME_dust_pass::subscribe() {
    for (const DataTopic& topic :
         {InfoDust::kTopic, InfoDust::kAchieveTopic, InfoDust::kPassTopic, InfoDust::kAttrManualTopic}) {
        ManagerInfo::onDataChange(this, topic, [this] { delayCall("refresh", [this] { refresh(); }); });
    }
}

/// Every tab again, which counts every red dot, and the selected one shown.
void FRAME_dust_pass::fillTabs() {
    std::vector<int> tabs(kTabs);
    for (int tab = 1; tab <= kTabs; ++tab) tabs[tab - 1] = tab;
    tabs_->setItems(std::move(tabs), true);
    // The items are 1 to kTabs in order, so the tab number also serves as the index. It is set
    // again after each refill, since the items were just replaced.
    tabs_->setSelectedIndex(selected_);
}

void FRAME_dust_pass::showTab(int tab) {
    selected_ = tab;
    // A reference into pages_, so the assignment below also keeps the page for later visits.
    auto& page = pages_[tab - 1];
    if (!page) {
        page = buildPage(tab, dustID_);
        const engine::Rect box = flag("flag_iframe").rect();
        page->setPosition(box.x, box.y);
        addChild(page, kLabelDepth + 10);
        expose(fmt::format("tab_{}", tab), page);
    }
    // Runs for a page just built as well, hiding the one shown before it; tabs not visited yet are
    // still null.
    for (const auto& built : pages_) {
        if (built) built->setVisible(built == page);
    }
}
