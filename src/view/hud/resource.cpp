/*
 * Shows the count of one item and keeps it up to date. A change of the item, or a regular reread
 * for goods that grow by themselves, goes through `refreshUnlessLocked` to `refreshNum`, which
 * draws the number and the bar. While a lock holds these back, `addNum` can raise the number in
 * steps. `shownNum_` is what the label says now, so `initUI` must have run before `addNum`.
 */
#include "view/hud/resource.h"

#include "engine/action.h"
#include "model/building/info_building.h"
#include "model/item/info_item.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/manager_info.h"
#include "runtime/shader.h"
#include "runtime/string_util.h"
#include "view/hud/links/resource_strip_links.h"
#include "view/hud/resource_hint.h"
#include "view/hud/stock_bar.h"

namespace action = engine::action;

namespace {

constexpr int kIconDepth = 100;
/// The width that the layout is drawn for. A narrow counter keeps less of a gap to the next.
constexpr double kDesignWidth = 210;
constexpr double kNarrowDesignWidth = 205;
constexpr double kNarrowBelow = 150;
constexpr double kShopButtonRoom = 10;
constexpr int kRereadFrames = 60;
constexpr double kLandingScale = 1.2;
constexpr double kLandingSeconds = 0.1;

bool changesByItself(int itemID) {
    return itemID == GameConfig::coin_item || itemID == GameConfig::farm_item || InfoItem::isGrowth(itemID);
}

std::optional<StockBar> growthBar(int itemID) {
    const std::int64_t max = InfoItem::getGrowthMax(itemID).value_or(0);
    // Without growth or a limit there is no bar, which also keeps the division below from a zero.
    if (InfoItem::getGrowth(itemID).growth <= 0 || max <= 0) return std::nullopt;
    return StockBar::ofMaterial(static_cast<double>(InfoItem::getNum(itemID)) / static_cast<double>(max),
                                InfoBuilding::getProgressByMat(itemID).best >= 1);
}

}

Resource::Resource(int itemID, std::string uiName, bool locked, double fixedWidth, std::optional<double> loopFraction)
    : UI_base(std::move(uiName)), itemID(itemID), refreshLocked_(locked), fixedWidth_(fixedWidth),
      loopFraction_(loopFraction) {}

void Resource::initUI() {
    const std::string picture = IconManager::getItemIcon(itemID);
    icon_ = createIconOnFlag("flag_icon", picture, {.fit = SCALE_TYPE::SMALL, .depth = kIconDepth});
    // The smaller side's scale serves both axes when `addNum` sets the scale again.
    iconScale_ = std::min(icon_->getScaleX(), icon_->getScaleY());
    highlight_ = make<engine::Sprite>(picture);
    highlight_->setPosition(icon_->getPosition());
    highlight_->setVisible(false);
    addChild(highlight_, kIconDepth);
    Shader::custom(highlight_, "add_1");

    fitWidth();
    const auto openHint = [this] {
        ResourceHint::open(getPosition() + engine::Vec2{component("bg")->width, 0}, itemID);
    };
    // The tap opens the detail over the plate that is drawn, not over the margin above and below it: on a narrow view
    // the counters stand in two rows, and a tap between them walks the party.
    const auto tapBox = button("bg1", openHint);
    tapBox->setOpacity(0);
    tapBox->setSize({}, component("bg")->height);
    tapBox->setPos({}, component("bg")->y);
    const bool hasShop = itemID == GameConfig::zuan_item;
    button("bt_rmb", ResourceStripLinks::openDiamondShop)->setVisible(hasShop);
    // The flag is moved before `refreshNum` draws the number on it.
    if (hasShop) flag("flag_num").x -= kShopButtonRoom;
    refreshNum();
}

void Resource::fitWidth() {
    // A width of 160 takes 210 - 160 = 50 off the plates and the bar, and one of 140 takes 205 -
    // 140 = 65. The shop button moves left by the whole difference, the number by half.
    const double offset = (fixedWidth_ >= kNarrowBelow ? kDesignWidth : kNarrowDesignWidth) - fixedWidth_;
    for (const char* tag : {"bg", "bg1", "bar"}) component(tag)->setSize(component(tag)->width - offset, {});
    component("bt_rmb")->setPos(component("bt_rmb")->x - offset, {});
    flag("flag_num").x -= offset / 2;
}

void Resource::subscribe() {
    ManagerInfo::onDataChange(this, InfoItem::kTopic, itemID, [this] { refreshUnlessLocked(); });
    if (!loopFraction_ || !changesByItself(itemID)) return;
    // A fraction of 0.25 lets 15 frames pass before the first reread; after that 60 pass between
    // two. Counters with different fractions so read in different frames.
    countdown_ = static_cast<int>(*loopFraction_ * kRereadFrames);
    addEnterFrame("reread", [this] {
        if (countdown_-- > 0) return;
        countdown_ = kRereadFrames;
        refreshUnlessLocked();
    });
}

engine::Vec2 Resource::iconPosition() const {
    return toScreen(icon_->getPosition());
}

void Resource::refreshUnlessLocked() {
    // Lifting a lock draws nothing by itself: the number stays behind until the next change,
    // reread or call of `refreshNum`.
    if (!allLocked && !refreshLocked_) refreshNum();
}

void Resource::refreshNum() {
    showNum(InfoItem::getNum(itemID));
    StockBar::show(*this, InfoItem::isGrowth(itemID) ? growthBar(itemID) : StockBar::ofProducer(itemID));
}

void Resource::showNum(std::int64_t num) {
    // `shownNum_` starts empty, which equals no number, so the first call draws even a 0.
    if (std::exchange(shownNum_, num) == num) return;
    createLabelOnFlag("flag_num", StringUtil::simplifyNumber(static_cast<double>(num)), {.noLocal = true});
}

void Resource::addNum(std::int64_t count) {
    // With 100 shown and 120 owned, 30 flown in show 120, not 130.
    showNum(std::min(InfoItem::getNum(itemID), *shownNum_ + count));
    for (const auto& picture : {icon_, highlight_}) {
        // A second landing may come during the first one's animation; the old actions must not go
        // on changing the scale or hide the highlight early.
        picture->stopAllActions();
        picture->setScale(iconScale_ * kLandingScale);
        picture->runAction(action::scaleTo(kLandingSeconds, iconScale_, engine::Ease::OutSine));
    }
    highlight_->setVisible(true);
    highlight_->setOpacity(255);
    highlight_->runAction(action::sequence({action::fadeOut(kLandingSeconds), action::hide()}));
}
