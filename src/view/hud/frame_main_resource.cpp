/*
 * Places a counter for each item of the bar from right to left, and lets counters for other items
 * come and go with the pieces that fly to them. For such an item, readyFly adds a counter out of
 * sight, slides it in and counts the flight; the last flyOver starts a timeout, after which it
 * slides out again. counters_ holds fixed and temporary counters by item id, and takenPlaces_
 * keeps a temporary one off a place in use.
 */
#include "view/hud/frame_main_resource.h"

#include "engine/action.h"
#include "engine/director.h"
#include "model/mail/info_mail.h"
#include "model/mail/info_mail_person.h"
#include "model/service/info_service.h"
#include "runtime/looper.h"
#include "runtime/manager_info.h"
#include "ui/ui_manager.h"
#include "view/hud/links/resource_strip_links.h"
#include "view/hud/resource.h"

#include <cmath>

namespace action = engine::action;

namespace {

constexpr double kNarrowestColumn = 118;
constexpr int kFirstDepth = 100;
constexpr double kMainResourceSlideSeconds = 0.2;
constexpr double kLingerFrames = 30;

}

FRAME_main_resource::FRAME_main_resource(int count, std::vector<int> items, std::string uiName)
    : UI_base(std::move(uiName), BIG_TYPE::TOP), count_(count), items_(std::move(items)) {}

FRAME_main_resource::~FRAME_main_resource() = default;

void FRAME_main_resource::initUI() {
    // The layout depends on uiName, and these parts are optional in it.
    if (hasComponent("bt_setup")) button("bt_setup", ResourceStripLinks::openSetup);
    if (hasComponent("bt_mail")) button("bt_mail", ResourceStripLinks::openMail);
    layOut();
}

void FRAME_main_resource::refresh() {
    if (hasComponent("redot_setup")) show("redot_setup", InfoService::countRedot() > 0);
    if (hasComponent("redot_mail")) show("redot_mail", InfoMail::countRedot() > 0 || InfoMailPerson::countRedot() > 0);
}

void FRAME_main_resource::subscribe() {
    ManagerInfo::onDataChange(this, {InfoService::kTopic, InfoMail::kTopic, InfoMailPerson::kTopic},
                              [this] { refresh(); });
    notify::safeRegister(this, UIManager::kLiuhaiChange, [this] { layOut(); });
}

void FRAME_main_resource::onExit() {
    // What was in the air goes with the scene, so nobody would unlock the next bar.
    if (current.lock().get() == this) {
        Resource::allLocked = false;
        current = {};
    }
    UI_base::onExit();
}

// Works out the columns and makes the fixed counters anew. In an area 600 wide, a count of 5 gives
// 5 columns of 120; a count of 6 would give 100 each, below 118, so it gives 3 columns of 200.
void FRAME_main_resource::layOut() {
    area_ = flag("flag_resource").rect();
    if (UIManager::getLiuhai() == "left") {
        area_.x += UIManager::LIUHAI_WIDTH;
        area_.width -= UIManager::LIUHAI_WIDTH;
    }
    columns_ = std::floor(area_.width / count_) < kNarrowestColumn ? (count_ + 1) / 2 : count_;
    placeWidth_ = std::min(placeWidth_, std::floor(area_.width / columns_));

    for (int place = 1; const int itemID : items_) {
        // On a second run the item still has its old counter, which must go before the new one
        // takes its place.
        if (const auto old = counters_.extract(itemID)) old.mapped().landing.counter->removeFromParent();
        addCounter(itemID, place, static_cast<double>(place) / static_cast<double>(items_.size()));
        ++place;
    }
}

// Place 1 is at the right end. With 3 columns, places 1 to 3 fill the first row, 4 and 5 go under
// the second and third, and 6 starts another row under the second.
engine::Vec2 FRAME_main_resource::positionOf(int place) const {
    if (place <= columns_) return {area_.right() - place * placeWidth_, area_.y};
    // The later rows leave their first place to the column at the right.
    const int perRow = std::max(columns_ - 1, 1);
    const int row = std::max((place - 2) / perRow, 1);
    return {area_.right() - ((place - 2) % perRow + 2) * placeWidth_, area_.y - row * area_.height};
}

FRAME_main_resource::Counter& FRAME_main_resource::addCounter(int itemID, int place,
                                                              std::optional<double> loopFraction) {
    const auto widget =
        make<Resource>(itemID, "com_resource", lockedItems_.contains(itemID), placeWidth_, loopFraction);
    widget->setPosition(positionOf(place));
    addChild(widget, kFirstDepth - place);
    expose("item_" + std::to_string(itemID), widget);
    takenPlaces_.insert(place);
    // The landing point is read while the widget stands at its final place. A temporary counter is
    // moved out of sight right after this, yet pieces can already aim at where it will be.
    return counters_[itemID] = {.landing = {widget, widget->iconPosition(), widget->iconScale()}, .place = place};
}

double FRAME_main_resource::hiddenY() const {
    return engine::Director::viewSize().height / getBigScale();
}

void FRAME_main_resource::lockResource(int itemID) {
    // Kept even if there is no counter yet: addCounter looks here, so one made later starts
    // locked.
    lockedItems_.insert(itemID);
    if (counters_.contains(itemID)) counters_[itemID].landing.counter->setRefreshLocked(true);
}

void FRAME_main_resource::unlockResource(int itemID) {
    lockedItems_.erase(itemID);
    if (!counters_.contains(itemID)) return;
    const Ref<Resource>& widget = counters_[itemID].landing.counter;
    widget->setRefreshLocked(false);
    // Catches up with the changes that were ignored during the lock.
    widget->refreshNum();
}

void FRAME_main_resource::lockAll() {
    Resource::allLocked = true;
}

void FRAME_main_resource::unlockAll() {
    Resource::allLocked = false;
    for (const auto& [itemID, counter] : counters_) {
        counter.landing.counter->setRefreshLocked(false);
        counter.landing.counter->refreshNum();
    }
}

Ref<Resource> FRAME_main_resource::prepareTempResource(int itemID) {
    if (counters_.contains(itemID)) return counters_[itemID].landing.counter;
    int place = static_cast<int>(items_.size()) + 1;
    while (takenPlaces_.contains(place)) ++place;
    Counter& counter = addCounter(itemID, place, {});
    counter.isTemporary = true;
    counter.landing.counter->setPositionY(hiddenY());
    return counter.landing.counter;
}

FRAME_main_resource::Landing FRAME_main_resource::readyFly(int itemID) {
    const Ref<Resource> widget = prepareTempResource(itemID);
    Counter& counter = counters_[itemID];
    if (counter.isTemporary) {
        // Only the first flight slides the counter in; further ones just raise the count.
        if (counter.flights++ == 0) {
            widget->runAction(
                action::moveTo(kMainResourceSlideSeconds, positionOf(counter.place), engine::Ease::OutSine));
        }
        // The counter may be waiting for its removal after earlier flights; a new piece calls that
        // off.
        Looper::clearTimeout(counter.removal);
    }
    return counter.landing;
}

void FRAME_main_resource::flyOver(int itemID) {
    if (!counters_.contains(itemID)) return;
    Counter& counter = counters_[itemID];
    // A fixed counter has no flights and stops here. After three calls of readyFly, the first two
    // of flyOver leave 2 and 1, and the third starts the timeout.
    if (counter.flights == 0 || --counter.flights > 0) return;
    counter.removal =
        Looper::setTimeout([this, itemID] { removeTemporary(itemID); }, kLingerFrames, counter.landing.counter.get());
}

void FRAME_main_resource::removeTemporary(int itemID) {
    // The counter leaves the map before it slides out, so a piece sent meanwhile gets a new one.
    // The place is freed only after the slide, so the new counter goes elsewhere.
    const Counter counter = counters_.extract(itemID).mapped();
    const Ref<Resource>& widget = counter.landing.counter;
    widget->runAction(action::sequence({
        action::moveTo(kMainResourceSlideSeconds, {widget->getPosition().x, hiddenY()}, engine::Ease::InBack),
        action::call([this, place = counter.place] { takenPlaces_.erase(place); }),
        action::removeSelf(),
    }));
}

std::vector<engine::Rect> FRAME_main_resource::shownBoxes() const {
    std::vector<engine::Rect> boxes;
    for (const auto& [itemID, counter] : counters_) {
        if (counter.landing.counter->isShown()) boxes.push_back(counter.landing.counter->getScreenBox());
    }
    return boxes;
}
