/*
 * Draws the travel board and turns taps on it into starts, stops and collections through
 * InfoTravel. FRAME_travel::refresh hands the list an absent item for the header, then one entry
 * for each destination; the list picks cell, height and content by whether the item is present. A
 * tap on a row's button reaches FRAME_travel::onButton, which chooses the action from the
 * journey's state. A change on InfoTravel::kTopic rebuilds the list, and between such changes a
 * running row redraws itself each frame.
 */
#include "view/travel/frame_travel.h"

#include "model/drop/drop_manager.h"
#include "model/hero/info_hero.h"
#include "model/order/info_order.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/pay/frame_season_guide.h"
#include "view/probup/frame_probup.h"
#include "view/travel/frame_travel_prepare.h"
#include "view/travel/travel_departure.h"
#include "world/clip/clip_on_map.h"
#include "world/unit/player.h"

namespace {

constexpr double kHeaderHeight = 64;
constexpr double kRowHeight = 214;
// Walks the row's columns show_reward1 to show_reward4 and the cell's flags flag_reward_1 to
// flag_reward_4 together, both when drawing and when testing taps.
constexpr int kShownRewards = 4;
constexpr int kProbupType = 6;
/// The season card's perk of extra hours for journeys in each period.
constexpr int kExtraHoursPerk = 7;

std::string rewardColumn(int n) {
    return fmt::format("show_reward{}", n);
}

void showHeader(UILayout& ui) {
    const int left = InfoTravel::getHourLeft().left;
    ui.replaceLabelOnFlag("flag_hours", {left}, {.color = left > 0 ? Style::green : Style::red});
}

// Each set column holds an item id, drawn with a count of 1. A slot whose column is unset is
// hidden and emptied, so a cell drawn again keeps no reward of another destination.
void showRewards(UILayout& ui, const Row& row) {
    for (int n = 1; n <= kShownRewards; ++n) {
        const std::string flag = fmt::format("flag_reward_{}", n);
        const auto slot = ui.widgetOnFlag<DropSlot>(flag);
        const bool shown = row.isSet(rewardColumn(n));
        slot->setVisible(shown);
        if (shown) {
            slot->setDrop({DropType::ITEM, ItemCount{static_cast<int>(row.integer(rewardColumn(n))), 1}});
        } else {
            slot->clearDrop();
        }
    }
}

/// The hero slots, the countdown and the button, by the journey's state; refreshed each frame while it runs.
void showJourney(UILayout& ui, const InfoTravel::Entry& entry) {
    const int id = static_cast<int>(entry.csv.integer("id"));
    // Means started and not yet stopped or collected, so it stays true after the time has run out.
    // Together with left it gives three states: idle shows start, running with time left shows
    // stop, running with none left shows collect.
    const bool running = entry.info.start_time != 0;
    const double left = InfoTravel::getTimeLeft(id);
    ui.show("label_doing", running);
    ui.show("flag_desc", !running);
    ui.show("heroes", running);
    ui.show("bt_start", !running);
    ui.show("bt_stop", running && left > 0);
    ui.show("bt_fin", running && left <= 0);
    for (int n = 1; n <= 3; ++n) {
        const auto slot = ui.widgetOnFlag<DropSlot>(fmt::format("flag_hero_{}", n));
        // The journey's heroes count from 1. An idle journey is not looked up at all, and a hero
        // that isn't found leaves its slot empty.
        const HeroRef hero = running ? InfoHero::getHero(entry.info.hero[n]) : HeroRef();
        hero ? slot->setDrop({DropType::HERO, hero}) : slot->clearDrop();
        slot->setVisible(running);
        ui.show(fmt::format("hero_bg_{}", n), running);
    }
    // An idle journey has no time to show, and label_doing is already hidden above, so its text
    // needs no update.
    if (!running) return ui.removeLabelOnFlag("flag_time");
    ui.createLabelOnFlag("flag_time", left > 0 ? Time::formatHour(left) : getSrcText("派遣结束"));
    // Once the hours have passed the crew is back, waiting to be collected.
    if (left > 0) {
        ui.replaceLabelOnFlag("label_doing");
    } else {
        ui.createLabelOnFlag("label_doing", getSrcText("已归来"));
    }
}

}

// ---- The list

LIST_travel::LIST_travel(const engine::Rect& box) : ListOf(box, {.cell = "cell_travel", .extent = kRowHeight}) {}

// One listener serves the whole list; tapCell works out which part of the cell was hit.
void LIST_travel::setUp() {
    ListOf::setUp();
    addTap([this](const Event& tap) { tapCell(tap); });
}

// An absent item is the header. getCellSize and onCellInit make the same test, and the three must
// agree, or a row would be drawn into the wrong layout.
std::string LIST_travel::getCellName(int row) {
    return getData(row) ? "cell_travel" : "cell_travel_first";
}

engine::Size LIST_travel::getCellSize(int row) {
    return {getContentSize().width, getData(row) ? kRowHeight : kHeaderHeight};
}

void LIST_travel::onCellInit(UILayout& ui, const Item& item, int) {
    if (!item) return showHeader(ui);
    const InfoTravel::Entry& entry = *item;
    ui.createLabelOnFlag("flag_name", entry.csv.text("name"));
    showRewards(ui, entry.csv);
    ui.show("cover", !entry.unlocked);
    ui.show("flag_unlock", !entry.unlocked);
    ui.createLabelOnFlag("flag_desc", entry.csv.text("desc"), {.wrap = true});
    // Stops a countdown left from an earlier drawing of this cell, which would otherwise go on
    // drawing its old entry over the new one.
    ui.removeEnterFrame("countdown");
    if (!entry.unlocked) {
        ui.replaceLabelOnFlag("flag_unlock", {entry.csv.integer("unlock_level")});
        showJourney(ui, {.csv = entry.csv, .unlocked = true, .info = InfoTravel::getData(0)});
        // showJourney always shows one of the three buttons, so a locked row must hide them after
        // that call, not before it.
        for (const char* tag : {"bt_start", "bt_stop", "bt_fin"}) ui.hide(tag);
        return;
    }
    showJourney(ui, entry);
    // An idle or finished journey no longer changes with time, so it gets no frame task.
    if (entry.info.start_time == 0 || InfoTravel::getTimeLeft(static_cast<int>(entry.csv.integer("id"))) <= 0) return;
    // The entry is copied into the task, so it doesn't hang on the list's item, while the cell is
    // held by reference and must outlive the task. The last redraw comes before the removal, so
    // that the row ends on its collect button.
    ui.addEnterFrame("countdown", [&ui, entry] {
        showJourney(ui, entry);
        if (InfoTravel::getTimeLeft(static_cast<int>(entry.csv.integer("id"))) <= 0) ui.removeEnterFrame("countdown");
    });
}

// The countdown refers to this cell, so it must stop when the cell is taken out.
void LIST_travel::onCellRemove(UILayout& ui, const Item&, int) {
    ui.removeEnterFrame("countdown");
}

void LIST_travel::tapCell(const Event& tap) const {
    // The header carries no item and takes no taps.
    if (!tap.data) return;
    const InfoTravel::Entry& entry = *tap.data;
    UILayout& cell = *tap.ui;
    const engine::Vec2 point = toScreen(tap.point);
    if (cell.hitTestByComponent("bt_start", point, true)) {
        // Leaves before the click effect: a locked row has no visible button, though its place
        // still counts as hit.
        if (!entry.unlocked) return;
        UIManager::callTapGroup("button_click", cell.component("bt_start"));
        onButton(entry);
        return;
    }
    for (int n = 1; n <= kShownRewards; ++n) {
        const std::string flag = fmt::format("flag_reward_{}", n);
        // An unset reward's flag still has its place in the layout, so the column is tested before
        // the hit.
        if (!entry.csv.isSet(rewardColumn(n)) || !cell.hitTestByFlag(flag, point, true)) continue;
        const auto slot = cell.widgetOnFlag<DropSlot>(flag);
        UIManager::callTapGroup("slot_click", slot);
        DropManager::popDetail({DropType::ITEM, ItemCount{static_cast<int>(entry.csv.integer(rewardColumn(n))), 1}});
        return;
    }
}

// ---- The board

void FRAME_travel::open(const Ref<ClipOnMap>& npc) {
    // The character is kept for the departure that may follow a start. It is held weakly, so the
    // board doesn't keep it alive.
    const auto board = make<FRAME_travel>();
    board->npc_ = npc;
    board->openBeside(npc, 0);
}

FRAME_travel::FRAME_travel() : SidePanel("frame_travel") {}

// Defined here because the header only declares TravelDeparture, and unique_ptr needs the whole
// type to delete it.
FRAME_travel::~FRAME_travel() = default;

// departure_ is null until initUI has run, and that counts as not animating.
bool FRAME_travel::isAnimating() const {
    return departure_ && departure_->isPlaying();
}

void FRAME_travel::initUI() {
    coverScreen();
    blockTouches("bg");
    list_ = createListOnFlag<LIST_travel>("flag_list");
    list_->useHolder();
    list_->onButton = [this](const InfoTravel::Entry& entry) { onButton(entry); };
    FRAME_probup::createOnFlag(*this, "flag_probup", getSrcText("派遣"), {kProbupType});
    FRAME_season_guide::addTo(*this, InfoOrder::kSeasonID, kExtraHoursPerk);
    departure_ = std::make_unique<TravelDeparture>(*this);
}

void FRAME_travel::refresh() {
    // The leading nullopt becomes the header row, so destination rows start one place later than
    // in InfoTravel's list.
    std::vector<LIST_travel::Item> items{std::nullopt};
    for (InfoTravel::Entry& entry : InfoTravel::getList()) items.emplace_back(std::move(entry));
    list_->setItems(std::move(items), true);
}

void FRAME_travel::subscribe() {
    ManagerInfo::onDataChange(this, InfoTravel::kTopic, [this](const auto&) { refresh(); });
}

void FRAME_travel::onClose() {
    departure_->clear();
}

void FRAME_travel::onButton(const InfoTravel::Entry& entry) {
    const int id = static_cast<int>(entry.csv.integer("id"));
    if (entry.info.start_time == 0) {
        if (InfoTravel::getHourLeft().left <= 0) return Alert::open(getSrcText("今日派遣时间已用完"));
        // The departure plays only once the preparation reports a successful start. safeFunc ties
        // the callback to this board, and the character is looked up at that moment, since it may
        // have gone meanwhile.
        FRAME_travel_prepare::open(id, safeFunc([this](int destination, const std::vector<HeroId>& heroes, int) {
                                       departure_->play(destination, heroes, npc_.lock());
                                   }));
        return;
    }
    if (InfoTravel::getTimeLeft(id) > 0) {
        // Breaking off forfeits the hours and the rewards, so it is asked first. The confirmation
        // captures only the id and needs nothing from the board.
        POP_notice::open(getSrcText("中止后不会返还派遣时间，并且无法获得任务奖励，确定要中止派遣任务吗？"),
                         {.confirmFunc = [id] { InfoTravel::stop(id, false, {}); }});
        return;
    }
    collect(id);
}

void FRAME_travel::collect(int id) {
    // The true marks a collection, where breaking off passes false. The reply handler captures
    // nothing, so it doesn't depend on the board being open; with no rewards the pop-up is
    // skipped, but the player's npcChanged is still called.
    InfoTravel::stop(id, true, [](const proto::travel_stop::Reply& reply) {
        if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("派遣收获"));
        if (const auto player = Player::current.lock()) player->npcChanged(true);
    });
}
