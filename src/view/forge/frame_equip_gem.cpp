/*
 * Moves gems between the warehouse and the sockets of the piece on the anvil. While no piece is
 * shown the list offers pieces; once one is shown, gemList_ takes its place with the gems that
 * fit. A gem dropped on a socket is set, a gem dragged off its socket is removed, and a socket's
 * button merges its gem upwards; these three requests share the callback built by redraw. Sockets
 * count from 1 while sockets_ counts from 0, and 0 stands for no socket or no gem throughout.
 * Drawing reads shown(), and requests read target().
 */
#include "view/forge/frame_equip_gem.h"

#include "model/equip/info_equip.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "view/common/drop_slot.h"
#include "view/forge/gem_upgrade.h"
#include "view/item/frame_item_detail.h"

#include <algorithm>

using GameConfig::equip_gem_max;

namespace {

// Opacities are out of 255, so an empty socket is fainter than the ones dimmed during a drag.
constexpr double kEmptyOpacity = 100;
constexpr double kDimmedOpacity = 150;
constexpr double kCountSize = 24;

// The states exclude one another, and upgradeState gives the first that applies, so GemsLacking
// implies that the forge would already allow the upgrade.
enum class Upgrade { None, AtTop, ForgeTooLow, Possible, GemsLacking };

/// The gem in the socket is one of those that are merged.
int moreNeeded(const Row& upgrade) {
    // A compose_num of 3 gives 2, which is the number to compare with the warehouse.
    return upgrade.integer("compose_num") - 1;
}

// The checks run from the gem to the forge to the stock. With a compose_num of 3, two spare gems
// of the same id give Possible and one gives GemsLacking. When there is no forge limit it counts
// as 0, so an upgrade of level 1 or more is ForgeTooLow.
Upgrade upgradeState(int gemID) {
    if (gemID == 0) return Upgrade::None;
    const Row upgrade = GemUpgrade::upgradeOf(gemID);
    if (!upgrade) return Upgrade::AtTop;
    if (upgrade.integer("level") > GemUpgrade::forgeLimit().value_or(0)) return Upgrade::ForgeTooLow;
    return InfoItem::getNum(gemID) >= moreNeeded(upgrade) ? Upgrade::Possible : Upgrade::GemsLacking;
}

// The entry must hold equipment, since its piece is dereferenced unchecked. One socket that can be
// upgraded right now is enough; a gem that merely lacks material does not count.
bool hasUpgrade(const rewardInfo& entry, int) {
    const proto::equipInfo& piece = *entry.equip();
    for (int socket = 1; socket <= piece.slot; ++socket) {
        if (upgradeState(InfoEquip::getGemAt(piece, socket)) == Upgrade::Possible) return true;
    }
    return false;
}

std::vector<rewardInfo> gemsFor(const proto::equipInfo& piece) {
    // The column is a comma-separated list, split so that whole classes are compared: "1,12" fits
    // the classes "1" and "12" but not "2".
    const auto classes = StringUtil::split(InfoEquip::getRow(piece).text("gem_class"), ",");
    const auto fits = [&classes](const rewardInfo& gem) {
        return std::ranges::count(classes, InfoItem::getItemGem(gem.baseId()).text("class")) > 0;
    };
    // Level and quality are negated so that an ascending sort puts the highest first: level 5 with
    // quality 3 gives (-5, -3, id) and comes before level 4 with quality 6, which gives (-4, -6,
    // id). The id settles ties, so the order does not vary between refreshes.
    const auto rank = [](const rewardInfo& gem) {
        const int id = gem.baseId();
        return std::tuple{-InfoItem::getItemGem(id).integer("level"),
                          -CsvParser::getCsvData("item", id).integer("quality"), id};
    };
    return InfoItem::getWareList({InfoItem::kGemType}, fits,
                                 [&rank](const rewardInfo& a, const rewardInfo& b) { return rank(a) < rank(b); });
}

std::string socketFlag(int socket) {
    return fmt::format("flag_{}", socket);
}

class LIST_equip_gem final : public ListOf<rewardInfo> {
public:
    explicit LIST_equip_gem(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_equip_gem", .extent = 100, .topSpace = 5, .bottomSpace = 5}) {}

private:
    void onCellInit(UILayout& ui, const rewardInfo& gem, int) override {
        // The cell is stretched to the list: a list 500 wide and a layout 420 wide give 80 extra.
        // The sizes start from originalWidth, so filling the same cell again does not add the
        // extra twice.
        const double extra = rect.width - ui.width;
        ui.component("bg")->setSize(ui.component("bg")->originalWidth + extra, {});
        for (const char* tag : {"flag_name", "flag_desc"}) ui.flag(tag).width = ui.flag(tag).originalWidth + extra;
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot");
        slot->setAlwaysShowNumber(true);
        slot->setDrop(gem);
        ui.createLabelOnFlag("flag_name", CsvParser::getCsvData("item", gem.baseId()).text("name"));
        ui.createLabelOnFlag("flag_desc", InfoItem::getItemGem(gem.baseId()).text("attr_desc"));
        // Starts from the unpicked look, bringing back the parts that a pick hides.
        onCellPicked(ui, gem, false);
    }

    void onCellPicked(UILayout& ui, const rewardInfo&, bool picked) override {
        // The slot stays visible during a pick because it is the node that getPickNode hands out
        // to be dragged.
        for (const char* tag : {"bg", "flag_name", "flag_desc"}) ui.show(tag, !picked);
    }

    Ref<engine::Node> getPickNode(UILayout& ui) override { return ui.getMember("flag_slot"); }
};

}

void FRAME_equip_gem::open(const Ref<Unit>& npc) {
    make<FRAME_equip_gem>(npc)->present();
}

FRAME_equip_gem::FRAME_equip_gem(Ref<Unit> npc)
    : AnvilScreen(std::move(npc), {.layout = "frame_equip_gem",
                                   .panel = "frame_equip_gem_mini",
                                   .dragHint = "将要镶嵌宝石的装备拖出来",
                                   .landedLine = "镶嵌或移除宝石",
                                   .emptyText = "没有可以镶嵌的装备",
                                   .anvilDepth = -1,
                                   .hintStopsDrags = true,
                                   .holder = "holder_1"}) {}

void FRAME_equip_gem::initUI() {
    list_->setUpFunc(hasUpgrade);
    gemList_ = createListOnFlag<LIST_equip_gem>("flag_list");
    expose("gemList", gemList_);
    gemList_->setEmptyText(getSrcText("没有可供镶嵌的宝石"));
    gemList_->setTapGroup();
    gemList_->useHolder("holder_2");
    gemList_->setPickable(true, {.oneDirection = true});
    gemList_->addTap([](const LIST_equip_gem::Event& tap) { FRAME_item_detail::open(tap.data.item()); });
    gemList_->addPick([this](const LIST_equip_gem::Event& pick) { onGemPick(pick); });
    // The sockets must exist before highlight runs below, as it indexes all equip_gem_max of them.
    for (int socket = 1; socket <= equip_gem_max; ++socket) initSocket(socket);
    expose("socket", sockets_);
    highlight(0);
}

void FRAME_equip_gem::initSocket(int socket) {
    const auto widget = sockets_.emplace_back(panel_->createUIOnFlag(socketFlag(socket), "com_equip_gem"));
    widget->button("bt_upgrade", [this, socket] { upgrade(socket); });
    const auto slot = widget->widgetOnFlag<DropSlot>("flag_icon");
    // The slot is captured as a plain pointer because it keeps this handler itself; a Ref here
    // would have the slot own itself.
    const auto takeOut = [this, socket, gem = slot.get()](engine::Vec2 at) {
        // Highlight and dimming are undone before the early return, so that a gem dropped back on
        // its own socket leaves no trace of the drag either.
        highlight(0);
        raiseSocket(0);
        // A drop on the gem's own socket cancels. A drop elsewhere takes the gem out, even over
        // another socket: gems are not moved from socket to socket.
        if (!target() || socketAt(at) == socket) return;
        gem->stopDragAnimation();
        InfoEquip::gemOff(target()->id, socket, redraw(false));
    };
    // An empty socket cannot be dragged, since gemIn gives 0 for it. During the drag just the
    // gem's own socket can light up, marking the place where letting go changes nothing.
    slot->setDrag({
        .dragStartHandler = [this, socket] { raiseSocket(socket); },
        .dragMovedHandler = [this, socket](engine::Vec2 at) { highlight(socketAt(at) == socket ? socket : 0); },
        .dragOverHandler = takeOut,
        .checkDragFunc = [this, socket] { return gemIn(socket) != 0; },
    });
    slot->addTap([this, socket] {
        // The gem is looked up at the tap and not captured, so the detail follows gems that were
        // set or upgraded since. An empty socket opens nothing.
        if (const int gem = gemIn(socket)) FRAME_item_detail::open({gem, 1});
    });
}

void FRAME_equip_gem::subscribe() {
    ManagerInfo::onDataChange(this, InfoEquip::kTopic, [this] { refreshList(); });
}

void FRAME_equip_gem::refreshList() {
    // The same call serves both lists: with a piece shown it refills the gems that fit it,
    // otherwise the pieces that can take gems.
    if (shown()) return gemList_->setItems(gemsFor(*shown()), true);
    listPieces(InfoEquip::getGemableList());
}

void FRAME_equip_gem::refreshPanel() {
    list_->setVisible(!shown());
    gemList_->setVisible(static_cast<bool>(shown()));
    for (int socket = 1; socket <= equip_gem_max; ++socket) showSocket(socket);
}

// Gives 0 both for an empty socket and when no piece is shown, so callers need no separate check
// for a piece.
int FRAME_equip_gem::gemIn(int socket) const {
    return shown() ? InfoEquip::getGemAt(*shown(), socket) : 0;
}

void FRAME_equip_gem::showSocket(int socket) {
    UILayout& widget = *sockets_[socket - 1];
    // A piece with 2 sockets shows the first two widgets and hides the third.
    widget.setVisible(shown() && socket <= shown()->slot);
    const int gem = gemIn(socket);
    const Upgrade state = upgradeState(gem);
    widget.show("label_max", state == Upgrade::AtTop);
    widget.show("label_building_max", state == Upgrade::ForgeTooLow);
    widget.show("bt_upgrade", state == Upgrade::Possible);
    widget.createLabelOnFlag("flag_desc",
                             gem != 0 ? InfoItem::getItemGem(gem).text("attr_desc") : getSrcText("可镶嵌"));

    const auto slot = widget.widgetOnFlag<DropSlot>("flag_icon");
    if (gem != 0) {
        slot->setDrop({DropType::ITEM, ItemCount{gem, 1}});
    } else {
        slot->clearDrop();
    }
    slot->setOpacity(gem != 0 ? 255 : kEmptyOpacity);

    // The old count is removed in both of its forms before the early return, so a socket that no
    // longer lacks gems does not keep a stale number.
    widget.removeLabelOnFlag("flag_more");
    widget.removeLabelGroupOnFlag("flag_more");
    if (state != Upgrade::GemsLacking) return;
    // With a compose_num of 3 and one gem in the warehouse this reads 1 held and 2 needed; the gem
    // in the socket is in neither number.
    widget.replaceLabelGroupOnFlag(
        "flag_more", {{InfoItem::getNum(gem), {.size = kCountSize, .color = Style::disableColor}},
                      {moreNeeded(GemUpgrade::upgradeOf(gem)), {.size = kCountSize, .color = Style::font3}}});
}

int FRAME_equip_gem::socketAt(engine::Vec2 point) const {
    // The bound is the piece's own socket count, so hidden sockets are not hit. The target is
    // tested in the loop condition, which makes the result 0 when there is none.
    for (int socket = 1; target() && socket <= target()->slot; ++socket) {
        if (panel_->hitTestByFlag(socketFlag(socket), point, true)) return socket;
    }
    return 0;
}

void FRAME_equip_gem::highlight(int socket) {
    // Each call sets all sockets, so at most one is lit and 0 clears them.
    for (int each = 1; each <= equip_gem_max; ++each) sockets_[each - 1]->show("selected", each == socket);
}

void FRAME_equip_gem::raiseSocket(int socket) {
    for (int each = 1; each <= equip_gem_max; ++each) {
        // The raised socket is drawn above its neighbours so that a gem dragged out of it is not
        // covered by them. With 0, depth and opacity return to normal for all.
        sockets_[each - 1]->setDepth(each == socket ? kLabelDepth + 1 : kLabelDepth);
        sockets_[each - 1]->setOpacity(socket == 0 || each == socket ? 255 : kDimmedOpacity);
    }
}

// Runs for the moves of a drag as well as for its end. Until the end it just lights the socket
// under the finger; at the end it clears the light and sends the request if a socket was hit.
void FRAME_equip_gem::onGemPick(const ListOf<rewardInfo>::Event& pick) {
    const int socket = socketAt(pick.point);
    const bool isOver = pick.state == engine::TouchPhase::Ended;
    highlight(isOver ? 0 : socket);
    if (!isOver || socket == 0) return;
    gemList_->stopPickAnimation();
    // The target can be dereferenced here because socketAt gives a socket other than 0 only when
    // there is one.
    InfoEquip::gemOn(target()->id, socket, pick.data.baseId(), redraw(true));
}

void FRAME_equip_gem::upgrade(int socket) {
    if (!target()) return;
    // The piece's id is copied into the callback, so the request names the piece that was asked
    // about even if the anvil changes before the player confirms.
    GemUpgrade::confirmUpgrade(
        gemIn(socket), "是否升级至[color={1}]{2}[/color]？",
        [id = *target()->id, socket, done = redraw(true)] { InfoEquip::gemUpgrade(id, socket, done); });
}

// Setting and upgrading a gem pass true and make the smith react; taking one out passes false and
// just redraws.
OnSuccess FRAME_equip_gem::redraw(bool smithReacts) {
    return safeFunc([this, smithReacts] {
        refresh();
        refreshList();
        if (!smithReacts) return;
        smith_.hammer("嘿~");
        smith_.strike(Smith::kStrikeFrames, "@liedi");
    });
}
