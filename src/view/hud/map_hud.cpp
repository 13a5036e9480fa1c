#include "view/hud/map_hud.h"

#include "engine/clip_node.h"
#include "engine/director.h"
#include "engine/host.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "ui/layer_config.h"
#include "ui/ui_component.h"
#include "ui/ui_manager.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_main_head.h"
#include "view/hud/frame_main_resource.h"
#include "view/hud/frame_main_task.h"
#include "view/hud/links/battle_hud_links.h"
#include "view/notice/pop_notify.h"
#include "view/ring/nav_base.h"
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

engine::Rect clipBox(const engine::RectClip& clip) {
    const engine::Rect local = clip.getClipRect();
    const engine::Vec2 low = clip.toScreen(local.origin());
    const engine::Vec2 high = clip.toScreen({local.right(), local.top()});
    return {std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y)};
}

/// Whether the part takes that place from the map: it shows something of its own, or a touch there goes to it. A
/// placeholder shows what is put in it.
bool takesItsPlace(const UIComponent& part) {
    if (part.tag.starts_with("flag_")) return false;
    if (part.tapHandler || part.touchHandler) return true;
    return part.getOpacity() > 0 && (part.label || part.texture != UIManager::getEmptyTexture());
}

/// The open ring is not the HUD's own.
void collectParts(const engine::Node& node, engine::Size view, std::vector<engine::Rect>& boxes) {
    const auto keep = [&](const engine::Rect& box) {
        const double area = box.width * box.height;
        if (area > 0 && area < view.width * view.height * kMostOfAPanel) boxes.push_back(box);
    };
    for (const Ref<engine::Node>& child : node.getChildren()) {
        if (!child->isVisible() || child.as<NAV_base>()) continue;
        if (const auto part = child.as<UIComponent>(); part && takesItsPlace(*part)) keep(part->getScreenBox());
        // The corner map shows only what lies inside its clip.
        if (const auto clip = child.as<engine::RectClip>()) keep(clipBox(*clip));
        collectParts(*child, view, boxes);
    }
}

}

HudArea MapHud::shownArea() {
    const auto hud = current.lock();
    if (!hud || !hud->isShown()) return {};
    HudArea area;
    collectParts(*hud, engine::Director::viewSize(), area.parts);
    if (hud->headUI) area.strips = hud->headUI->shownBoxes();
    if (const auto strip = FRAME_main_resource::current.lock())
        std::ranges::copy(strip->shownBoxes(), std::back_inserter(area.strips));
    const auto walking = FRAME_dungeon::instance.lock();
    if (walking && walking.get() == hud.get() && walking->mainTaskUI) {
        std::ranges::copy(walking->mainTaskUI->shownBoxes(), std::back_inserter(area.strips));
        if (walking->mainTaskUI->isShown()) area.topRows = walking->mainTaskUI->topRowBoxes();
    }
    return area;
}
