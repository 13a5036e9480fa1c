/*
 * Queues pushed notices, lays them out in rows, and slides, fades and retires them frame by frame.
 * A push makes the notice transparent and puts it in `waiting_`; `admit` moves it to `notices_` if
 * the rows, with it among them, find a fitting shift. `arrange` then runs each frame until both
 * lists are empty, and calls `admit` again when a notice has gone or the tutorial's bubble has
 * changed. `shift_`, `bubble_` and `isClear_` are set by `placeRows` alone, and the cover tests
 * read what it last stored.
 */
#include "view/hud/pop_caution.h"

#include "engine/action.h"
#include "engine/director.h"
#include "model/caution.h"
#include "runtime/csv_parser.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "view/common/drop_slot.h"
#include "world/story/pop_hint.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace action = engine::action;

namespace {

constexpr int kColumns = 3;
constexpr double kColumnStep = 240;
constexpr double kRowStep = 100;
constexpr double kFadeSeconds = 0.2;
constexpr int kIconDepth = 100;
/// How far, on the screen, the rows keep from a fighter when they are placed.
constexpr double kFighterMargin = 6;

// A text given with the caution is used as it is; the values go into the table's pattern only.
std::string lineOf(const std::optional<std::string>& given, const std::string& pattern,
                   const std::vector<Cell>& values) {
    if (given) return *given;
    return values.empty() ? pattern : StringUtil::replaceWith(pattern, values);
}

rewardInfo entryOf(int type, int id) {
    if (type == DropType::MONSTER) return {type, ShownMonster{.base_id = id, .level = 1}};
    if (type == DropType::ITEM) return {type, ItemCount{id, 1}};
    return {type, RowId{id}};
}

/// A notice, made but not yet shown.
Ref<UILayout> makeNotice(const Caution& caution, const Row& row) {
    const auto ui = make<UILayout>("pop_caution_one");
    const GroupParams oneLine{.align = Style::left, .limitWidth = ui->flag("flag_text").width, .limitWidthText = "…"};
    ui->createTextOnFlag("flag_text", lineOf(caution.text, row.text("text"), caution.replace), oneLine);
    ui->createTextOnFlag("flag_mini_text", lineOf(caution.sub_text, row.text("sub_text"), caution.mini_replace),
                         oneLine);
    // An icon of the caution's own wins; without one, the slot is filled from the row's
    // `icon_type` and the caution's `id`.
    if (caution.icon) {
        ui->createIconOnFlag("flag_icon", *caution.icon, {.fit = SCALE_TYPE::SMALL, .depth = kIconDepth});
    } else {
        ui->widgetOnFlag<DropSlot>("flag_icon", "slot_04")
            ->setDrop(entryOf(row.integer("icon_type"), static_cast<int>(caution.id)), {.no_level = true});
    }
    // Centred because `middleOf` gives middles, and transparent until `arrange` fades it in.
    ui->setAnchor({0.5, 0.5});
    ui->setOpacity(0);
    return ui;
}

}

void POP_caution::subscribe() {
    notify::safeRegister(this, kCautionPush, [this](const Caution& caution) { push(caution); });
}

void POP_caution::push(const Caution& caution) {
    const Row row = CsvParser::findCsvData("caution", caution.base_id);
    // A `base_id` without a row in the table is dropped silently.
    if (!row) return;
    waiting_.push_back({.ui = makeNotice(caution, row), .seconds = caution.time});
    admit();
    addEnterFrame("arrange", [this] { arrange(); });
}

void POP_caution::admit() {
    while (!waiting_.empty()) {
        const Waiting next = waiting_.front();
        // Tried out in the list first, since one notice more can change the columns and so the
        // places of the others. Its time runs from here, not from the push, so waiting costs it
        // nothing.
        notices_.push_back({.ui = next.ui, .leaveTime = Time::time() + next.seconds});
        const bool isClear = placeRows();
        // The bubble turns away even a lone notice; anything else in the way is put up with when
        // there is no other notice to wait for.
        if (coverBubble() || (!isClear && notices_.size() > 1)) {
            notices_.pop_back();
            placeRows();
            return;
        }
        addChild(next.ui);
        waiting_.erase(waiting_.begin());
    }
}

void POP_caution::holdBack() {
    std::vector<Waiting> held;
    for (const Notice& notice : notices_) {
        if (notice.isLeaving || notice.ui->isCleanedUp()) continue;
        // `admit` will wrap it in a fresh `Notice`, which fades in anew, so old fades must stop
        // and the opacity go back to 0.
        notice.ui->stopAllActions();
        notice.ui->setOpacity(0);
        notice.ui->detach();
        // A notice of 3 seconds that is held back after 1 comes back for 2.
        held.push_back({.ui = notice.ui, .seconds = std::max(0.0, notice.leaveTime - Time::time())});
    }
    // Those already fading out are not queued again: they go at once.
    for (const Notice& notice : notices_) {
        if (notice.isLeaving && !notice.ui->isCleanedUp()) notice.ui->removeFromParent();
    }
    notices_.clear();
    waiting_.insert(waiting_.begin(), held.begin(), held.end());
}

bool POP_caution::coverBubble() const {
    if (!bubble_ || notices_.empty()) return false;
    const engine::Affine toScreen = getTransformToScreen();
    std::vector<engine::Rect> boxes = noticeBoxes();
    for (engine::Rect& box : boxes) box = toScreen.bounds(box);
    // `shift_` is in layout units and the boxes are on the screen, hence the scale.
    return KeepClear::covers(boxes, {shift_.x * toScreen.a, shift_.y * toScreen.d}, {.controls = {*bubble_}});
}

// The number of notices, up to three, sets the columns; further rows fill from the left. With
// five, the columns stand at -240, 0 and 240 from the middle, and index 4 falls in column 1 of row
// 1: at the middle, 100 below the first row.
engine::Vec2 POP_caution::middleOf(int index) const {
    const int columns = std::clamp(static_cast<int>(notices_.size()), 1, kColumns);
    const double middle = std::max(getBigWidth(), engine::Director::viewSize().width) / 2;
    const double firstX = middle - (columns - 1) / 2.0 * kColumnStep;
    return {firstX + index % columns * kColumnStep, firstRowY_ - index / columns * kRowStep};
}

std::vector<engine::Rect> POP_caution::noticeBoxes() const {
    std::vector<engine::Rect> boxes;
    // Needs at least one notice, whose width stands for all; the callers check for that first.
    const double halfWidth = notices_.front().ui->width / 2;
    for (int index = 0; index < static_cast<int>(notices_.size()); ++index) {
        const engine::Vec2 middle = middleOf(index);
        boxes.push_back({middle.x - halfWidth, middle.y - kHalfHeight, 2 * halfWidth, 2 * kHalfHeight});
    }
    return boxes;
}

KeepClear::Room POP_caution::roomNow() const {
    KeepClear::Room room = room_ ? room_() : KeepClear::Room{};
    // The host may set a higher limit, but not one below the middle of the view.
    room.lowest = std::max(room.lowest, engine::Director::viewSize().height / 2);
    std::ranges::move(KeepClear::buttons(*this), std::back_inserter(room.controls));
    if (bubble_) room.controls.push_back(*bubble_);
    return room;
}

// Tests against the bare obstacles, while `placeRows` asks for `kFighterMargin` around them: a
// fighter has to cross that margin before the rows move, so they do not shift at every step.
bool POP_caution::coverRoom() const {
    if (!room_ || notices_.empty()) return false;
    const engine::Affine toScreen = getTransformToScreen();
    if (toScreen.a <= 0 || toScreen.d <= 0) return false;
    std::vector<engine::Rect> boxes = noticeBoxes();
    for (engine::Rect& box : boxes) box = toScreen.bounds(box);
    return KeepClear::covers(boxes, {shift_.x * toScreen.a, shift_.y * toScreen.d}, roomNow());
}

bool POP_caution::placeRows() {
    shift_ = {};
    isClear_ = true;
    // Kept for `arrange`, which compares it with the current box to notice a change.
    bubble_ = POP_hint::shownBox();
    if ((!room_ && !bubble_) || notices_.empty()) return true;
    const engine::Affine toScreen = getTransformToScreen();
    if (toScreen.a <= 0 || toScreen.d <= 0) return true;
    KeepClear::Room room = roomNow();
    // The fighters walk and the view closes in on them: the rows leave them a margin to keep them in sight meanwhile.
    for (engine::Rect& fighter : room.obstacles) {
        fighter = {fighter.x - kFighterMargin, fighter.y - kFighterMargin, fighter.width + 2 * kFighterMargin,
                   fighter.height + 2 * kFighterMargin};
    }
    std::vector<engine::Rect> boxes = noticeBoxes();
    for (engine::Rect& box : boxes) box = toScreen.bounds(box);
    const engine::Vec2 shift = KeepClear::shift(boxes, room);
    shift_ = {shift.x / toScreen.a, shift.y / toScreen.d};
    isClear_ = !KeepClear::covers(boxes, shift, room);
    return isClear_;
}

void POP_caution::arrange() {
    const std::size_t before = notices_.size();
    // A leaving notice keeps its place in the rows until its node is cleaned up; only then does
    // the next one get a try.
    std::erase_if(notices_, [](const Notice& notice) { return notice.ui->isCleanedUp(); });
    if (notices_.size() < before) admit();
    // The tutorial's bubble came, moved or went: the rows move off it, or wait for it to go.
    if (POP_hint::shownBox() != bubble_) {
        placeRows();
        // `holdBack` empties the rows, and `admit` then tries the notices one by one, as fewer of
        // them may still fit beside the bubble.
        if (coverBubble()) holdBack();
        admit();
    } else if (isClear_ && coverRoom()) {
        // A fighter or a button came under the rows since they were placed clear: they move off it.
        placeRows();
    }
    if (notices_.empty()) {
        // With notices still waiting it runs on, or the bubble's going would pass unnoticed.
        if (waiting_.empty()) removeEnterFrame("arrange");
        return;
    }

    for (int index = 0; Notice & notice : notices_) {
        expose("notices[" + std::to_string(index + 1) + "]", notice.ui);
        const engine::Vec2 place = middleOf(index++) + shift_;
        if (std::exchange(notice.isNew, false)) {
            // Starts a row's step above its place; the halving below leaves it 50, 25, then 12.5
            // off on successive frames. The others glide the same way when their places change.
            notice.ui->setPosition(place.x, place.y + kRowStep);
            notice.ui->runAction(action::fadeIn(kFadeSeconds));
        }
        notice.ui->setPosition((notice.ui->getPosition() + place) / 2);
        if (Time::time() > notice.leaveTime && !std::exchange(notice.isLeaving, true)) {
            notice.ui->runAction(action::sequence({action::fadeOut(kFadeSeconds), action::removeSelf()}));
        }
    }
}
