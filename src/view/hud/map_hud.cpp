#include "view/hud/map_hud.h"

#include "engine/director.h"
#include "engine/host.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "ui/layer_config.h"
#include "ui/ui_component.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_main_head.h"
#include "view/hud/frame_main_resource.h"
#include "view/hud/frame_main_task.h"
#include "view/hud/links/battle_hud_links.h"
#include "view/notice/pop_notify.h"
#include "world/map/map_frame_manager.h"

#include <algorithm>
#include <iterator>

void MapHud::initNotify() {
    const auto place = getFlagByTag("flag_notify");
    if (!place) return;
    const auto notices = make<POP_notify>(place->rect(), std::vector<int>{InfoNotify::kLine});
    LayerConfig::addToScene(notices, LayerConfig::notify);
    expose("popNotify", notices);
    popNotify_ = notices;
}

void MapHud::setNotifyActive(bool active) {
    if (popNotify_) popNotify_->setActive(active);
}

void MapHud::initDeveloperButtons(UILayout& ui) {
    const auto inspect = ui.button("bt_attr", BattleHudLinks::openAttrDebug);
    const auto pause = ui.button("bt_pause", [this, &ui] {
        isPaused_ = !isPaused_;
        isPaused_ ? MapFrameManager::pause("attr_pause") : MapFrameManager::resume("attr_pause");
        ui.component("bt_pause")->addLabel(getSrcText(isPaused_ ? "继续" : "暂停"));
    });
    for (const auto& shown : {inspect, pause})
        shown->setVisible(DEV_MODE && (engine::platform() == engine::Platform::Windows || global.shuxing));
}

namespace {

/// A part of the HUD larger than this share of the view is a surface, not a panel over the map.
constexpr double kMostOfAPanel = 0.25;

void collectPanels(const engine::Node& node, engine::Size view, std::vector<engine::Rect>& boxes) {
    for (const Ref<engine::Node>& child : node.getChildren()) {
        if (!child->isVisible()) continue;
        if (const auto part = child.as<UIComponent>(); part && part->getOpacity() > 0) {
            const engine::Rect box = part->getScreenBox();
            const double area = box.width * box.height;
            if (area > 0 && area < view.width * view.height * kMostOfAPanel) boxes.push_back(box);
        }
        collectPanels(*child, view, boxes);
    }
}

}

std::vector<engine::Rect> MapHud::shownPanelBoxes() {
    const auto hud = current.lock();
    if (!hud || !hud->isShown()) return {};
    std::vector<engine::Rect> boxes;
    collectPanels(*hud, engine::Director::viewSize(), boxes);
    return boxes;
}

std::vector<engine::Rect> MapHud::shownStripBoxes() {
    const auto hud = current.lock();
    if (!hud || !hud->isShown()) return {};
    std::vector<engine::Rect> boxes = hud->headUI ? hud->headUI->shownBoxes() : std::vector<engine::Rect>{};
    if (const auto strip = FRAME_main_resource::current.lock()) {
        std::ranges::copy(strip->shownBoxes(), std::back_inserter(boxes));
    }
    const auto walking = FRAME_dungeon::instance.lock();
    if (walking && walking.get() == hud.get() && walking->mainTaskUI) {
        std::ranges::copy(walking->mainTaskUI->shownBoxes(), std::back_inserter(boxes));
    }
    return boxes;
}
