/*
 * Runs the panel where a player searches for guilds, asks to join them or founds a new one. initUI
 * fills the type list and the two tabs; showTab then builds a page the first time its tab is shown
 * and calls refresh, which redraws the type, the limits and the cooldown. A search answer is
 * copied into results_, whose entries the rows share, so a join reply changes the entry and
 * showResults draws it again. The chosen type and flag belong to the screen, not to a page, and
 * last through tab changes.
 */
#include "view/union/frame_union_create.h"

#include "engine/edit_box.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/sound.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/list_of.h"
#include "ui/pop_confirm.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/entered_text.h"
#include "view/common/item_lists.h"
#include "view/common/tab_list.h"
#include "view/common/union_flag.h"
#include "view/union/frame_union_flag.h"
#include "view/union/frame_union_info.h"
#include "view/union/tap_guard.h"
#include "world/map/map.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTabHeight = 100;
constexpr double kTypeHeight = 70;
constexpr double kResultHeight = 130;
constexpr double kCodeGap = 10;
constexpr double kCameraAim = -128;
constexpr double kZoomOnClose = 1.5;
// One name starts and removes the frame task, so refresh can stop a running counter before
// startCooldown sets up the next.
constexpr const char* kCooldownTask = "cooldown";

using Found = Ref<proto::unionFound>;

}

/// The two tabs.
class LIST_union_create final : public ListOf<std::string> {
public:
    explicit LIST_union_create(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_union_create", .extent = kTabHeight, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Item& name, int) override {
        labelTab(ui, name);
        showTabSelected(ui, false);
    }
    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { showTabSelected(ui, selected); }
};

/// The guild types, by their order.
class LIST_union_type final : public ListOf<Row> {
public:
    explicit LIST_union_type(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_union_type", .extent = kTypeHeight, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Item& row, int) override {
        labelTab(ui, row.text("name"));
        showTabSelected(ui, false);
    }
    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { showTabSelected(ui, selected); }
};

/// The guilds that the last search found, each with the player's request to it.
class LIST_union final : public ListOf<Found> {
public:
    using OnButton = Callback<void(const Found& entry, const std::string& button)>;

    LIST_union(const engine::Rect& box, OnButton onButton)
        : ListOf(box, {.cell = "cell_union", .extent = kResultHeight}), onButton_(std::move(onButton)) {}

private:
    void onCellInit(UILayout& ui, const Item& entry, int) override {
        const proto::unionInfo& info = entry->union_info;
        ui.widgetOnFlag<UnionFlag>("flag_flag")->setFlag(InfoUnion::flagOf(info.union_icon));
        const auto name = ui.createLabelOnFlag("flag_name", *info.union_name, enteredTextStyle(info.lang));
        const auto code = ui.replaceLabelOnFlag("flag_code", {InfoUser::encodeID(*info.union_id)});
        // Both positions are taken as centres, so half of each width is added. A name at x 100
        // that is 60 wide and a code 40 wide give 100 + 30 + 10 + 20 = 160: the code begins at
        // 140, ten past the name's end at 130.
        if (name && code) code->setPositionX(name->x + name->width / 2 + kCodeGap + code->width / 2);
        ui.replaceLabelOnFlag(
            "flag_num", {std::max<std::int64_t>(0, info.union_member_num), InfoUnion::getConfig("max_user").integer()});
        ui.replaceLabelOnFlag("flag_level", {*info.union_level});
        // 0 means no request is pending and 1 that one is; with another value neither button
        // shows.
        ui.show("bt_join", entry->request_joined == 0);
        ui.show("bt_cancel", entry->request_joined == 1);
        for (const char* button : {"bt_join", "bt_cancel", "bt_view"}) {
            // The handler keeps its own reference to the entry, so the entry outlives a new search
            // that empties results_. The button name is a literal, so its pointer stays valid
            // after the loop.
            ui.button(button, [this, entry, button](engine::Vec2) { onButton_(entry, button); });
        }
    }

    OnButton onButton_;
};

void FRAME_union_create::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_union_create>()->openBeside(npc, 0);
}

SidePanel::Framing FRAME_union_create::framing() const {
    return {.aim = kCameraAim};
}

void FRAME_union_create::onClose() {
    // The map is held weakly and may be gone by now; the zoom is then skipped and the music still
    // comes on.
    if (const Ref<Map> map = Map::current.lock()) map->setViewZoom(kZoomOnClose);
    Sound::musicOn();
}

void FRAME_union_create::initUI() {
    coverScreen();
    blockTouches("bg");
    const std::vector<Row> rows = CsvParser::getCsvList("union_type", {.sortKey = "index"});
    types_ = createListOnFlag<LIST_union_type>("flag_type_list");
    types_->setSelectEnabled(true);
    types_->setTapGroup();
    types_->setItems(rows);
    types_->addTap([this](const auto& tap) { selectType(tap.data); });
    // List positions start at 1, so position 1 and rows.front() are the same row. Without rows
    // type_ stays 0, which search() turns into no type filter.
    if (!rows.empty()) {
        types_->setSelectedIndex(1);
        type_ = rows.front().id();
    }
    tabs_ = createListOnFlag<LIST_union_create>("flag_tag_list");
    tabs_->setSelectEnabled(true);
    tabs_->setTapGroup();
    // The order has to match TAB: the tap handler casts the position straight to it, 1 to JOIN and
    // 2 to FOUND.
    tabs_->setItems({getSrcText("加入联盟"), getSrcText("创建联盟")});
    tabs_->setSelectedIndex(JOIN);
    tabs_->addTap([this](const auto& tap) {
        if (tap.index != tab_) showTab(static_cast<TAB>(tap.index));
    });
    // Called directly because tab_ already is JOIN, and the tap handler ignores a tap on the
    // current tab. It comes after the type is chosen, since its refresh shows type_.
    showTab(JOIN);
}

// A page is built once and afterwards only hidden, so typed text and search results are still
// there when the player comes back to it. tab_ is set first because refresh reaches the page
// through page().
void FRAME_union_create::showTab(TAB tab) {
    tab_ = tab;
    if (tab == JOIN && !joinPage_) buildJoin();
    if (tab == FOUND && !foundPage_) buildFound();
    if (joinPage_) joinPage_->setVisible(tab == JOIN);
    if (foundPage_) foundPage_->setVisible(tab == FOUND);
    refresh();
}

// Needs the page of tab_ to be built already; showTab does that before it refreshes.
UILayout& FRAME_union_create::page() {
    return tab_ == JOIN ? *joinPage_ : *foundPage_;
}

void FRAME_union_create::buildJoin() {
    joinPage_ = createUIOnFlag("flag_iframe", "iframe_union_join");
    expose("join", joinPage_);
    // Typing changes nothing but the hint; the search itself waits for the button.
    joinPage_->createEditBoxOnComponent("eb_input", [this](engine::EditEvent event, engine::EditBox&) {
        if (event == engine::EditEvent::Changed) showTips();
    });
    // The box is drawn over the layout's texts; its hint goes back on top of it.
    for (const auto& label : joinPage_->getLabelsOnFlag("label_tips")) label->setDepth(UILayout::kLabelDepth + 1);
    joinPage_->button("bt_search", [this](engine::Vec2) { search(); });
    list_ = joinPage_->createListOnFlag<LIST_union>(
        "flag_list", [this](const Found& entry, const std::string& button) { tapResult(entry, button); });
    list_->useHolder();
}

void FRAME_union_create::buildFound() {
    foundPage_ = createUIOnFlag("flag_iframe", "iframe_union_create");
    expose("found", foundPage_);
    foundPage_->createEditBoxOnComponent("eb_name");
    foundPage_->createEditBoxOnComponent("eb_notice")->setInputMode(engine::EditBox::InputMode::Any);
    const ItemCount cost{static_cast<int>(InfoUnion::getConfig("creat_item").integer()),
                         InfoUnion::getConfig("creat_item_num").integer()};
    foundPage_->createListOnFlag<CostList>("flag_cost")->setItems({cost});
    foundPage_->widgetOnFlag<UnionFlag>("flag_flag")->setFlag(flag_);
    foundPage_->button("bt_flag", [this](engine::Vec2) {
        // The pop-up edits a copy of its own, so flag_ and the preview here change when a choice
        // is confirmed and stay as they are when it is left unconfirmed.
        FRAME_union_flag::open(flag_, safeFunc([this](const IconManager::FlagChoice& flag) {
                                   flag_ = flag;
                                   foundPage_->widgetOnFlag<UnionFlag>("flag_flag")->setFlag(flag_);
                               }));
    });
    foundPage_->button("bt_create", [this](engine::Vec2) { found(); });
}

// Writes the name on the page shown and leaves the other alone; that one catches up in the refresh
// that a tab change brings.
void FRAME_union_create::selectType(const Row& row) {
    type_ = row.id();
    page().replaceLabelOnFlag("flag_type", {row.text("name")});
}

void FRAME_union_create::refresh() {
    // With neither page built, page() would have nothing to return.
    if (!joinPage_ && !foundPage_) return;
    const Row type = CsvParser::findCsvData("union_type", type_);
    page().replaceLabelOnFlag("flag_type", {type ? type.text("name") : std::string{}});
    // The old counter goes before a new one starts, so repeated refreshes do not pile up counters.
    removeEnterFrame(kCooldownTask);
    if (tab_ == JOIN) {
        showTips();
    } else {
        foundPage_->replaceLabelOnFlag(
            "flag_name", {InfoUnion::getConfig("name_min").integer(), InfoUnion::getConfig("name_max").integer()});
        foundPage_->replaceLabelOnFlag("flag_notice", {0, InfoUnion::getConfig("notice_max").integer()});
    }
    startCooldown();
}

void FRAME_union_create::showTips() {
    joinPage_->show("label_tips", joinPage_->getEditBoxByTag("eb_input")->getText().empty());
}

// One counter runs, for the page shown; it stops when the time is up or the page changes.
void FRAME_union_create::startCooldown() {
    // The two pages share this text but have labels of their own. Left uncleared, a page opened
    // within the same second would look up to date and get no label.
    cooldownText_.clear();
    const auto tick = [this](double) {
        // Rounding the clock down keeps the last second on show until it has fully passed. With a
        // wait of 3600 and an exit at 1000, the time 4599.7 leaves 3600 + 1000 - 4599 = 1, and
        // 4600 leaves 0, which removes the label and the task.
        const double left =
            InfoUnion::getConfig("quit_cd").number() + InfoUnion::getLastExitTime() - std::floor(Time::now());
        if (left <= 0) {
            page().removeLabelOnFlag("flag_cd");
            return removeEnterFrame(kCooldownTask);
        }
        const std::string shown = Time::showMin(left);
        // The tick runs on every frame while the text changes far less often, so an unchanged text
        // leaves the label alone.
        if (shown == cooldownText_) return;
        cooldownText_ = shown;
        page().replaceLabelOnFlag("flag_cd", {shown});
    };
    // Added before the direct call, so that a first tick which finds the time already up has a
    // task to remove. The direct call shows the label at once instead of a frame later.
    addEnterFrame(kCooldownTask, tick);
    tick(0);
}

// ---- The search

void FRAME_union_create::search() {
    if (!acceptTap(lastSearch_)) return;
    const std::string text = joinPage_->getEditBoxByTag("eb_input")->getText();
    // The same text is sent as a name and, where it decodes, as a guild id. An empty box gives no
    // id, and type 0 gives no type.
    const std::optional<std::int64_t> id = text.empty() ? std::nullopt : InfoUser::decodeID(text);
    const std::optional<std::int64_t> type = type_ != 0 ? std::optional(type_) : std::nullopt;
    InfoUnion::search(id, text, type, safeFunc([this](const proto::union_list_query::Reply& reply) {
                          // The reply is only read during this call, so each entry is copied into
                          // an object that the rows, the button handlers and the info screen can
                          // share.
                          results_.clear();
                          for (const proto::unionFound& entry : *reply.union_infos) {
                              results_.push_back(make<proto::unionFound>(entry));
                          }
                          showResults();
                      }));
}

void FRAME_union_create::showResults() {
    list_->setItems(results_, true);
}

// The entry's state is checked again beside the button's name, so a tap that no longer fits it
// sends nothing. The server's answer, not the tap, sets request_joined, and the rows are then
// drawn anew from the shared entries.
void FRAME_union_create::tapResult(const Found& entry, const std::string& button) {
    const auto answered = safeFunc([this, entry](const proto::union_join::Reply& reply) {
        entry->request_joined = reply.is_join;
        showResults();
    });
    const std::int64_t id = entry->union_info->union_id;
    if (button == "bt_join" && entry->request_joined == 0) InfoUnion::join(id, answered);
    if (button == "bt_cancel" && entry->request_joined == 1) InfoUnion::joinCancel(id, answered);
    if (button == "bt_view") {
        // The info screen gets the same entry, so a request changed there is seen here once the
        // rows are redrawn. The callback holds this screen weakly and does nothing if it has gone.
        FRAME_union_info::open(id, false, FRAME_union_info::JOIN, entry, [self = weakOf(this)] {
            if (const auto shown = self.lock()) shown->showResults();
        });
    }
}

// ---- The founding

void FRAME_union_create::found() {
    // The guard comes before the name check, so a tap with a name that is then refused passes
    // through it too.
    if (!acceptTap(lastFound_)) return;
    const std::string name = foundPage_->getEditBoxByTag("eb_name")->getText();
    if (!StringUtil::checkNameLegal(name)) return;
    const InfoUnion::Settings settings{.union_name = name,
                                       .union_type = type_,
                                       .union_notice = foundPage_->getEditBoxByTag("eb_notice")->getText(),
                                       .union_icon = flag_};
    // The strong reference keeps this screen alive until the answer and the pop-up's confirmation,
    // since closeTo needs it as its target.
    InfoUnion::create(settings, [self = refOf(this)](const auto&) {
        POP_confirm::open(getSrcText("恭喜，新的联盟成立啦！"), {.confirmFunc = [self] { PopManager::closeTo(self); }});
    });
}
