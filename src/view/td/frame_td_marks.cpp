// The map under the stage: drags with a glide, taps that go on to the battle screen, and the marks of the deploy spots.
#include "engine/sliced_sprite.h"
#include "model/td/info_td.h"
#include "runtime/conf_parser.h"
#include "ui/labels.h"
#include "view/hud/map_drag.h"
#include "view/td/frame_td.h"
#include "view/td/frame_td_battle.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"

namespace {

/// The stretched middle of the mark pictures.
constexpr engine::Caps kMarkCaps{40, 40, 40, 40};
// A quarter right angle and a squash to half the height turn a square into a flat diamond: a side
// of 100 gives about 141 across and 71 down.
constexpr double kTurn = 45;
constexpr double kSquash = 0.5;
constexpr double kIconGap = 2;
constexpr double kLabelSize = 20;
constexpr double kLabelOpacity = 128;
/// Undoes the container's squash.
constexpr double kUnsquash = 2;

Ref<engine::Node> markPicture(engine::Node& container, const std::string& frame, engine::Size size) {
    const auto picture = make<engine::SlicedSprite>("#" + frame, kMarkCaps);
    picture->setContentSize(size);
    picture->setRotation(kTurn);
    container.addChild(picture);
    return picture;
}

}

void FRAME_td::initMapConrol() {
    drag = add<MapDrag>();
    const auto bg = component("bg");
    // The background is not seen and serves only to catch the touches of the map.
    bg->setOpacity(0);
    bg->toTouchable();
    bg->addTouch([this](engine::TouchPhase phase, engine::Vec2 point) { onMapTouch(phase, point); });
}

void FRAME_td::onMapTouch(engine::TouchPhase event, engine::Vec2 point) {
    drag->onMapTouch(event, point);
}

void FRAME_td::onMapTap(engine::Vec2 point) {
    // Taps are dropped while there is no battle screen.
    if (battleUI) battleUI->onMapTap(point);
}

void FRAME_td::stopMapScroll() {
    drag->stopMapScroll();
}

void FRAME_td::initDeployMark() {
    const Ref<Map> map = Map::current.lock();
    // Converts tiles to the container's units: with 60 points per tile and a map scale of 0.5, s
    // is 120, and an event of 2 by 1 tiles gets a picture of 240 by 120.
    const double s = map->ptPerTile / map->config.scale.map;
    for (const MapEventRef& event : MapEventManager::getEventByTagArray("td-deploy")) {
        const auto container = make<engine::Node>();
        const engine::Size size{event->w * s, event->h * s};
        TdDeployMark mark{.eventData = event, .container = container};
        mark.blockNode = markPicture(*container, "map_assets_deploy_block", size);
        mark.disableNode = markPicture(*container, "map_assets_deploy_disable", size);
        mark.selectNode = markPicture(*container, "map_assets_deploy_select", size);
        container->setScaleY(kSquash);

        const std::string rangeAdd = ConfParser::parse(event->info)["range_add"].text();
        if (!rangeAdd.empty()) {
            const auto icon = container->add<engine::SlicedSprite>("#map_assets_deploy_range_icon");
            icon->setScaleY(kUnsquash);
            const auto label = UIManager::createLabel(
                {0, 0, 0, 0}, "+" + rangeAdd, LabelStyle{.size = kLabelSize, .align = Style::left, .noLocal = true});
            label->setOpacity(kLabelOpacity);
            label->setScaleY(kUnsquash);
            container->addChild(label);
            // The icon and the reach it adds side by side, as one line in the middle of the mark.
            const double iconWidth = icon->getContentSize().width;
            // With an icon 30 wide and a label 28 wide the line is 60 long and starts at -30; the
            // icon's middle is then at -15 and the label's at 16.
            const double left = -(iconWidth + kIconGap + label->width) / 2;
            icon->setPosition(left + iconWidth / 2, 0);
            label->setPosition(left + iconWidth + kIconGap + label->width / 2, 0);
        }

        const MapPoint at = map->mapToDraw(MapEventManager::getEventCenter(event));
        container->setPosition(at.x, -at.y);
        // Rounded down before the cast, which alone would cut towards zero: -0.5 gives -1 and not
        // 0.
        container->setDepth(static_cast<int>(std::floor(at.y)));
        container->setVisible(false);
        map->highLayer->addChild(container);
        // The entry must be in deployMap before setDeployMark, which finds the mark there and
        // ignores an unknown index.
        deployMap[event->index] = mark;
        setDeployMark(event->index, InfoTD::getDeploy(event->index) ? "disable" : "block");
    }
}

// Shows exactly one of the three pictures. A state other than disable and select falls back to
// block, so a misspelt one goes unnoticed.
void FRAME_td::setDeployMark(int index, const std::string& state) {
    const auto found = deployMap.find(index);
    if (found == deployMap.end()) return;
    const TdDeployMark& mark = found->second;
    mark.disableNode->setVisible(state == "disable");
    mark.selectNode->setVisible(state == "select");
    mark.blockNode->setVisible(state != "disable" && state != "select");
}

// Works from the recorded deploys alone, so a mark set to select loses that state here.
void FRAME_td::refreshDeployMark() {
    for (const auto& [index, mark] : deployMap) setDeployMark(index, InfoTD::getDeploy(index) ? "disable" : "block");
}

// Marks are brought up to date when they are shown; hiding them leaves their states as they are.
void FRAME_td::setDeployMarkVisible(bool visible) {
    for (const auto& [index, mark] : deployMap) mark.container->setVisible(visible);
    if (visible) refreshDeployMark();
}
