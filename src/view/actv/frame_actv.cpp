/*
 * Turns the viewable activities into one flat list of tabs and shows the page of the selected one.
 * `getList` makes the tabs from the records and the registered kinds; `initUI` picks the first
 * selection, and taps and data changes move it later. `select` changes only the index and the
 * list's highlight, while `showSelected` reads that index to build or reuse a page, so `select`
 * has to run first. `selected_` counts from 1, so its tab is `tabs_[selected_ - 1]`. The main page
 * takes its picture from the tab's record and hands the same record to the preview.
 */
#include "view/actv/frame_actv.h"

#include "model/actv/info_actv.h"
#include "model/festival/info_festival.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "view/actv/actv_picture.h"
#include "view/actv/actv_times.h"
#include "view/common/tab_list.h"
#include "world/map/camp_utils.h"

#include <algorithm>
#include <fmt/format.h>

using Localization::getSrcText;
namespace ACTV_TYPE = GameConfig::ACTV_TYPE;

namespace {

constexpr double kMainTabHeight = 80;
constexpr double kSubTabHeight = 70;
constexpr int kPageDepth = 1100;
constexpr double kTimeBgMargin = 10;
constexpr double kPreviewSpace = 3;

// Asks only whether a kind is registered, not whether it is shown now: a registered kind that is
// hidden at the moment must not turn up as a tab of unknown content.
bool isKnownKind(int type) {
    return std::ranges::any_of(ActvPages::subTabs(), [type](const ActvSubTab& kind) { return kind.type == type; });
}

// What makes a tab the same after a rebuild. Labels and records may have changed by then, so they
// are not compared; the type tells an activity's main tab (0) from its sub-tabs.
bool sameTab(const ActvTab& a, const ActvTab& b) {
    return a.data.actv_id == b.data.actv_id && a.type == b.type;
}

}

/// The column of tabs: an activity's main tab, then its sub-tabs, joined to it by a line.
class LIST_actv_tag final : public ListOf<ActvTab> {
public:
    explicit LIST_actv_tag(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_actv_tab", .extent = kMainTabHeight, .isBounc = false}) {}

private:
    std::string getCellName(int index) override {
        return getData(index).isMain ? "cell_actv_tab" : "cell_actv_tab_sub";
    }

    engine::Size getCellSize(int index) override {
        return {rect.width, getData(index).isMain ? kMainTabHeight : kSubTabHeight};
    }

    void onCellInit(UILayout& ui, const ActvTab& tab, int index) override {
        labelTab(ui, tab.label);
        ui.show("redot", tab.countRedot && tab.countRedot() > 0);
        if (tab.isMain) return;
        // The sub-tab right under a main tab gets the first link, later ones the second: for main,
        // sub, sub, cell 2 shows "link_1" and cell 3 "link_2". Indexes start at 1, so `index > 1`
        // keeps the look at the previous row inside the list.
        const bool first = index > 1 && getData(index - 1).isMain;
        ui.show("link_1", first);
        ui.show("link_2", !first);
    }

    void onCellSelected(UILayout& ui, const ActvTab&, bool selected, bool) override { showTabSelected(ui, selected); }
};

// ---- The window

void FRAME_actv::open(std::optional<int> actvID, std::optional<int> type) {
    PopManager::open(make<FRAME_actv>(actvID, type));
}

std::vector<ActvTab> FRAME_actv::getList() {
    std::vector<ActvTab> tabs;
    for (const Ref<const proto::actvData>& record : InfoActv::getViewList()) {
        const int id = static_cast<int>(*record->id);
        tabs.push_back({.isMain = true,
                        .type = 0,
                        .label = Localization::getTextByLang(*record->title),
                        .uiClass = "FRAME_actv_main",
                        .data = {.actv_id = id, .record = record}});
        for (const ActvSubTab& kind : ActvPages::subTabs()) {
            // A kind that has no `isShown` check gets no tab at all.
            if (!kind.isShown || !kind.isShown(id)) continue;
            ActvTab tab{.type = kind.type,
                        .label = kind.label ? kind.label(id)
                                            : Localization::getUiLabel(fmt::format("FRAME_actv.list_{}", kind.type)),
                        .uiClass = kind.uiClass,
                        .uiName = kind.uiName,
                        .data = {.actv_id = id, .actv_type = kind.actvType}};
            // The closure holds its own copy of the counter and the id, so the tab can count
            // afresh whenever it is asked, long after this loop has ended.
            if (kind.countRedot) tab.countRedot = [count = kind.countRedot, id] { return count(id); };
            tabs.push_back(std::move(tab));
        }
        // A kind that this client has no page for keeps a tab, whose page says that it cannot be shown. The
        // festival shows through the main page.
        for (const int type : InfoActv::getBindTypes(id)) {
            // 0 is the type of the main tabs and a key of `pages_`, so a bound type of 0 must not
            // become a sub-tab.
            if (type <= 0 || type == ACTV_TYPE::festival || isKnownKind(type)) continue;
            tabs.push_back({.type = type, .label = getSrcText("其他内容"), .data = {.actv_id = id}});
        }
    }
    return tabs;
}

int FRAME_actv::countRedot() {
    int count = 0;
    for (const ActvTab& tab : getList()) {
        // Main tabs and tabs of unknown kinds have no counter and add nothing.
        if (tab.countRedot) count += tab.countRedot();
    }
    return count;
}

FRAME_actv::FRAME_actv(std::optional<int> actvID, std::optional<int> type)
    : UI_base("frame_actv", BIG_TYPE::POP), openOn_(actvID), openType_(type) {}

Ref<ActvPage> FRAME_actv::shownPage() const {
    // `showSelected` leaves at most one page visible, so the first visible one found is the one
    // shown.
    for (const auto& [type, page] : pages_) {
        if (page->isVisible()) return page;
    }
    return nullptr;
}

void FRAME_actv::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_actv_tag>("flag_tag_list");
    list_->setTapGroup("list_click");
    list_->setSelectEnabled(true);
    list_->addTap([this](const auto& tap) {
        // A tap on the chosen tab is ignored; going on would reset its page, or build a stage or
        // record page again.
        if (tap.index == selected_) return;
        select(tap.index);
        showSelected();
    });
    tabs_ = getList();
    list_->setItems(tabs_);
    selected_ = tabs_.empty() ? 0 : 1;
    if (openOn_) {
        // Looks for the kind's sub-tab when a type was given, then falls back to the main tab.
        // Asked for activity 12 and type 4, the window opens on that sub-tab, else on the main tab
        // of 12, and with no tab of 12 it stays on the first tab.
        const auto isAsked = [this](const ActvTab& tab, bool ofKind) {
            return tab.data.actv_id == *openOn_ && (ofKind ? !tab.isMain && tab.type == openType_ : tab.isMain);
        };
        auto found =
            std::ranges::find_if(tabs_, [&](const ActvTab& tab) { return isAsked(tab, openType_.has_value()); });
        if (found == tabs_.end())
            found = std::ranges::find_if(tabs_, [&](const ActvTab& tab) { return isAsked(tab, false); });
        if (found != tabs_.end()) {
            selected_ = static_cast<int>(found - tabs_.begin()) + 1;
            list_->scrollToIndex(selected_);
        }
    }
    select(selected_);
    showSelected();
}

void FRAME_actv::subscribe() {
    // A change in a `showing` topic renews the tabs and shows the page again. A change in a
    // `listing` topic renews only the tabs, with their labels and dots, and leaves the page alone
    // unless its tab has gone.
    std::vector<DataTopic> showing{InfoActv::kTopic};
    std::vector<DataTopic> listing{InfoItem::kTopic};
    for (const ActvSubTab& kind : ActvPages::subTabs()) {
        if (!kind.topic) continue;
        auto& topics = kind.topicShowsPage ? showing : listing;
        // Kinds may share a topic; listing it once per group keeps one change from rebuilding the
        // window several times.
        if (std::ranges::find(topics, *kind.topic) == topics.end()) topics.push_back(*kind.topic);
    }
    for (const DataTopic topic : showing) ManagerInfo::onDataChange(this, topic, [this] { rebuild(true); });
    for (const DataTopic topic : listing) ManagerInfo::onDataChange(this, topic, [this] { rebuild(false); });
}

void FRAME_actv::rebuild(bool showPage) {
    // Has to be a copy, because the next statement replaces `tabs_`.
    const std::optional<ActvTab> before =
        selected_ > 0 && selected_ <= std::ssize(tabs_) ? std::optional(tabs_[selected_ - 1]) : std::nullopt;
    tabs_ = getList();
    list_->setItems(tabs_, true);
    int index = 0;
    if (before) {
        const auto same = std::ranges::find_if(tabs_, [&](const ActvTab& tab) { return sameTab(tab, *before); });
        if (same != tabs_.end()) index = static_cast<int>(same - tabs_.begin()) + 1;
    }
    const bool gone = index == 0;
    // With the fifth of five tabs gone and three left, the selection moves to 3; with none left it
    // becomes 0, and `showSelected` then hides the pages. If the fifth of six goes, 5 stays and
    // now means the tab that followed.
    if (gone) index = std::min(selected_, static_cast<int>(tabs_.size()));
    select(index);
    if (showPage || gone) showSelected();
}

void FRAME_actv::select(int index) {
    selected_ = index;
    if (index > 0) {
        // The list takes positions from 1, so 0 goes through `setUnselected` instead.
        list_->setSelectedIndex(index);
    } else {
        list_->setUnselected();
    }
}

void FRAME_actv::showSelected() {
    if (selected_ < 1 || selected_ > std::ssize(tabs_)) {
        // The pages are hidden but stay in `pages_`, ready for reuse when a tab of their kind is
        // chosen again.
        for (const auto& [type, page] : pages_) page->setVisible(false);
        hide("unknown_page");
        return;
    }
    const ActvTab& tab = tabs_[selected_ - 1];
    // These two show a state that they build once, so they are built again for each showing.
    if (tab.type == ACTV_TYPE::stage || tab.type == ACTV_TYPE::record) {
        // The old page leaves both the window and the map, so that the lookup below misses it and
        // takes the branch that builds.
        if (const auto kept = pages_.find(tab.type); kept != pages_.end()) {
            kept->second->removeFromParent();
            pages_.erase(kept);
        }
    }
    // The key is the kind alone: going from activity 3's tab of type 4 to activity 8's tab of type
    // 4 keeps the page and only hands it the new data. Each page's `resetData` therefore has to
    // replace all that depends on the activity.
    if (const auto kept = pages_.find(tab.type); kept != pages_.end()) {
        kept->second->resetData(tab.data);
    } else if (const Ref<ActvPage> page = ActvPages::build(tab.uiClass, tab.uiName, tab.data)) {
        const engine::Rect box = flag("flag_iframe").rect();
        page->setPosition(box.x, box.y);
        addChild(page, kPageDepth);
        expose(tab.uiClass, page);
        pages_[tab.type] = page;
    }
    for (const auto& [type, page] : pages_) page->setVisible(type == tab.type);
    // A page that could not be built has no entry in the map. The loop above has then hidden the
    // kept pages, and this notice stands in their place.
    show("unknown_page", !pages_.contains(tab.type));
}

// ---- The main page

FRAME_actv_main::FRAME_actv_main(const std::optional<std::string>&, const ActvTabData& data)
    : ActvPage("iframe_actv_main"), data_(data) {}

void FRAME_actv_main::resetData(const ActvTabData& data) {
    data_ = data;
    refresh();
}

void FRAME_actv_main::initUI() {
    blockTouches("bg");
    button("bt_go", [this] {
        // Asked again at the tap, since the shop may have closed after the button was last shown
        // or hidden.
        const std::optional<int> festival = openFestival();
        if (!festival) return;
        CampUtils::goNpc(CsvParser::getCsvData(InfoFestival::kSheet, *festival).integer("npc"));
        PopManager::close();
    });
    // Reads `data_` at the tap rather than now, because the page is reused and may hold another
    // activity's record by then.
    button("bt_info", [this] { FRAME_actv_preview::open(data_.record); })->setDepth(kLabelDepth + 1);
}

void FRAME_actv_main::subscribe() {
    ManagerInfo::onDataChange(this, InfoFestival::kTopic, [this] { refresh(); });
}

void FRAME_actv_main::refresh() {
    showPicture();
    showTimes();
    show("bt_go", openFestival().has_value());
}

// Needs both a current festival for the activity and an open shop. The button's visibility and its
// tap both rely on this one answer.
std::optional<int> FRAME_actv_main::openFestival() const {
    const std::optional<int> festival = InfoFestival::checkCurrent(data_.actv_id);
    if (!festival || !InfoFestival::checkShopOpening(*festival)) return std::nullopt;
    return festival;
}

void FRAME_actv_main::showPicture() {
    // Without a record the address is empty, which makes `ActvPicture::show` clear the flag, so
    // the previous activity's picture does not stay on a reused page.
    const std::string url = data_.record ? Localization::getTextByLang(*data_.record->page) : std::string();
    ActvPicture::show(*this, url, {.depth = UILayout::kLabelDepth - 1});
}

void FRAME_actv_main::showTimes() {
    // A record without a shop time exchanges until the end: its `getTime` says so.
    const std::optional<InfoActv::Times> times = InfoActv::getTime(data_.actv_id);
    // Unknown times are passed as empty dates rather than skipped, so that a reused page does not
    // keep the former activity's dates.
    ActvTimes::show(*this,
                    times ? ActvTimes::Dates{.start = times->stime, .end = times->etime, .shop = times->shop_time}
                          : ActvTimes::Dates{},
                    kTimeBgMargin);
}

// ---- The preview

void FRAME_actv_preview::open(const Ref<const proto::actvData>& record) {
    // `initUI` dereferences the record without a check, so an absent one has to stop here.
    if (record) PopManager::open(make<FRAME_actv_preview>(record));
}

FRAME_actv_preview::FRAME_actv_preview(Ref<const proto::actvData> record)
    : UI_base("frame_actv_preview", BIG_TYPE::POP), record_(std::move(record)) {}

void FRAME_actv_preview::initUI() {
    blockTouches("bg");
    createLabelOnFlag("flag_title", Localization::getTextByLang(*record_->title), {.noLocal = true});
    const auto content = createTextAreaOnFlag("flag_content");
    content->setSpace(kPreviewSpace, kPreviewSpace);
    content->setUbbEnabled(true);
    content->setText(Localization::getTextByLang(*record_->info), {.noLocal = true});
}
