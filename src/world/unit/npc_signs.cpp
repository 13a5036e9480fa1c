// What hangs over a map object: its price, a head icon, a progress bar.
#include "engine/action.h"
#include "model/item/info_item.h"
#include "runtime/icon_manager.h"
#include "runtime/manager_info.h"
#include "ui/labels.h"
#include "world/map/map.h"
#include "world/unit/npc.h"

#include <cmath>

namespace {

using engine::Ease;
using namespace engine::action;

constexpr double kCostAboveHead = 30;
constexpr double kCostRise = 5;
constexpr double kCostIconSide = 30;
constexpr double kBeatSeconds = 0.075;

constexpr double kBarPictureWidth = 64;
constexpr double kBarAboveHead = 20;
constexpr engine::Color kBarColor{82, 134, 231};

// Both moves are relative, so the icon swings between its starting height and 5 above it, in 2
// seconds. Whoever starts this must first place the icon at its resting height.
engine::Action floating() {
    return forever(sequence({moveBy(1, {0, kCostRise}, Ease::OutSine), moveBy(1, {0, -kCostRise}, Ease::OutSine)}));
}

}

void Npc::refreshCost() {
    if (const auto costs = itemCounts(data, "cost_id_", "cost_num_"); !costs.empty()) showCost(costs);
}

// Shows only the first cost, and the list must not be empty, as at(0) throws; refreshCost sees to
// that. An object that is not interactive returns before the old icon is touched.
void Npc::showCost(const std::vector<ItemCount>& costList) {
    if (!isInteractive()) return;
    if (costIcon) costIcon->removeFromParent();
    const ItemCount cost = costList.at(0);
    costIcon = add<engine::Sprite>("#map_assets_cost_bg");
    const engine::Size bubble = costIcon->getContentSize();

    const auto icon = costIcon->add<engine::Sprite>(IconManager::getItemIcon(cost.base_id));
    // Scales by height, whatever the picture's size: one of 60 is halved to come out at 30.
    icon->setScale(kCostIconSide / icon->getContentSize().height);
    icon->setPosition(bubble.width / 2, bubble.height / 2 + 2);
    LabelStyle style{.size = 16, .align = Style::center, .outline = 1};
    if (!InfoItem::checkCost({cost})) style.color = Style::red;
    costIcon->addChild(UIManager::createLabel({bubble.width / 2, 8, 0, 0}, std::to_string(cost.num), style));

    floatCost();
    // When the count of the cost's item changes, the icon is built anew, which also settles again
    // whether its number is red.
    ManagerInfo::onDataChange(costIcon.get(), InfoItem::kTopic, cost.base_id, [this] { refreshCost(); });
}

void Npc::floatCost() {
    // A cycle that is cut short leaves the icon somewhere on its way, so it is stopped and set
    // back before the relative moves start again.
    costIcon->stopAllActions();
    costIcon->setPosition(0, height + kCostAboveHead);
    costIcon->runAction(floating());
}

void Npc::beatCost() {
    const auto beat = [this](double rise, double size, Ease curve) {
        return together(
            {moveTo(kBeatSeconds, {0, height + kCostAboveHead + rise}, curve), scaleTo(kBeatSeconds, size, curve)});
    };
    costIcon->stopAllActions();
    costIcon->setScale(0.5);
    costIcon->runAction(sequence({beat(kCostRise, 1.25, Ease::OutBack), beat(0, 1, Ease::OutSine), floating()}));
}

void Npc::closeCost() {
    if (!costIcon) return;
    costIcon->stopAllActions();
    // The member is emptied at once while the old icon shrinks and removes itself, so a showCost
    // in the meantime builds a new icon and leaves this one to finish.
    std::exchange(costIcon, nullptr)->runAction(sequence({scaleTo(0.2, 0, Ease::OutSine), removeSelf()}));
}

void Npc::addHeadIcon(const std::string& iconModel, int iconPriority) {
    // A model is queued once; adding it again changes nothing, not even its priority.
    if (std::ranges::find(headIconQueue_, iconModel, &HeadIcon::model) != headIconQueue_.end()) return;
    // The queue runs from the highest priority down, and equals keep the order they came in: into
    // 5, 3, 3 a new 3 goes last and a 4 goes second.
    const auto place = std::ranges::upper_bound(headIconQueue_, iconPriority, std::greater{}, &HeadIcon::priority);
    headIconQueue_.insert(place, {iconModel, iconPriority});
    refreshHeadIcon();
}

void Npc::removeHeadIcon(const std::string& iconModel) {
    if (std::erase_if(headIconQueue_, [&](const HeadIcon& icon) { return icon.model == iconModel; }) > 0) {
        refreshHeadIcon();
    }
}

// Only the front of the queue is shown. headIcon remembers which model that is, so a change
// further back does not restart the effect.
void Npc::refreshHeadIcon() {
    const std::string first = headIconQueue_.empty() ? "" : headIconQueue_.front().model;
    if (first == headIcon) return;
    removeLastingEffect(std::exchange(headIcon, first));
    if (!first.empty()) addLastingEffect(first);
}

void Npc::setGatherHudVisible(bool shown) {
    if (shown == gatherHud_.has_value()) return;
    if (!shown) {
        // The bar counts as gone from here on, though its node still fades for 0.2 seconds;
        // showing it again builds a new one.
        std::exchange(gatherHud_, {})->node->runAction(sequence({fadeOut(0.2), removeSelf()}));
        return;
    }
    const auto node = map->highLayer->add<engine::Node>();
    gatherHud_ = GatherHud{.node = node,
                           .background = node->add<engine::Sprite>("#map_assets_hudbar_bg"),
                           .bar = node->add<engine::Sprite>("#map_assets_hudbar")};
    gatherHud_->background->setAnchor({0, 0});
    gatherHud_->bar->setAnchor({0, 0});
    gatherHud_->bar->setPosition(1, 1);
    gatherHud_->bar->setColor(kBarColor);
    node->setCascadeOpacity(true);
    node->setOpacity(0);
    node->runAction(fadeIn(0.4));
    // The width has to be worked out before the bar is scaled and placed, as hudSetGather and
    // setBmpY both take it from here.
    refreshShadow();
    draw();
    hudSetGather(1);
}

void Npc::refreshShadow(bool renew) {
    Unit::refreshShadow(renew);
    if (!gatherHud_) return;
    const double foot = std::floor(getFootWidth() * map->config.scale.unit);
    // With a foot of 50, size 2 and 32 points to a tile, the root of 50 * 2 * 32 / 2 is 40 and the
    // bar is 28 wide. The 64 wide background is then scaled to 28 / 64.
    gatherHud_->width = std::sqrt(foot * size * map->ptPerTile / 2) * 0.7;
    gatherHud_->background->setScaleX(gatherHud_->width / kBarPictureWidth);
    hudSetGather(1);
}

void Npc::hudSetGather(double percent) {
    if (gatherHud_)
        gatherHud_->bar->setScaleX((gatherHud_->width - 2) / kBarPictureWidth * std::clamp(percent, 0.0, 1.0));
}

double Npc::setBmpY() {
    const double offset = Unit::setBmpY();
    // The bar hangs in the map's high layer and not under the unit, so it does not move along by
    // itself and is placed here. drawY grows downwards while the layer's y grows upwards, hence
    // the minus.
    if (gatherHud_) gatherHud_->node->setPosition(drawX - gatherHud_->width / 2, -drawY + height + z + kBarAboveHead);
    return offset;
}
