/*
 * Shows the tower types beside a live list of open rooms. The rooms arrive once in the answer to
 * `enterUI` and then change through three pushed messages; both feed `entries_`, from which
 * `showRooms` builds what is seen. The types are refilled separately, when the tower data changes.
 * While the pop-up stands, its own chat strip takes the place of the map's, and `onExit` undoes
 * the listening and the swap.
 */
#include "view/tower/frame_tower_spot.h"

#include "model/chat/online_chat.h"
#include "model/tower/info_tower.h"
#include "net/connection.h"
#include "runtime/app.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "ui/alert.h"
#include "ui/layer_config.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "view/hud/frame_main_bard.h"
#include "view/tower/frame_tower.h"
#include "view/tower/frame_unified_room.h"

#include <algorithm>

namespace {

constexpr double kTypeRow = 110;
constexpr double kRoomRow = 44;
/// The chat strip lies over the pop-ups, and under the chat that it opens.
constexpr int kStripDepth = LayerConfig::sys + 10;
constexpr int kStripUnderChatDepth = 1;

/// The tower row of an open room: only the "tower" sheet is read, whatever the entry names.
Row towerOf(const proto::openRoom& room) {
    // An empty row marks a room of another kind: `showRooms` leaves it out and `tapRoom` ignores
    // it.
    if (room.name != InfoTower::kRoomSheet) return {};
    return CsvParser::findCsvData(InfoTower::kRoomSheet, room.room_id);
}

}

/// The tower types of the chapter.
class LIST_tower_spot final : public ListOf<Row> {
public:
    explicit LIST_tower_spot(const engine::Rect& box) : ListOf(box, {.cell = "cell_tower_spot", .extent = kTypeRow}) {}

private:
    void onCellInit(UILayout& ui, const Item& type, int) override {
        ui.createLabelOnFlag("flag_name", type.text("name"));
        ui.createLabelOnFlag("flag_desc", type.text("desc"));
        if (type.has("pic")) {
            ui.createIconOnFlag("flag_pic", IconManager::getCampaignPic(type.text("pic")), {.fit = SCALE_TYPE::SMALL});
        } else {
            ui.removeIconOnFlag("flag_pic");
        }
        const bool isOpen = InfoTower::isTypeOpening(type.id());
        // The closed signs and the times exclude each other, and both are set for either state so
        // that a refilled cell keeps nothing of the old one.
        for (const char* tag : {"lock", "closed", "flag_season"}) ui.show(tag, !isOpen);
        ui.show("flag_times", isOpen);
        if (!isOpen) {
            // A closed type shows when it opens in place of its reward times, so the count is not
            // asked for.
            ui.removeLabelOnFlag("flag_times");
            ui.createLabelOnFlag("flag_season", RefreshManager::getDesc(type.integer("open_time")));
            return;
        }
        ui.removeLabelOnFlag("flag_season");
        const InfoTower::Times times = InfoTower::getRewardTimes(type.id());
        ui.replaceLabelOnFlag("flag_times", {times.left(), times.most},
                              times.left() <= 0 ? LabelStyle{.color = Style::red} : LabelStyle{});
    }
};

/// The open rooms, one line each.
class LIST_rooms final : public ListOf<proto::openRoom> {
public:
    explicit LIST_rooms(const engine::Rect& box) : ListOf(box, {.cell = "cell_rooms", .extent = kRoomRow}) {}

private:
    void onCellInit(UILayout& ui, const Item& room, int) override {
        // `showRooms` has let through only rooms with a tower row, so the name and the limit can
        // be read here.
        const Row tower = towerOf(room);
        const int most = tower.integer("user_max");
        ui.createLabelOnFlag("flag_owner", *room.nickname,
                             {.color = Style::golden, .lang = *room.nicklang, .noLocal = true});
        ui.createLabelOnFlag("flag_name", tower.text("name"), {.color = Style::golden});
        // A room with 3 of 4 places taken has the enabled colour; at 4 of 4 it turns to the
        // disabled one.
        ui.replaceLabelOnFlag("flag_count", {LabelText(*room.count), LabelText(most)},
                              {.color = room.count < most ? Style::enableColor : Style::colorDisabled});
    }
};

void FRAME_tower_spot::open(const Row& csv) {
    PopManager::open(make<FRAME_tower_spot>(csv));
}

FRAME_tower_spot::FRAME_tower_spot(Row csv) : UI_base("frame_tower_spot", BIG_TYPE::POP), csv_(std::move(csv)) {}

void FRAME_tower_spot::initUI() {
    blockTouches("bg");
    closeButton();
    createLabelOnFlag("flag_title", csv_.text("desc"));
    addChatStrip();
    types_ = createListOnFlag<LIST_tower_spot>("flag_types");
    types_->setTapGroup();
    types_->addTap([this](const auto& tap) { tapType(tap.data); });
    rooms_ = createListOnFlag<LIST_rooms>("flag_rooms");
    rooms_->setTapGroup();
    rooms_->addTap([this](const auto& tap) { tapRoom(tap.data); });

    // The listeners capture this pop-up, so `onExit` has to remove each of them.
    Connection::listen<proto::room_create>([this](const proto::room_create& room) {
        entries_.push_back(room);
        showRooms();
    });
    Connection::listen<proto::room_update>([this](const proto::room_update& update) {
        const auto found = std::ranges::find(entries_, *update.id, [](const auto& room) { return *room.id; });
        // An update for a room that is not in the list is dropped, as it cannot be drawn from a
        // count alone.
        if (found == entries_.end()) return;
        // Just the count is taken over; the rest of the entry stays as it came.
        found->count = update.count;
        showRooms();
    });
    Connection::listen<proto::room_kill>([this](const proto::room_kill& kill) {
        // The list is rebuilt only if a room was really removed.
        if (std::erase_if(entries_, [&](const auto& room) { return room.id == kill.id; }) > 0) showRooms();
    });
    // Sent after the listeners are in place. The answer replaces `entries_` whole, including
    // anything pushed before it.
    InfoTower::enterUI(safeFunc([this](const auto& reply) {
        entries_ = reply.room_list;
        showRooms();
    }));
}

void FRAME_tower_spot::onExit() {
    Connection::removeListen<proto::room_create>();
    Connection::removeListen<proto::room_update>();
    Connection::removeListen<proto::room_kill>();
    InfoTower::leaveUI();
    // The strip hangs in the scene and not in this pop-up, so it would stay behind after a plain
    // close. During a scene change it is left to the scene.
    if (const auto strip = chatStrip_.lock(); strip && !MyApp::sceneChanging()) strip->delayRemove();
    // Set only if `addChatStrip` hid the map's strip; the weak reference is empty if that strip
    // has gone since.
    if (const auto strip = hiddenStrip_.lock()) strip->setVisible(true);
    UI_base::onExit();
}

void FRAME_tower_spot::addChatStrip() {
    if (!OnlineChat::isOnlineChat()) return;
    // The strip's callback needs the strip, which does not exist until the callback has been
    // passed in. The holder is filled afterwards, and its weak reference keeps the strip from
    // owning itself.
    const auto holder = std::make_shared<Weak<FRAME_main_bard>>();
    const auto strip = make<FRAME_main_bard>([holder](bool isChatOpen) {
        // With the chat open the strip drops beneath it, and it returns to its high place when the
        // chat closes.
        if (const auto shown = holder->lock()) shown->setDepth(isChatOpen ? kStripUnderChatDepth : kStripDepth);
    });
    *holder = strip;
    chatStrip_ = strip;
    expose("chat_strip", strip);
    LayerConfig::addToScene(strip, kStripDepth);
    // In place of the map's own strip, which its screen keeps clear of what it shows at the foot.
    if (const auto mapStrip = FRAME_main_bard::main_bard.lock(); mapStrip && mapStrip->isVisible()) {
        // The position is copied from the map's strip before that one is hidden.
        strip->standWhere(*mapStrip);
        mapStrip->setVisible(false);
        hiddenStrip_ = mapStrip;
    } else {
        strip->refreshPosition();
    }
}

void FRAME_tower_spot::refresh() {
    types_->setItems(InfoTower::getTypeList());
}

void FRAME_tower_spot::subscribe() {
    ManagerInfo::onDataChange(this, InfoTower::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
}

// Filters anew from `entries_` at each change. Rooms of locked towers stay stored there but are
// not shown.
void FRAME_tower_spot::showRooms() {
    std::vector<proto::openRoom> shown;
    for (const proto::openRoom& room : entries_) {
        if (towerOf(room) && InfoTower::isTowerOpening(room.room_id)) shown.push_back(room);
    }
    // Sorted by rising time; rooms with equal times keep the order in which they are stored.
    std::ranges::stable_sort(shown, {}, [](const proto::openRoom& room) { return *room.time; });
    rooms_->setItems(shown);
}

void FRAME_tower_spot::tapType(const Row& type) {
    if (InfoTower::isTypeOpening(type.id())) return FRAME_tower::open(type);
    // A closed type answers the tap with its opening time instead of its towers.
    Alert::open(RefreshManager::getDesc(type.integer("open_time")));
}

void FRAME_tower_spot::tapRoom(const proto::openRoom& room) {
    const Row tower = towerOf(room);
    if (!tower) return;
    // The row and the room's id are copied into the callback, since the list may change while the
    // question is open. If the room has gone by then, the join is still sent with the old id.
    POP_notice::open(getSrcText("要加入这个房间吗?"), {.confirmFunc = [tower, inst = *room.id] {
                         InfoTower::join(tower.id(), inst, [tower](const auto& answer) {
                             FRAME_unified_room::open(tower, answer, false);
                         });
                     }});
}
