/*
 * Lays out the row of offer buttons from one table, in which an entry says when it is open, what a
 * tap does and what earns it a dot or a "new" mark. Set-up binds the taps and starts the
 * countdowns; a refresh then asks the table again and closes the gaps that hidden buttons would
 * leave. A countdown that runs out calls for such a refresh itself. The boxes at the end tell
 * other code which parts of the screen the column takes up.
 */
#include "model/achieve/info_first_achieve.h"
#include "model/back/info_back.h"
#include "model/bp/info_bp.h"
#include "model/guide/info_guide.h"
#include "model/mygift/info_mygift.h"
#include "model/order/info_order.h"
#include "model/params/info_params.h"
#include "model/paygift/info_paygift.h"
#include "model/union/info_union.h"
#include "runtime/host_bridge.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/ui_manager.h"
#include "view/hud/frame_main_task.h"
#include "view/hud/links/map_screen_links.h"
#include "view/hud/links/task_strip_links.h"

namespace {

constexpr double kButtonStep = 80;
constexpr double kPassIconScale = 0.625;
constexpr int kPassIconDepth = -100;
constexpr double kDaysDrop = 10;
/// Labels of payment gifts.
constexpr int kDailyOffers = 101;
constexpr int kFreeGifts = 102;

// Season 1 stands in where the parameter is not set.
int newgiftSeason() {
    const auto season = InfoParams::getValue("newgift");
    return season.has() ? static_cast<int>(season) : 1;
}

bool hasNewgifts() {
    return !InfoOrder::getNewgiftList(false, newgiftSeason()).empty();
}

// Asked again at the tap, since the row is brought up to date only by a refresh and the list may
// have emptied since.
void onNewgifts() {
    if (hasNewgifts()) TaskStripLinks::openNewgift(newgiftSeason());
}

int countDailyRewards() {
    return InfoPaygift::countNotSoldout(InfoPaygift::getItems(kFreeGifts)) + InfoOrder::countRedotDailyOrderReward();
}

void onBack() {
    if (const InfoBack::Event event = InfoBack::getCurrent()) TaskStripLinks::openBack(event->id);
}

// The order matters: outside the season the first message ends it, and the enrolling phase is told
// apart only within a season.
void onUnionWar() {
    if (!InfoUnion::inWarSeason()) return Alert::open(getSrcText("不在联盟会战赛季中"));
    if (InfoUnion::isWarEnrolling()) return Alert::open(getSrcText("联盟会战报名中，等待开启"));
    MapScreenLinks::openUnionWar();
}

void onUnionPve() {
    InfoUnion::checkPveOpen() ? MapScreenLinks::openUnionPve() : Alert::open(getSrcText("猩红之月未开启"));
}

void onSurvey() {
    if (const std::string url = InfoParams::getText("survey_url"); !url.empty()) HostBridge::call("OpenURL", url);
}

/// Its parts are "bt_", "redot_" and "new_" with its name.
struct RowButton {
    const char* name;
    bool (*isOpen)();
    void (*onTap)();
    // Null for a button that never has a dot.
    int (*countRedot)() = nullptr;
    // Null for a button without a "new" mark; initButtons then looks for no such component.
    bool (*isNew)() = nullptr;
};

/// From the right to the left.
constexpr RowButton kRow[] = {
    {"mygift", [] { return !InfoMygift::getTabList().empty(); }, TaskStripLinks::openMygift},
    {"daily_order", [] { return true; }, TaskStripLinks::openWelfare, countDailyRewards,
     [] { return InfoPaygift::isNewList(kDailyOffers); }},
    {"record_first", hasNewgifts, onNewgifts, nullptr,
     [] { return InfoOrder::isNewgiftNewAll(false, newgiftSeason()); }},
    {"first", InfoFirstAchieve::isOpening, TaskStripLinks::openFirstAchieve, InfoFirstAchieve::countRedot},
    {"bp", [] { return static_cast<bool>(InfoBp::getCurrent()); }, TaskStripLinks::openBp,
     TaskStripLinks::countBpRedot},
    {"back", [] { return static_cast<bool>(InfoBack::getCurrent()); }, onBack,
     [] {
         const InfoBack::Event event = InfoBack::getCurrent();
         return event ? InfoBack::countRedot(*event) : 0;
     }},
    {"union_war", [] { return InfoParams::getValue("union_gwar") == 1 && InfoUnion::inWarSeason(); }, onUnionWar},
    {"union_pve", [] { return InfoParams::getValue("union_pve") == 1 && InfoUnion::checkPveOpen(); }, onUnionPve,
     InfoUnion::countRedotPve},
    {"survey", [] { return InfoParams::getValue("survey_on") == 1 && !InfoParams::getText("survey_url").empty(); },
     onSurvey},
};

}

void FRAME_main_task::initButtons() {
    button("bt_campaign", TaskStripLinks::openCampaign);
    tapArea("bt_actv", [this] { TaskStripLinks::openActv(bannerActivity_); });
    for (const RowButton& entry : kRow) {
        button(std::string("bt_") + entry.name, entry.onTap);
        // The mark has two frames: 1 for the source language, 2 for all others.
        if (entry.isNew) component(std::string("new_") + entry.name)->setFrame(Localization::isSourceLang() ? 1 : 2);
    }
    Style::makeShining(component("bt_record_first_shade"), {.min = 32,
                                                            .max = 160,
                                                            .time = 0.5,
                                                            .interval = 0.5,
                                                            .upEasing = engine::Ease::InOutSine,
                                                            .downEasing = engine::Ease::InOutSine});
    if (InfoFirstAchieve::isOpening()) {
        // Started only if the offer is open now. The callback asks again on every frame, and its
        // empty answer ends the countdown.
        countDays("bt_first", [] {
            return InfoFirstAchieve::isOpening() ? std::optional(InfoFirstAchieve::getTargetDayLeft()) : std::nullopt;
        });
    }
    if (const InfoBack::Event event = InfoBack::getCurrent()) {
        // The id is held by value, so the countdown stays with this event even if another becomes
        // the current one.
        countDays("bt_back", [id = *event->id] {
            const InfoBack::Opening opening = InfoBack::checkOpening(id);
            return opening.open ? opening.daysLeft : std::nullopt;
        });
    }
}

void FRAME_main_task::refreshButtons() {
    const bool isFree = InfoGuide::isFin();
    show("bt_campaign", isFree);
    show("redot_campaign", isFree && TaskStripLinks::countCampaignRedot() > 0);

    // x is the place of the next open button. From 600, an open first button stands at 600, a
    // closed second is put at 520 but hidden, and an open third takes 520 as well.
    double x = flag("flag_nav").x;
    for (const RowButton& entry : kRow) {
        const std::string name = entry.name;
        const bool isOpen = isFree && entry.isOpen();
        const bool hasRedot = isOpen && entry.countRedot && entry.countRedot() > 0;
        // A dot wins over the "new" mark, so the two never show together on one button.
        const bool isNew = isOpen && !hasRedot && entry.isNew && entry.isNew();
        // Measured on the button and applied to all its parts, which keeps the shade, the dot and
        // the mark at their offsets from it.
        const double shift = x - component("bt_" + name)->getPosition().x;
        for (const auto& [tag, shown] : {std::pair{"bt_" + name, isOpen},
                                         {"bt_" + name + "_shade", isOpen},
                                         {"redot_" + name, hasRedot},
                                         {"new_" + name, isNew}}) {
            const auto part = getComponentByTag<UIComponent>(tag);
            // Not every entry has all four parts.
            if (!part) continue;
            part->setVisible(shown);
            part->setPos(part->x + shift, {});
        }
        if (isOpen) x -= kButtonStep;
    }
    refreshPassIcon();
}

void FRAME_main_task::refreshPassIcon() {
    // Removed before the checks, so a pass that has ended, or one without a picture, leaves no old
    // icon behind.
    removeComponentByTag("bp_icon");
    const InfoBp::Pass pass = InfoBp::getCurrent();
    const std::optional<std::string> picture = pass ? IconManager::getBpIcon(*pass->base_id) : std::nullopt;
    if (!picture) return;
    const auto icon = make<engine::Sprite>(*picture);
    icon->setScale(kPassIconScale);
    icon->setPosition(component("bt_bp")->rect().size().center());
    component("bt_bp")->addChild(icon, kPassIconDepth);
    setComponentToTag("bp_icon", icon);
}

// Keeps a label with the days left on a button until the callback returns nothing. It runs per
// frame but does work only when the number changes: 3 after 3 returns at once, 2 after 3 replaces
// the label.
void FRAME_main_task::countDays(const std::string& buttonTag, DaysLeft daysLeft) {
    const std::string tag = buttonTag + "_days";
    // Starting at -1 makes the first frame count as a change, both for a number of days and for an
    // offer that has already closed. The value is on the heap because it must last from frame to
    // frame.
    addEnterFrame(tag, [this, buttonTag, tag, daysLeft, shown = make<std::optional<int>>(-1)] {
        const std::optional<int> days = daysLeft();
        if (std::exchange(*shown, days) == days) return;
        removeComponentByTag(tag);
        if (!days) {
            // The button itself has to go too, and those to its left move up. The check is
            // unregistered last, after its captured values have been used.
            refreshButtons();
            return removeEnterFrame(tag);
        }
        const auto owner = component(buttonTag);
        const auto label = UIManager::createLabel({0, -kDaysDrop, owner->width, owner->height},
                                                  StringUtil::replace(getSrcText("剩余{1}天"), *days),
                                                  getStyleByTag("flag_first_day").value());
        owner->addChild(label);
        setComponentToTag(tag, label);
    });
}

std::vector<engine::Rect> FRAME_main_task::shownBoxes() const {
    std::vector<engine::Rect> boxes;
    for (const auto& [tag, part] : getComponentMap()) {
        // The prefix also matches the shades, whose tags begin with "bt_" as well, so a button can
        // add more than one box.
        if (tag.starts_with("bt_") && part->isShown()) boxes.push_back(part->getScreenBox());
    }
    for (const auto* heads : {&taskHeads_, &leadHeads_}) {
        for (const Ref<UILayout>& head : *heads) {
            if (head->isShown()) boxes.push_back(head->getScreenBox());
        }
    }
    return boxes;
}

std::vector<engine::Rect> FRAME_main_task::topRowBoxes() const {
    if (!InfoGuide::isFin()) return {};
    // The last offer of the row stands furthest left.
    const auto last = component(std::string("bt_") + std::rbegin(kRow)->name);
    // Reckoned from the table's size and not from the buttons as they stand, so the box does not
    // shrink when offers close. Nine entries make eight steps: with the flag at 1000 the last
    // stands at 1000 - 640 = 360.
    const double lastX = flag("flag_nav").x - kButtonStep * static_cast<double>(std::size(kRow) - 1);
    const engine::Vec2 low = toScreen({lastX - last->width / 2, last->y});
    const engine::Rect first = component("bt_campaign")->getScreenBox();
    // Only the left edge comes from the last offer; the top, the height and the right edge are
    // those of the campaign button.
    std::vector<engine::Rect> boxes{{low.x, first.y, first.right() - low.x, first.height}};
    if (const auto banner = component("bt_actv"); banner->isShown()) boxes.push_back(banner->getScreenBox());
    return boxes;
}
