/*
 * Lets a member with the right switch on a buff the guild has studied, and counts down those
 * already running. The grid of studied groups is filled once when the screen is built, while the
 * running list, the count and the price are read anew on each refresh. A refresh follows a tap on
 * another slot, a change of the guild's data, or a countdown that reaches zero. The selected group
 * is therefore looked up again in the current data before its time or level is used.
 */
#include "view/union/frame_union_buff_open.h"

#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/style.h"
#include "view/common/item_lists.h"
#include "view/union/frame_union_buff.h"
#include "view/union/tap_guard.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kColumns = 2;
constexpr double kColumnWidth = 170;
constexpr double kBuffOpenRowHeight = 80;
constexpr double kBuffOpenHolderSpace = 5;
constexpr const char* kTimeLoop = "time_loop";

// Whole seconds, so that a countdown can tell by plain comparison whether its text has changed.
double nowSecond() {
    return std::floor(Time::now());
}

bool isRunning(const InfoUnion::BuffGroup& group) {
    // `open` is used as the second at which the buff ends: with 1000 it still runs at 999 and no
    // longer at 1000.
    return group.level > 0 && group.open - nowSecond() > 0;
}

std::vector<InfoUnion::BuffGroup> runningGroups() {
    std::vector<InfoUnion::BuffGroup> running;
    for (const auto& group : InfoUnion::getBuffList().groups) {
        if (isRunning(group)) running.push_back(group);
    }
    return running;
}

Row openShownRow(const InfoUnion::BuffGroup& group) {
    return InfoUnion::getBuffCsv(group.group, std::max(1, group.level));
}

struct Countdown {
    // No clock reading equals -1, so the first tick always draws.
    double shownSecond = -1;
};

}

LIST_union_buff_open::LIST_union_buff_open(const engine::Rect& box, Callback<void()> onEnded)
    : ListOf(box, {.cell = "cell_union_buff_open", .extent = kBuffOpenRowHeight}), onEnded_(std::move(onEnded)) {}

void LIST_union_buff_open::onCellInit(UILayout& ui, const Item& group, int) {
    const Row row = openShownRow(group);
    ui.createIconOnFlag("flag_icon", IconManager::getUnionBuffIcon(row.id()), {.fit = SCALE_TYPE::FILL});
    ui.createLabelOnFlag("flag_desc", row.text("desc"));
    // Forgets the second drawn before, so that a cell filled again draws its new time at once.
    ui.attachment<Countdown>().shownSecond = -1;
    const double end = group.open;
    const auto tick = [&ui, end, onEnded = onEnded_](double) {
        Countdown& countdown = ui.attachment<Countdown>();
        const double second = nowSecond();
        // Called every frame, but the label is replaced only when the second changes.
        if (second == countdown.shownSecond) return;
        countdown.shownSecond = second;
        const double left = std::max(0.0, end - second);
        ui.replaceLabelOnFlag("flag_time", {Time::showMin(left)}, {.color = Style::font3});
        if (left > 0) return;
        // The loop is taken off before the end is reported, so each countdown reports it once.
        ui.removeEnterFrame(kTimeLoop);
        onEnded();
    };
    ui.addEnterFrame(kTimeLoop, tick);
    // Fills the label without waiting for a frame. The loop is added first, so that a buff already
    // over can take it off again in this call.
    tick(0);
}

void LIST_union_buff_open::onCellRemove(UILayout& ui, const Item&, int) {
    // The tick holds a reference to the cell and must not run after the cell is gone.
    ui.removeEnterFrame(kTimeLoop);
}

void FRAME_union_buff_open::open(const Ref<ClipOnMap>& character) {
    InfoUnion::refreshBuffInfo([character](const auto&) { make<FRAME_union_buff_open>()->openBeside(character, 0); });
}

void FRAME_union_buff_open::initUI() {
    coverScreen();
    blockTouches("bg");
    const int extra = extraColumns(kColumnWidth, 1);
    // Before the lists are created, because they take their size from the flags that this widens
    // and moves.
    if (extra > 0) widen();

    list_ = createListOnFlag<LIST_union_buff>("flag_list", kColumns + extra);
    list_->setTapGroup();
    list_->setSelectEnabled(true);
    list_->setHolders({component("holder")}, false, kBuffOpenHolderSpace);
    std::vector<InfoUnion::BuffGroup> studied;
    for (const auto& group : InfoUnion::getBuffList().groups) {
        // A group at level 0 cannot be switched on and is not offered.
        if (group.level > 0) studied.push_back(group);
    }
    list_->setItems(std::move(studied));
    if (!list_->items().empty()) list_->setSelectedIndex(position_);
    list_->addTap([this](const auto& tap) {
        if (tap.index == position_) return;
        position_ = tap.index;
        refresh();
    });

    openList_ = createListOnFlag<LIST_union_buff_open>("flag_open_list", [self = weakOf(this)] {
        // The call comes from a tick inside one of this list's cells, and a refresh replaces those
        // cells, so it is put off. The weak reference covers a screen closed in the meantime.
        if (self) self->delayRefresh();
    });
    cost_ = createListOnFlag<CostList>("flag_cost");
    cost_->setIsUnion(true);
    button("bt_open", [this] { switchOn(); });
    button("bt_open_disabled", [this] { explainDisabled(); });
    hide("bt_open_disabled");
    hide("label_already");
}

void FRAME_union_buff_open::widen() {
    // These parts grow to the left by one column of 170, and those below move by the same amount
    // to make room.
    widenLeft({"flag_list", "flag_desc", "flag_cost", "bg", "bg1", "bg2", "line", "mask"}, kColumnWidth);
    moveLeft({"flag_open_list", "flag_open_count", "bg3", "line2", "holder", "holder_bg"}, kColumnWidth);
}

void FRAME_union_buff_open::subscribe() {
    ManagerInfo::onDataChange(this, InfoUnion::kTopic, [this](const auto&) { refresh(); });
}

void FRAME_union_buff_open::delayRefresh() {
    delayCall("refresh", [this] { refresh(); });
}

void FRAME_union_buff_open::refresh() {
    const auto running = runningGroups();
    const int count = static_cast<int>(running.size());
    openList_->setItems(running, true);
    // While the limit is unknown it counts as 0, so the open button stays hidden.
    const int most = InfoUnion::getBuffOpenMax().value_or(0);
    const LabelStyle highlight{.color = Style::font3};
    replaceLabelGroupOnFlag("flag_open_count", {{count, highlight}, {most, highlight}});
    showSelected(count, most);
    std::vector<ItemCount> cost;
    // Without a known price the cost list is left empty.
    if (const auto price = InfoUnion::getBuffOpenCost()) cost.push_back(*price);
    cost_->setItems(std::move(cost));
}

// The grid's item is a copy from when the screen was built, so its end time and level may be old.
// The group's current entry is preferred, and the copy serves only if the group is no longer
// listed.
std::optional<InfoUnion::BuffGroup> FRAME_union_buff_open::selected() const {
    const std::optional<InfoUnion::BuffGroup> chosen = list_->getSelectedItem();
    if (!chosen) return std::nullopt;
    for (const auto& group : InfoUnion::getBuffList().groups) {
        if (group.group == chosen->group) return group;
    }
    return chosen;
}

void FRAME_union_buff_open::showSelected(int running, int most) {
    const auto group = selected();
    if (!group) {
        for (const char* tag : {"bt_open", "bt_open_disabled", "label_already"}) hide(tag);
        return;
    }
    createLabelOnFlag("flag_desc", openShownRow(*group).text("desc"));
    const double left = group->open - nowSecond();
    const bool right = InfoUnion::checkPower("use_buff");
    const bool room = running < most;
    // At most one of the three shows. With nothing left on the clock, the right given and 2 of 2
    // running, it is the disabled button; with 1 of 2 it is the open one.
    show("label_already", left > 0);
    show("bt_open", left <= 0 && right && room);
    show("bt_open_disabled", left <= 0 && (!right || !room));
}

void FRAME_union_buff_open::switchOn() {
    if (!acceptTap(lastSwitch_)) return;
    // Compared with the items on display, which may be none.
    if (!InfoUnion::checkCost(cost_->items()).covered) return Alert::open(getSrcText("消耗物品不足"));
    const auto group = selected();
    if (!group) return;
    // The level as it stands now, whose description the screen shows; the new expiry comes with the buff push.
    const Row row = InfoUnion::getBuffCsv(group->group, group->level);
    InfoUnion::buffOpen(row.id(), [](const auto&) { Alert::open(getSrcText("开启成功#buff")); });
}

void FRAME_union_buff_open::explainDisabled() {
    if (!InfoUnion::checkPower("use_buff")) return Alert::open(getSrcText("没有联盟权限"));
    // Counted again at the tap, since a buff may have ended after the button was drawn; in that
    // case no message appears. The missing right is named before the full count.
    const int running = static_cast<int>(runningGroups().size());
    if (InfoUnion::getBuffOpenMax().value_or(0) <= running) Alert::open(getSrcText("达到最大开启数量"));
}
