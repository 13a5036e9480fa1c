#include "view/hud/map_hud.h"

#include "engine/clip_node.h"
#include "engine/director.h"
#include "engine/host.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "ui/layer_config.h"
#include "ui/ui_component.h"
#include "ui/ui_manager.h"
#include "view/home/frame_main_home.h"
#include "view/hud/bottom_bar.h"
#include "view/hud/button_hold.h"
#include "view/hud/exit_strip.h"
#include "view/hud/floor_strip.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/frame_main_bard.h"
#include "view/hud/frame_main_head.h"
#include "view/hud/frame_main_resource.h"
#include "view/hud/frame_main_task.h"
#include "view/hud/links/battle_hud_links.h"
#include "view/hud/monster_strip.h"
#include "view/notice/pop_notify.h"
#include "view/ring/nav_base.h"
#include "world/map/map_frame_manager.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace {

/// Longer than a finger takes from one tap to the next as it taps as fast as it goes.
constexpr double kButtonHoldSeconds = 0.3;
/// Longer than a finger takes from one button of a panel to the one beside it.
constexpr double kPanelHoldSeconds = 0.6;

}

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

void MapHud::holdButtons(const Ref<MapHud>& gone) {
    if (!buttonHold_) buttonHold_ = add<ButtonHold>();
    buttonHold_->hold(gone, kButtonHoldSeconds);
}

void MapHud::holdButtonsAt(std::vector<engine::Rect> spots) {
    if (!buttonHold_) buttonHold_ = add<ButtonHold>();
    buttonHold_->hold(std::move(spots), kPanelHoldSeconds);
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

/// Whether the part takes that place from the map: it shows something of its own, or a touch there goes to it. A
/// placeholder shows what is put in it.
bool takesItsPlace(const UIComponent& part) {
    if (part.tag.starts_with("flag_")) return false;
    if (part.tapHandler || part.touchHandler) return true;
    return part.getOpacity() > 0 && (part.label || part.texture != UIManager::getEmptyTexture());
}

/// Whether the node takes its place from the map: a part of a layout that does, or words or a picture of their own
/// that show, as a floor's name or a count written on a flag, or a room of the corner map.
bool takesItsPlace(const engine::Node& node) {
    if (const auto* part = dynamic_cast<const UIComponent*>(&node)) return takesItsPlace(*part);
    if (node.getDisplayedColor().a <= 0) return false;
    if (const auto* words = dynamic_cast<const engine::Label*>(&node)) return !words->getText().empty();
    const auto* picture = dynamic_cast<const engine::Sprite*>(&node);
    return picture && picture->getSpriteFrame();
}

/// What the node covers of the screen: its box, and for words the outline and the shadow around their letters, which
/// their measure leaves out.
engine::Rect coveredBy(const engine::Node& node) {
    const engine::Rect box = node.getScreenBox();
    const auto* words = dynamic_cast<const engine::Label*>(&node);
    const engine::Size measured = node.getContentSize();
    if (!words || measured.width <= 0) return box;
    const engine::TextStyle& style = words->getStyle();
    const double scale = box.width / measured.width;
    const double around = style.outline * scale;
    const engine::Vec2 shadow = style.shadow * scale;
    const double left = box.x - around + std::min(0.0, shadow.x);
    const double low = box.y - around + std::min(0.0, shadow.y);
    return {left, low, box.right() + around + std::max(0.0, shadow.x) - left,
            box.top() + around + std::max(0.0, shadow.y) - low};
}

/// The screen box of a node's local box.
engine::Rect screenBoxOf(const engine::Node& node, const engine::Rect& local) {
    const engine::Vec2 low = node.toScreen(local.origin());
    const engine::Vec2 high = node.toScreen({local.right(), local.top()});
    return {std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y)};
}

/// What of the screen a clip lets its children draw on, if it is one.
std::optional<engine::Rect> windowOf(const engine::Node& node) {
    if (const auto* clip = dynamic_cast<const engine::RectClip*>(&node)) return screenBoxOf(*clip, clip->getClipRect());
    if (const auto* clip = dynamic_cast<const engine::StencilClip*>(&node); clip && clip->getStencil())
        return screenBoxOf(*clip, clip->getStencil()->getBoundingBox());
    return std::nullopt;
}

/// How a piece of the HUD is taken: by what it draws over the map, for the camera, which leaves nothing there; or by
/// its parts whole, for the rings, the words and the marks, so that a clip counts by its window, as the corner map's,
/// whose rooms move about in it as the party goes from room to room.
enum class Reach { Parts, Drawn };

/// The open ring is not the HUD's own. What lies inside a clip counts only as far as the clip shows it, as the banners
/// of a strip that scrolls them past its window one at a time.
void collectParts(const engine::Node& node, engine::Size view, std::optional<engine::Rect> window,
                  std::vector<engine::Rect>& boxes, Reach reach) {
    const auto keep = [&](engine::Rect box) {
        if (window) box = box.intersection(*window);
        const double area = box.width * box.height;
        if (box.width > 0 && box.height > 0 && area < view.width * view.height * kMostOfAPanel) boxes.push_back(box);
    };
    for (const Ref<engine::Node>& child : node.getChildren()) {
        if (!child->isVisible() || child.as<NAV_base>()) continue;
        if (reach == Reach::Drawn && takesItsPlace(*child)) keep(coveredBy(*child));
        if (const auto part = child.as<UIComponent>(); reach == Reach::Parts && part && takesItsPlace(*part))
            keep(part->getScreenBox());
        std::optional<engine::Rect> inner = window;
        if (const auto shown = windowOf(*child)) {
            // The corner map shows only what lies inside its clip, and its rooms move about in it as the party goes
            // from room to room: it counts by its whole window.
            if (child.as<engine::RectClip>()) keep(*shown);
            inner = window ? shown->intersection(*window) : *shown;
        }
        collectParts(*child, view, inner, boxes, reach);
    }
}

}

HudArea MapHud::shownArea(HudArea::Only only) {
    const auto hud = current.lock();
    if (!hud || !hud->isShown()) return {};
    HudArea area;
    if (only == HudArea::Only::All || only == HudArea::Only::Parts)
        collectParts(*hud, engine::Director::viewSize(), std::nullopt, area.parts, Reach::Parts);
    if (only == HudArea::Only::All || only == HudArea::Only::Drawn) {
        collectParts(*hud, engine::Director::viewSize(), std::nullopt, area.drawn, Reach::Drawn);
        // The chat strip along the foot shows and hides with the HUD.
        if (const auto chat = FRAME_main_bard::main_bard.lock(); chat && chat->isShown())
            collectParts(*chat, engine::Director::viewSize(), std::nullopt, area.drawn, Reach::Drawn);
    }
    if (only == HudArea::Only::Drawn) return area;
    // A strip faded away, as the whole HUD is while the player fishes, draws nothing that the map's words and plates
    // would have to keep clear of.
    const auto drawn = [](const auto& strip) { return strip && strip->getDisplayedColor().a > 0; };
    if (drawn(hud->headUI)) area.strips = hud->headUI->shownBoxes();
    if (const auto strip = FRAME_main_resource::current.lock(); drawn(strip))
        std::ranges::copy(strip->shownBoxes(), std::back_inserter(area.strips));
    const auto walking = FRAME_dungeon::instance.lock();
    const bool isWalking = walking && walking.get() == hud.get();
    if (isWalking && drawn(walking->bottomUI)) area.bottomRow = walking->bottomUI->shownBoxes();
    // The chat strip along the foot, which words rise above as they do above the buttons.
    if (const auto chat = FRAME_main_bard::main_bard.lock(); drawn(chat) && chat->isShown())
        collectParts(*chat, engine::Director::viewSize(), std::nullopt, area.bottomRow, Reach::Drawn);
    if (isWalking && drawn(walking->mainTaskUI)) {
        std::ranges::copy(walking->mainTaskUI->shownBoxes(), std::back_inserter(area.strips));
        if (walking->mainTaskUI->isShown()) area.topRows = walking->mainTaskUI->topRowBoxes();
    }
    // A run's strips: the runes and the shrines at the lower left, the floor's name, the corner map and the buttons
    // at the right.
    if (isWalking) {
        for (const Ref<engine::Node>& strip :
             {Ref<engine::Node>(walking->shrineUI), Ref<engine::Node>(walking->exitUI)})
            if (drawn(strip) && strip->isShown())
                collectParts(*strip, engine::Director::viewSize(), std::nullopt, area.strips, Reach::Parts);
    }
    // A fight's: the bars of its elites and bosses along the top, and the slots, runes and buttons along the foot.
    if (const auto fight = FRAME_dungeon_battle::instance.lock(); fight && fight.get() == hud.get()) {
        if (drawn(fight->monsterUI)) std::ranges::copy(fight->monsterUI->barBoxes(), std::back_inserter(area.strips));
        if (drawn(fight->bottomUI) && fight->bottomUI->isShown())
            collectParts(*fight->bottomUI, engine::Director::viewSize(), std::nullopt, area.strips, Reach::Parts);
    }
    if (const auto home = FRAME_main_home::instance.lock(); drawn(home) && home->isShown())
        std::ranges::copy(home->shownBoxes(), std::back_inserter(area.strips));
    return area;
}
