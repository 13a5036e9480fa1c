/*
 * Builds idling map units for screens, works out their scale and sets them on a stage node. The
 * stage sits at the foot point, so the shadow and the figure share its origin and move together.
 */
#include "view/common/figures.h"

#include "runtime/random.h"
#include "ui/ui_layout.h"
#include "world/map/map.h"
#include "world/unit/monster.h"

namespace Figures {

Ref<Monster> monster(int baseID, int level) {
    const auto figure = make<Monster>();
    figure->random = make<Random>(baseID);
    figure->setInfo({.base_id = baseID, .level = level});
    if (figure->spineData) figure->refreshSpine();
    figure->setAngle(0);
    figure->setAction("idle");
    figure->randomizeFrame();
    figure->selfUpdate();
    return figure;
}

// With a height of 120, an idle height of 240 and `most` 1, the result is 0.5. Idle heights below
// 1 count as 1, which keeps the divisor from being zero.
double scaleToFit(const Monster& figure, double height, double most) {
    return std::min(most, height / std::max(1.0, figure.getActionHeight("idle")));
}

Ref<engine::Node> stand(UILayout& ui, const Ref<engine::Node>& figure, engine::Vec2 foot, double shadowScale) {
    const auto stage = make<engine::Node>();
    stage->setCascade(true);
    stage->setPosition(foot);
    if (shadowScale > 0) {
        Map::loadAssets();
        stage->add<engine::Sprite>("#map_assets_shadow")->setScale(shadowScale);
    }
    stage->addChild(figure);
    ui.addChild(stage, UILayout::kListDepth);
    return stage;
}

}
