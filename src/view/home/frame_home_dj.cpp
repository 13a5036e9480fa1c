/*
 * Runs two playlist screens for the home: one where the owner edits, and one where a visitor only
 * looks. The owner's screen keeps no list of its own: each edit copies the model's list, changes
 * the copy, hands it back and refreshes, which rebuilds the playlist and the stock of songs
 * together. Edits also set a flag, and the closing callback saves once if it is set. Rows count
 * from 1 in the list widgets, so access to the vectors subtracts one. Both screens move the view
 * on opening and release it on closing.
 */
#include "view/home/frame_home_dj.h"

#include "engine/action.h"
#include "engine/director.h"
#include "model/home/info_home.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/item/frame_item_detail.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"
#include "world/unit/npc.h"

namespace {

constexpr double kOrderWidth = 60;
constexpr double kSongHeight = 70, kStockHeight = 80, kGap = 2;
constexpr double kDjMaskOpacity = 100;
constexpr double kArrowOpacity = 150, kDjDimOpacity = 150, kDjFadeSeconds = 0.2;
constexpr const char* kDjOffsetTag = "ui_open";
constexpr double kDjFocusZoom = 1.4, kDjFocusFrames = 10, kDjReleaseFrames = 15;

int musicMax() {
    return static_cast<int>(CsvParser::getConfig("home_music_max").integer());
}

std::string songName(int song) {
    return InfoItem::getNameDisplay(song).name;
}

// Shared by the playlist rows of both screens, so their layouts must both have these two flags.
void showSong(UILayout& ui, int song) {
    ui.createIconOnFlag("flag_icon", IconManager::getItemIcon(song), {.fit = SCALE_TYPE::SMALL});
    ui.createLabelOnFlag("flag_name", songName(song));
}

/// "flag_num": the songs of the list, and the most it holds.
void showCount(UILayout& ui, std::size_t count) {
    ui.replaceLabelGroupOnFlag("flag_num", {{std::to_string(count), {.color = Style::font3}},
                                            {std::to_string(musicMax()), {.color = Style::font3}}});
}

// The tap's point belongs to the list, while the hit test wants screen coordinates, hence the
// conversion.
bool tapped(const ListEvent& tap, const List& list, const char* tag) {
    return tap.ui->hitTestByComponent(tag, list.toScreen(tap.point), true);
}

}

class LIST_home_dj_order final : public ListOf<InfoHome::MusicOrder> {
public:
    explicit LIST_home_dj_order(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_home_dj_order",
                       .extent = kOrderWidth,
                       .direction = DIRECTION_HORIZONTAL,
                       .isBounc = false,
                       .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const Item& order, int) override {
        // Both pictures get the same frame, as they lie ready for the cross-fade in
        // `onCellSelected`.
        for (const char* tag : {"selected", "icon"}) ui.component(tag)->setFrame(order.frame);
        ui.createLabelOnFlag("flag_name", getSrcText(order.name));
    }

    void onCellSelected(UILayout& ui, const Item&, bool selected, bool isInit) override {
        // One picture fades in while the other fades out, and the whole cell is dimmed to 150 when
        // it is not selected. The raw pointers are used only within this call.
        const std::pair<UIComponent*, double> looks[] = {{ui.component("selected").get(), selected ? 255 : 0},
                                                         {ui.component("icon").get(), selected ? 0 : 255}};
        for (const auto& [part, opacity] : looks) fadeTo(*part, opacity, isInit);
        fadeTo(ui, selected ? 255 : kDjDimOpacity, isInit);
    }

    static void fadeTo(engine::Node& node, double opacity, bool now) {
        // A fade still running from an earlier tap would go on changing the same opacity, so it is
        // stopped first.
        node.stopAllActions();
        // A cell that is just being set up takes its final look at once instead of fading into it.
        if (now) return node.setOpacity(opacity);
        node.runAction(engine::action::fadeTo(kDjFadeSeconds, opacity));
    }
};

class LIST_home_dj final : public ListOf<int> {
public:
    explicit LIST_home_dj(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_home_dj", .extent = kSongHeight + kGap}) {}

private:
    void onCellInit(UILayout& ui, const int& song, int index) override {
        showSong(ui, song);
        // Rows count from 1. Of three songs the first shows only down, the second both and the
        // third only up; a single song shows neither.
        const bool hasUp = index > 1;
        const bool hasDown = index < getItemCount();
        for (const char* tag : {"up", "label_up"}) ui.show(tag, hasUp);
        for (const char* tag : {"down", "label_down"}) ui.show(tag, hasDown);
        ui.component("up")->setOpacity(kArrowOpacity);
        const auto down = ui.component("down");
        down->setOpacity(kArrowOpacity);
        // Mirrors the picture vertically.
        down->setScaleY(-1);
    }
};

class LIST_home_dj_stone final : public ListOf<InfoItem::ItemRef> {
public:
    explicit LIST_home_dj_stone(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_home_dj_stone", .extent = kStockHeight + kGap}) {}

private:
    void onCellInit(UILayout& ui, const Item& item, int) override {
        ui.widgetOnFlag<DropSlot>("flag_slot", "slot_04")
            ->setDrop({DropType::ITEM, ItemCount{static_cast<int>(*item->base_id), *item->num}});
        ui.createLabelOnFlag("flag_name", songName(static_cast<int>(*item->base_id)));
    }
};

class LIST_home_dj_other final : public ListOf<int> {
public:
    explicit LIST_home_dj_other(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_home_dj_other", .extent = kSongHeight + kGap}) {}

private:
    void onCellInit(UILayout& ui, const int& song, int) override { showSong(ui, song); }
};

// ---- The owner's playlist

void FRAME_home_dj::open(const Ref<Npc>& unit) {
    const auto screen = make<FRAME_home_dj>(unit);
    // The callback holds the screen, so `restore` still has an object to run on after the pop-up
    // is gone.
    PopManager::open(screen, {.onClose = [screen] { screen->restore(); },
                              .animType = PopManager::ANIM_TYPE::FADE,
                              .maskOpacity = kDjMaskOpacity});
    screen->focus();
}

FRAME_home_dj::FRAME_home_dj(Ref<Npc> unit) : UI_base("frame_home_dj", BIG_TYPE::POP), unit_(std::move(unit)) {}

void FRAME_home_dj::initUI() {
    for (const char* tag : {"bg1", "bg2", "mask1", "mask2"}) blockTouches(tag);
    closeButton();

    order_ = createListOnFlag<LIST_home_dj_order>("flag_order");
    order_->setTapGroup();
    order_->setSelectEnabled(true);
    order_->setItems({std::begin(InfoHome::MUSIC_ORDER), std::end(InfoHome::MUSIC_ORDER)});
    // The new order goes to the model without a refresh, since neither song list depends on it.
    order_->addTap([this](const auto& tap) {
        changed_ = true;
        InfoHome::setMusicOrder(tap.data.order);
    });

    list_ = createListOnFlag<LIST_home_dj>("flag_list");
    list_->useHolder();
    // Parts are tested in turn and the first hit ends the handler, so one tap never does two
    // things.
    list_->addTap([this](const auto& tap) {
        if (tapped(tap, *list_, "bt_remove")) {
            UIManager::callTapGroup("button_click", tap.ui->component("bt_remove"));
            return removeAt(tap.index);
        }
        // The hit test asks for the button and not the arrow picture, so an end row may still get
        // here; `move` turns down a step that leaves the list.
        if (tapped(tap, *list_, "bt_up")) return move(tap.index, -1);
        if (tapped(tap, *list_, "bt_down")) return move(tap.index, 1);
        if (tapped(tap, *list_, "icon_bg")) FRAME_item_detail::open({tap.data, 1});
    });

    stock_ = createListOnFlag<LIST_home_dj_stone>("flag_stone_list");
    stock_->useHolder("holder_stone");
    stock_->addTap([this](const auto& tap) {
        const int song = static_cast<int>(*tap.data->base_id);
        if (tapped(tap, *stock_, "bt_add")) {
            UIManager::callTapGroup("button_click", tap.ui->component("bt_add"));
            return add(song);
        }
        if (tapped(tap, *stock_, "flag_slot")) {
            UIManager::callTapGroup("slot_click", tap.ui->getMember("flag_slot"));
            // Passes the number held, whereas a playlist row stands for one song and passes 1.
            FRAME_item_detail::open({song, *tap.data->num});
        }
    });
}

void FRAME_home_dj::refresh() {
    const InfoHome::MusicData& music = InfoHome::getMusicData();
    // Finds the row whose order matches the model's and marks it. The index runs from 1 up to and
    // including the count; without a match the selection stays as it was.
    for (int index = 1; index <= order_->getItemCount(); ++index) {
        if (order_->getData(index).order == music.order) order_->setSelectedIndex(index);
    }
    list_->setItems(music.list, true);
    std::vector<InfoItem::ItemRef> stock = InfoItem::getList({InfoHome::SONG});
    // Songs already in the playlist leave the stock, so the same song cannot be picked twice.
    // Removing a song from the playlist brings it back here on the next refresh.
    std::erase_if(stock, [&](const InfoItem::ItemRef& item) {
        return std::ranges::count(music.list, static_cast<int>(*item->base_id)) > 0;
    });
    stock_->setItems(std::move(stock), true);
    showCount(*this, music.list.size());
}

void FRAME_home_dj::add(int song) {
    // A copy: the model's list changes only when `setMusicList` is called with the result.
    std::vector<int> list = InfoHome::getMusicData().list;
    // With a limit of 20, a list of 19 still takes a song and a list of 20 does not. The refusal
    // leaves the model and the flag untouched.
    if (std::ssize(list) >= musicMax()) return Alert::open(getSrcText("达到列表上限"));
    list.push_back(song);
    InfoHome::setMusicList(std::move(list));
    changed_ = true;
    refresh();
}

void FRAME_home_dj::removeAt(int index) {
    std::vector<int> list = InfoHome::getMusicData().list;
    if (index < 1 || index > std::ssize(list)) return;
    // Row 3 is the element at `begin() + 2`. The check above keeps this from reaching outside the
    // vector.
    list.erase(list.begin() + index - 1);
    InfoHome::setMusicList(std::move(list));
    changed_ = true;
    refresh();
}

void FRAME_home_dj::move(int index, int by) {
    std::vector<int> list = InfoHome::getMusicData().list;
    const int to = index + by;
    // Both the row and its target must lie in the list. Moving row 1 up gives a target of 0, and
    // moving the last row down gives one past the end; both are ignored.
    if (index < 1 || index > std::ssize(list) || to < 1 || to > std::ssize(list)) return;
    // Row 3 moved by -1 has target 2, so elements 2 and 1 trade places and the other songs stay
    // where they are.
    std::swap(list[index - 1], list[to - 1]);
    InfoHome::setMusicList(std::move(list));
    changed_ = true;
    refresh();
}

void FRAME_home_dj::focus() {
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    // The map's centre moves to the middle of the gap between the two panels.
    const auto left = component("bg1");
    // With the left panel at 50 and 300 wide, and the right one starting at 950, the middle is
    // (350 + 950) / 2 = 650. In a view 1200 wide the offset is then 50.
    const double gap = (left->x + left->width + component("bg2")->x) / 2;
    map->setPositionOffset(kDjOffsetTag, gap - engine::Director::viewSize().width / 2, 0);
    MapUtils::focusIn(unit_, {.time = kDjFocusFrames, .zoom = kDjFocusZoom});
}

void FRAME_home_dj::restore() {
    // The only place where this screen saves, so several edits cost one save. It comes before the
    // map check and does not need a map.
    if (changed_) InfoHome::saveMusic();
    if (const Ref<Map> map = Map::current.lock()) {
        map->setPositionOffset(kDjOffsetTag, 0, 0);
        MapUtils::focusOut(unit_, {.time = kDjReleaseFrames});
    }
}

// ---- The host's playlist

void FRAME_home_dj_other::open(const Ref<Npc>& unit) {
    // Only the unit is captured, as closing needs nothing from the screen: there are no edits to
    // save here.
    PopManager::open(make<FRAME_home_dj_other>(unit), {.onClose = [unit] {
                         // The map is checked again, since it may have gone while the pop-up was
                         // open.
                         if (Map::current) MapUtils::focusOut(unit, {.time = kDjReleaseFrames});
                     }});
    // Unlike the owner's screen this sets no position offset, so closing has none to clear.
    if (Map::current) MapUtils::focusIn(Ref<ClipOnMap>{}, {.time = kDjFocusFrames, .zoom = kDjFocusZoom});
}

FRAME_home_dj_other::FRAME_home_dj_other(Ref<Npc> unit)
    : UI_base("frame_home_dj_other", BIG_TYPE::POP), unit_(std::move(unit)) {}

void FRAME_home_dj_other::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_home_dj_other>("flag_list");
    list_->useHolder();
    // The one reaction is opening a song's details; nothing here changes the playlist.
    list_->addTap([this](const auto& tap) {
        if (tapped(tap, *list_, "icon_bg")) FRAME_item_detail::open({tap.data, 1});
    });
}

void FRAME_home_dj_other::refresh() {
    // Both names come as they are: neither is read for placeholders again.
    const std::string device = unit_ && unit_->data ? unit_->data.text("name") : std::string();
    replaceLabelGroupOnFlag("flag_title",
                            {{InfoHome::getHosterName(), {.noLocal = true}}, {device, {.noLocal = true}}});
    const InfoHome::MusicData& music = InfoHome::getMusicData();
    list_->setItems(music.list);
    // The order is shown as a single picture. If no entry matches, the frame is left alone.
    for (const InfoHome::MusicOrder& order : InfoHome::MUSIC_ORDER) {
        if (order.order == music.order) component("order")->setFrame(order.frame);
    }
    showCount(*this, music.list.size());
}
