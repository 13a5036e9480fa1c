/*
 * Shows a room's lobby and keeps it in step with OnlineRoom, which supplies the members, their
 * ready marks and the countdown. initUI lays the panel out once from the stage row: it widens the
 * panel first, because the member list takes its box from the widened flag, then sets title, code
 * and buttons. refresh draws the changing parts from OnlineRoom's current state. The ready and
 * cancel buttons redraw nothing themselves; the panel follows the notifications registered in
 * subscribe.
 */
#include "view/tower/frame_unified_room.h"

#include "model/chat/online_chat.h"
#include "model/dungeon/dungeon_where.h"
#include "model/tower/online_room.h"
#include "model/user/info_user.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "ui/labels.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/common/head_slot.h"
#include "world/unit/online_players.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Serves both as the list's cell extent and as widen's step per extra slot, so panel and list grow
// by the same amount.
constexpr double kSlotWidth = 150;
constexpr double kDimmedButton = 100;
constexpr double kEmptySlot = 150;
constexpr double kFull = 255;
/// Between a private room's name and its mark.
constexpr double kPrivateGap = 8;
// The one key under which the frame task is added and removed; both calls must use it.
constexpr const char* kCountdownTask = "countdown";

using Member = Ref<const proto::roomMember>;

}

/// The members in join order, then the empty places.
class LIST_unified_room final : public ListOf<Member> {
public:
    explicit LIST_unified_room(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_unified_room",
                       .extent = kSlotWidth,
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .isBounc = false,
                       .noEmptyText = true}) {}

private:
    // A null member stands for an empty place: the wait label shows, the background is dimmed, and
    // head and name are taken down so that nothing of an earlier member stays in the cell.
    void onCellInit(UILayout& ui, const Item& member, int) override {
        const auto head = ui.widgetOnFlag<HeadSlot>("flag_head");
        ui.show("label_ready", member && member->is_ready == 1);
        ui.show("label_not_ready", member && member->is_ready != 1);
        ui.show("label_wait", !member);
        ui.component("bg")->setOpacity(member ? kFull : kEmptySlot);
        if (!member) {
            head->clearDrop();
            return ui.removeLabelOnFlag("flag_name");
        }
        head->setHead({member->head, member->head_frame});
        ui.createLabelOnFlag("flag_name", *member->nickname, {.lang = *member->nicklang, .noLocal = true});
    }
};

void FRAME_unified_room::open(const Row& csv, const proto::roomEnter& roomData, bool fromTowerUI) {
    PopManager::open(make<FRAME_unified_room>(csv, roomData, fromTowerUI));
}

FRAME_unified_room::FRAME_unified_room(Row csv, proto::roomEnter roomData, bool fromTowerUI)
    : UI_base("frame_unified_room", BIG_TYPE::POP), csv_(std::move(csv)), roomData_(std::move(roomData)),
      fromTowerUI_(fromTowerUI) {}

void FRAME_unified_room::initUI() {
    blockTouches("bg");
    widen();
    showTitle();
    replaceLabelOnFlag("flag_code", {InfoUser::encodeID(roomData_.inst_id)});
    members_ = createListOnFlag<LIST_unified_room>("flag_list");
    button("bt_exit", [this] { leave(); });
    // showButtons only dims this button below the minimum, so the tap tests the count again: with
    // a user_min of 3 and two members, nothing is sent.
    button("bt_ready", [this] {
        if (memberCount() >= csv_.integer("user_min", 1)) OnlineRoom::ready(1);
    });
    button("bt_cancel", [] { OnlineRoom::ready(0); });
    // An invitation needs live chat and an opening from the tower screen; with either lacking, its
    // three parts are hidden and the remaining buttons are centred anew.
    const bool invites = OnlineChat::isOnlineChat() && fromTowerUI_;
    for (const char* tag : {"bt_invite", "label_invite", "arrow_invite"}) show(tag, invites);
    if (invites) button("bt_invite", [this] { OnlineChat::addTowerRoom(csv_.id(), roomData_.inst_id); });
    if (!invites) centreButtonsWithoutInvite();
}

// The layout holds one slot. Each further slot widens the panel by its width on both sides alike; the title and the
// code, centred over the panel as the slots and the buttons are, stay where they are.
void FRAME_unified_room::widen() {
    // A user_max of 4 gives 150 * 3 = 450: panel and list flag grow by 450 and move left by 225,
    // which leaves their centres in place. A user_max of 1 or less changes nothing.
    const double extra = kSlotWidth * std::max(0, csv_.integer("user_max", 1) - 1);
    if (extra <= 0) return;
    const auto bg = component("bg");
    bg->setSize(bg->width + extra, {});
    bg->setPos(bg->x - extra / 2, {});
    UIFlag& slots = flag("flag_list");
    slots.width += extra;
    slots.x -= extra / 2;
}

// A private room's mark follows the name on its line, and the two stand centred over the panel together.
void FRAME_unified_room::showTitle() {
    const Ref<PlacedLabel> name = createLabelOnFlag("flag_title", csv_.text("name"));
    if (roomData_.is_private != 1) return;
    const Ref<PlacedLabel> mark = createLabelOnFlag("flag_private", getSrcText("(私人)"), {.size = 20});
    const auto bg = component("bg");
    const double middle = bg->x + bg->width / 2;
    // With a name 100 wide and a mark 40 wide the whole is 148: the name's centre goes 24 left of
    // the middle and the mark's 54 right of it, which leaves the gap of 8 between them.
    const double whole = name->width + kPrivateGap + mark->width;
    // Shifts the label by the distance between its old and new centre, so its anchor doesn't
    // matter, and records the new centre in x, from which a further move would be measured.
    const auto moveTo = [](PlacedLabel& label, double centre) {
        label.setPositionX(label.getPosition().x + centre - label.x);
        label.x = centre;
    };
    moveTo(*name, middle - (whole - name->width) / 2);
    moveTo(*mark, middle + (whole - mark->width) / 2);
}

// The layout centres its row of buttons with the invitation among them; without it, the others stand centred alone.
void FRAME_unified_room::centreButtonsWithoutInvite() {
    // Ready and cancel are both measured, whichever is visible, so the row doesn't jump when
    // showButtons swaps them.
    const std::array<Ref<UIComponent>, 3> buttons{component("bt_exit"), component("bt_ready"), component("bt_cancel")};
    double left = buttons.front()->getBoundingBox().x;
    double right = left;
    for (const auto& shown : buttons) {
        left = std::min(left, shown->getBoundingBox().x);
        right = std::max(right, shown->getBoundingBox().right());
    }
    // One shift for all three keeps the spacing between them: a row from 100 to 400 under a panel
    // centred at 300 moves right by 50.
    const double shift = component("bg")->getBoundingBox().center().x - (left + right) / 2;
    for (const auto& shown : buttons) shown->setPositionX(shown->getPosition().x + shift);
}

void FRAME_unified_room::refresh() {
    showMembers();
    showButtons();
    showCountdown();
}

void FRAME_unified_room::subscribe() {
    notify::safeRegister(this, OnlineRoom::kPlayerChange, [this] { refresh(); });
    notify::safeRegister(this, OnlineRoom::kCountdownChange, [this] { showCountdown(); });
    // Once the room is cleared there is nothing left to show; in the camp, the player is then put
    // forward for the online camp again, as after leave().
    notify::safeRegister(this, OnlineRoom::kClear, [this] {
        closeSelf();
        if (InfoDungeon::isCamp()) OnlineCamp::tryEnter();
    });
}

int FRAME_unified_room::memberCount() const {
    return static_cast<int>(OnlineRoom::getList().size());
}

void FRAME_unified_room::showMembers() {
    // Pads the members with nulls up to user_max, so two members in a room for four give four
    // cells, the last two empty. The larger of the two sizes is taken so that resize never cuts a
    // member off.
    std::vector<Member> slots = OnlineRoom::getList();
    const auto places = static_cast<std::size_t>(std::max(0, csv_.integer("user_max", 1)));
    slots.resize(std::max(slots.size(), places));
    members_->setItems(slots);
}

void FRAME_unified_room::showButtons() {
    // When the player is not among the members, own is null and neither ready nor cancel shows.
    const Member own = OnlineRoom::getMember(InfoUser::getID());
    show("bt_cancel", own && own->is_ready == 1);
    show("bt_ready", own && own->is_ready != 1);
    const bool isEnough = memberCount() >= csv_.integer("user_min", 1);
    component("bt_ready")->setOpacity(isEnough ? kFull : kDimmedButton);
}

void FRAME_unified_room::showCountdown() {
    // Both labels go first because just one of them returns: the countdown while an end time is
    // set, otherwise the number of members needed.
    removeLabelOnFlag("flag_countdown");
    removeLabelOnFlag("flag_need");
    const std::optional<std::int64_t> end = OnlineRoom::getCountdown();
    if (!end) {
        removeEnterFrame(kCountdownTask);
        replaceLabelOnFlag("flag_need", {csv_.integer("user_min", 1)});
        return;
    }
    const auto tick = [this, end = *end](double) {
        // Whole seconds, rounded down: 2.6 seconds left shows 2. The clamp keeps the number from
        // going below zero after the end, or above the stage's own countdown when the clocks
        // differ.
        const double left = std::clamp(std::floor(static_cast<double>(end) - Time::now()), 0.0,
                                       static_cast<double>(csv_.integer("countdown")));
        replaceLabelOnFlag("flag_countdown", {static_cast<int>(left)});
    };
    // Draws the number at once instead of leaving the place blank until the next frame.
    tick(0);
    addEnterFrame(kCountdownTask, tick);
}

void FRAME_unified_room::leave() {
    // The panel closes from the callback given to exit, not on the tap itself; safeFunc ties that
    // callback to this panel.
    OnlineRoom::exit(safeFunc([this] {
        closeSelf();
        if (InfoDungeon::isCamp()) OnlineCamp::tryEnter();
    }));
}
