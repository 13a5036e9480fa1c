/*
 * Draws the floor's rooms as diamonds on a canvas that slides under a clip window, so that the
 * player's room stays in the middle. setUp builds the nodes once, and notifications then lead to
 * scrollTop, which marks the room as visited, fades each room by its distance and asks for a save.
 * The visited and seen rooms live in saved_, which comes from DungeonState. An empty
 * topCenterIndex means that nothing has been drawn yet, so the first draw jumps into place and
 * later ones are animated.
 */
#include "view/hud/top_map.h"

#include "engine/action.h"
#include "engine/sprite.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/dungeon_where.h"
#include "model/guide/info_guide.h"
#include "rules/room_plan.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "runtime/notify.h"
#include "ui/style.h"
#include "view/dungeon/room_marks.h"
#include "world/map/map.h"
#include "world/unit/player.h"

using namespace engine;

namespace {

constexpr Size kCellSize{75.9, 46.2};
// Makes a diamond 0.6 times as high as it is wide, close to the ratio of kCellSize, 46.2 / 75.9,
// or about 0.61.
constexpr double kSquash = 0.6;
constexpr double kRoomOpacity = 200;
constexpr double kOverlayScale = 0.9;
constexpr double kOverlayShare = 1.25 / 3;
constexpr double kEventScale = 0.6;
constexpr double kDoneOpacity = 100;
constexpr double kFadePerCell = 70;
constexpr double kMoveSeconds = 0.3;
constexpr double kAllViewDelay = 31.0 / 60;

// The lesson on the top map comes on a floor this deep, this far from its entrance.
constexpr int kTopMapGuide = 33;
constexpr int kGuideLevel = 18;
constexpr int kGuideDepth = 2;

// Needs a current map whose top has rooms, as the pointers are followed without a check.
const RoomPlan& plan() {
    return *Map::current->top->rooms;
}

// Grid axes become the two diagonals of the screen: room (2, 1) lies at x = round(1 * 75.9 / 2) =
// 38 and y = -round(3 * 46.2 / 2) = -69.
Vec2 getTopIsoPos(const RoomCell& room) {
    return {std::round((room.x - room.y) * kCellSize.width / 2), -std::round((room.x + room.y) * kCellSize.height / 2)};
}

/// The square picture as a diamond.
Ref<Node> getTopIcon(const std::string& name, double scale = 1) {
    // The turn and the squash sit on two nodes, so that the squash applies to the square once it
    // is turned. hitTest relies on the square being the first child.
    const auto square = RoomMarks::picture(name);
    square->setScale(scale);
    square->setRotation(45);
    const auto diamond = make<Node>();
    diamond->setCascade(true);
    diamond->setScaleY(kSquash);
    diamond->addChild(square);
    return diamond;
}

/// Whether the picture shows at that point of the screen: inside its own box, which may be turned, and not faded out.
bool showsAt(const Node& picture, Vec2 screen) {
    return picture.isShown() && picture.getDisplayedColor().a > 0 &&
           Rect({}, picture.getContentSize()).contains(picture.toLocal(screen));
}

}

void TopMap::setUp() {
    RectClip::setUp();
    // Must come before the first scrollTop, which writes the player's room into it.
    saved_ = DungeonState::getMapTop(Map::current->mapName);
    createTopUI();
    notify::safeRegister(this, Player::kRetile, [this] { scrollTop(); });
    notify::safeRegister(this, InfoDungeon::kRefreshTop, [this] { scrollTop(true); });
    notify::safeRegister(this, InfoDungeon::kTopMapRefresh, [this] { refreshTopEvent(); });
    notify::safeRegister(this, Player::kRecoverGoDirection, [this] {
        // Takes up a save that was put off while the direction was locked; with none waiting there
        // is nothing to do.
        if (waitingSave_) save(false);
    });
    scrollTop(true);
    // A tap on a room is kept from the ground that it is drawn over.
    setTouchHandler([](const Touch&) { return true; });
    if (global.all_view) runAfter(kAllViewDelay, [this] { gmView(); });
}

void TopMap::createTopUI() {
    setCascade(true);
    topCanvas_ = add<Node>();
    topCanvas_->setCascade(true);
    for (const RoomCell& room : plan().map) {
        RoomNodes& nodes = topIconMap_[room.index];
        nodes.node = topCanvas_->add<Node>();
        nodes.node->setCascade(true);
        // Rooms start invisible, and showRoom gives each its opacity on the first scrollTop.
        nodes.node->setOpacity(0);
        nodes.node->setPosition(getTopIsoPos(room));
        nodes.icon = getTopIcon(room.link);
        nodes.icon->setOpacity(kRoomOpacity);
        nodes.node->addChild(nodes.icon);

        const std::string type = RoomMarks::markOf(room).type;
        // A room without a mark keeps a null eventIcon, which hitTest and refreshTopEvent both
        // check for.
        if (type.empty()) continue;
        nodes.eventIcon = RoomMarks::picture(type);
        nodes.eventIcon->setScale(kEventScale);
        nodes.node->addChild(nodes.eventIcon, -1);
    }
    refreshTopEvent();
}

bool TopMap::hitTest(Vec2 screen) const {
    // Points outside the clip window are refused first, since the canvas reaches beyond it.
    if (!admitsTouch(screen)) return false;
    return std::ranges::any_of(topIconMap_, [&](const auto& entry) {
        const RoomNodes& nodes = entry.second;
        // Tests the turned square inside the diamond, so that the corners of the diamond's
        // bounding box do not count.
        return showsAt(*nodes.icon->getChildren().front(), screen) ||
               (nodes.eventIcon && showsAt(*nodes.eventIcon, screen));
    });
}

void TopMap::refreshTopEvent() {
    for (const auto& [room, mark] : Map::current->top->exTopType) {
        // at() throws for an unknown index, so each marked room must also be in the plan.
        const Ref<Node> icon = topIconMap_.at(room).eventIcon;
        if (!icon) continue;
        const bool isDone = RoomMarks::isDone(mark);
        icon->setColor(isDone ? Style::gray : Style::white);
        icon->setOpacity(isDone ? kDoneOpacity : 255);
    }
}

void TopMap::scrollTop(bool isFirst) {
    const std::optional<int> index = RoomMarks::playerRoom();
    // Does nothing while the player is in no room. Moving about within one room also ends here,
    // unless a redraw is forced.
    if (!index || (index == topCenterIndex && !isFirst)) return;
    // Comes before the loop, so that showRoom already treats the new room as visited.
    saved_->already.insert(*index);
    const RoomCell& center = plan().room(*index);
    for (const RoomCell& room : plan().map) showRoom(room, center);

    const Vec2 place = getClipRect().center() - getTopIsoPos(center);
    // Ends a slide that is still running, which would otherwise compete with the new position.
    topCanvas_->stopAllActions();
    if (topCenterIndex) {
        topCanvas_->runAction(action::moveTo(kMoveSeconds, place, Ease::OutSine));
    } else {
        topCanvas_->setPosition(place);
    }
    // Set only after the drawing, because showRoom and the branch above read the old value to
    // choose between a jump and an animation. It must be set before save, which reads it.
    topCenterIndex = index;
    // A forced draw reports no change of its own, an ordinary move does. In battle no save is
    // asked for.
    if (!Map::current->isBattle()) save(!isFirst);
}

void TopMap::showRoom(const RoomCell& room, const RoomCell& center) {
    // Straight-line distance in cells: a neighbour at (1, 0) is 1 away and counts as seen, one at
    // (1, 1) is about 1.41 away and does not.
    const double distance = std::hypot(room.x - center.x, room.y - center.y);
    const bool isVisited = saved_->already.contains(room.index);
    if (isVisited || distance <= 1) saved_->view.insert(room.index);
    // For a seen room, distances 1, 2 and 3 give 185, 115 and 45, and from 4 on it is 0. A room
    // never seen stays at 0 however near it is.
    const double opacity = saved_->view.contains(room.index) ? std::max(0.0, 255 - kFadePerCell * distance) : 0;

    RoomNodes& nodes = topIconMap_.at(room.index);
    nodes.node->stopAllActions();
    if (topCenterIndex) {
        nodes.node->runAction(action::fadeTo(kMoveSeconds, opacity, Ease::OutSine));
    } else {
        nodes.node->setOpacity(opacity);
    }
    if (!isVisited) return;
    // Made on the first draw after the visit and kept. It hangs on the canvas and not on the
    // room's node, so it needs its own position and opacity.
    if (!nodes.overlay) {
        nodes.overlay = getTopIcon("block", kOverlayScale);
        nodes.overlay->setPosition(getTopIsoPos(room));
        topCanvas_->addChild(nodes.overlay, -1);
    }
    // At the full 255 this gives floor(255 * 1.25 / 3) = 106.
    nodes.overlay->setOpacity(std::floor(opacity * kOverlayShare));
    nodes.overlay->setColor(RoomMarks::colorOf(room.index));
}

void TopMap::save(bool isChanged) {
    // Joins the flag of a waiting save with this one and clears it: a waiting true followed by a
    // false still saves as changed.
    isChanged |= std::exchange(waitingSave_, std::nullopt).value_or(false);
    if (Player::current->isGoDirectionLocked()) {
        waitingSave_ = isChanged;
        return;
    }
    DungeonState::flushOnTop(isChanged);
    // topCenterIndex has a value here: scrollTop sets it before saving, and a save can wait only
    // after such a call.
    if (InfoDungeon::getLevel() >= kGuideLevel && plan().room(*topCenterIndex).depth >= kGuideDepth) {
        InfoGuide::triggerFree(kTopMapGuide);
    }
}

void TopMap::gmView() {
    if (!DEV_MODE) return;
    for (const RoomCell& room : plan().map) saved_->already.insert(room.index);
    scrollTop(true);
}
